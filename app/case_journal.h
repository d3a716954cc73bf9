#pragma once

// The window's side of the case journal: turning a cast into a kept case and back, and the
// journal file opened on first use, whose failures the user hears of once.

#include <QString>
#include <functional>
#include <optional>

#include "app/cast_record.h"
#include "app/settings.h"
#include "journal/journal.h"

namespace meihua {

/// The case a cast of the window makes: the moment and the inputs as typed (with what each
/// character counted for a characters cast), the numbers, the five names, the reading's
/// first line, the moment's warnings and the conventions it was cast under.
JournalCase CaseFromRecord(const CastRecord& record);

/// A kept case as the window's record of a cast, to show it again: the inputs as they were
/// typed, the kept numbers and names (not counted again, so a case stays as it was cast),
/// the moment's facts under the kept conventions. Inputs that cannot be read are left empty.
CastRecord RecordFromCase(const JournalCase& c);

/// The journal the window writes to. The file is opened on first use, never while the
/// window starts. When it cannot be opened or written, `tell` is called once with one
/// Chinese sentence naming the file; the window goes on without recording, and the file is
/// left as it was.
class CaseJournal {
public:
    explicit CaseJournal(std::function<void(const QString&)> tell);

    /// The open journal, opening it on the first call; nullptr when it cannot be opened (then
    /// it is not tried again).
    Journal* Get();

    /// Keeps `record` as a new case; nothing when the journal cannot be opened or written.
    std::optional<JournalCase> Record(const CastRecord& record);

    /// Runs `action` on the open journal; false, the user told once, when the journal is not
    /// open or the action throws.
    bool Run(const std::function<void(Journal&)>& action);

    /// The sentence of the first failure, or an empty text.
    const QString& problem() const { return m_problem; }

private:
    void Fail(const QString& sentence);

    std::function<void(const QString&)> m_tell;
    std::optional<Journal> m_journal;
    bool m_opened = false;
    QString m_problem;
};

}  // namespace meihua

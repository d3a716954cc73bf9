#pragma once

// The window's side of the case journal: the journal file opened on first use, whose
// failures the user hears of once.

#include <QString>
#include <functional>
#include <optional>

#include "cast/cast_flow.h"
#include "journal/journal.h"

namespace meihua {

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

    /// Keeps the case of `outcome` (journal/cast_case.h); nothing when the journal cannot be
    /// opened or written.
    std::optional<JournalCase> Record(const CastOutcome& outcome);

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

#pragma once

// The window's side of the case journal. Every journal action runs on a thread of its own
// with its own connection, so the window never waits on the disk; what the journal answers
// comes back to the window's thread. What the user gives the journal to keep (a cast, an
// edit of a case's notes or of its conventions) waits in one queue, in the order given, until
// it is stored: when the journal cannot take it yet (another program holds the write lock,
// the file cannot be opened, the disk is full), it is tried again every few seconds, and the
// windows show that it waits until it is stored or the user gives it up.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cast/cast_flow.h"
#include "journal/journal.h"

class QThread;

namespace meihua {

class CaseJournal : public QObject {
    Q_OBJECT

public:
    /// `tell` is called with one Chinese sentence naming the file when the journal cannot be
    /// opened or is not a journal (once until it works again); a failure that may pass (busy
    /// past the timeout, a full disk) is only in problem(). Casting goes on meanwhile.
    explicit CaseJournal(std::function<void(const QString&)> tell, QObject* parent = nullptr);
    /// Tries once more, briefly, to store what waits, then stops the journal's thread: jobs
    /// still posted run only while the journal answers, each waiting at most a moment for
    /// another program's lock, so that the program ends within a second or two.
    ~CaseJournal() override;

    /// Runs `job` on the journal's thread with the open journal (opened at the first job, and
    /// again after a failure), then `done` on this thread: true when the job ran, false when
    /// the journal could not be opened or the job threw (problem() then says why). Jobs run
    /// in the order they were posted.
    void Post(std::function<void(Journal&)> job, std::function<void(bool)> done = {});

    /// Keeps the case of `outcome` (journal/cast_case.h): held here at once, stored on the
    /// journal's thread, tried again every few seconds until it is stored or given up.
    /// Returns the id it is kept under.
    std::string Record(const CastOutcome& outcome);

    /// What the journal made of an edit of a case's notes.
    struct NotesAnswer {
        bool found = false;                ///< the case is kept (else the edit is dropped)
        std::optional<JournalCase> stored;  ///< the case as kept now
        Phrase refused;                     ///< a value the journal refused; empty when none
    };
    /// Changes the notes of the case `id` (Journal::UpdateNotes), after the casts and edits
    /// given before: held here at once and tried again with them until the journal answers.
    /// An edit of a case whose earlier edit still waits joins it, the later fields winning.
    /// `answered` is called once the journal has answered, while `context` lives.
    void UpdateNotes(const std::string& id, const JournalNotes& notes, QObject* context = nullptr,
                     std::function<void(const NotesAnswer&)> answered = {});

    /// How many casts wait to be stored.
    int unrecorded() const;

    /// How many cases have edits of their notes waiting to be stored.
    int unsavedNoteCases() const;

    /// True when a cast has waited long enough to be worth showing (a failure, or a second).
    bool unrecordedShown() const;

    /// How long the journal's thread waits for another program's lock before a job fails
    /// (a second unless set: what fails is tried again); for the jobs posted after this call.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    /// Tries what waits again now.
    void RetryNow();

    /// Drops the waiting casts, and the edits of them: they are not kept. Edits of cases
    /// stored before stay.
    void GiveUp();

    /// The sentence of the latest failure, or an empty text while the journal works.
    const QString& problem() const { return m_problem; }

    /// True when no job is posted or running.
    bool idle() const { return m_running == 0; }

signals:
    /// A cast was stored: lists of cases may have grown.
    void Stored();
    /// An edit of a case was stored: the case as the journal keeps it now.
    void CaseChanged(const meihua::JournalCase& kept);
    /// What waits or the problem changed.
    void StatusChanged();

private:
    struct Worker;
    void StoreWaiting();
    void Failed(const QString& sentence, bool passing);
    void Worked();

    std::function<void(const QString&)> m_tell;
    QThread* m_thread;
    QObject* m_context;                ///< lives on m_thread: jobs are posted to it
    std::shared_ptr<Worker> m_worker;  ///< touched on m_thread only
    int m_running = 0;
    QString m_problem;
    bool m_told = false;  ///< the user was told of the failure now standing

    // Who is told of an edit stored: called while `context` lives, or always when unbound.
    struct Answer {
        QPointer<QObject> context;
        bool bound = false;
        std::function<void(const NotesAnswer&)> call;
    };
    // One thing given to the journal to keep: a cast, or an edit of a case's notes.
    struct Waiting {
        std::uint64_t number = 0;       ///< in the order given; the journal's thread marks it done
        std::optional<JournalCase> cast;  ///< a cast to add, or nothing for an edit
        std::string id;                 ///< the case an edit changes
        JournalNotes notes{};
        std::vector<Answer> answered{};
        std::chrono::steady_clock::time_point since;
        bool sent = false;  ///< in the store on its way
    };
    std::vector<Waiting> m_waiting;
    std::uint64_t m_numbered = 0;
    bool m_storing = false;     ///< a store of what waits is posted
    bool m_storeAgain = false;  ///< another was asked for meanwhile
    QTimer m_retry;
    QTimer m_showDelay;
};

}  // namespace meihua

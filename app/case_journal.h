#pragma once

// The window's side of the case journal. Every journal action runs on a thread of its own
// with its own connection, so the window never waits on the disk; what the journal answers
// comes back to the window's thread. A cast is kept in memory until it is stored: when the
// journal cannot take it yet (another program holds the write lock, the file cannot be
// opened, the disk is full), it waits and is tried again, and the window shows that it is
// waiting until it is stored or the user gives it up.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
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
    /// Stores what waits, as far as the journal lets it within its busy timeout, then stops
    /// the journal's thread.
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

    /// How many casts wait to be stored.
    int unrecorded() const { return static_cast<int>(m_unrecorded.size()); }

    /// True when a cast has waited long enough to be worth showing (a failure, or a second).
    bool unrecordedShown() const;

    /// How long the journal's thread waits for another program's lock before a job fails
    /// (kJournalBusyTimeout unless set); for the jobs posted after this call.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    /// Tries the waiting casts again now.
    void RetryNow();

    /// Drops the waiting casts: they are not kept.
    void GiveUp();

    /// The sentence of the latest failure, or an empty text while the journal works.
    const QString& problem() const { return m_problem; }

    /// True when no job is posted or running.
    bool idle() const { return m_running == 0; }

signals:
    /// A cast was stored: lists of cases may have grown.
    void Stored();
    /// The waiting casts or the problem changed.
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

    struct Waiting {
        JournalCase kept;
        std::chrono::steady_clock::time_point since;
    };
    std::vector<Waiting> m_unrecorded;
    bool m_storing = false;     ///< a store of the waiting casts is posted
    bool m_storeAgain = false;  ///< another was asked for meanwhile
    QTimer m_retry;
    QTimer m_showDelay;
};

}  // namespace meihua

#include "app/case_journal.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>
#include <set>

#include "app/window_language.h"
#include "words/phrase_text.h"
#include "journal/cast_case.h"
#include "words/case_record.h"
#include "words/shown_outside.h"

namespace meihua {

namespace {

constexpr int kRetryMs = 3000;  // after a failed store
constexpr int kShowMs = 1000;   // a cast waiting this long is shown as waiting
// How long a job waits for another program's lock: short, so that a job under a lock soon
// lets the ones behind it (and the program's end) go on; what failed is tried again.
constexpr std::chrono::milliseconds kWindowBusyTimeout{1000};
// As the program ends: one brief try.
constexpr std::chrono::milliseconds kEndingBusyTimeout{300};

// A sentence about the journal may name what a hostile file or path holds: what the rule for
// text from outside refuses is shown escaped, as the command line shows it (\x1b, \u202e).
QString Escaped(std::string_view text) {
    return QString::fromStdString(ShownOutside(text, {.lineFeeds = true, .tabs = true}));
}

}  // namespace

// The journal as its thread holds it.
struct CaseJournal::Worker {
    std::filesystem::path file = JournalPath();
    std::optional<Journal> journal;
    std::chrono::milliseconds busyTimeout = kWindowBusyTimeout;
    /// What the queue gave that is stored, by number: a store tried again never repeats it.
    std::set<std::uint64_t> done;
    /// Set by the window's thread as the program ends: the journal is opened again with a
    /// brief busy timeout, and once a job fails the jobs left are not run.
    std::atomic<bool> ending = false;
    bool endingOpened = false;
    bool gaveUp = false;

    // The open journal; throws JournalError, or another exception, when it cannot be opened.
    Journal& Open() {
        if (ending && !endingOpened) {
            endingOpened = true;
            busyTimeout = std::min(busyTimeout, kEndingBusyTimeout);
            journal.reset();
        }
        if (!journal) {
            journal.emplace(file, JournalAccess::ReadWrite, busyTimeout);
        }
        return *journal;
    }
};

namespace {

// What a store takes of the queue, as the journal's thread sees it.
struct Sent {
    std::uint64_t number = 0;
    std::optional<JournalCase> cast;
    std::string id;
    JournalNotes notes;
};

struct Answered {
    std::uint64_t number = 0;
    CaseJournal::NotesAnswer answer;
};

// Stores `items` in order, up to the first failure (thrown); each one stored is marked in
// `done` and answered in `answers`.
void StoreInOrder(Journal& journal, const std::vector<Sent>& items, std::set<std::uint64_t>& done,
                  std::vector<Answered>& answers) {
    for (const Sent& item : items) {
        CaseJournal::NotesAnswer answer;
        if (item.cast) {
            if (!done.contains(item.number) && !journal.Get(item.cast->id)) {
                journal.Add(*item.cast);
            }
            done.insert(item.number);
        } else {
            if (done.contains(item.number)) {
                answer.found = true;
            } else {
                try {
                    answer.found = journal.UpdateNotes(item.id, item.notes);
                } catch (const JournalError& e) {
                    if (e.kind() != JournalError::Kind::InvalidCase) throw;
                    answer.found = true;  // a value the journal refuses: said, not tried again
                    answer.refused = e.phrase();
                }
                done.insert(item.number);
            }
            answer.stored = journal.Get(item.id);
        }
        answers.push_back({item.number, std::move(answer)});
    }
}

// A later edit of the same case over an earlier one: the fields it gives win.
void Join(JournalNotes& into, const JournalNotes& later) {
    const auto take = [](auto& to, const auto& from) {
        if (from) to = from;
    };
    take(into.signs, later.signs);
    take(into.outcome, later.outcome);
    take(into.outcomeAt, later.outcomeAt);
    take(into.notes, later.notes);
    take(into.judgement, later.judgement);
    take(into.category, later.category);
    take(into.verdict, later.verdict);
    take(into.window, later.window);
    take(into.inWindow, later.inWindow);
    take(into.omens, later.omens);
    take(into.timing, later.timing);
}

}  // namespace

CaseJournal::CaseJournal(std::function<void(const QString&)> tell, QObject* parent)
    : QObject(parent),
      m_tell(std::move(tell)),
      m_thread(new QThread(this)),
      m_context(new QObject),
      m_worker(std::make_shared<Worker>()) {
    m_thread->setObjectName(QStringLiteral("起卦记录"));
    m_context->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { StoreWaiting(); });
    m_showDelay.setSingleShot(true);
    m_showDelay.setInterval(kShowMs);
    connect(&m_showDelay, &QTimer::timeout, this, [this] { emit StatusChanged(); });
}

CaseJournal::~CaseJournal() {
    // What still waits is tried once more, briefly, before the thread ends.
    m_worker->ending = true;
    std::vector<Sent> waiting;
    for (const Waiting& w : m_waiting) {
        waiting.push_back({w.number, w.cast, w.id, w.notes});
    }
    QMetaObject::invokeMethod(
        m_context,
        [worker = m_worker, waiting = std::move(waiting)] {
            if (!worker->gaveUp) {
                try {
                    std::vector<Answered> answers;
                    StoreInOrder(worker->Open(), waiting, worker->done, answers);
                } catch (const std::exception&) {
                    // Nothing more can be done as the program ends.
                }
            }
            worker->journal.reset();
            QThread::currentThread()->quit();  // after every job posted before this one
        },
        Qt::QueuedConnection);
    m_thread->wait();
}

void CaseJournal::Post(std::function<void(Journal&)> job, std::function<void(bool)> done) {
    ++m_running;
    // The journal's thread ends before this object does (see the destructor), so `self` is
    // alive whenever a job posts its answer; an answer not yet delivered is dropped with it.
    CaseJournal* self = this;
    QMetaObject::invokeMethod(
        m_context,
        [self, worker = m_worker, job = std::move(job), done = std::move(done)]() mutable {
            if (worker->ending && worker->gaveUp) {
                return;  // the program ends, and the journal does not answer
            }
            // What went wrong is worded on the window's thread, in the language it speaks.
            bool failed = false;
            Phrase failure;        // empty for a failure the journal did not name
            bool passing = false;  // busy past the timeout, a full disk: it may pass
            try {
                job(worker->Open());
            } catch (const JournalError& e) {
                failed = true;
                failure = e.phrase();
                passing = e.kind() == JournalError::Kind::Failed;
            } catch (const std::exception&) {
                failed = true;
            }
            if (failed && worker->journal) {
                worker->journal.reset();  // opened afresh for the next job
            }
            if (failed && worker->ending) {
                worker->gaveUp = true;
            }
            QMetaObject::invokeMethod(
                self,
                [self, failed, failure = std::move(failure), file = worker->file, passing,
                 done = std::move(done)] {
                    --self->m_running;
                    if (!failed) {
                        self->Worked();
                    } else {
                        self->Failed(!failure.empty()
                                         ? Escaped(Worded(AppliedLanguage(), failure))
                                         : CaseJournal::tr("起卦记录文件 %1 无法读写。")
                                               .arg(Escaped(file.string())),
                                     passing);
                    }
                    if (done) {
                        done(!failed);
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void CaseJournal::SetBusyTimeout(std::chrono::milliseconds timeout) {
    QMetaObject::invokeMethod(
        m_context,
        [worker = m_worker, timeout] {
            worker->busyTimeout = timeout;
            worker->journal.reset();  // opened again with it
        },
        Qt::QueuedConnection);
}

std::string CaseJournal::Record(const CastOutcome& outcome) {
    JournalCase kept = CaseOfOutcome(outcome);
    kept.id = NewCaseId();  // fixed here, so a store tried again never keeps it twice
    std::string id = kept.id;
    Waiting w;
    w.number = ++m_numbered;
    w.cast = std::move(kept);
    w.since = std::chrono::steady_clock::now();
    m_waiting.push_back(std::move(w));
    m_showDelay.start();
    StoreWaiting();
    return id;
}

void CaseJournal::UpdateNotes(const std::string& id, const JournalNotes& notes, QObject* context,
                              std::function<void(const NotesAnswer&)> answered) {
    // An edit of the case that has not left yet takes this one in.
    auto joined = std::find_if(m_waiting.rbegin(), m_waiting.rend(), [&](const Waiting& w) {
        return !w.cast && w.id == id && !w.sent;
    });
    Waiting* w = nullptr;
    if (joined != m_waiting.rend()) {
        w = &*joined;
        Join(w->notes, notes);
    } else {
        Waiting fresh;
        fresh.number = ++m_numbered;
        fresh.id = id;
        fresh.notes = notes;
        fresh.since = std::chrono::steady_clock::now();
        m_waiting.push_back(std::move(fresh));
        w = &m_waiting.back();
    }
    if (answered) {
        w->answered.push_back({QPointer<QObject>(context), context != nullptr, std::move(answered)});
    }
    StoreWaiting();
}

int CaseJournal::unrecorded() const {
    return static_cast<int>(
        std::count_if(m_waiting.begin(), m_waiting.end(), [](const Waiting& w) { return w.cast.has_value(); }));
}

int CaseJournal::unsavedNoteCases() const {
    std::set<std::string> cases;
    for (const Waiting& w : m_waiting) {
        if (!w.cast) cases.insert(w.id);
    }
    return static_cast<int>(cases.size());
}

bool CaseJournal::unrecordedShown() const {
    const auto cast = std::find_if(m_waiting.begin(), m_waiting.end(),
                                   [](const Waiting& w) { return w.cast.has_value(); });
    if (cast == m_waiting.end()) {
        return false;
    }
    return !m_problem.isEmpty() ||
           std::chrono::steady_clock::now() - cast->since >= std::chrono::milliseconds(kShowMs);
}

void CaseJournal::RetryNow() {
    m_retry.stop();
    StoreWaiting();
}

void CaseJournal::GiveUp() {
    std::set<std::string> casts;
    for (const Waiting& w : m_waiting) {
        if (w.cast) casts.insert(w.cast->id);
    }
    std::erase_if(m_waiting, [&](const Waiting& w) {
        return casts.contains(w.cast ? w.cast->id : w.id);
    });
    if (m_waiting.empty()) {
        m_retry.stop();
    }
    emit StatusChanged();
}

void CaseJournal::StoreWaiting() {
    if (m_waiting.empty()) {
        return;
    }
    if (m_storing) {
        m_storeAgain = true;
        return;
    }
    m_storing = true;
    auto items = std::make_shared<std::vector<Sent>>();
    for (Waiting& w : m_waiting) {
        w.sent = true;
        items->push_back({w.number, w.cast, w.id, w.notes});
    }
    auto answers = std::make_shared<std::vector<Answered>>();
    Post([items, answers, worker = m_worker](
             Journal& journal) { StoreInOrder(journal, *items, worker->done, *answers); },
         [this, answers](bool ok) {
             m_storing = false;
             for (Waiting& w : m_waiting) {
                 w.sent = false;
             }
             // Those stored before a failure are stored all the same.
             std::vector<std::pair<Waiting, const NotesAnswer*>> stored;
             for (const Answered& a : *answers) {
                 const auto at = std::find_if(m_waiting.begin(), m_waiting.end(),
                                              [&](const Waiting& w) { return w.number == a.number; });
                 if (at != m_waiting.end()) {  // else given up meanwhile
                     stored.emplace_back(std::move(*at), &a.answer);
                     m_waiting.erase(at);
                 }
             }
             if (std::any_of(stored.begin(), stored.end(),
                             [](const auto& done) { return done.first.cast.has_value(); })) {
                 emit Stored();
             }
             emit StatusChanged();
             for (const auto& [w, answerOf] : stored) {
                 if (w.cast) continue;
                 const NotesAnswer& answer = *answerOf;
                 if (answer.stored) {
                     emit CaseChanged(*answer.stored);
                 }
                 for (const Answer& a : w.answered) {
                     if (!a.bound || a.context != nullptr) {
                         a.call(answer);
                     }
                 }
             }
             if (!ok) {
                 m_retry.start();
             } else if (m_storeAgain) {
                 m_storeAgain = false;
                 StoreWaiting();
             }
         });
}

void CaseJournal::Failed(const QString& sentence, bool passing) {
    // A file that cannot be the journal is told in a message, once until the journal works;
    // what may pass (another program's lock, a full disk) is shown beside the chart instead.
    if (!passing && !m_told && m_tell) {
        m_told = true;
        m_tell(sentence);
    }
    m_problem = sentence;
    emit StatusChanged();
}

void CaseJournal::Worked() {
    if (!m_problem.isEmpty()) {
        m_problem.clear();  // the journal works again; a later failure is told again
        m_told = false;
        emit StatusChanged();
    }
}

}  // namespace meihua

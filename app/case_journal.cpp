#include "app/case_journal.h"

#include <QThread>
#include <algorithm>
#include <optional>

#include "app/window_language.h"
#include "casting/outside_text.h"
#include "casting/utf8.h"
#include "words/phrase_text.h"
#include "journal/cast_case.h"
#include "words/case_record.h"

namespace meihua {

namespace {

constexpr int kRetryMs = 3000;  // after a failed store
constexpr int kShowMs = 1000;   // a cast waiting this long is shown as waiting

// A sentence about the journal may name what a hostile file or path holds: what the rule for
// text from outside refuses is shown escaped, as the command line shows it (\x1b, \u202e).
QString Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        const auto hex = [&](unsigned value, int digits) {
            for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0x0F];
        };
        if (c == kNotACharacter) {
            out += "\\x";
            hex(static_cast<unsigned char>(text[start]), 2);
        } else if (c == '\n' || c == '\t' || !UnsafeKindOf(c)) {
            out.append(text.substr(start, pos - start));
        } else if (c < 0x80) {
            out += "\\x";
            hex(static_cast<unsigned>(c), 2);
        } else {
            out += "\\u";
            hex(static_cast<unsigned>(c), 4);
        }
    }
    return QString::fromStdString(out);
}

}  // namespace

// The journal as its thread holds it.
struct CaseJournal::Worker {
    std::filesystem::path file = JournalPath();
    std::optional<Journal> journal;
    std::chrono::milliseconds busyTimeout = kJournalBusyTimeout;

    // The open journal; throws JournalError, or another exception, when it cannot be opened.
    Journal& Open() {
        if (!journal) {
            journal.emplace(file, JournalAccess::ReadWrite, busyTimeout);
        }
        return *journal;
    }
};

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
    // What still waits is stored before the thread ends, as the busy timeout allows.
    std::vector<JournalCase> waiting;
    for (const Waiting& w : m_unrecorded) {
        waiting.push_back(w.kept);
    }
    QMetaObject::invokeMethod(
        m_context,
        [worker = m_worker, waiting = std::move(waiting)] {
            try {
                Journal& journal = worker->Open();
                for (const JournalCase& c : waiting) {
                    if (!journal.Get(c.id)) {
                        journal.Add(c);
                    }
                }
            } catch (const std::exception&) {
                // Nothing more can be done as the program ends.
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
    m_unrecorded.push_back({std::move(kept), std::chrono::steady_clock::now()});
    m_showDelay.start();
    StoreWaiting();
    return id;
}

bool CaseJournal::unrecordedShown() const {
    if (m_unrecorded.empty()) {
        return false;
    }
    return !m_problem.isEmpty() || std::chrono::steady_clock::now() - m_unrecorded.front().since >=
                                       std::chrono::milliseconds(kShowMs);
}

void CaseJournal::RetryNow() {
    m_retry.stop();
    StoreWaiting();
}

void CaseJournal::GiveUp() {
    m_unrecorded.clear();
    m_retry.stop();
    emit StatusChanged();
}

void CaseJournal::StoreWaiting() {
    if (m_unrecorded.empty()) {
        return;
    }
    if (m_storing) {
        m_storeAgain = true;
        return;
    }
    m_storing = true;
    auto cases = std::make_shared<std::vector<JournalCase>>();
    for (const Waiting& w : m_unrecorded) {
        cases->push_back(w.kept);
    }
    auto stored = std::make_shared<std::vector<std::string>>();
    Post(
        [cases, stored](Journal& journal) {
            for (const JournalCase& c : *cases) {
                if (!journal.Get(c.id)) {
                    journal.Add(c);
                }
                stored->push_back(c.id);
            }
        },
        [this, stored](bool ok) {
            m_storing = false;
            // Those stored before a failure are stored all the same.
            std::erase_if(m_unrecorded, [&](const Waiting& w) {
                return std::find(stored->begin(), stored->end(), w.kept.id) != stored->end();
            });
            if (!stored->empty()) {
                emit Stored();
            }
            emit StatusChanged();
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

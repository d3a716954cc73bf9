// Exchange formats: JSON Lines and CSV out, JSON Lines in.

#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <istream>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/journal_json.h"
#include "journal/sqlite.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// A spreadsheet runs a cell that begins with one of these as a formula; a leading
// apostrophe makes it text, which the spreadsheet then shows without the apostrophe.
bool StartsAFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void WriteCsvField(std::ostream& out, std::string_view text) {
    out << '"';
    if (StartsAFormula(text)) out << '\'';
    for (char c : text) {
        if (c == '"') {
            out << "\"\"";
        } else if (c == '\0') {
            out << "\xEF\xBF\xBD";  // U+FFFD: spreadsheets cut a text at a NUL
        } else {
            out << c;
        }
    }
    out << '"';
}

}  // namespace

using namespace journal_internal;

void Journal::ExportJsonLines(std::ostream& out, const JournalQuery& query) {
    Guarded(m_impl->file, [&] {
        m_impl->ForEach(query, [&](const JournalCase& c) {
            out << CaseToJson(c).dump(-1, ' ', false, ordered_json::error_handler_t::replace)
                << '\n';
            return static_cast<bool>(out);  // nothing more once the stream has failed
        }, true);
    });
}

void Journal::ExportCsv(std::ostream& out, const JournalQuery& query) {
    Guarded(m_impl->file, [&] {
        out << "\xEF\xBB\xBF";
        bool header = true;
        const auto row = [&](const ordered_json& j) {
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out << ',';
                first = false;
                WriteCsvField(
                    out, header ? key
                         : value.is_string()
                             ? value.get_ref<const std::string&>()
                             : value.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
            }
            out << "\r\n";
        };
        // The header comes from the same keys as the rows, so the two cannot drift apart.
        row(CaseToJson(JournalCase{}));
        header = false;
        m_impl->ForEach(query, [&](const JournalCase& c) {
            row(CaseToJson(c));
            return static_cast<bool>(out);
        }, true);
    });
}

namespace {

using Numbered = std::pair<int, JournalCase>;

// Reads the lines of an import and checks each as a case (blank lines passed over), calling
// `each` with its line number until it returns false. A line that cannot be read throws
// JournalError (BadImport) naming `sourceName` and the line.
void ReadCases(std::istream& in, const fs::path& sourceName, JournalTime now,
               const std::function<bool(Numbered)>& each) {
    const auto bad = [&](int line, const Phrase& fault) {
        return JournalError(JournalError::Kind::BadImport, sourceName,
                            Phrased("导入文件 {1} 第 {2} 行有误：{3}；未导入任何记录。", Quoted(sourceName), line, fault),
                            line);
    };
    std::string text;
    int line = 0;
    // Lines are read a piece at a time up to a bound, so that an endless source (/dev/zero)
    // or a line no case comes near is refused instead of filling the memory.
    std::string piece(std::size_t{64} << 10, '\0');
    while (true) {
        text.clear();
        bool any = false;  // something of a line was read, its end or a character
        while (true) {
            in.getline(piece.data(), static_cast<std::streamsize>(piece.size()));
            const std::size_t got = static_cast<std::size_t>(in.gcount());
            if (in.fail() && !in.eof() && got > 0) {
                // The piece filled before the line's end: the line goes on.
                text.append(piece.data(), got);
                in.clear();
                any = true;
                if (text.size() > kMaxImportLineBytes) {
                    throw bad(line + 1, Phrased("一行超过 {1} MiB，不是导出的记录", kMaxImportLineBytes / (1 << 20)));
                }
                continue;
            }
            // gcount counts the line end it took; a last line without one ends at the input's
            // end.
            const bool ended = !in.eof() && !in.fail();
            text.append(piece.data(), ended ? got - 1 : got);
            any = any || got > 0;
            break;
        }
        if (!any) {
            break;
        }
        if (text.size() > kMaxImportLineBytes) {
            throw bad(line + 1,
                      Phrased("一行超过 {1} MiB，不是导出的记录", kMaxImportLineBytes / (1 << 20)));
        }
        ++line;
        if (line == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (Trimmed(text).empty()) {
            continue;
        }
        const ordered_json j = ordered_json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            throw bad(line, Phrased("不是有效的 JSON"));
        }
        JournalCase c;
        try {
            c = CaseFromJson(j, now);
        } catch (const CaseJsonFault& e) {
            throw bad(line, e.phrase());
        }
        if (const auto fault = Normalise(c, now)) {
            throw bad(line, *fault);
        }
        if (!each({line, std::move(c)})) return;
    }
    if (in.bad() || (in.fail() && !in.eof())) {
        throw JournalError(JournalError::Kind::BadImport, sourceName,
                           Phrased("无法读取导入文件 {1}；未导入任何记录。", Quoted(sourceName)));
    }
}

// ReadCases on a thread of its own, handing the cases over in batches: reading and checking
// the lines costs about as much as storing them, and the two go on at once. A few batches
// wait at most, so the memory an import takes does not grow with the file.
class CaseReader {
public:
    static constexpr std::size_t kBatch = 1000;

    CaseReader(std::istream& in, const fs::path& sourceName, JournalTime now)
        : m_thread([this, &in, sourceName, now] { Run(in, sourceName, now); }) {}

    ~CaseReader() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    CaseReader(const CaseReader&) = delete;
    CaseReader& operator=(const CaseReader&) = delete;

    /// The next batch of cases, in the file's order; empty once every line is read. Throws
    /// what reading threw.
    std::vector<Numbered> Next() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_ready.empty() || m_done; });
        if (!m_ready.empty()) {
            std::vector<Numbered> batch = std::move(m_ready.front());
            m_ready.pop_front();
            m_changed.notify_all();
            return batch;
        }
        if (m_error) std::rethrow_exception(m_error);
        return {};
    }

private:
    static constexpr std::size_t kWaiting = 4;

    void Run(std::istream& in, const fs::path& sourceName, JournalTime now) {
        std::vector<Numbered> batch;
        const auto handOver = [&] {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_ready.size() < kWaiting || m_stopped; });
            if (m_stopped) return false;
            m_ready.push_back(std::move(batch));
            batch.clear();
            m_changed.notify_all();
            return true;
        };
        std::exception_ptr error;
        try {
            ReadCases(in, sourceName, now, [&](Numbered c) {
                batch.push_back(std::move(c));
                return batch.size() < kBatch || handOver();
            });
            if (!batch.empty()) handOver();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(m_mutex);
        m_error = error;
        m_done = true;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<Numbered>> m_ready;
    bool m_done = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
    std::thread m_thread;  ///< last, so that it starts once the rest is made
};

// Sets a PRAGMA for the life of the object and puts the earlier value back after.
class PragmaScope {
public:
    PragmaScope(sqlite::Database& db, const std::string& name, const std::string& value)
        : m_db(db), m_name(name), m_old(db.QueryText(("PRAGMA " + name).c_str())) {
        m_db.Exec(("PRAGMA " + m_name + " = " + value).c_str());
    }
    ~PragmaScope() {
        try {
            m_db.Exec(("PRAGMA " + m_name + " = " + m_old).c_str());
        } catch (const sqlite::Error&) {
            // the connection keeps the import's setting: it only costs memory
        }
    }
    PragmaScope(const PragmaScope&) = delete;
    PragmaScope& operator=(const PragmaScope&) = delete;

private:
    sqlite::Database& m_db;
    std::string m_name;
    std::string m_old;
};

// An import of at least this many cases into a journal of at most kFewKept builds the indexes
// on the cases once at its end, rather than row by row: sorting them once is cheaper.
constexpr std::int64_t kFewKept = 100'000;

}  // namespace

ImportSummary Journal::ImportJsonLines(std::istream& in, const fs::path& sourceName) {
    // Nothing is kept unless every line is read and checked: the cases go in one transaction
    // that a line at fault rolls back.
    CaseReader reader(in, sourceName, JournalNow());
    return Guarded(m_impl->file, [&] {
        sqlite::Database& db = m_impl->db;
        // What made a large import slow: each insert's statement journal, written to a
        // temporary file, and a page cache far smaller than the pages one import touches.
        const PragmaScope temporary(db, "temp_store", "MEMORY");
        const PragmaScope cache(db, "cache_size", "-65536");
        ImportSummary summary;
        sqlite::Transaction t(db);
        std::vector<Numbered> batch = reader.Next();

        // The secondary indexes of the cases are made again after a large import: their
        // definitions are read from the journal, so they come back exactly as they were.
        std::vector<std::string> deferred;
        if (batch.size() >= CaseReader::kBatch &&
            db.QueryInt("SELECT count(*) FROM cases") <= kFewKept) {
            sqlite::Statement indexes = db.Prepare(
                "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND "
                "tbl_name = 'cases' AND sql IS NOT NULL");
            std::vector<std::string> names;
            while (indexes.Step()) {
                names.push_back(indexes.Text(0));
                deferred.push_back(indexes.Text(1));
            }
            indexes.Reset();
            for (const std::string& name : names) {
                std::string quoted = "\"";
                for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                sqlite::Statement drop = db.Prepare("DROP INDEX " + quoted + "\"");
                drop.Run();
            }
        }

        sqlite::Statement s = db.Prepare(kInsert);
        sqlite::Statement kept = db.Prepare(
            "SELECT frozen_at IS NOT NULL, judgement, judgement_history FROM cases WHERE id = ?1");
        sqlite::Statement buried = db.Prepare(
            "SELECT frozen_at, judgement, judgement_at, judgement_history FROM deleted_cases "
            "WHERE id = ?1");
        sqlite::Statement unbury = db.Prepare("DELETE FROM deleted_cases WHERE id = ?1");
        for (; !batch.empty(); batch = reader.Next()) {
            for (const auto& [line, c] : batch) {
                // A kept case's frozen judgement is never written over, nor its versions.
                kept.Bind(1, c.id);
                const bool frozen = kept.Step() && kept.Int(0) != 0;
                const bool changes = frozen && (kept.Text(1) != c.judgement.text ||
                                                kept.Text(2) != HistoryText(c.judgementHistory));
                kept.Reset();
                if (changes) {
                    summary.refused.push_back({line, c.id});
                    continue;
                }
                // A case deleted with its judgement frozen comes back only as it was frozen.
                buried.Bind(1, c.id);
                const bool deleted = buried.Step();
                const bool forged =
                    deleted && (!c.frozenAt || Millis(*c.frozenAt) != buried.Int(0) ||
                                c.judgement.text != buried.Text(1) ||
                                Millis(c.judgement.at) != buried.Int(2) ||
                                HistoryText(c.judgementHistory) != buried.Text(3));
                buried.Reset();
                if (forged) {
                    summary.refused.push_back({line, c.id, true});
                    continue;
                }
                BindCase(s, c);
                s.Run();
                s.Reset();
                if (sqlite3_changes(db.handle()) > 0) {
                    ++summary.added;
                    if (deleted) {
                        unbury.Bind(1, c.id);
                        unbury.Run();
                        unbury.Reset();
                    }
                } else {
                    ++summary.skipped;
                }
            }
        }
        for (const std::string& sql : deferred) {
            sqlite::Statement make = db.Prepare(sql);
            make.Run();
        }
        t.Commit();
        return summary;
    });
}

}  // namespace meihua

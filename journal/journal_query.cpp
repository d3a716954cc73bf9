// Queries: the filters a list or count applies and the plan that reads a page of them.

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <map>

#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/sqlite.h"

namespace meihua {
namespace journal_internal {
namespace {

// The FROM and WHERE clauses of a query, its order, and its bindings. The clauses are put
// together from fixed fragments only; every value the user gave travels as a bound
// parameter.
struct Filter {
    bool indexed = false;  ///< searched through the trigram index
    std::string from;      ///< " FROM ... WHERE ..."
    std::string order;     ///< " ORDER BY ..."
    std::string count;     ///< the whole counting query
    std::function<void(sqlite::Statement&)> bind;
};

// The column a grouping of the statistics reads, or nullptr for no grouping.
const char* GroupColumn(std::string_view by) {
    const std::optional<StatsBy> grouping = StatsByFromKey(by);
    if (!grouping) return nullptr;
    switch (*grouping) {
        case StatsBy::Method:
            return "c.method";
        case StatsBy::Relation:
            return "c.relation";
        case StatsBy::State:
            return "c.state";
        case StatsBy::Category:
            return "c.category";
        case StatsBy::Warning:
            return "c.warned";
        case StatsBy::Hexagram:
            return "c.main_name";
    }
    return nullptr;
}

// `walk`: for a text found through the trigram index, whether the page is found by walking
// the cases newest first and keeping those among the matches (good when matches are many)
// rather than by looking up every match (good when they are few).
Filter MakeFilter(const JournalQuery& q, bool walk = false) {
    const std::string search = Trimmed(q.search);
    const bool indexed = CharacterCount(search) >= 3;
    const bool scanned = !search.empty() && !indexed;
    std::string needle;
    std::string where;
    if (indexed) {
        // One phrase of the whole text: the trigram index finds it as a substring.
        needle = "\"";
        for (char c : search) {
            needle += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        needle += "\"";
        // A unary plus keeps SQLite from looking the matches up by seq, so that it walks the
        // cast-time index instead.
        where += walk ? " AND +c.seq IN (SELECT rowid FROM case_text WHERE case_text MATCH "
                        ":search)"
                      : " AND c.seq IN (SELECT rowid FROM case_text WHERE case_text MATCH "
                        ":search)";
    } else if (scanned) {
        // Too short for the trigram index: the narrow search table is scanned newest first,
        // so the first screen of a common text is found without reading every case. Its text
        // is lower-cased in ASCII as SQLite's lower() does, and so is the needle.
        needle = Lower(search);
        where += " AND contains_text(s.text, :search)";
    }
    if (!q.hexagram.empty()) {
        where += q.mainHexagramOnly ? " AND c.main_name = :hexagram"
                                    : " AND :hexagram IN (c.main_name, c.mutual_name, "
                                      "c.changed_name, c.opposite_name, c.reversed_name)";
    }
    // A moment's text begins with its day, so a range of days is a range of texts; a moment
    // without a Gregorian date (农历 …) sorts after every digit and is kept out.
    if (!q.momentFrom.empty() || !q.momentUntil.empty()) {
        where += " AND c.moment_used >= :momentFrom AND c.moment_used < :momentUntil";
    }
    const char* groupColumn = GroupColumn(q.groupBy);
    if (groupColumn != nullptr) {
        where += std::string(" AND c.verdict IN ('应', '部分应', '不应') AND ") + groupColumn +
                 " = :groupKey";
    }
    const bool needsCases = !q.hexagram.empty() || !q.momentFrom.empty() ||
                            !q.momentUntil.empty() || groupColumn != nullptr;
    // The search table carries the cast time too, so a short search filters dates there.
    const char* const time = scanned ? "s.cast_at" : "c.cast_at";
    if (q.castFrom) where += std::string(" AND ") + time + " >= :from";
    if (q.castUntil) where += std::string(" AND ") + time + " < :until";

    Filter f;
    if (scanned) {
        f.from = " FROM case_search s JOIN cases c ON c.seq = s.seq WHERE 1" + where;
        f.order = " ORDER BY s.cast_at DESC, s.seq DESC";
        // Counting needs the cases only for their hexagram names.
        f.count = !needsCases ? "SELECT count(*) FROM case_search s WHERE 1" + where
                              : "SELECT count(*)" + f.from;
    } else {
        f.from = " FROM cases c WHERE 1" + where;
        f.order = " ORDER BY c.cast_at DESC, c.seq DESC";
        // The trigram index counts its matches by itself.
        f.count = indexed && !needsCases && !q.castFrom && !q.castUntil
                      ? "SELECT count(*) FROM case_text WHERE case_text MATCH :search"
                      : "SELECT count(*)" + f.from;
    }
    f.indexed = indexed;
    f.bind = [q, needle](sqlite::Statement& s) {
        s.BindNamed(":search", needle);
        s.BindNamed(":hexagram", q.hexagram);
        if (q.castFrom) s.BindNamed(":from", Millis(*q.castFrom));
        if (q.castUntil) s.BindNamed(":until", Millis(*q.castUntil));
        s.BindNamed(":momentFrom", q.momentFrom.empty() ? std::string("0") : q.momentFrom);
        s.BindNamed(":momentUntil", q.momentUntil.empty() ? std::string(":") : q.momentUntil);
        s.BindNamed(":groupKey", q.groupBy == "warning" ? std::string(q.groupKey == kWarnedKey
                                                                          ? "1"
                                                                          : "0")
                                                        : q.groupKey);
    };
    return f;
}

// contains_text(haystack, needle): 1 when needle occurs in haystack. Both are UTF-8, so a
// byte match is a character match; glibc's memmem is several times faster than SQLite's
// instr(), which matters when a short search scans every case.
void ContainsText(sqlite3_context* context, int, sqlite3_value** args) {
    const void* haystack = sqlite3_value_blob(args[0]);
    const void* needle = sqlite3_value_blob(args[1]);
    const int haystackSize = sqlite3_value_bytes(args[0]);
    const int needleSize = sqlite3_value_bytes(args[1]);
    const bool found =
        needleSize == 0 || (haystack != nullptr && needle != nullptr &&
                            ::memmem(haystack, static_cast<std::size_t>(haystackSize), needle,
                                     static_cast<std::size_t>(needleSize)) != nullptr);
    sqlite3_result_int(context, found ? 1 : 0);
}

}  // namespace

void AddSearchFunctions(sqlite::Database& db) {
    sqlite3_create_function_v2(db.handle(), "contains_text", 2,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               ContainsText, nullptr, nullptr, nullptr);
}

}  // namespace journal_internal

using namespace journal_internal;

void Journal::Impl::ForEach(const JournalQuery& q, const std::function<bool(JournalCase)>& each,
                            bool whole) {
    Filter f = MakeFilter(q);
    std::string sql =
        std::string("SELECT ") + kColumns + f.from + f.order + " LIMIT :limit OFFSET :offset";
    if (f.indexed) {
        // Walking pays 50 * cases / matches steps for a screen; looking up pays one per
        // match, several times dearer. With about sqrt(16 * cases) matches the two cost
        // about the same.
        sqlite::Statement matches = db.Prepare(f.count);
        f.bind(matches);
        matches.Step();
        const std::int64_t m = matches.Int(0);
        const std::int64_t n = db.QueryInt("SELECT coalesce(max(seq), 0) FROM cases");
        if (m * m > 16 * n) {
            f = MakeFilter(q, true);
            sql = std::string("SELECT ") + kColumns + f.from + f.order +
                  " LIMIT :limit OFFSET :offset";
        } else {
            // Only the keys of the matches are sorted; the page's rows are read after.
            sql = std::string("SELECT ") + kColumns + " FROM cases c WHERE c.seq IN (SELECT c.seq" +
                  f.from + f.order + " LIMIT :limit OFFSET :offset)" + f.order;
        }
    }
    sqlite::Statement s = db.Prepare(sql);
    f.bind(s);
    s.BindNamed(":limit", q.limit < 0 ? std::int64_t{-1} : q.limit);
    s.BindNamed(":offset", q.offset < 0 ? std::int64_t{0} : q.offset);
    while (s.Step()) {
        if (whole) {
            if (const std::optional<Phrase> fault = StoredFault(s)) {
                throw JournalError(
                    JournalError::Kind::Failed, file,
                    Phrased("起卦记录 {1} 中的记录 {2} 已损坏（{3}），未能完整导出。", Quoted(file),
                            s.Text(0), *fault));
            }
        }
        if (!each(ReadCase(s))) break;
    }
}

std::vector<JournalCase> Journal::List(const JournalQuery& query) {
    return Guarded(m_impl->file, [&] {
        std::vector<JournalCase> cases;
        m_impl->ForEach(query, [&](JournalCase c) {
            cases.push_back(std::move(c));
            return true;
        });
        return cases;
    });
}

JournalStats Journal::Stats(StatsBy by) {
    return Guarded(m_impl->file, [&] {
        const std::string column = GroupColumn(StatsByKey(by));
        // One pass over the statistics' index, counted here: cheaper than SQLite's sort of
        // every row for its GROUP BY. Rows come grouped by verdict, so the key runs are
        // looked up once per change.
        sqlite::Statement s = m_impl->db.Prepare("SELECT c.verdict, " + column +
                                                 " FROM cases c INDEXED BY cases_for_stats");
        std::map<std::pair<std::string, std::string>, std::int64_t> counted;
        std::string verdict;
        std::string key;
        std::int64_t* run = nullptr;
        while (s.Step()) {
            const std::string_view v = s.TextView(0);
            const std::string_view k = by == StatsBy::Warning
                                           ? (s.Int(1) != 0 ? kWarnedKey : kClearKey)
                                           : s.TextView(1);
            if (run == nullptr || v != verdict || k != key) {
                verdict.assign(v);
                key.assign(k);
                run = &counted[{key, verdict}];
            }
            ++*run;
        }
        std::vector<VerdictCount> counts;
        for (const auto& [at, count] : counted) counts.push_back({at.first, at.second, count});
        return GroupStats(by, counts);
    });
}

std::vector<DayCount> Journal::CastDays(const std::string& from, const std::string& until) {
    return Guarded(m_impl->file, [&] {
        // The moment index gives the days in order: each day's casts are one run.
        sqlite::Statement s = m_impl->db.Prepare(
            "SELECT moment_used FROM cases WHERE moment_used >= ?1 AND moment_used < ?2 "
            "ORDER BY moment_used");
        s.Bind(1, from).Bind(2, until);
        std::vector<DayCount> days;
        while (s.Step()) {
            const std::string_view day = s.TextView(0).substr(0, 10);
            if (days.empty() || days.back().day != day) days.push_back({std::string(day), 0});
            ++days.back().count;
        }
        return days;
    });
}

HourMonthGrid Journal::HourMonthCounts() {
    return Guarded(m_impl->file, [&] {
        sqlite::Statement s = m_impl->db.Prepare(
            "SELECT moment_used FROM cases WHERE moment_used >= '0' AND moment_used < ':'");
        HourMonthGrid grid{};
        while (s.Step()) {
            if (const auto at = HourAndMonthOf(s.TextView(0))) {
                ++grid[static_cast<std::size_t>(at->first)][static_cast<std::size_t>(at->second)];
            }
        }
        return grid;
    });
}

std::int64_t Journal::Count(const JournalQuery& query) {
    return Guarded(m_impl->file, [&] {
        const Filter f = MakeFilter(query);
        sqlite::Statement s = m_impl->db.Prepare(f.count);
        f.bind(s);
        s.Step();
        return s.Int(0);
    });
}

std::int64_t Journal::DataVersion() {
    return Guarded(m_impl->file, [&] {
        sqlite::Statement s = m_impl->db.Prepare("PRAGMA data_version");
        s.Step();
        return s.Int(0);
    });
}

}  // namespace meihua

#pragma once

// What a person's own record says: the judged cases counted by a grouping, each group's rate
// of 应 with its 95 % Wilson interval, and how the casts spread over the days of a year and
// over the 时辰 of the months. Plain values; the journal counts, the window and the command
// line only show.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meihua {

/// How the judged cases are grouped.
enum class StatsBy {
    Method,    ///< the method's key ("time", "count", …)
    Relation,  ///< 用 against 体 of 本卦: 用生体 比和 体克用 体生用 用克体
    State,     ///< 体's 旺衰 in the month: 旺 相 休 囚 死
    Category,  ///< the matter (事类)
    Warning,   ///< "warned" (a boundary warning was given) or "clear"
    Hexagram,  ///< 本卦's name
};

/// The groupings in the order they are offered.
inline constexpr std::array<StatsBy, 6> kStatsGroupings{StatsBy::Method,   StatsBy::Relation,
                                                        StatsBy::State,    StatsBy::Category,
                                                        StatsBy::Warning,  StatsBy::Hexagram};

/// "method", "relation", "state", "category", "warning", "hexagram".
std::string_view StatsByKey(StatsBy by);

/// The grouping a key names, or nothing.
std::optional<StatsBy> StatsByFromKey(std::string_view key);

/// The grouping's name as the window shows it: 方法, 体用, 体之旺衰, 事类, 边界提示, 本卦.
std::string_view StatsByName(StatsBy by);

/// The keys of the warning grouping.
inline constexpr std::string_view kWarnedKey = "warned";
inline constexpr std::string_view kClearKey = "clear";

/// Below this many judged cases a group shows no rate.
inline constexpr std::int64_t kMinCasesForRate = 5;

/// A 95 % Wilson score interval of a proportion.
struct Interval {
    double low = 0;
    double high = 0;
};

/// The Wilson score interval of `hits` out of `n` (n > 0) at z = 1.95996 (95 %).
Interval WilsonInterval(std::int64_t hits, std::int64_t n);

/// One group: its judged cases by verdict, and the rate of 应 when n is large enough.
struct StatsGroup {
    std::string key;
    std::int64_t n = 0;  ///< hit + partial + miss
    std::int64_t hit = 0;
    std::int64_t partial = 0;
    std::int64_t miss = 0;
    std::optional<double> rate{};  ///< hit / n; nothing below kMinCasesForRate
    std::optional<Interval> interval{};
};

struct JournalStats {
    StatsBy by = StatsBy::Relation;
    std::vector<StatsGroup> groups;
    std::int64_t open = 0;       ///< 未验: not counted
    std::int64_t voided = 0;     ///< 作废: not counted
    std::int64_t unknown = 0;    ///< a verdict outside the list (a foreign or damaged row)
};

/// How many cases of one key hold one verdict, as the journal counts them.
struct VerdictCount {
    std::string key;
    std::string verdict;
    std::int64_t count = 0;
};

/// The groups of `counts`. Groups come in the grouping's own order (the relations, states
/// and matters in their classical order, methods in the program's, the warning's two, the
/// hexagrams by n and then name); for relation, state and warning every group is listed,
/// for the others those with a judged case. Cases without a key (no matter given, no
/// numbers) form the group of the empty key, last.
JournalStats GroupStats(StatsBy by, const std::vector<VerdictCount>& counts);

/// {"by", "groups":[{"key","n","hit","partial","miss","rate","low","high"}…],
///  "excluded":{"open","void"[,"unknown"]}}, "unknown" only when some row holds a verdict
/// outside the list; rate, low and high null below kMinCasesForRate, rounded to
/// three decimals.
nlohmann::ordered_json StatsToJson(const JournalStats& stats);

/// How many casts fell on each day, by the date of the moment cast for.
struct DayCount {
    std::string day;  ///< "YYYY-MM-DD"
    std::int64_t count = 0;
};

/// Casts by 时辰 (子 0 … 亥 11) and month (1月 0 … 12月 11) of the moment cast for.
using HourMonthGrid = std::array<std::array<std::int64_t, 12>, 12>;

/// The 时辰 (0 子 … 11 亥) and month (0 … 11) of a moment text "YYYY-MM-DD HH:…" (a 'T'
/// may stand for the space); nothing for a moment without a Gregorian date and hour.
std::optional<std::pair<int, int>> HourAndMonthOf(std::string_view moment);

}  // namespace meihua

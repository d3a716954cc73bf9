/*
 * Turns per-key verdict counts into ordered statistics groups with a rate of 应 and a Wilson
 * interval, and writes them as JSON. kGroupings ties each StatsBy to its key and shown name, and
 * StatsByKey, StatsByFromKey and StatsByName search it in order. GroupStats splits the counts into
 * open, voided, unknown and judged tallies, then lists groups by KnownKeys, then the remaining
 * keys by n, then the empty key. HourAndMonthOf turns a moment text into 时辰 and month indexes.
 */
#include "journal/journal_stats.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "cast/cast_methods.h"
#include "i18n/catalogue.h"
#include "journal/journal.h"

namespace meihua {
namespace {

using nlohmann::ordered_json;

// One row of the grouping table: key is the text used in queries and JSON, name is the N_-marked
// phrase shown for the grouping.
struct GroupingInfo {
    StatsBy by;
    std::string_view key;
    std::string_view name;
};

constexpr GroupingInfo kGroupings[] = {
    {StatsBy::Method, "method", N_("方法")},
    {StatsBy::Relation, "relation", N_("体用")},
    {StatsBy::State, "state", N_("体之旺衰")},
    {StatsBy::Category, "category", N_("事类")},
    {StatsBy::Warning, "warning", N_("边界提示")},
    {StatsBy::Hexagram, "hexagram", N_("本卦")},
};

// Listing order of the relation and state groups; KnownKeys copies these so each appears even
// without a judged case.
constexpr std::string_view kRelations[] = {N_("用生体"), N_("比和"), N_("体克用"), N_("体生用"),
                                           N_("用克体")};
constexpr std::string_view kStates[] = {N_("旺"), N_("相"), N_("休"), N_("囚"), N_("死")};

// The fixed order of a grouping's keys, and whether every one of them is listed.
std::vector<std::string> KnownKeys(StatsBy by, bool& listAll) {
    // listAll is set only for relation, state and warning; hexagram yields no keys, so all its
    // groups fall through to the sort by n.
    std::vector<std::string> keys;
    listAll = false;
    switch (by) {
        case StatsBy::Relation:
            listAll = true;
            keys.assign(std::begin(kRelations), std::end(kRelations));
            break;
        case StatsBy::State:
            listAll = true;
            keys.assign(std::begin(kStates), std::end(kStates));
            break;
        case StatsBy::Warning:
            listAll = true;
            keys = {std::string(kWarnedKey), std::string(kClearKey)};
            break;
        case StatsBy::Category:
            keys.assign(std::begin(kJournalCategories), std::end(kJournalCategories));
            break;
        case StatsBy::Method:
            for (const CastMethodInfo& m : kCastMethods) keys.emplace_back(m.key);
            break;
        case StatsBy::Hexagram:
            break;
    }
    return keys;
}

// Three decimals: 0.66666 becomes 666.66, rounds to 667, and gives 0.667.
double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

std::string_view StatsByKey(StatsBy by) {
    for (const GroupingInfo& g : kGroupings) {
        if (g.by == by) return g.key;
    }
    return {};
}

std::optional<StatsBy> StatsByFromKey(std::string_view key) {
    for (const GroupingInfo& g : kGroupings) {
        if (g.key == key) return g.by;
    }
    return std::nullopt;
}

std::string_view StatsByName(StatsBy by) {
    for (const GroupingInfo& g : kGroupings) {
        if (g.by == by) return g.name;
    }
    return {};
}

Interval WilsonInterval(std::int64_t hits, std::int64_t n) {
    constexpr double z = 1.959963984540054;
    const double dn = static_cast<double>(n);
    const double p = static_cast<double>(hits) / dn;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * dn)) / (1 + z2 / dn);
    const double half = z / (1 + z2 / dn) * std::sqrt(p * (1 - p) / dn + z2 / (4 * dn * dn));
    // Clamped so the bounds stay within 0..1.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

bool IsJudgedVerdict(std::string_view verdict) {
    return verdict == "应" || verdict == "部分应" || verdict == "不应";
}

JournalStats GroupStats(StatsBy by, const std::vector<VerdictCount>& counts) {
    JournalStats stats;
    stats.by = by;
    std::map<std::string, StatsGroup> found;
    for (const VerdictCount& c : counts) {
        // An empty verdict counts as open, like 未验.
        if (c.verdict == "未验" || c.verdict.empty()) {
            stats.open += c.count;
            continue;
        }
        if (c.verdict == "作废") {
            stats.voided += c.count;
            continue;
        }
        if (!IsJudgedVerdict(c.verdict)) {
            stats.unknown += c.count;  // counted as excluded, never lost from the sums
            continue;
        }
        // found is keyed by the group key, so unknown keys later come out in byte order of their
        // text.
        StatsGroup& g = found[c.key];
        g.key = c.key;
        (c.verdict == "应" ? g.hit : c.verdict == "部分应" ? g.partial : g.miss) += c.count;
    }
    bool listAll = false;
    // Each known key is moved out of found in the fixed order; what remains are keys outside the
    // list and the empty key.
    for (const std::string& key : KnownKeys(by, listAll)) {
        const auto at = found.find(key);
        if (at != found.end()) {
            stats.groups.push_back(at->second);
            found.erase(at);
        } else if (listAll) {
            // A fully listed grouping gets a zero group for a key with no judged case; its n stays
            // 0, so it gets no rate.
            stats.groups.push_back(StatsGroup{.key = key});
        }
    }
    // Keys outside the known ones (hexagrams, a method of a newer program), then no key.
    std::vector<StatsGroup> rest;
    std::optional<StatsGroup> none;
    for (auto& [key, g] : found) {
        if (key.empty()) {
            none = g;
        } else {
            rest.push_back(g);
        }
    }
    // n is filled here only for sorting; stable_sort keeps the map's key order among groups with
    // equal n.
    for (StatsGroup& g : rest) g.n = g.hit + g.partial + g.miss;
    std::stable_sort(rest.begin(), rest.end(),
                     [](const StatsGroup& a, const StatsGroup& b) { return a.n > b.n; });
    stats.groups.insert(stats.groups.end(), rest.begin(), rest.end());
    if (none) stats.groups.push_back(*none);
    // Every group's n is recomputed, and a rate and interval are set only from kMinCasesForRate
    // cases up, which also keeps WilsonInterval away from n of 0.
    for (StatsGroup& g : stats.groups) {
        g.n = g.hit + g.partial + g.miss;
        if (g.n >= kMinCasesForRate) {
            g.rate = static_cast<double>(g.hit) / static_cast<double>(g.n);
            g.interval = WilsonInterval(g.hit, g.n);
        }
    }
    return stats;
}

ordered_json StatsToJson(const JournalStats& stats) {
    ordered_json groups = ordered_json::array();
    for (const StatsGroup& g : stats.groups) {
        groups.push_back({{"key", g.key},
                          {"n", g.n},
                          {"hit", g.hit},
                          {"partial", g.partial},
                          {"miss", g.miss},
                          {"rate", g.rate ? ordered_json(Rounded(*g.rate)) : ordered_json()},
                          {"low", g.interval ? ordered_json(Rounded(g.interval->low))
                                             : ordered_json()},
                          {"high", g.interval ? ordered_json(Rounded(g.interval->high))
                                              : ordered_json()}});
    }
    ordered_json excluded = {{"open", stats.open}, {"void", stats.voided}};
    // The unknown count appears only when some row held a verdict outside the list.
    if (stats.unknown > 0) {
        excluded["unknown"] = stats.unknown;
    }
    return {{"by", StatsByKey(stats.by)},
            {"groups", std::move(groups)},
            {"excluded", std::move(excluded)}};
}

std::optional<std::pair<int, int>> HourAndMonthOf(std::string_view m) {
    // "YYYY-MM-DD HH" at least.
    if (m.size() < 13 || m[4] != '-' || m[7] != '-' || (m[10] != ' ' && m[10] != 'T')) {
        return std::nullopt;
    }
    const auto digit = [&](std::size_t i) { return m[i] >= '0' && m[i] <= '9'; };
    // The day digits are not checked; only month and hour matter here.
    if (!digit(5) || !digit(6) || !digit(11)) return std::nullopt;
    const int month = (m[5] - '0') * 10 + (m[6] - '0');
    int hour = m[11] - '0';
    // A one-digit hour is accepted: "2024-03-05 7:…" reads hour 7.
    if (m.size() > 12 && digit(12)) hour = hour * 10 + (m[12] - '0');
    // The 时辰 index: hour 23 gives (24/2)%12 = 0 (子), hour 0 also 0, hour 1 gives 1 (丑), hour 12
    // gives 6 (午).
    if (month < 1 || month > 12 || hour > 23) return std::nullopt;
    // 子 is 23:00 to 01:00.
    return std::pair{((hour + 1) / 2) % 12, month - 1};
}

}  // namespace meihua

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "reading/reading.h"

namespace meihua {

/// How the asker was when the cast was made: it scales the count of the cast.
enum class AskerState { Walking, Standing, Sitting, Lying };

/// The unit the scaled count is read in; the user picks it by how far off the matter is.
enum class TimingUnit { Day, Month, Year };

struct TimingOptions {
    AskerState state = AskerState::Standing;
    TimingUnit unit = TimingUnit::Day;

    friend bool operator==(const TimingOptions&, const TimingOptions&) = default;
};

/// One reason a day or a month counts, as the renderers name it: the stem or the branch and
/// what its element does to 体 ("日干 丙火 克体", "日支 戌 乾金 生体", "月建 寅 艮土 比和").
struct TimingReason {
    enum class Source { DayStem, DayBranch, MonthBranch };
    Source source = Source::DayStem;
    int ordinal = 0;  ///< the stem 1..10 (甲 .. 癸) or the branch 1..12 (子 .. 亥)
    int trigram = 0;  ///< the branch's trigram 1..8; 0 for a stem
    Element element = Element::Wood;
    Relation relation = Relation::BiHe;  ///< of `element` towards 体
};

/// A candidate day: its date, its day pillar ("丙戌") and why it counts ("日干 丙火 克体").
struct TimingDay {
    GregorianDate date;
    std::string pillar;
    std::string why;
    std::vector<TimingReason> reasons;  ///< `why` in parts, in its order
};

/// A candidate month of the solar terms: the date its sectional term opens it, the term,
/// its month pillar and why it counts ("月建 寅 艮土 比和").
struct TimingMonth {
    GregorianDate date;
    std::string_view term;
    std::string pillar;
    std::string why;
    std::vector<TimingReason> reasons;  ///< `why` in parts
};

/// 应期 candidates: never a verdict, the dates the rules point to.
///
/// The days of the element that produces 体's or is 体's own are favourable, those of the
/// element that overcomes 体 unfavourable; a day counts by its stem's element (甲乙 木 …
/// 壬癸 水) and by the trigram its branch belongs to (子 坎, 丑寅 艮, 卯 震, 辰巳 巽, 午 离,
/// 未申 坤, 酉 兑, 戌亥 乾). A day whose stem and branch pull different ways is in both lists,
/// each naming both reasons. Months count by their branch alone.
/// Why a cast's count gives no number for 应期.
enum class CountFault {
    None,
    NotPositive,  ///< the sum is 0 or negative: nothing to count days by
    TooLarge,     ///< the sum is beyond kLargestCount (or a term of it is): not counted exactly
};

/// The largest count read for 应期: its scaling (at most three times) stays exact.
inline constexpr long long kLargestCount = 1'000'000'000'000'000'000;

struct Timing {
    /// The sum the moving line was taken from; 0, as `scaled`, when `countFault` says why
    /// there is none.
    long long count = 0;
    CountFault countFault = CountFault::None;
    AskerState state = AskerState::Standing;
    long long scaled = 0;
    TimingUnit unit = TimingUnit::Day;
    std::vector<TimingDay> favourableDays;       ///< the next three after the day of the cast
    std::vector<TimingDay> unfavourableDays;     ///< likewise
    std::optional<TimingMonth> favourableMonth;  ///< the first after the month of the cast
    std::optional<TimingMonth> unfavourableMonth;
};

/// Where the candidates are counted from: the day the cast's day pillar belongs to, and the
/// moment it was read at (whose month is the cast's month).
struct TimingStart {
    GregorianDate day;
    CalendarMoment moment;
};

/// A reason as the JSON's `why` writes it: "日干 丙火 克体", "日支 戌 乾金 生体",
/// "月建 寅 艮土 比和".
std::string ReasonText(const TimingReason& reason);

/// The count scaled by the asker's state: walking halves it (sooner; an odd count rounds
/// up), standing keeps it, sitting doubles it (later), lying triples it (later still).
long long ScaledCount(long long count, AskerState state);

/// The candidates for a chart whose 体 is trigram 1..8, from `start`; without a start (a
/// lunar date with only its year's branch) only the count and its scaling. A count outside
/// 1..kLargestCount is not scaled: count and scaled are 0 and countFault says why. Days and months
/// beyond the calendar's range are not offered, so near its end the lists may be short.
/// Throws std::out_of_range for a trigram outside 1..8.
Timing ComputeTiming(int tiTrigram, long long count, const TimingOptions& options,
                     const std::optional<TimingStart>& start);

/// "walking", "standing", "sitting", "lying", for the JSON and the command line.
std::string_view AskerStateKey(AskerState state);
/// "行", "立", "坐", "卧".
std::string_view AskerStateName(AskerState state);
std::optional<AskerState> ParseAskerState(std::string_view key);

/// "day", "month", "year".
std::string_view TimingUnitKey(TimingUnit unit);
/// "日", "月", "年".
std::string_view TimingUnitName(TimingUnit unit);
std::optional<TimingUnit> ParseTimingUnit(std::string_view key);

}  // namespace meihua

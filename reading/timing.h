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

/// How a day's or a month's branch counts for 应期: by its own element (寅卯 木, 巳午 火,
/// 申酉 金, 亥子 水, 辰戌丑未 土), as every date the book works by hand reads it, or by the
/// trigram of its 后天 direction (子 坎, 丑寅 艮, 卯 震, 辰巳 巽, 午 离, 未申 坤, 酉 兑,
/// 戌亥 乾), the convention 支从卦位.
enum class BranchRule { Element, Position };

struct TimingOptions {
    AskerState state = AskerState::Standing;
    TimingUnit unit = TimingUnit::Day;
    BranchRule branchRule = BranchRule::Element;

    friend bool operator==(const TimingOptions&, const TimingOptions&) = default;
};

/// One reason a day or a month counts, as the renderers name it: the stem or the branch and
/// what its element does to 体 ("日干 丙火 克体", "日支 戌 乾金 生体", "月建 寅 艮土 比和").
struct TimingReason {
    enum class Source { DayStem, DayBranch, MonthBranch };
    Source source = Source::DayStem;
    int ordinal = 0;  ///< the stem 1..10 (甲 .. 癸) or the branch 1..12 (子 .. 亥)
    int trigram = 0;  ///< the branch's trigram 1..8 under 支从卦位; 0 for a stem or a branch
                      ///< read by its own element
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

/// 待时: a weak 体 waits for the first month in which its element is 旺 or 相.
struct TimingWait {
    int castBranch = 0;  ///< the month of the cast, 1..12
    State castState = State::Xiu;  ///< 体 there: 休, 囚 or 死
    int branch = 0;               ///< the month waited for
    State state = State::Wang;    ///< 体 there: 旺 or 相
    std::optional<GregorianDate> from{};  ///< the day its sectional term opens it, when known
    std::string_view term{};              ///< that term, "立冬"
};

/// A count from the trigram numbers (先天: 乾1 兑2 离3 震4 巽5 坎6 艮7 坤8).
struct TimingCount {
    enum class What {
        Good,    ///< the trigram that times good news
        Bad,     ///< the trigram that overcomes 体
        Birth,   ///< 用, which dates a birth
        HoldUp,  ///< the overcoming trigram's number as a delay to the good
        Pair,    ///< the two trigrams of 本卦 added
        Chart    ///< the six trigrams of 本, 互 and 变 added
    };
    int trigram = 0;  ///< 0 for the sums
    int number = 0;
    What what = What::Good;
};

/// What a reading gives 应期 to work with: the elements whose days count each way, the
/// counts, whether the good waits on 体's season and whether the matter is dated at all.
struct TimingPlan {
    std::vector<Element> favourable;
    std::vector<Element> unfavourable;
    int holdUpDays = 0;   ///< the favourable days are listed after these
    bool waits = false;   ///< 待时 applies when 体 is weak in the month
    bool dated = true;
    std::vector<TimingCount> counts;
};

/// The general plan for 体 of element `ti`: its own element and the one producing it are
/// favourable, the one overcoming it unfavourable; no waiting, no counts.
TimingPlan GeneralPlan(Element ti);

/// Why a cast's count gives no number for 应期.
enum class CountFault {
    None,
    NotPositive,  ///< the sum is 0 or negative: nothing to count days by
    TooLarge,     ///< the sum is beyond kLargestCount (or a term of it is): not counted exactly
};

/// The largest count read for 应期: its scaling (at most three times) stays exact.
inline constexpr long long kLargestCount = 1'000'000'000'000'000'000;


/// 应期 candidates: never a verdict, the dates the rules point to.
///
/// A day counts by its stem's element (甲乙 木 … 壬癸 水) and by its branch, read as the
/// options' BranchRule says; favourable when the element is one of the plan's favourable
/// ones, unfavourable when it is one of its unfavourable ones. A day whose stem and branch
/// pull different ways is in both lists, each naming both reasons. Months count by their
/// branch alone.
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
    BranchRule branchRule = BranchRule::Element;
    std::optional<TimingWait> wait;  ///< when 体 waits for its season
    std::vector<TimingCount> counts;
    bool dated = true;  ///< false where the matter's rule gives no date
};

/// Where the candidates are counted from: the day the cast's day pillar belongs to, and the
/// moment it was read at (whose month is the cast's month).
struct TimingStart {
    GregorianDate day;
    CalendarMoment moment;
    /// The solar terms the months are read by, those the cast's month pillar was read by.
    TermConvention terms = TermConvention::AsIssued;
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

/// The candidates for `reading` by `plan`. When the plan waits and 体 is 休, 囚 or 死 in the
/// reading's month, the first later month whose own element is 体's or produces it (旺, 相)
/// is waited for, and the favourable days are listed from the day it begins; the month is
/// always read by its own element, whatever the branch rule.
Timing ComputeTiming(const Reading& reading, long long count, const TimingOptions& options,
                     const std::optional<TimingStart>& start, const TimingPlan& plan);

/// The month after which 体 of element `ti`, weak in month `branch`, is 旺 or 相 again:
/// 0 when it is 旺 or 相 there already.
int WaitedMonth(Element ti, int branch);

/// "element" or "position".
std::string_view BranchRuleKey(BranchRule rule);
std::optional<BranchRule> ParseBranchRule(std::string_view key);

/// "good", "bad", "birth", "holdUp", "pair", "chart".
std::string_view CountKey(TimingCount::What what);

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

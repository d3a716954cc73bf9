#include "reading/timing.h"

#include <algorithm>
#include <array>

#include "calendar/branches.h"
#include "calendar/day_number.h"
#include "calendar/solar_terms.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"
#include "reading/course.h"
#include "reading/reading.h"

namespace meihua {

namespace {

constexpr std::size_t kDaysOffered = 3;
constexpr int kDaysSearched = 60;   // a full cycle of pillars holds every kind
constexpr int kTermsSearched = 26;  // a year of months and a little more

// The trigram each branch belongs to by the 后天 directions, 子 .. 亥.
constexpr std::array<int, 12> kBranchTrigrams{6, 7, 7, 4, 5, 5, 3, 8, 8, 2, 1, 1};

Element StemElement(int stem) { return static_cast<Element>((stem - 1) / 2); }

bool In(const std::vector<Element>& set, Element e) {
    return std::find(set.begin(), set.end(), e) != set.end();
}

// How an element pulls by the plan: +1 favourable, -1 unfavourable, 0 neither.
int Pull(const TimingPlan& plan, Element e) {
    if (In(plan.favourable, e)) {
        return 1;
    }
    return In(plan.unfavourable, e) ? -1 : 0;
}

struct Judged {
    bool favourable = false;
    bool unfavourable = false;
    std::string why;
    std::vector<TimingReason> reasons;

    void Add(int pull, const TimingReason& reason) {
        if (pull == 0) {
            return;
        }
        (pull > 0 ? favourable : unfavourable) = true;
        why += (why.empty() ? "" : "；") + ReasonText(reason);
        reasons.push_back(reason);
    }
};

TimingReason Reason(TimingReason::Source source, int ordinal, int trigram, Element ti,
                    Element e) {
    return {.source = source,
            .ordinal = ordinal,
            .trigram = trigram,
            .element = e,
            .relation = RelationToTi(ti, e)};
}

// A branch as the rule reads it: its trigram (0 by its own element) and the element.
std::pair<int, Element> BranchReading(int branch, BranchRule rule) {
    if (rule == BranchRule::Position) {
        const int trigram = kBranchTrigrams[static_cast<std::size_t>(branch - 1)];
        return {trigram, TrigramElement(trigram)};
    }
    return {0, BranchElement(branch)};
}

// The day pillar "丙戌": a stem and a branch, three bytes each.
Judged JudgeDay(Element ti, const TimingPlan& plan, BranchRule rule, const std::string& pillar) {
    Judged j;
    const int stem = StemOrdinal(pillar.substr(0, 3));
    const int branch = BranchOrdinal(pillar.substr(3, 3));
    if (stem == 0 || branch == 0) {
        return j;
    }
    const Element stemElement = StemElement(stem);
    j.Add(Pull(plan, stemElement),
          Reason(TimingReason::Source::DayStem, stem, 0, ti, stemElement));
    const auto [trigram, branchElement] = BranchReading(branch, rule);
    j.Add(Pull(plan, branchElement),
          Reason(TimingReason::Source::DayBranch, branch, trigram, ti, branchElement));
    return j;
}

// The favourable days from the day after `favourableFrom`, the unfavourable ones from the day
// after `day`.
void FindDays(Timing& t, Element ti, const TimingPlan& plan, GregorianDate day,
              GregorianDate favourableFrom) {
    const std::int32_t first = DayNumber(day);
    const std::int32_t favourableFirst = DayNumber(favourableFrom);
    const std::int32_t last = std::max(first, favourableFirst) + kDaysSearched;
    for (std::int32_t n = first + 1; n <= last; ++n) {
        if (t.favourableDays.size() >= kDaysOffered && t.unfavourableDays.size() >= kDaysOffered) {
            return;
        }
        const GregorianDate date = DateOfDayNumber(n);
        const std::string pillar = FourPillars(date, {12, 0, 0}).day;
        if (pillar.empty()) {
            return;  // past the calendar's range
        }
        const Judged j = JudgeDay(ti, plan, t.branchRule, pillar);
        if (j.favourable && n > favourableFirst && t.favourableDays.size() < kDaysOffered) {
            t.favourableDays.push_back({date, pillar, j.why, j.reasons});
        }
        if (j.unfavourable && t.unfavourableDays.size() < kDaysOffered) {
            t.unfavourableDays.push_back({date, pillar, j.why, j.reasons});
        }
    }
}

void FindMonths(Timing& t, Element ti, const TimingPlan& plan, CalendarMoment moment,
                TermConvention terms) {
    for (int i = 0; i < kTermsSearched && !(t.favourableMonth && t.unfavourableMonth); ++i) {
        const std::optional<SolarTerm> term = NextSolarTerm(moment, terms);
        if (!term) {
            return;
        }
        moment = term->moment;
        if (!IsSectionalTerm(term->index)) {
            continue;
        }
        const std::optional<int> branch = MonthBranchOrdinal(moment.date, moment.time, terms);
        const std::string pillar = FourPillars(moment.date, moment.time, terms).month;
        if (!branch || pillar.empty()) {
            return;
        }
        const auto [trigram, e] = BranchReading(*branch, t.branchRule);
        const int pull = Pull(plan, e);
        if (pull == 0) {
            continue;
        }
        std::optional<TimingMonth>& slot = pull > 0 ? t.favourableMonth : t.unfavourableMonth;
        if (!slot) {
            const TimingReason reason =
                Reason(TimingReason::Source::MonthBranch, *branch, trigram, ti, e);
            slot = TimingMonth{moment.date, term->name, pillar, ReasonText(reason), {reason}};
        }
    }
}

// The day the sectional term opening month `branch` falls on: that of the month under way
// when `moment` is already in it (as a cast read by the lunar month may be), else the first
// after `moment`. The terms are read by `terms`, as the cast's month was.
std::optional<std::pair<GregorianDate, std::string_view>> MonthStart(int branch,
                                                                    CalendarMoment moment,
                                                                    TermConvention terms) {
    if (MonthBranchOrdinal(moment.date, moment.time, terms) == branch) {
        if (const std::optional<SolarTerm> opened = SectionalTermAt(moment, terms)) {
            return std::pair{opened->moment.date, opened->name};
        }
    }
    for (int i = 0; i < kTermsSearched; ++i) {
        const std::optional<SolarTerm> term = NextSolarTerm(moment, terms);
        if (!term) {
            return std::nullopt;
        }
        moment = term->moment;
        if (IsSectionalTerm(term->index) &&
            MonthBranchOrdinal(moment.date, moment.time, terms) == branch) {
            return std::pair{moment.date, term->name};
        }
    }
    return std::nullopt;
}

bool Weak(State s) { return s == State::Xiu || s == State::Qiu || s == State::Si; }

}  // namespace

std::string ReasonText(const TimingReason& reason) {
    std::string text;
    switch (reason.source) {
        case TimingReason::Source::DayStem:
            text = "日干 " + std::string(kStems[static_cast<std::size_t>(reason.ordinal - 1)]);
            break;
        case TimingReason::Source::DayBranch:
            text = "日支 " + std::string(BranchText(reason.ordinal)) +
                   (reason.trigram == 0 ? "" : " " + std::string(TrigramName(reason.trigram)));
            break;
        case TimingReason::Source::MonthBranch:
            text = "月建 " + std::string(BranchText(reason.ordinal)) +
                   (reason.trigram == 0 ? "" : " " + std::string(TrigramName(reason.trigram)));
            break;
    }
    return text + std::string(ElementName(reason.element)) + " " +
           std::string(RelationVerb(reason.relation));
}

long long ScaledCount(long long count, AskerState state) {
    switch (state) {
        case AskerState::Walking:
            return (count + 1) / 2;
        case AskerState::Standing:
            return count;
        case AskerState::Sitting:
            return count * 2;
        case AskerState::Lying:
            return count * 3;
    }
    return count;
}

TimingPlan GeneralPlan(Element ti) {
    TimingPlan plan;
    for (const Element e : {Element::Wood, Element::Fire, Element::Earth, Element::Metal, Element::Water}) {
        if (e == ti || Produces(e, ti)) {
            plan.favourable.push_back(e);
        } else if (Overcomes(e, ti)) {
            plan.unfavourable.push_back(e);
        }
    }
    return plan;
}

int WaitedMonth(Element ti, int branch) {
    if (!Weak(ElementState(ti, branch))) {
        return 0;
    }
    // 寅 3 卯 4 … 丑 2: the months after `branch`, wrapping.
    for (int step = 1; step <= 12; ++step) {
        const int b = (branch - 1 + step) % 12 + 1;
        if (!Weak(ElementState(ti, b))) {
            return b;
        }
    }
    return 0;
}

Timing ComputeTiming(int tiTrigram, long long count, const TimingOptions& options,
                     const std::optional<TimingStart>& start) {
    Reading r;
    r.ti.trigram = tiTrigram;
    r.ti.element = TrigramElement(tiTrigram);
    return ComputeTiming(r, count, options, start, GeneralPlan(r.ti.element));
}

Timing ComputeTiming(const Reading& reading, long long count, const TimingOptions& options,
                     const std::optional<TimingStart>& start, const TimingPlan& plan) {
    const Element ti = TrigramElement(reading.ti.trigram);
    Timing t;
    t.state = options.state;
    if (count <= 0) {
        t.countFault = CountFault::NotPositive;
    } else if (count > kLargestCount) {
        t.countFault = CountFault::TooLarge;
    } else {
        t.count = count;
        t.scaled = ScaledCount(count, options.state);
    }
    t.unit = options.unit;
    t.branchRule = options.branchRule;
    t.counts = plan.counts;
    t.dated = plan.dated;
    if (plan.waits && reading.monthBranch >= 1 && reading.monthBranch <= 12) {
        if (const int w = WaitedMonth(ti, reading.monthBranch)) {
            TimingWait wait{.castBranch = reading.monthBranch,
                            .castState = ElementState(ti, reading.monthBranch),
                            .branch = w,
                            .state = ElementState(ti, w)};
            if (start) {
                if (const auto opens = MonthStart(w, start->moment, start->terms)) {
                    wait.from = opens->first;
                    wait.term = opens->second;
                }
            }
            t.wait = wait;
        }
    }
    if (start) {
        GregorianDate favourableFrom = start->day;
        if (t.wait && t.wait->from) {
            // From the day the month opens: the day before it is the last one passed over.
            favourableFrom = DateOfDayNumber(DayNumber(*t.wait->from) - 1);
        } else if (plan.holdUpDays > 0) {
            favourableFrom = DateOfDayNumber(DayNumber(start->day) + plan.holdUpDays);
        }
        FindDays(t, ti, plan, start->day, favourableFrom);
        FindMonths(t, ti, plan, start->moment, start->terms);
    }
    return t;
}

std::string_view AskerStateKey(AskerState state) {
    static constexpr std::array<std::string_view, 4> kKeys{"walking", "standing", "sitting",
                                                           "lying"};
    return kKeys[static_cast<std::size_t>(state)];
}

std::string_view AskerStateName(AskerState state) {
    static constexpr std::array<std::string_view, 4> kNames{NC_("asker", "行"), NC_("asker", "立"),
                                                            NC_("asker", "坐"), NC_("asker", "卧")};
    return kNames[static_cast<std::size_t>(state)];
}

std::optional<AskerState> ParseAskerState(std::string_view key) {
    for (const AskerState s :
         {AskerState::Walking, AskerState::Standing, AskerState::Sitting, AskerState::Lying}) {
        if (key == AskerStateKey(s)) {
            return s;
        }
    }
    return std::nullopt;
}

std::string_view TimingUnitKey(TimingUnit unit) {
    static constexpr std::array<std::string_view, 3> kKeys{"day", "month", "year"};
    return kKeys[static_cast<std::size_t>(unit)];
}

std::string_view TimingUnitName(TimingUnit unit) {
    static constexpr std::array<std::string_view, 3> kNames{NC_("timing unit", "日"),
                                                            NC_("timing unit", "月"),
                                                            NC_("timing unit", "年")};
    return kNames[static_cast<std::size_t>(unit)];
}

std::string_view BranchRuleKey(BranchRule rule) {
    return rule == BranchRule::Element ? "element" : "position";
}

std::optional<BranchRule> ParseBranchRule(std::string_view key) {
    for (const BranchRule r : {BranchRule::Element, BranchRule::Position}) {
        if (key == BranchRuleKey(r)) {
            return r;
        }
    }
    return std::nullopt;
}

std::string_view CountKey(TimingCount::What what) {
    static constexpr std::array<std::string_view, 6> kKeys{"good", "bad", "birth",
                                                           "holdUp", "pair", "chart"};
    return kKeys[static_cast<std::size_t>(what)];
}

std::optional<TimingUnit> ParseTimingUnit(std::string_view key) {
    for (const TimingUnit u : {TimingUnit::Day, TimingUnit::Month, TimingUnit::Year}) {
        if (key == TimingUnitKey(u)) {
            return u;
        }
    }
    return std::nullopt;
}

}  // namespace meihua

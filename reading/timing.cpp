#include "reading/timing.h"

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

// How an element pulls on 体: +1 favourable (produces 体 or is its own), -1 unfavourable
// (overcomes 体), 0 neither.
int Pull(Element ti, Element e) {
    if (e == ti || Produces(e, ti)) {
        return 1;
    }
    return Overcomes(e, ti) ? -1 : 0;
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

// The day pillar "丙戌": a stem and a branch, three bytes each.
Judged JudgeDay(Element ti, const std::string& pillar) {
    Judged j;
    const int stem = StemOrdinal(pillar.substr(0, 3));
    const int branch = BranchOrdinal(pillar.substr(3, 3));
    if (stem == 0 || branch == 0) {
        return j;
    }
    const Element stemElement = StemElement(stem);
    j.Add(Pull(ti, stemElement),
          Reason(TimingReason::Source::DayStem, stem, 0, ti, stemElement));
    const int trigram = kBranchTrigrams[static_cast<std::size_t>(branch - 1)];
    const Element branchElement = TrigramElement(trigram);
    j.Add(Pull(ti, branchElement),
          Reason(TimingReason::Source::DayBranch, branch, trigram, ti, branchElement));
    return j;
}

void FindDays(Timing& t, Element ti, GregorianDate day) {
    const std::int32_t first = DayNumber(day);
    for (int i = 1; i <= kDaysSearched; ++i) {
        if (t.favourableDays.size() >= kDaysOffered && t.unfavourableDays.size() >= kDaysOffered) {
            return;
        }
        const GregorianDate date = DateOfDayNumber(first + i);
        const std::string pillar = FourPillars(date, {12, 0, 0}).day;
        if (pillar.empty()) {
            return;  // past the calendar's range
        }
        const Judged j = JudgeDay(ti, pillar);
        if (j.favourable && t.favourableDays.size() < kDaysOffered) {
            t.favourableDays.push_back({date, pillar, j.why, j.reasons});
        }
        if (j.unfavourable && t.unfavourableDays.size() < kDaysOffered) {
            t.unfavourableDays.push_back({date, pillar, j.why, j.reasons});
        }
    }
}

void FindMonths(Timing& t, Element ti, CalendarMoment moment) {
    for (int i = 0; i < kTermsSearched && !(t.favourableMonth && t.unfavourableMonth); ++i) {
        const std::optional<SolarTerm> term = NextSolarTerm(moment);
        if (!term) {
            return;
        }
        moment = term->moment;
        if (!IsSectionalTerm(term->index)) {
            continue;
        }
        const std::optional<int> branch = MonthBranchOrdinal(moment.date, moment.time);
        const std::string pillar = FourPillars(moment.date, moment.time).month;
        if (!branch || pillar.empty()) {
            return;
        }
        const int trigram = kBranchTrigrams[static_cast<std::size_t>(*branch - 1)];
        const Element e = TrigramElement(trigram);
        const int pull = Pull(ti, e);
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

}  // namespace

std::string ReasonText(const TimingReason& reason) {
    std::string text;
    switch (reason.source) {
        case TimingReason::Source::DayStem:
            text = "日干 " + std::string(kStems[static_cast<std::size_t>(reason.ordinal - 1)]);
            break;
        case TimingReason::Source::DayBranch:
            text = "日支 " + std::string(BranchText(reason.ordinal)) + " " +
                   std::string(TrigramName(reason.trigram));
            break;
        case TimingReason::Source::MonthBranch:
            text = "月建 " + std::string(BranchText(reason.ordinal)) + " " +
                   std::string(TrigramName(reason.trigram));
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

Timing ComputeTiming(int tiTrigram, long long count, const TimingOptions& options,
                     const std::optional<TimingStart>& start) {
    const Element ti = TrigramElement(tiTrigram);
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
    if (start) {
        FindDays(t, ti, start->day);
        FindMonths(t, ti, start->moment);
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

std::optional<TimingUnit> ParseTimingUnit(std::string_view key) {
    for (const TimingUnit u : {TimingUnit::Day, TimingUnit::Month, TimingUnit::Year}) {
        if (key == TimingUnitKey(u)) {
            return u;
        }
    }
    return std::nullopt;
}

}  // namespace meihua

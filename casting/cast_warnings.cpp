#include "casting/cast_warnings.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "calendar/day_number.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_facts.h"
#include "calendar/moment_text.h"
#include "calendar/solar_terms.h"
#include "casting/casting_rules.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"

namespace meihua {
namespace {

constexpr std::int64_t kHourEdgeReach = 5 * 60;
constexpr std::int64_t kSolarTermReach = 10 * 60;
// A moment moved across a boundary lands at least this far beyond it, so that rounding the
// solar time to the second cannot leave it on the same side.
constexpr std::int64_t kAcrossMargin = 30;

std::string Number(std::int64_t value) { return std::to_string(value); }

// "45秒", "3分钟", "2分8秒"
std::string DistanceText(std::int64_t seconds) {
    seconds = seconds < 0 ? -seconds : seconds;
    if (seconds < 60) {
        return Number(seconds) + "秒";
    }
    if (seconds % 60 == 0) {
        return Number(seconds / 60) + "分钟";
    }
    return Number(seconds / 60) + "分" + Number(seconds % 60) + "秒";
}

std::string BranchName(int ordinal) { return std::string(BranchText(ordinal)); }

/// The used moment mirrored across `boundary`, at least kAcrossMargin beyond it.
std::int64_t Across(std::int64_t used, std::int64_t boundary) {
    return used >= boundary ? std::min(2 * boundary - used, boundary - kAcrossMargin)
                            : std::max(2 * boundary - used, boundary + kAcrossMargin);
}

class WarningBuilder {
public:
    WarningBuilder(const MomentFacts& facts, CastNumbers current, CastRecast recast)
        : m_facts(facts), m_current(current), m_recast(std::move(recast)) {}

    std::vector<CastWarning> Build() {
        HourEdge();
        SolarTermEdges();
        LateZiHour();
        DisputedDay();
        return std::move(m_warnings);
    }

private:
    std::int64_t Used() const { return MomentSeconds(m_facts.used); }

    /// The entered moment that puts the used moment at `usedSeconds`.
    CalendarMoment EnteredFor(std::int64_t usedSeconds) const {
        return MomentFromSeconds(MomentSeconds(m_facts.entered) + usedSeconds - Used());
    }

    /// "15:01:00" or "真太阳时 15:01:00"
    std::string UsedText() const {
        return (m_facts.solarTime ? "真太阳时 " : "") + TimeText(m_facts.used.time);
    }

    /// Adds the warning with the chart at `entered` under `conventions`; `same` ends the
    /// message when that chart is this one.
    void Add(std::string kind, std::string message, CalendarMoment entered,
             const CalendarConventions& conventions, std::string_view same = "卦不变") {
        CastWarning warning{std::move(kind), std::move(message), std::nullopt};
        const std::optional<CastNumbers> other =
            m_recast ? m_recast(entered, conventions) : std::optional(m_current);
        if (!other) {
            warning.message += "另一侧在历表范围之外";
        } else if (*other == m_current) {
            warning.message += same;
        } else {
            const CastResult chart = DeriveHexagrams(other->upper, other->lower, other->movingLine);
            warning.alternative = CastAlternative{other->upper, other->lower, other->movingLine,
                                                  HexagramName(chart.main)};
            warning.message += "另得" + warning.alternative->main + "（上卦" +
                               Number(other->upper) + "、下卦" + Number(other->lower) + "、动爻" +
                               Number(other->movingLine) + "）";
        }
        m_warnings.push_back(std::move(warning));
    }

    void HourEdge() {
        // The double hours meet at 01:00, 03:00 .. 23:00; 子 spans midnight.
        const TimeOfDay time = m_facts.used.time;
        const std::int64_t second = time.hour * 3600 + time.minute * 60 + time.second;
        for (int edgeHour = 1; edgeHour <= 23; edgeHour += 2) {
            const std::int64_t edge = edgeHour * 3600;
            if (second < edge - kHourEdgeReach || second > edge + kHourEdgeReach) {
                continue;
            }
            const std::string before = BranchName(*HourBranchOrdinal(edgeHour - 1));
            const std::string after = BranchName(*HourBranchOrdinal(edgeHour));
            const std::int64_t dayStart = Used() - second;
            Add("hour-edge",
                UsedText() + " 距" + before + "时与" + after + "时之交（" + TwoDigits(edgeHour) +
                    ":00）" + DistanceText(second - edge) + "：若作" +
                    (second >= edge ? before : after) + "时，",
                EnteredFor(Across(Used(), dayStart + edge)), m_facts.conventions);
        }
    }

    void SolarTermEdges() {
        for (const SolarTerm& term : {m_facts.solarTerm, m_facts.nextSolarTerm}) {
            const std::int64_t at = MomentSeconds(term.moment);
            if (!IsSectionalTerm(term.index) || Used() < at - kSolarTermReach ||
                Used() > at + kSolarTermReach) {
                continue;
            }
            const bool after = Used() >= at;
            const CalendarMoment entered = EnteredFor(Across(Used(), at));
            const std::optional<MomentFacts> other =
                ComputeMomentFacts(entered, m_facts.conventions);
            const std::string head = UsedText() + " 距" + std::string(term.name) + "（" +
                                     MomentText(term.moment) + "）" + DistanceText(Used() - at) +
                                     "：若在" + std::string(term.name) + (after ? "之前" : "之后");
            const std::string month = "月柱为" +
                                      (other ? other->pillars.month : std::string("？")) + "而非" +
                                      m_facts.pillars.month + "，";
            if (term.index == 3) {
                // The Start of Spring turns the year and the month together.
                const int year = term.moment.date.year - (after ? 1 : 0);
                Add("start-of-spring",
                    head + "，年柱为" + YearStemBranch(year) + "而非" + m_facts.pillars.year +
                        "、" + month,
                    entered, m_facts.conventions, "卦不变，但月令与旺衰随之而变");
                continue;
            }
            Add("solar-term", head + "，" + month, entered, m_facts.conventions,
                "卦不变，但月令与旺衰随之而变");
        }
    }

    void LateZiHour() {
        if (m_facts.used.time.hour != 23) {
            return;
        }
        CalendarConventions flipped = m_facts.conventions;
        flipped.lateZi = flipped.lateZi == LateZi::SameDay ? LateZi::NextDay : LateZi::SameDay;
        const std::optional<MomentFacts> other = ComputeMomentFacts(m_facts.entered, flipped);
        const auto rule = [](LateZi lateZi) {
            return std::string(lateZi == LateZi::SameDay ? "子时不换日" : "子时换日");
        };
        std::string message = UsedText() + " 在晚子时（23时后）：此处按" +
                              rule(m_facts.conventions.lateZi) + "，农历" +
                              LunarDateText(m_facts.lunar) + "、日柱" + m_facts.pillars.day;
        if (other) {
            message += "；若按" + rule(flipped.lateZi) + "，农历" + LunarDateText(other->lunar) +
                       "、日柱" + other->pillars.day;
        }
        Add("late-zi", message + "，", m_facts.entered, flipped);
    }

    void DisputedDay() {
        if (!m_facts.otherTableLunar) {
            return;
        }
        CalendarConventions other = m_facts.conventions;
        const bool newMoon = other.monthTable == MonthTable::NewMoon;
        other.monthTable = newMoon ? MonthTable::Older : MonthTable::NewMoon;
        Add("disputed-day",
            DateText(m_facts.day) + " 各家历表的农历不一：此处按" +
                (newMoon ? "合朔时刻为" : "旧历表为") + LunarDateText(m_facts.lunar) +
                "，另一历表为" + LunarDateText(*m_facts.otherTableLunar) + "，",
            m_facts.entered, other);
    }

    const MomentFacts& m_facts;
    CastNumbers m_current;
    CastRecast m_recast;
    std::vector<CastWarning> m_warnings;
};

}  // namespace

std::vector<CastWarning> CastWarnings(const CastInputs& inputs,
                                      const CalendarConventions& conventions) {
    const CastComputation cast = ComputeCastNumbers(inputs, conventions);
    if (!cast.facts) {
        return {};
    }
    const CastRecast recast = [&inputs](CalendarMoment moment, const CalendarConventions& other) {
        const std::string hour = TwoDigits(moment.time.hour);
        const std::string minute = TwoDigits(moment.time.minute);
        const std::string second = TwoDigits(moment.time.second);
        CastInputs moved = inputs;
        moved.date = moment.date;
        moved.hourText = hour;
        moved.minuteText = minute;
        moved.secondText = second;
        const CastComputation recast = ComputeCastNumbers(moved, other);
        return recast.facts ? std::optional(recast.numbers) : std::nullopt;
    };
    return WarningBuilder(*cast.facts, cast.numbers, recast).Build();
}

std::vector<CastWarning> MomentWarnings(CalendarMoment moment,
                                        const CalendarConventions& conventions) {
    const std::optional<MomentFacts> facts = ComputeMomentFacts(moment, conventions);
    if (!facts) {
        return {};
    }
    return WarningBuilder(*facts, CastNumbers{}, nullptr).Build();
}

std::vector<CastWarning> MomentWarnings(CalendarMoment moment,
                                        const CalendarConventions& conventions,
                                        const CastNumbers& numbers, const CastRecast& recast) {
    const std::optional<MomentFacts> facts = ComputeMomentFacts(moment, conventions);
    if (!facts) {
        return {};
    }
    return WarningBuilder(*facts, numbers, recast).Build();
}

}  // namespace meihua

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
#include "i18n/catalogue.h"
#include "i18n/shown_names.h"

namespace meihua {
namespace {

constexpr std::int64_t kHourEdgeReach = 5 * 60;
constexpr std::int64_t kSolarTermReach = 10 * 60;
// A moment moved across a boundary lands at least this far beyond it, so that rounding the
// solar time to the second cannot leave it on the same side.
constexpr std::int64_t kAcrossMargin = 30;

std::string Number(std::int64_t value) { return std::to_string(value); }

// Each message is written twice: in the book's Simplified Chinese for the JSON and the
// journal, and as shown in the language the program speaks. `shown` picks the voice.
std::string T(bool shown, const char* text) { return shown ? Tr(text) : text; }

// "45秒", "3分钟", "2分8秒"
std::string DistanceText(std::int64_t seconds, bool shown) {
    seconds = seconds < 0 ? -seconds : seconds;
    if (seconds < 60) {
        return Fill(T(shown, N_("{1}秒")), {Number(seconds)});
    }
    if (seconds % 60 == 0) {
        return Fill(T(shown, N_("{1}分钟")), {Number(seconds / 60)});
    }
    return Fill(T(shown, N_("{1}分{2}秒")), {Number(seconds / 60), Number(seconds % 60)});
}

// "午时"
std::string HourName(int ordinal, bool shown) {
    return shown ? ShownDoubleHour(ordinal) : std::string(BranchText(ordinal)) + "时";
}

std::string Pillar(const std::string& pillar, bool shown) {
    return shown ? ShownStemsBranches(pillar) : pillar;
}

std::string LunarDate(const LunarDate& date, bool shown) {
    return shown ? ShownLunarDate(date) : LunarDateText(date);
}

std::string TermName(std::string_view name, bool shown) {
    return shown ? ShownSolarTerm(name) : std::string(name);
}

/// The used moment mirrored across `boundary`, at least kAcrossMargin beyond it.
std::int64_t Across(std::int64_t used, std::int64_t boundary) {
    return used >= boundary ? std::min(2 * boundary - used, boundary - kAcrossMargin)
                            : std::max(2 * boundary - used, boundary + kAcrossMargin);
}

// A message in either voice.
using Message = std::function<std::string(bool shown)>;

class WarningBuilder {
public:
    WarningBuilder(const MomentFacts& facts, CastNumbers current, CastRecast recast)
        : m_facts(facts), m_current(current), m_recast(std::move(recast)) {}

    std::vector<CastWarning> Build() {
        HourEdge();
        SolarTermEdges();
        LateZiHour();
        DisputedDay();
        TermConventions();
        return std::move(m_warnings);
    }

private:
    std::int64_t Used() const { return MomentSeconds(m_facts.used); }

    /// The entered moment that puts the used moment at `usedSeconds`.
    CalendarMoment EnteredFor(std::int64_t usedSeconds) const {
        return MomentFromSeconds(MomentSeconds(m_facts.entered) + usedSeconds - Used());
    }

    /// "15:01:00" or "真太阳时 15:01:00"
    std::string UsedText(bool shown) const {
        const std::string time = TimeText(m_facts.used.time);
        return m_facts.solarTime ? Fill(T(shown, N_("真太阳时 {1}")), {time}) : time;
    }

    /// Adds the warning with the chart at `entered` under `conventions`; `same` ends the
    /// message when that chart is this one.
    void Add(std::string kind, const Message& message, CalendarMoment entered,
             const CalendarConventions& conventions, const char* same = N_("卦不变")) {
        CastWarning warning{std::move(kind), message(false), std::nullopt, message(true)};
        const std::optional<CastNumbers> other =
            m_recast ? m_recast(entered, conventions) : std::optional(m_current);
        Message ending;
        if (!other) {
            ending = [](bool shown) { return T(shown, N_("另一侧在历表范围之外")); };
        } else if (*other == m_current) {
            ending = [same](bool shown) { return T(shown, same); };
        } else {
            const CastResult chart = DeriveHexagrams(other->upper, other->lower, other->movingLine);
            warning.alternative = CastAlternative{other->upper, other->lower, other->movingLine,
                                                  HexagramName(chart.main)};
            const CastAlternative& alt = *warning.alternative;
            ending = [&alt](bool shown) {
                return Fill(T(shown, N_("另得{1}（上卦{2}、下卦{3}、动爻{4}）")),
                            {shown ? ShownHexagramName(alt.main) : alt.main, Number(alt.upper),
                             Number(alt.lower), Number(alt.movingLine)});
            };
        }
        warning.message += ending(false);
        warning.shown += ending(true);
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
            const int before = *HourBranchOrdinal(edgeHour - 1);
            const int after = *HourBranchOrdinal(edgeHour);
            const std::int64_t dayStart = Used() - second;
            Add("hour-edge",
                [&](bool shown) {
                    return Fill(T(shown, N_("{1} 距{2}与{3}之交（{4}:00）{5}：若作{6}，")),
                                {UsedText(shown), HourName(before, shown), HourName(after, shown),
                                 TwoDigits(edgeHour), DistanceText(second - edge, shown),
                                 HourName(second >= edge ? before : after, shown)});
                },
                EnteredFor(Across(Used(), dayStart + edge)), m_facts.conventions);
        }
    }

    void SolarTermEdges() {
        for (const SolarTerm& term : {m_facts.solarTerm, m_facts.nextSolarTerm}) {
            const std::int64_t at = MomentSeconds(term.moment);
            // A term known by its day only has no minute to be near.
            if (!term.timeKnown || !IsSectionalTerm(term.index) || Used() < at - kSolarTermReach ||
                Used() > at + kSolarTermReach) {
                continue;
            }
            const bool after = Used() >= at;
            const CalendarMoment entered = EnteredFor(Across(Used(), at));
            const std::optional<MomentFacts> other =
                ComputeMomentFacts(entered, m_facts.conventions);
            const auto head = [&](bool shown) {
                return Fill(after ? T(shown, N_("{1} 距{2}（{3}）{4}：若在{2}之前"))
                                  : T(shown, N_("{1} 距{2}（{3}）{4}：若在{2}之后")),
                            {UsedText(shown), TermName(term.name, shown), MomentText(term.moment),
                             DistanceText(Used() - at, shown)});
            };
            const auto month = [&](bool shown) {
                return Fill(T(shown, N_("月柱为{1}而非{2}，")),
                            {other ? Pillar(other->pillars.month, shown) : T(shown, N_("？")),
                             Pillar(m_facts.pillars.month, shown)});
            };
            if (term.index == 3) {
                // The Start of Spring turns the year and the month together.
                const int year = term.moment.date.year - (after ? 1 : 0);
                Add(
                    "start-of-spring",
                    [&](bool shown) {
                        return head(shown) +
                               Fill(T(shown, N_("，年柱为{1}而非{2}、")),
                                    {Pillar(YearStemBranch(year), shown),
                                     Pillar(m_facts.pillars.year, shown)}) +
                               month(shown);
                    },
                    entered, m_facts.conventions, N_("卦不变，但月令与旺衰随之而变"));
                continue;
            }
            Add(
                "solar-term",
                [&](bool shown) { return head(shown) + T(shown, N_("，")) + month(shown); }, entered,
                m_facts.conventions, N_("卦不变，但月令与旺衰随之而变"));
        }
    }

    void LateZiHour() {
        if (m_facts.used.time.hour != 23) {
            return;
        }
        CalendarConventions flipped = m_facts.conventions;
        flipped.lateZi = flipped.lateZi == LateZi::SameDay ? LateZi::NextDay : LateZi::SameDay;
        const std::optional<MomentFacts> other = ComputeMomentFacts(m_facts.entered, flipped);
        const auto rule = [](LateZi lateZi, bool shown) {
            return lateZi == LateZi::SameDay ? T(shown, N_("子时不换日")) : T(shown, N_("子时换日"));
        };
        Add(
            "late-zi",
            [&](bool shown) {
                std::string message =
                    Fill(T(shown, N_("{1} 在晚子时（23时后）：此处按{2}，农历{3}、日柱{4}")),
                         {UsedText(shown), rule(m_facts.conventions.lateZi, shown),
                          LunarDate(m_facts.lunar, shown), Pillar(m_facts.pillars.day, shown)});
                if (other) {
                    message += Fill(T(shown, N_("；若按{1}，农历{2}、日柱{3}")),
                                    {rule(flipped.lateZi, shown), LunarDate(other->lunar, shown),
                                     Pillar(other->pillars.day, shown)});
                }
                return message + T(shown, N_("，"));
            },
            m_facts.entered, flipped);
    }

    void DisputedDay() {
        if (!m_facts.otherTableLunar) {
            return;
        }
        CalendarConventions other = m_facts.conventions;
        const bool newMoon = other.monthTable == MonthTable::NewMoon;
        other.monthTable = newMoon ? MonthTable::Older : MonthTable::NewMoon;
        Add(
            "disputed-day",
            [&](bool shown) {
                const char* pattern =
                    newMoon ? N_("{1} 各家历表的农历不一：此处按合朔时刻为{2}，另一历表为{3}，")
                            : N_("{1} 各家历表的农历不一：此处按旧历表为{2}，另一历表为{3}，");
                return Fill(T(shown, pattern),
                            {DateText(m_facts.day), LunarDate(m_facts.lunar, shown),
                             LunarDate(*m_facts.otherTableLunar, shown)});
            },
            m_facts.entered, other);
    }

    void TermConventions() {
        if (!m_facts.otherTerms) {
            return;
        }
        CalendarConventions other = m_facts.conventions;
        other.terms = other.terms == TermConvention::AsIssued ? TermConvention::Modern
                                                              : TermConvention::AsIssued;
        const auto name = [](TermConvention terms, bool shown) {
            return terms == TermConvention::AsIssued ? T(shown, N_("当时历法"))
                                                     : T(shown, N_("现代定气"));
        };
        Add(
            "term-convention",
            [&](bool shown) {
                return Fill(
                    T(shown, N_("{1} 节气两说不一：此处按{2}，年柱{3}、月柱{4}；若按{5}，年柱{6}、月柱{7}，")),
                    {UsedText(shown), name(m_facts.conventions.terms, shown),
                     Pillar(m_facts.pillars.year, shown), Pillar(m_facts.pillars.month, shown),
                     name(other.terms, shown), Pillar(m_facts.otherTerms->yearPillar, shown),
                     Pillar(m_facts.otherTerms->monthPillar, shown)});
            },
            m_facts.entered, other, N_("卦不变，但月令与旺衰随之而变"));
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

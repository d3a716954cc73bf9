#include "calendar/moment_facts.h"

#include "calendar/calendar_detail.h"
#include "calendar/day_number.h"

namespace meihua {

std::optional<MomentFacts> ComputeMomentFacts(CalendarMoment entered,
                                              const CalendarConventions& conventions) {
    if (!InCalendarRange(entered.date) || !IsValidTime(entered.time)) {
        return std::nullopt;
    }
    MomentFacts facts;
    facts.entered = entered;
    facts.used = entered;
    facts.conventions = conventions;
    facts.calendar = CalendarSystemOf(entered.date);

    if (conventions.longitude) {
        std::optional<int> offset;
        if (conventions.utcOffsetMinutes) {
            if (!UtcOffsetInBounds(*conventions.utcOffsetMinutes)) {
                return std::nullopt;
            }
            offset = *conventions.utcOffsetMinutes * 60;
        } else {
            offset = SystemUtcOffsetSeconds(entered);
        }
        if (!offset) {
            return std::nullopt;
        }
        const std::optional<CalendarMoment> solar =
            TrueSolarTime(entered, *conventions.longitude, *offset);
        if (!solar) {
            return std::nullopt;
        }
        facts.used = *solar;
        facts.solarTime = solar;
        facts.utcOffsetSeconds = offset;
    }

    const std::int32_t usedDay = DayNumber(facts.used.date);
    const std::int32_t day =
        usedDay + (conventions.lateZi == LateZi::NextDay && facts.used.time.hour == 23 ? 1 : 0);
    const std::optional<calendar_detail::SolarPosition> position =
        calendar_detail::SolarPositionAt(MomentSeconds(facts.used), conventions.terms);
    const std::optional<LunarDate> lunar = calendar_detail::LunarOfDay(day, conventions.monthTable);
    if (!position || !lunar) {
        return std::nullopt;
    }
    facts.day = DateOfDayNumber(day);
    facts.lunar = *lunar;
    const MonthTable other =
        conventions.monthTable == MonthTable::NewMoon ? MonthTable::Older : MonthTable::NewMoon;
    if (const std::optional<LunarDate> otherLunar = calendar_detail::LunarOfDay(day, other);
        otherLunar && *otherLunar != *lunar) {
        facts.otherTableLunar = otherLunar;
    }
    facts.issuedMonth = IssuedMonthOf(lunar->year, lunar->month, lunar->leapMonth);

    facts.pillars.year = YearStemBranch(position->sexagenaryYear);
    facts.pillars.month =
        calendar_detail::MonthPillar(position->sexagenaryYear, position->monthBranch);
    facts.pillars.day = calendar_detail::DayPillar(day);
    facts.pillars.hour = calendar_detail::HourPillar(usedDay, facts.used.time.hour);
    facts.dayEmpty = calendar_detail::DayEmpty(day);
    facts.yearNumber = (position->sexagenaryYear - 4 + 1200) % 12 + 1;
    facts.monthNumber = position->monthBranch + 1;
    facts.hourNumber = (facts.used.time.hour + 1) / 2 % 12 + 1;
    facts.solarTerm = calendar_detail::SolarTermOfIndex(position->termIndex, conventions.terms);
    facts.nextSolarTerm =
        calendar_detail::SolarTermOfIndex(position->termIndex + 1, conventions.terms);
    const TermConvention otherTerms = conventions.terms == TermConvention::AsIssued
                                          ? TermConvention::Modern
                                          : TermConvention::AsIssued;
    if (const std::optional<calendar_detail::SolarPosition> other =
            calendar_detail::SolarPositionAt(MomentSeconds(facts.used), otherTerms);
        other && (other->sexagenaryYear != position->sexagenaryYear ||
                  other->monthBranch != position->monthBranch)) {
        facts.otherTerms = MomentFacts::OtherTerms{
            YearStemBranch(other->sexagenaryYear),
            calendar_detail::MonthPillar(other->sexagenaryYear, other->monthBranch),
            (other->sexagenaryYear - 4 + 1200) % 12 + 1, other->monthBranch + 1,
            calendar_detail::SolarTermOfIndex(other->termIndex, otherTerms)};
    }
    return facts;
}

}  // namespace meihua

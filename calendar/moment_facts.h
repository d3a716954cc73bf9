#pragma once

#include <optional>
#include <string>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "calendar/solar_terms.h"

namespace meihua {

/// Everything the calendar says about one moment under a set of conventions: what the
/// command line's `calendar` prints and the window shows, and what the casts count from.
///
/// Every fact is read at `used`. Without a longitude that is the moment entered; with one
/// it is the local apparent solar time, and the date and the hour may differ from those
/// entered. The late-zi convention then decides `day`: from 23:00 under LateZi::NextDay it
/// is the day after `used.date`, and the lunar date, the day pillar and the 旬空 follow it.
/// The year pillar turns at the exact second of 立春 and the month pillar at each sectional
/// term's; the hour pillar at 23:00 always takes the next day's stem.
struct MomentFacts {
    CalendarMoment entered;  ///< the wall-clock moment as given
    CalendarMoment used;     ///< the moment every fact below is read at
    /// The calendar `entered.date` is written in (Julian before 1582-10-15).
    CalendarSystem calendar = CalendarSystem::Gregorian;
    /// Present exactly when a longitude was given: the solar time (equal to `used`) and the
    /// wall clock's offset from UTC it was computed with, in seconds.
    std::optional<CalendarMoment> solarTime;
    std::optional<int> utcOffsetSeconds;

    GregorianDate day;  ///< the day the lunar date and the day pillar belong to
    LunarDate lunar;    ///< of `day`, by the conventions' month table
    /// On the days where the published month tables disagree: the other table's lunar date.
    std::optional<LunarDate> otherTableLunar;
    /// Where the calendar then in force named the lunar month otherwise (武周, 唐 761-762,
    /// 魏 239): its name then.
    std::optional<IssuedMonth> issuedMonth;

    FourPillarsResult pillars;  ///< all four filled
    std::string dayEmpty;       ///< the day pillar's 旬空, two branches ("戌亥")
    int yearNumber = 0;         ///< branch ordinals 1..12 (子 1 .. 亥 12) of the year,
    int monthNumber = 0;        ///< month and hour pillars
    int hourNumber = 0;

    SolarTerm solarTerm;      ///< the latest term at or before `used`
    SolarTerm nextSolarTerm;  ///< the first term after it
    /// Where the other term convention (conventions.terms) puts `used` in another year or
    /// month of the pillars: that convention's year and month pillars and its latest term.
    /// The day and hour pillars never change with it.
    struct OtherTerms {
        std::string yearPillar;
        std::string monthPillar;
        int yearNumber = 0;   ///< branch ordinal 1..12 of that year pillar
        int monthNumber = 0;  ///< branch ordinal 1..12 of that month pillar
        SolarTerm solarTerm;
    };
    std::optional<OtherTerms> otherTerms;

    CalendarConventions conventions;  ///< the conventions the facts were read under
};

/// The facts of a wall-clock moment. Nothing when the moment is invalid or outside the
/// calendar's range, when a convention is out of bounds (longitude outside -180..180, UTC
/// offset outside -1080..1080 minutes, the system zone unknown), or when the solar time
/// moves it off the calendar's tables. The tables reach a few days past the range at both
/// ends, so a solar time up to the farthest longitude and offset from either end is read
/// (on the range's first day it can fall in the year before, on its last day in 2101).
std::optional<MomentFacts> ComputeMomentFacts(CalendarMoment entered,
                                              const CalendarConventions& conventions = {});

}  // namespace meihua

#include "calendar/solar_terms.h"

#include "calendar/calendar_detail.h"
#include "calendar/day_number.h"
#include "calendar/lunar_tables.h"

namespace meihua {
namespace calendar_detail {

SolarTerm SolarTermOfIndex(std::size_t termIndex) {
    const int index = static_cast<int>(termIndex % 24) + 1;
    return {index, SolarTermName(index), MomentFromSeconds(lunar_tables::kSolarTerms[termIndex])};
}

}  // namespace calendar_detail

namespace {

std::optional<std::size_t> TermIndexAt(CalendarMoment moment) {
    if (!InCalendarRange(moment.date) || !IsValidTime(moment.time)) {
        return std::nullopt;
    }
    return calendar_detail::SolarPositionAt(MomentSeconds(moment))->termIndex;
}

}  // namespace

std::string_view SolarTermName(int index) {
    return index >= 1 && index <= 24 ? lunar_tables::kSolarTermNames[index - 1]
                                     : std::string_view();
}

bool IsSectionalTerm(int index) { return index >= 1 && index <= 24 && index % 2 == 1; }

std::optional<SolarTerm> SolarTermAt(CalendarMoment moment) {
    const std::optional<std::size_t> term = TermIndexAt(moment);
    return term ? std::optional(calendar_detail::SolarTermOfIndex(*term)) : std::nullopt;
}

std::optional<SolarTerm> NextSolarTerm(CalendarMoment moment) {
    const std::optional<std::size_t> term = TermIndexAt(moment);
    return term ? std::optional(calendar_detail::SolarTermOfIndex(*term + 1)) : std::nullopt;
}

std::optional<SolarTerm> SectionalTermAt(CalendarMoment moment) {
    const std::optional<std::size_t> term = TermIndexAt(moment);
    return term ? std::optional(calendar_detail::SolarTermOfIndex(*term - *term % 2))
                : std::nullopt;
}

}  // namespace meihua

#include "calendar/solar_terms.h"

#include "calendar/calendar_detail.h"
#include "calendar/day_number.h"
#include "calendar/lunar_tables.h"

namespace meihua {
namespace {

std::optional<std::size_t> TermIndexAt(CalendarMoment moment, TermConvention terms) {
    if (!InCalendarRange(moment.date) || !IsValidTime(moment.time)) {
        return std::nullopt;
    }
    const auto position = calendar_detail::SolarPositionAt(MomentSeconds(moment), terms);
    return position ? std::optional(position->termIndex) : std::nullopt;
}

}  // namespace

std::string_view SolarTermName(int index) {
    return index >= 1 && index <= 24 ? lunar_tables::kSolarTermNames[index - 1]
                                     : std::string_view();
}

bool IsSectionalTerm(int index) { return index >= 1 && index <= 24 && index % 2 == 1; }

std::optional<SolarTerm> SolarTermAt(CalendarMoment moment, TermConvention terms) {
    const std::optional<std::size_t> term = TermIndexAt(moment, terms);
    return term ? std::optional(calendar_detail::SolarTermOfIndex(*term, terms)) : std::nullopt;
}

std::optional<SolarTerm> NextSolarTerm(CalendarMoment moment, TermConvention terms) {
    const std::optional<std::size_t> term = TermIndexAt(moment, terms);
    return term ? std::optional(calendar_detail::SolarTermOfIndex(*term + 1, terms)) : std::nullopt;
}

std::optional<SolarTerm> SectionalTermAt(CalendarMoment moment, TermConvention terms) {
    const std::optional<std::size_t> term = TermIndexAt(moment, terms);
    return term ? std::optional(calendar_detail::SolarTermOfIndex(*term - *term % 2, terms))
                : std::nullopt;
}

}  // namespace meihua

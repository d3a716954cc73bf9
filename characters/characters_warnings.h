#pragma once

#include <string_view>
#include <vector>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "casting/cast_warnings.h"
#include "characters/characters_cast.h"

namespace meihua {

/// The warnings of a cast of `text` by characters at the entered `moment`, as MomentWarnings
/// gives them: the chart counts the moment only through the hour added to the moving line
/// (options.addHour), so each other chart is the text counted again on the boundary's other
/// side, and without the hour none changes. When the text cannot be cast, the moment's
/// warnings without any other chart. Empty for an invalid moment or one outside the range.
std::vector<CastWarning> CharactersCastWarnings(std::string_view text,
                                                const CharactersOptions& options,
                                                CalendarMoment moment,
                                                const CalendarConventions& conventions = {});

}  // namespace meihua

#pragma once

#include <QDateTime>
#include <optional>
#include <string>

#include "calendar/lunar_calendar.h"
#include "casting/cast_flow.h"
#include "characters/characters_cast.h"
#include "engine/cast_result.h"

namespace meihua {

/// One cast of the main window: the inputs as they were read, what the core made of them,
/// and when. The windows that follow the chart (the report, the journal) read this record,
/// so they always show exactly the chart that is drawn.
struct CastRecord {
    CastMethod method = CastMethod::Time;
    GregorianDate date{};  ///< the date box's date
    std::string hourText;  ///< the time lists' texts
    std::string minuteText;
    std::string secondText;
    std::string countText;
    std::string charactersText;
    std::string firstLengthText;
    std::string secondLengthText;
    std::string lengthUnit;  ///< the unit list's text, e.g. "丈"
    std::string reason;      ///< 占测缘由 as typed
    CastComputation computation;
    CastResult chart;
    QDateTime castAt;  ///< the clock when the cast was made

    // Casting by characters: the options counted with (the settings' three, and the
    // corrections, forms and split the user gave) and what each character counted.
    CharactersOptions charactersOptions;
    std::optional<CharactersCast> characters;  ///< for a characters cast only
};

}  // namespace meihua

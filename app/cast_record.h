#pragma once

#include <QDateTime>
#include <optional>
#include <string>
#include <vector>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "casting/cast_numbers.h"
#include "casting/cast_warnings.h"
#include "characters/characters_cast.h"
#include "engine/cast_result.h"
#include "reading/reading.h"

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
    /// A kept case cast from three numbers given outright (on the command line): the upper,
    /// lower and moving numbers as typed, the moment serving only the reading. Empty for the
    /// window's own casts.
    std::vector<std::string> givenNumbers;
    CastComputation computation;
    CastResult chart;
    QDateTime castAt;  ///< the clock when the cast was made

    // Casting by characters: the options counted with (the settings' three, and the
    // corrections, forms and split the user gave) and what each character counted.
    CharactersOptions charactersOptions;
    std::optional<CharactersCast> characters;  ///< for a characters cast only

    // How the moment and the chart were read: the settings in force at the cast, the
    // boundaries the moment sits on, and the reading. The moment's facts, the solar time
    // among them, are computation.facts.
    CalendarConventions conventions;
    ReadingOptions readingOptions;
    std::vector<CastWarning> warnings;
    std::optional<Reading> reading;  ///< nothing when the moment could not be read
};

/// The record's inputs as the core's cast flow reads them. The texts are views into `record`,
/// valid while it lives unchanged.
inline CastInputs InputsOf(const CastRecord& record) {
    return {.method = record.method,
            .date = record.date,
            .hourText = record.hourText,
            .minuteText = record.minuteText,
            .secondText = record.secondText,
            .countText = record.countText,
            .firstLengthText = record.firstLengthText,
            .secondLengthText = record.secondLengthText};
}

}  // namespace meihua

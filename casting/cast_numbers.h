#pragma once

#include <optional>
#include <string_view>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "calendar/moment_facts.h"
#include "casting/casting_rules.h"
#include "casting/lunar_cast.h"

namespace meihua {

/// What a cast reads from the window, as plain values: the chosen method and the texts and
/// date of the inputs, exactly as the controls hold them.
struct CastInputs {
    CastMethod method = CastMethod::Time;
    GregorianDate date{};         ///< the date box's date
    std::string_view hourText{};  ///< the hour, minute and second lists' texts
    std::string_view minuteText{};
    std::string_view secondText{};
    std::string_view countText{};        ///< the count of objects or sounds
    std::string_view firstLengthText{};  ///< the two lengths
    std::string_view secondLengthText{};
    std::string_view upperText{};  ///< three numbers given outright
    std::string_view lowerText{};
    std::string_view movingText{};
    int added = 0;             ///< time, lunar: 起卦加数, added to the base sum
    int imageTrigram = 0;      ///< houtian: the image's trigram, 1..8
    int directionTrigram = 0;  ///< houtian: the direction's trigram, 1..8
    /// lunar: the date as written. With a year, `date` and the time texts hold its moment and
    /// the rule is the time rule's; with only the year's branch the date's own numbers count.
    std::optional<LunarCastInput> lunar{};
};

/// The numbers a cast arrives at before the hexagrams are derived.
struct CastComputation {
    int yearNumber = 0;   ///< branch ordinal of the year pillar, 0 for an invalid moment
    int hourNumber = 0;   ///< branch ordinal of the hour pillar, 0 for an invalid moment
    CastNumbers numbers;  ///< normalised: upper and lower in 1..8, movingLine in 1..6
    /// The facts of the moment the numbers were counted at; nothing when the time texts or
    /// the conventions give no moment the calendar can read.
    std::optional<MomentFacts> facts;
};

/// Takes the year and hour branch numbers of the moment (both, whatever the method), applies
/// the method's rule and normalises the result, so the numbers are always ready for
/// DeriveHexagrams. The moment is read under `conventions`: with a longitude the branches and
/// the lunar date are those of the solar time, and the late-zi rule may move the lunar day
/// on. Without a readable moment (time texts that are no time, a date outside the range,
/// conventions out of bounds) both branch numbers are 0 and the time rule takes the lunar
/// date of the date box. The characters method has no rule: its numbers stay 0 and become 8,
/// 8 and 6. Three numbers given outright are taken as they are; the moment's branches are
/// read for the reading only. Houtian counts the image, the direction and the moment's hour.
/// Lunar counts as the time rule at the moment; without a readable moment, from a lunar date
/// with only its year's branch: that branch, the month, the day and the date's own hour, and
/// the branch numbers are those (there are no facts).
CastComputation ComputeCastNumbers(const CastInputs& inputs,
                                   const CalendarConventions& conventions = {});

}  // namespace meihua

/*
 * Turns the window's inputs into the three numbers of a cast. It reads the moment from the date
 * and time texts, takes the year and hour branch numbers from the moment's facts, applies the
 * chosen method's rule and normalises the result. The facts travel in the result so callers can
 * reuse the moment without reading it again.
 */
#include "casting/cast_numbers.h"

#include "casting/cast_moment.h"

namespace meihua {

CastComputation ComputeCastNumbers(const CastInputs& in, const CalendarConventions& conventions) {
    CastComputation result;
    if (const std::optional<CastMoment> moment =
            BuildCastMoment(in.date, in.hourText, in.minuteText, in.secondText)) {
        result.facts = ComputeMomentFacts(*moment, conventions);
    }
    // Without facts both branch numbers stay 0, and every rule below that counts them counts 0.
    if (result.facts) {
        result.yearNumber = result.facts->yearNumber;
        result.hourNumber = result.facts->hourNumber;
    }

    switch (in.method) {
        case CastMethod::Time: {
            // The date box holds only dates the calendar covers; anything else counts 0.
            const std::optional<LunarDate> lunar =
                result.facts ? result.facts->lunar : ToLunar(in.date, conventions.monthTable);
            result.numbers =
                TimeCastNumbers(result.yearNumber, result.hourNumber, lunar ? lunar->month : 0,
                                lunar ? lunar->day : 0, in.added);
            break;
        }
        case CastMethod::Lunar:
            if (result.facts) {
                result.numbers =
                    TimeCastNumbers(result.yearNumber, result.hourNumber, result.facts->lunar.month,
                                    result.facts->lunar.day, in.added);
            } else if (in.lunar && !in.lunar->year) {
                result.yearNumber = in.lunar->yearBranch;
                result.hourNumber = LunarHourBranch(*in.lunar);
                result.numbers = TimeCastNumbers(result.yearNumber, result.hourNumber,
                                                 in.lunar->month, in.lunar->day, in.added);
            }
            break;
        case CastMethod::Houtian:
            result.numbers =
                HoutianCastNumbers(in.imageTrigram, in.directionTrigram, result.hourNumber);
            break;
        case CastMethod::Count:
            result.numbers = CountCastNumbers(in.countText, result.hourNumber);
            break;
        case CastMethod::Characters:
            break;
        case CastMethod::Length:
            result.numbers = LengthCastNumbers(in.firstLengthText, in.secondLengthText);
            break;
        case CastMethod::Numbers:
            result.numbers = GivenCastNumbers(in.upperText, in.lowerText, in.movingText);
            break;
    }
    // Every method passes through here, so zeros left by a rule, or by no rule at all, become 8, 8
    // and 6.
    NormaliseCastNumbers(result.numbers);
    return result;
}

}  // namespace meihua

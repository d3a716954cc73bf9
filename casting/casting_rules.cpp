/*
 * The casting rules turn a method's inputs into remainders by 8 for the trigrams and by 6 for the
 * moving line; NormaliseCastNumbers then maps a remainder of 0 to 8 or 6. Every operand is first
 * reduced by 24, a multiple of both 8 and 6. This leaves those remainders unchanged, keeps sums
 * small and wraps negative inputs.
 */
#include "casting/casting_rules.h"

namespace meihua {

namespace {

// The remainder that never goes negative, so every rule lands in 0..k-1.
int NonNegativeMod(int x, int k) { return ((x % k) + k) % k; }

}  // namespace

// Example: year 5, month 3, day 10, added 0 and hour 7 give S = 18 and upper 2; with the hour the
// sum is 25, so lower is 1 and the moving line is 1.
CastNumbers TimeCastNumbers(int yearNumber, int hourNumber, int lunarMonth, int lunarDay,
                            int added) {
    // Each operand is reduced below 24 first, so these sums cannot overflow.
    const int s = NonNegativeMod(yearNumber, 24) + NonNegativeMod(lunarMonth, 24) +
                  NonNegativeMod(lunarDay, 24) + NonNegativeMod(added, 24);
    const int withHour = s + NonNegativeMod(hourNumber, 24);
    return {.upper = s % 8, .lower = withHour % 8, .movingLine = withHour % 6};
}

CastNumbers HoutianCastNumbers(int imageTrigram, int directionTrigram, int hourNumber) {
    // The moving line sums the numbers themselves: 坤 counts 8 there, not its remainder 0.
    const int upper = NonNegativeMod(imageTrigram, 24);
    const int lower = NonNegativeMod(directionTrigram, 24);
    // Example: image 坤 8, direction 坎 6, hour 3 give upper 0 (later 8), lower 6, and moving line
    // (8 + 6 + 3) mod 6 = 5.
    return {.upper = upper % 8,
            .lower = lower % 8,
            .movingLine = (upper + lower + NonNegativeMod(hourNumber, 24)) % 6};
}

CastNumbers CountCastNumbers(std::string_view countText, int hourNumber) {
    const TextNumber n = TextToInteger(countText);
    const int hour = NonNegativeMod(hourNumber, 24);
    // The lower trigram comes from the hour alone; the count enters only the upper trigram and the
    // moving line.
    return {.upper = n.Mod(8), .lower = hour % 8, .movingLine = (n.residue24 + hour) % 6};
}

CastNumbers LengthCastNumbers(std::string_view firstText, std::string_view secondText) {
    const TextNumber a = TextToInteger(firstText);
    const TextNumber b = TextToInteger(secondText);
    return {.upper = a.Mod(8), .lower = b.Mod(8), .movingLine = (a.residue24 + b.residue24) % 6};
}

CastNumbers GivenCastNumbers(std::string_view upperText, std::string_view lowerText,
                             std::string_view movingText) {
    return {.upper = TextToInteger(upperText).Mod(8),
            .lower = TextToInteger(lowerText).Mod(8),
            .movingLine = TextToInteger(movingText).Mod(6)};
}

// Values already at 8 or 6 are nonzero, so normalising twice changes nothing.
void NormaliseCastNumbers(CastNumbers& numbers) {
    if (numbers.upper == 0) {
        numbers.upper = 8;
    }
    if (numbers.lower == 0) {
        numbers.lower = 8;
    }
    if (numbers.movingLine == 0) {
        numbers.movingLine = 6;
    }
}

}  // namespace meihua

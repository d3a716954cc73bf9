#pragma once

#include <string_view>

#include "calendar/branches.h"
#include "casting/text_to_integer.h"

namespace meihua {

/// How a chart is cast. cast/cast_methods.h names each one. Houtian is 后天 casting from an
/// image and the direction it came from; Lunar the time rule on a lunar date as written.
enum class CastMethod { Time, Count, Characters, Length, Numbers, Houtian, Lunar };

/// The three numbers a casting rule produces: remainders by 8 (trigrams) and by 6 (moving
/// line). A remainder of 0 stays 0 until NormaliseCastNumbers.
struct CastNumbers {
    int upper = 0;
    int lower = 0;
    int movingLine = 0;

    friend bool operator==(const CastNumbers&, const CastNumbers&) = default;
};

/// Time rule. S = yearNumber + lunarMonth + lunarDay + added; upper = S mod 8,
/// lower = (S + hourNumber) mod 8, movingLine = (S + hourNumber) mod 6. `added` is 起卦加数
/// (a surname's strokes, say), any whole number: only its remainder by 24 counts.
CastNumbers TimeCastNumbers(int yearNumber, int hourNumber, int lunarMonth, int lunarDay,
                            int added = 0);

/// 后天 rule: the image's trigram is the upper, the direction's the lower, both by their
/// 先天 numbers (乾 1 .. 坤 8); movingLine = (upper + lower + hourNumber) mod 6. The hour
/// always counts here.
CastNumbers HoutianCastNumbers(int imageTrigram, int directionTrigram, int hourNumber);

/// Count rule for the typed count n: upper = n mod 8, lower = hourNumber mod 8,
/// movingLine = (n + hourNumber) mod 6. Remainders are never negative: a count of -3 casts
/// like 5.
CastNumbers CountCastNumbers(std::string_view countText, int hourNumber);

/// Length rule for typed lengths a and b: upper = a mod 8, lower = b mod 8,
/// movingLine = (a + b) mod 6, exact however long the numbers, never negative.
CastNumbers LengthCastNumbers(std::string_view firstText, std::string_view secondText);

/// Three numbers given outright, u, l and m: upper = u mod 8, lower = l mod 8,
/// movingLine = m mod 6, exact however long, never negative.
CastNumbers GivenCastNumbers(std::string_view upperText, std::string_view lowerText,
                             std::string_view movingText);

/// A trigram remainder of 0 becomes 8 and a moving-line remainder of 0 becomes 6; nothing
/// else changes.
void NormaliseCastNumbers(CastNumbers& numbers);

}  // namespace meihua

#pragma once

// 后天 casting (端法): the image met gives the upper trigram, the direction it came from or
// stands in, seen from the caster, gives the lower one. Both count by their 先天 numbers
// (乾 1 兑 2 离 3 震 4 巽 5 坎 6 艮 7 坤 8), not the 洛书 ones.

#include <array>
#include <optional>
#include <string_view>

namespace meihua {

/// A common image of a trigram (八卦类象) that a user may name instead of the trigram.
struct ImageWord {
    std::string_view word;
    int trigram = 0;  ///< 1..8
};

/// The images offered, by trigram from 乾 to 坤: persons by family role and age, then
/// animals.
inline constexpr std::array<ImageWord, 22> kImageWords{{
    {"老人", 1}, {"老翁", 1}, {"父", 1},   {"马", 1},   {"少女", 2}, {"羊", 2},
    {"中女", 3}, {"雉", 3},   {"长男", 4}, {"龙", 4},   {"长女", 5}, {"鸡", 5},
    {"中男", 6}, {"猪", 6},   {"豕", 6},   {"少男", 7}, {"少年", 7}, {"狗", 7},
    {"犬", 7},   {"老妇", 8}, {"母", 8},   {"牛", 8},
}};

/// A direction of the compass and the trigram that stands there in the 后天 order.
struct CompassDirection {
    std::string_view name;   ///< 北, 东北 ..
    std::string_view latin;  ///< N, NE ..
    int trigram = 0;         ///< 坎 6 in the north, 艮 7 north-east ..
};

/// The eight directions clockwise from the north: 坎 北, 艮 东北, 震 东, 巽 东南, 离 南,
/// 坤 西南, 兑 西, 乾 西北.
inline constexpr std::array<CompassDirection, 8> kCompass{{
    {"北", "N", 6},
    {"东北", "NE", 7},
    {"东", "E", 4},
    {"东南", "SE", 5},
    {"南", "S", 3},
    {"西南", "SW", 8},
    {"西", "W", 2},
    {"西北", "NW", 1},
}};

/// The trigram 1..8 a trigram's name stands for (乾 兑 离 震 巽 坎 艮 坤, and the traditional
/// 兌 離), or nothing for any other text.
std::optional<int> TrigramOfName(std::string_view text);

/// The trigram an image stands for: a trigram's name or an image word (kImageWords, and the
/// traditional spellings of those words: 馬 龍 雞 豬 長男 長女 老婦 ..). Nothing for any other
/// text. Surrounding white space is ignored.
std::optional<int> ImageTrigram(std::string_view text);

/// The trigram of a direction: a trigram's name, a direction's Chinese name (东南, also 東南)
/// or its letters in either case (SE, se). Nothing for any other text. Surrounding white
/// space is ignored.
std::optional<int> DirectionTrigram(std::string_view text);

/// The compass direction of trigram 1..8 in the 后天 order (乾 西北 .. 坎 北); nothing outside
/// 1..8.
std::optional<CompassDirection> DirectionOfTrigram(int trigram);

}  // namespace meihua

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace meihua {

/// The twelve earthly branches in order, 子 first: ordinal n (1..12) is kBranches[n - 1].
inline constexpr std::array<std::string_view, 12> kBranches{"子", "丑", "寅", "卯", "辰", "巳",
                                                            "午", "未", "申", "酉", "戌", "亥"};

/// The ten heavenly stems in order, 甲 first: ordinal n (1..10) is kStems[n - 1].
inline constexpr std::array<std::string_view, 10> kStems{"甲", "乙", "丙", "丁", "戊",
                                                         "己", "庚", "辛", "壬", "癸"};

/// The ordinal 1..10 of a heavenly stem (甲 1 .. 癸 10) given as exactly that one character;
/// 0 for every other text.
constexpr int StemOrdinal(std::string_view text) {
    for (std::size_t i = 0; i < kStems.size(); ++i) {
        if (text == kStems[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

/// The ordinal 1..12 of an earthly branch (子 1 .. 亥 12) given as exactly that one
/// character; 0 for every other text, the empty text included.
constexpr int BranchOrdinal(std::string_view text) {
    for (std::size_t i = 0; i < kBranches.size(); ++i) {
        if (text == kBranches[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

/// The branch character of ordinal 1..12 (子 .. 亥), or an empty text for anything else.
constexpr std::string_view BranchText(int ordinal) {
    if (ordinal < 1 || ordinal > 12) {
        return {};
    }
    return kBranches[static_cast<std::size_t>(ordinal - 1)];
}

}  // namespace meihua

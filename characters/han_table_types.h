#pragma once

#include <cstdint>
#include <string_view>

// The layout of the generated Han table (tools/gen_characters.py writes the data).
namespace meihua::han {

/// Where a radical stands in a character that splits into a left and a right part.
enum class Side : std::uint8_t { Unknown, Left, Right };

/// A radical form that stands on one side, with its strokes as it is written there.
struct RadicalSide {
    Side side = Side::Unknown;
    int strokes = 0;
    std::string_view form;
};

/// A run of consecutive code points whose entries start at `offset` in the byte planes
/// (kHanStrokes, kHanTones, kHanSideRows).
struct Block {
    char32_t first;
    char32_t last;
    std::uint32_t offset;
};

/// One character mapped to another (a traditional form, a unified ideograph).
struct Pair {
    char32_t from;
    char32_t to;
};

}  // namespace meihua::han

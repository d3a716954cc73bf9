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

/// A run of consecutive code points whose records start at `offset` in kHanRecords.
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

// A record: strokes in bits 0..6, tone class in bits 7..9, radical side row in bits 10..15.
inline constexpr int kStrokeBits = 7;
inline constexpr int kToneBits = 3;
constexpr int RecordStrokes(std::uint16_t r) { return r & ((1 << kStrokeBits) - 1); }
constexpr int RecordTone(std::uint16_t r) { return (r >> kStrokeBits) & ((1 << kToneBits) - 1); }
constexpr int RecordSideRow(std::uint16_t r) { return r >> (kStrokeBits + kToneBits); }

}  // namespace meihua::han

#pragma once

// The one rule for text that comes from outside the program (imported texts, the journal's
// fields, names read from a file, arguments): the characters that could move a terminal's
// cursor, set its title, turn text around, hide in it or break a line where none is seen.
// Importers refuse them; whatever shows such text escapes them.

#include <cstddef>
#include <optional>
#include <string_view>

namespace meihua {

/// Why a character may not stand in text from outside.
enum class UnsafeKind {
    NotUtf8,    ///< a byte that does not start well-formed UTF-8
    Control,    ///< C0 (line feed and tab apart, carriage return included), DEL, C1
    Bidi,       ///< U+061C, U+200E/200F, U+202A..202E, U+2066..2069
    ZeroWidth,  ///< U+200B..200D, U+2060..2064, U+FEFF
    Separator,  ///< the line and paragraph separators U+2028, U+2029
};

/// The kind of `c` when it may not stand in text from outside, nothing when it may. Line feed
/// and tab may; kNotACharacter is NotUtf8.
std::optional<UnsafeKind> UnsafeKindOf(char32_t c);

/// A character that may not stand in text from outside, where it stands.
struct UnsafeCharacter {
    std::size_t offset = 0;  ///< in bytes from the start of the text
    char32_t codePoint = 0;  ///< the byte itself for NotUtf8
    UnsafeKind kind = UnsafeKind::Control;
};

/// The first character of `text` that may not stand in text from outside; nothing when the
/// whole text may.
std::optional<UnsafeCharacter> FirstUnsafe(std::string_view text);

}  // namespace meihua

/*
 * Checks text from outside one character at a time. FirstUnsafe steps over printable ASCII bytes
 * without decoding them, decodes every other byte with NextCodePoint, and asks UnsafeKindOf about
 * each code point, stopping at the first one that has a kind.
 */
#include "casting/outside_text.h"

#include "casting/utf8.h"

namespace meihua {

std::optional<UnsafeKind> UnsafeKindOf(char32_t c) {
    if (c == kNotACharacter) {
        return UnsafeKind::NotUtf8;
    }
    // Line feed and tab must pass here, before the control test below, which would otherwise catch
    // them as C0.
    if (c == '\n' || c == '\t') {
        return std::nullopt;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return UnsafeKind::Control;
    }
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069)) {
        return UnsafeKind::Bidi;
    }
    if ((c >= 0x200B && c <= 0x200D) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF) {
        return UnsafeKind::ZeroWidth;
    }
    if (c == 0x2028 || c == 0x2029) {
        return UnsafeKind::Separator;
    }
    return std::nullopt;
}

std::optional<UnsafeCharacter> FirstUnsafe(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // plain ASCII letters and digits are most of what is checked
        if (const auto byte = static_cast<unsigned char>(text[pos]);
            byte >= 0x20 && byte < 0x7F) {
            ++pos;
            continue;
        }
        const char32_t c = NextCodePoint(text, pos);
        if (const std::optional<UnsafeKind> kind = UnsafeKindOf(c)) {
            // The decoder gives kNotACharacter for a malformed byte, so the byte found at the
            // offset is reported instead. For example, a lone 0x80 reports codePoint 0x80. `pos`
            // has already moved past it, so `start` keeps the offset.
            return UnsafeCharacter{
                .offset = start,
                .codePoint = *kind == UnsafeKind::NotUtf8
                                 ? static_cast<char32_t>(static_cast<unsigned char>(text[start]))
                                 : c,
                .kind = *kind};
        }
    }
    return std::nullopt;
}

}  // namespace meihua

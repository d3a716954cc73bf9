#include "words/shown_outside.h"

#include "casting/outside_text.h"
#include "casting/utf8.h"

namespace meihua {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, unsigned value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0x0F];
    }
}

}  // namespace

std::string ShownOutside(std::string_view text, ShownKeeps keeps) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        if (c == kNotACharacter) {
            out += "\\x";
            AppendHex(out, static_cast<unsigned char>(text[start]), 2);
        } else if ((c == '\n' && keeps.lineFeeds) || (c == '\t' && keeps.tabs) ||
                   (c != '\n' && c != '\t' && c != '\r' && !UnsafeKindOf(c))) {
            out.append(text.substr(start, pos - start));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x80) {
            out += "\\x";
            AppendHex(out, static_cast<unsigned>(c), 2);
        } else {
            out += "\\u";
            AppendHex(out, static_cast<unsigned>(c), 4);
        }
    }
    return out;
}

}  // namespace meihua

#include "cli/shown_text.h"

#include "casting/utf8.h"

namespace meihua::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, unsigned value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0x0F];
    }
}

}  // namespace

std::string Shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        if (c == kNotACharacter) {
            out += "\\x";
            AppendHex(out, static_cast<unsigned char>(text[start]), 2);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            AppendHex(out, static_cast<unsigned>(c), 2);
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || IsBidiControl(c)) {
            out += "\\u";
            AppendHex(out, static_cast<unsigned>(c), 4);
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace meihua::cli

#include "cli/shown_text.h"

#include "casting/outside_text.h"
#include "casting/utf8.h"
#include "i18n/catalogue.h"
#include "words/phrase_text.h"

namespace meihua::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, unsigned value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0x0F];
    }
}

}  // namespace

std::string Said(const Phrase& phrase) { return Worded(CurrentLanguage(), phrase); }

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
        } else if (!UnsafeKindOf(c)) {
            out.append(text.substr(start, pos - start));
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

std::string ShownLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        out += Shown(text.substr(start, end - start));
        if (end < text.size()) {
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

}  // namespace meihua::cli

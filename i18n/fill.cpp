/*
 * Replaces each {1}..{9} marker in a pattern by the value at that position, copying markers
 * without a value, and every other byte, unchanged.
 */
#include "i18n/fill.h"

namespace meihua {

std::string FillValues(std::string_view pattern, std::span<const std::string> values) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9' && pattern[i + 2] == '}') {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < values.size()) {
                text += values[index];
                // Skips the digit and the brace: "{2}" with values {"a","b"} becomes "b".
                i += 2;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

}  // namespace meihua

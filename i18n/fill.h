#pragma once

// Sentences with numbers or names inside, in every language: the catalogue translates the
// sentence with its place markers ("第 {1} 行：{2}"), and Fill puts the values in afterwards,
// so that each language orders them as it needs.

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace meihua {

/// `pattern` with each marker {1} .. {9} replaced by the value of that number (1 the first);
/// a marker without a value, and any other brace, is kept as written.
std::string FillValues(std::string_view pattern, std::span<const std::string> values);

namespace fill_detail {
inline std::string Text(std::string_view text) { return std::string(text); }
inline std::string Text(const char* text) { return text; }
inline std::string Text(const std::string& text) { return text; }
template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
std::string Text(Number number) {
    return std::to_string(number);
}
}  // namespace fill_detail

/// `pattern` (usually Tr("…")) with its markers {1}, {2} … filled by `values` in order; texts
/// are put in as they are, whole numbers in decimal.
template <typename... Values>
std::string Fill(std::string_view pattern, const Values&... values) {
    const std::array<std::string, sizeof...(Values)> texts{fill_detail::Text(values)...};
    return FillValues(pattern, texts);
}

}  // namespace meihua

#pragma once

// Sentences with numbers or names inside, in every language: the catalogue translates the
// sentence with its place markers ("第 {1} 行：{2}"), and the values are put in afterwards, so
// that each language orders them as it needs. Fill(pattern, {texts}) in shown_names.h does
// the filling; this one takes the values as they come (texts or whole numbers).

#include <array>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "i18n/shown_names.h"

namespace meihua {

namespace fill_detail {
inline std::string Text(std::string_view text) { return std::string(text); }
inline std::string Text(const char* text) { return text; }
inline std::string Text(const std::string& text) { return text; }
template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
std::string Text(Number number) {
    return std::to_string(number);
}

template <std::size_t N, std::size_t... I>
std::string FillTexts(std::string_view pattern, const std::array<std::string, N>& texts,
                      std::index_sequence<I...>) {
    return Fill(pattern, {std::string_view(texts[I])...});
}
}  // namespace fill_detail

/// `pattern` (usually Tr("…")) with its markers {1}, {2} … filled by `values` in order: texts
/// as they are, whole numbers in decimal. A marker without a value is kept as written.
template <typename... Values>
std::string Fill(std::string_view pattern, const Values&... values) {
    const std::array<std::string, sizeof...(Values)> texts{fill_detail::Text(values)...};
    return fill_detail::FillTexts(pattern, texts, std::index_sequence_for<Values...>{});
}

}  // namespace meihua

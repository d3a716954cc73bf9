#pragma once

// Sentences with numbers or names inside, in every language: the catalogue translates the
// sentence with its place markers ("第 {1} 行：{2}"), and the values are put in afterwards, so
// that each language orders them as it needs. Fill(pattern, {texts}) takes texts; the other
// Fill takes the values as they come (texts or whole numbers).

#include <array>
#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meihua {

/// `pattern` with {1} .. {9} replaced by the texts in `args` (the first for {1}); a
/// translation may put them in another order. A number without a text is left as written.
inline std::string Fill(std::string_view pattern, std::span<const std::string_view> args) {
    std::string filled;
    filled.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                filled += args[n];
                i += 2;
                continue;
            }
        }
        filled += pattern[i];
    }
    return filled;
}

inline std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    return Fill(pattern, std::span<const std::string_view>(args.begin(), args.size()));
}

/// `pattern` filled by the texts of `args` in order.
inline std::string FillAll(std::string_view pattern, const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    return Fill(pattern, std::span<const std::string_view>(views));
}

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

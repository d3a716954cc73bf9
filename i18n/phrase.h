#pragma once

// A sentence kept as a fact, for the layers that must not word one: the Simplified pattern
// that keys it in the catalogue ("无法打开 {1}：{2}") and what fills its markers in order,
// each either a text that stands as it is (a file's name, a number, the system's own
// message) or a phrase of its own ("磁盘已满"). The words layer says it in a language
// (words/phrase_text.h); SourceText() gives the Simplified text the catalogue is keyed by,
// which is what the JSON and the logs keep.
//
// A pattern is marked where it is written, Phrased("…", …), so that xgettext gathers it.

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/fill.h"

namespace meihua {

/// What a text of a phrase names, for the words layer to say in the language shown.
enum class PhraseName {
    None,         ///< a text that stands as it is (a file's name, a number)
    Hexagram,     ///< a hexagram by its short name, 革
    LineLabel,    ///< a line of a hexagram by its label, 初九
};

class Phrase {
public:
    Phrase() = default;

    /// A text that stands as it is in every language.
    static Phrase Verbatim(std::string text) {
        Phrase p;
        p.m_text = std::move(text);
        return p;
    }

    /// A text that names `what`: its source text is `text`, and the words layer says it as
    /// that thing is said in the language shown.
    static Phrase Naming(PhraseName what, std::string text) {
        Phrase p = Verbatim(std::move(text));
        p.m_names = what;
        return p;
    }

    /// The catalogue's pattern; empty for a verbatim text.
    const std::string& pattern() const { return m_pattern; }
    /// The pattern's context in the catalogue (msgctxt), where one pattern reads two ways.
    const std::string& context() const { return m_context; }
    /// The verbatim text, for a phrase without a pattern.
    const std::string& text() const { return m_text; }
    /// What fills {1}, {2} … of the pattern, in order.
    const std::vector<Phrase>& parts() const { return m_parts; }
    /// What a verbatim text names.
    PhraseName names() const { return m_names; }
    bool empty() const { return m_pattern.empty() && m_text.empty(); }

    friend bool operator==(const Phrase&, const Phrase&) = default;

private:
    template <typename... Parts>
    friend Phrase Phrased(std::string_view pattern, Parts&&... parts);
    template <typename... Parts>
    friend Phrase PhrasedIn(std::string_view context, std::string_view pattern, Parts&&... parts);

    std::string m_context;
    std::string m_pattern;
    std::string m_text;
    std::vector<Phrase> m_parts;
    PhraseName m_names = PhraseName::None;
};

namespace phrase_detail {
inline Phrase Part(Phrase part) { return part; }
inline Phrase Part(std::string_view text) { return Phrase::Verbatim(std::string(text)); }
inline Phrase Part(const char* text) { return Phrase::Verbatim(text); }
inline Phrase Part(std::string text) { return Phrase::Verbatim(std::move(text)); }
template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
Phrase Part(Number number) {
    return Phrase::Verbatim(std::to_string(number));
}
}  // namespace phrase_detail

/// The sentence `pattern` (a Simplified text, marked for the catalogue by this call) with its
/// markers filled by `parts`: phrases, texts that stand as they are, or whole numbers.
template <typename... Parts>
Phrase Phrased(std::string_view pattern, Parts&&... parts) {
    Phrase p;
    p.m_pattern = std::string(pattern);
    (p.m_parts.push_back(phrase_detail::Part(std::forward<Parts>(parts))), ...);
    return p;
}

/// The sentence `pattern` as said in `context` (marked with it for the catalogue), filled by
/// `parts`.
template <typename... Parts>
Phrase PhrasedIn(std::string_view context, std::string_view pattern, Parts&&... parts) {
    Phrase p = Phrased(pattern, std::forward<Parts>(parts)...);
    p.m_context = std::string(context);
    return p;
}

/// The phrase in Simplified Chinese, the catalogue's source: the pattern filled by the source
/// texts of its parts.
inline std::string SourceText(const Phrase& phrase) {
    if (phrase.pattern().empty()) {
        return phrase.text();
    }
    std::vector<std::string> parts;
    parts.reserve(phrase.parts().size());
    for (const Phrase& part : phrase.parts()) {
        parts.push_back(SourceText(part));
    }
    return FillAll(phrase.pattern(), parts);
}

}  // namespace meihua

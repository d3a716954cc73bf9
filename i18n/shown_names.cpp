#include "i18n/shown_names.h"

#include <algorithm>
#include <array>

#include "engine/king_wen.h"
#include "i18n/catalogue.h"

namespace meihua {

std::string TitleCase(std::string_view upperCaseName) {
    static constexpr std::array<std::string_view, 10> kSmallWords{
        "A", "AN", "AND", "AT", "FOR", "IN", "OF", "ON", "THE", "TO"};
    std::string shown;
    std::size_t start = 0;
    while (start < upperCaseName.size()) {
        const std::size_t end = std::min(upperCaseName.find(' ', start), upperCaseName.size());
        const std::string_view word = upperCaseName.substr(start, end - start);
        const bool small = !shown.empty() && std::find(kSmallWords.begin(), kSmallWords.end(),
                                                       word) != kSmallWords.end();
        if (!shown.empty()) {
            shown += ' ';
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            const bool lower = (i > 0 || small) && c >= 'A' && c <= 'Z';
            shown += lower ? static_cast<char>(c - 'A' + 'a') : c;
        }
        start = end + 1;
    }
    return shown;
}

std::string EnglishHexagramName(int kingWenNumber) {
    if (kingWenNumber < 1 || kingWenNumber > static_cast<int>(kKingWen.size())) {
        return {};
    }
    return TitleCase(kKingWen[static_cast<std::size_t>(kingWenNumber - 1)].unicodeName);
}

std::string ShownHexagramName(const std::string& name) {
    if (CurrentLanguage() == Language::English) {
        if (const std::optional<int> number = KingWenNumberOfName(name)) {
            return EnglishHexagramName(*number);
        }
    }
    return Tr(name.c_str());
}

}  // namespace meihua

#include "words/texts_report.h"

#include "engine/hexagram_name.h"
#include "engine/king_wen.h"
#include "i18n/catalogue.h"
#include "words/shown_names.h"

namespace meihua {

std::optional<std::string> HexagramTextReport(const TextsLibrary& library, std::string_view name,
                                              Language language) {
    const std::optional<int> number = HexagramNumberNamed(name);
    if (!number) {
        return std::nullopt;
    }
    const std::size_t i = static_cast<std::size_t>(*number - 1);
    std::string out = HexagramSymbol(*number) + " " + std::to_string(*number) + " " +
                      ShownHexagramName(std::string(kKingWen[i].name), language) + "\n";
    const std::optional<HexagramText>& t = library.hexagrams[i];
    if (!t) {
        return out + std::string(Translated(language, "（未导入）")) + "\n";
    }
    const std::string absent(Translated(language, "（缺）"));
    out += std::string(Translated(language, "卦辞")) + "  " +
           (t->judgement.empty() ? absent : t->judgement) + "\n";
    for (int p = 1; p <= 7; ++p) {
        if (p == 7 && *number > 2) {
            break;
        }
        const std::string& text = t->lines[static_cast<std::size_t>(p - 1)];
        out += ShownLineName(LineLabelOf(*number, p), language) + "  " +
               (text.empty() ? absent : text) + "\n";
    }
    return out;
}

}  // namespace meihua

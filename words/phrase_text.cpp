#include "words/phrase_text.h"

#include <vector>

#include "i18n/catalogue.h"
#include "words/shown_names.h"

namespace meihua {

std::string Worded(Language language, const Phrase& phrase) {
    if (phrase.pattern().empty()) {
        switch (phrase.names()) {
            case PhraseName::Hexagram:
                return ShownShortHexagramName(phrase.text(), language);
            case PhraseName::LineLabel:
                return ShownLineName(phrase.text(), language);
            case PhraseName::None:
                break;
        }
        return phrase.text();
    }
    std::vector<std::string> parts;
    parts.reserve(phrase.parts().size());
    for (const Phrase& part : phrase.parts()) {
        parts.push_back(Worded(language, part));
    }
    return FillAll(phrase.context().empty()
                       ? Translated(language, phrase.pattern())
                       : TranslatedIn(language, phrase.context(), phrase.pattern()),
                   parts);
}

}  // namespace meihua

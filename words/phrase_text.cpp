#include "words/phrase_text.h"

#include <vector>

#include "i18n/catalogue.h"

namespace meihua {

std::string Worded(Language language, const Phrase& phrase) {
    if (phrase.pattern().empty()) {
        return phrase.text();
    }
    std::vector<std::string> parts;
    parts.reserve(phrase.parts().size());
    for (const Phrase& part : phrase.parts()) {
        parts.push_back(Worded(language, part));
    }
    return FillAll(Translated(language, phrase.pattern()), parts);
}

}  // namespace meihua

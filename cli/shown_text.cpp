#include "cli/shown_text.h"

#include "i18n/catalogue.h"
#include "words/phrase_text.h"
#include "words/shown_outside.h"

namespace meihua::cli {

std::string Said(const Phrase& phrase) { return Worded(CurrentLanguage(), phrase); }

std::string Shown(std::string_view text) { return ShownOutside(text); }

std::string ShownLines(std::string_view text) { return ShownOutside(text, {.lineFeeds = true}); }

}  // namespace meihua::cli

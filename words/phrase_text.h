#pragma once

// The core's sentences (i18n/phrase.h) in the language shown.

#include <string>

#include "i18n/language.h"
#include "i18n/phrase.h"

namespace meihua {

/// `phrase` in `language`: its pattern as the catalogue translates it, filled by its parts,
/// each worded the same way; a verbatim part stands as it is.
std::string Worded(Language language, const Phrase& phrase);

}  // namespace meihua

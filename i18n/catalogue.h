#pragma once

// The catalogues of the program's texts in the other languages, as GNU gettext keeps them:
// po/LANG.po in the sources, share/locale/LANG/LC_MESSAGES/meihua.mo beside the program. The
// texts are written in Simplified Chinese in the code, and that text is the key.
//
// Only what a person reads goes through Tr(): the JSON's keys and values never do.

#include "i18n/language.h"

namespace meihua {

/// Makes `language` the one Tr() answers in, from the catalogues in $MEIHUA_LOCALEDIR, else
/// in share/locale beside the program (../share/locale from its folder). Call it before other
/// threads start: it sets the process's LANGUAGE for gettext.
void UseLanguage(Language language);

/// The language Tr() answers in; Simplified until UseLanguage says otherwise.
Language CurrentLanguage();

/// `text` in the current language; `text` itself in Simplified Chinese, and when the
/// catalogue has no translation of it.
const char* Tr(const char* text);

}  // namespace meihua

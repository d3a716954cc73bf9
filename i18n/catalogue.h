#pragma once

// The catalogues of the program's texts in the other languages, as GNU gettext keeps them:
// po/LANG.po in the sources, share/locale/LANG/LC_MESSAGES/meihua.mo beside the program. The
// texts are written in Simplified Chinese in the code, and that text is the key.
//
// Only what a person reads goes through Tr(): the JSON's keys and values never do. A text kept
// in a table and translated only where it is shown is marked N_("...") where it is written, so
// that xgettext finds it (`cmake --build build --target update-po` gathers every marked text
// into the catalogues, and the test i18n.catalogues fails while one has no translation).
//
// Keywords for xgettext: Tr, N_, TrIn:1c,2 and NC_:1c,2.

#include <string>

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

/// A text held in a value (a table's name, a phrase the core chose), which the catalogue
/// knows because it was marked N_ where it is written.
std::string Tr(const std::string& text);

/// `text` as said in `context`, for a text that reads differently in different places (用 the
/// trigram against 用 "used"): msgctxt in the catalogue.
const char* TrIn(const char* context, const char* text);

}  // namespace meihua

/// Marks a literal for the catalogue without translating it here.
#define N_(text) text
/// Marks a literal with its context for the catalogue without translating it here.
#define NC_(context, text) text

#pragma once

// The catalogues of the program's texts in the other languages, compiled into the program from
// po/LANG.po at build time: nothing is looked up on disk or in the environment at run time. The
// texts are written in Simplified Chinese in the code, and that text is the key.
//
// Only what a person reads goes through the catalogue: the JSON's keys and values never do. A
// text kept in a table and translated only where it is shown is marked N_("...") where it is
// written, so that xgettext finds it (`cmake --build build --target update-po` gathers every
// marked text into the catalogues, and the test i18n.catalogues fails while one has no
// translation).
//
// Keywords for xgettext: Tr:1,1t, Tr:2,2t, N_, TrIn:1c,2,2t, TrIn:2c,3,3t, NC_:1c,2, Phrased, PhrasedIn:1c,2,
// Translated:2 and TranslatedIn:2c,3.

#include <optional>
#include <string>
#include <string_view>

#include "i18n/language.h"

namespace meihua {

/// `text` in `language`: the catalogue's translation, which lives as long as the program, or
/// `text` itself in Simplified Chinese and where the catalogue has none. Safe on any thread.
std::string_view Translated(Language language, std::string_view text);

/// `text` as said in `context` (用 the trigram against 用 "used"): msgctxt in the catalogue.
std::string_view TranslatedIn(Language language, std::string_view context, std::string_view text);

/// The Simplified key of a text as `language` writes it (澤火革 → 泽火革, 東南 → 东南): the key
/// whose translation is `shown`, without a context; nothing when no entry translates to it.
std::optional<std::string_view> KeyOfTranslation(Language language, std::string_view shown);

/// The Simplified key of a word a user typed in either script: the key whose Traditional
/// rendering it is (澤火革 → 泽火革, 天時 → 天时, 聲音 → 声音), else the word as typed.
std::string TypedKey(std::string_view typed);

/// `text` in `language`, as a text of its own: for the words layer, which is given the
/// language and builds sentences of pieces.
inline std::string Tr(Language language, std::string_view text) {
    return std::string(Translated(language, text));
}

/// `text` as said in `context`, in `language`.
inline std::string TrIn(Language language, std::string_view context, std::string_view text) {
    return std::string(TranslatedIn(language, context, text));
}

/// Makes `language` the one Tr() answers in. Safe on any thread: a Tr() already under way
/// answers in the language it began with.
void UseLanguage(Language language);

/// The language Tr() answers in; Simplified until UseLanguage says otherwise.
Language CurrentLanguage();

/// `text` in the current language; `text` itself in Simplified Chinese, and when the
/// catalogue has no translation of it.
const char* Tr(const char* text);

/// A text held in a value (a table's name, a phrase the core chose), which the catalogue
/// knows because it was marked N_ where it is written.
std::string Tr(const std::string& text);

/// `text` as said in `context` in the current language.
const char* TrIn(const char* context, const char* text);

}  // namespace meihua

/// Marks a literal for the catalogue without translating it here.
#define N_(text) text
/// Marks a literal with its context for the catalogue without translating it here.
#define NC_(context, text) text

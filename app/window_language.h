#pragma once

// The language the window speaks: the environment's, as gettext reads it, unless 设置 → 语言
// names one. Its texts come from the program's Qt catalogue (the .ts files in
// app/translations, built into the program), Qt's own dialogs and buttons from Qt's
// catalogue, and the core's texts (the report, the names) from the gettext catalogue.

#include <QString>
#include <optional>
#include <string_view>

#include "i18n/language.h"
#include "i18n/phrase.h"

namespace meihua {

/// The language the window speaks under the setting `chosen`: when nothing is chosen, the
/// environment's (LanguageOfEnvironment) as it was at the first call, before ApplyLanguage
/// changed LANGUAGE.
Language WindowLanguage(std::optional<Language> chosen);

/// Makes the program speak `language`: the program's catalogue and Qt's own for it (none of
/// the program's for Simplified Chinese, whose texts are the source; none of Qt's for
/// English, Qt's source language), the default QLocale, and the core's catalogue. The
/// catalogues of the language spoken before are removed, so every widget gets a
/// LanguageChange event. Speaking the language spoken already changes nothing.
void ApplyLanguage(Language language);

/// The language ApplyLanguage made the program speak; Simplified Chinese before any call.
Language AppliedLanguage();

/// A text of the core (a name from its tables, a phrase it chose) in the language spoken,
/// through the core's catalogue.
QString CoreText(std::string_view text);

/// A sentence of the core (a refusal, a journal's failure) in the language spoken.
QString CoreText(const Phrase& phrase);

/// What 设置 → 语言 keeps for `chosen`: "system", "zh_CN", "zh_TW" or "en".
QString LanguageSettingText(std::optional<Language> chosen);

/// The setting kept as `text`; nothing (follow the system) for "system" and for any text
/// not one of LanguageSettingText's.
std::optional<Language> LanguageSettingOf(const QString& text);

}  // namespace meihua

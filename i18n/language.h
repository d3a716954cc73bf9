#pragma once

// The language the program speaks: 简体中文 (the source of every text), 繁體中文 or English.
// It follows the locale as gettext does, and the window's settings may override it.

#include <functional>
#include <optional>
#include <string_view>

namespace meihua {

enum class Language {
    Simplified,   ///< 简体中文, zh_CN: the texts as written in the code
    Traditional,  ///< 繁體中文, zh_TW
    English,      ///< en
};

/// The code of a language as the catalogues are named: "zh_CN", "zh_TW", "en".
std::string_view LanguageCode(Language language);

/// The language of a locale or language name ("zh_TW.UTF-8", "zh_HK", "zh-Hant", "en_GB",
/// "zh"), or nothing for one the program does not speak ("fr_FR", "C").
std::optional<Language> LanguageOfLocaleName(std::string_view name);

/// The language the environment asks for, read as gettext reads it: the locale is the first
/// of LC_ALL, LC_MESSAGES and LANG that is set and not empty; unless it is "C" or "POSIX"
/// (C.UTF-8 is neither), LANGUAGE's colon-separated list comes first, and its first entry the program speaks wins,
/// then the locale itself. Simplified Chinese when nothing matches. `variable` reads one
/// variable (std::getenv by default), nullptr when it is not set.
Language LanguageOfEnvironment(
    const std::function<const char*(const char*)>& variable = nullptr);

}  // namespace meihua

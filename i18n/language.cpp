/*
 * Maps between the Language enum, its catalogue code and locale names, and picks the language the
 * environment asks for. LanguageOfEnvironment finds the locale among LC_ALL, LC_MESSAGES and LANG.
 * It then tries each LANGUAGE entry through LanguageOfLocaleName before the locale itself, and
 * falls back to Simplified.
 */
#include "i18n/language.h"

#include <cstdlib>
#include <string>

namespace meihua {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a prefix longer than the text just compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string_view LanguageCode(Language language) {
    switch (language) {
        case Language::Simplified:
            return "zh_CN";
        case Language::Traditional:
            return "zh_TW";
        case Language::English:
            return "en";
    }
    // Reached only by a value outside the three enumerators.
    return "zh_CN";
}

std::optional<Language> LanguageOfLocaleName(std::string_view name) {
    // "zh_TW.UTF-8@variant": the encoding and the modifier play no part.
    name = name.substr(0, name.find_first_of(".@"));
    // Lowering and turning '-' into '_' lets every spelling match the same prefixes; e.g.
    // "zh-Hant-TW" becomes "zh_hant_tw" and gives Traditional.
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c == '-') {
            c = '_';
        }
    }
    if (lower == "en" || StartsWith(lower, "en_")) {
        return Language::English;
    }
    if (lower != "zh" && !StartsWith(lower, "zh_")) {
        return std::nullopt;
    }
    // Taiwan, Hong Kong and Macao write Traditional characters, as does any name saying Hant.
    for (std::string_view traditional : {"zh_tw", "zh_hk", "zh_mo", "zh_hant"}) {
        if (StartsWith(lower, traditional)) {
            return Language::Traditional;
        }
    }
    // Plain "zh" and any other region, such as "zh_SG", come here.
    return Language::Simplified;
}

Language LanguageOfEnvironment(const std::function<const char*(const char*)>& variable) {
    const auto read = [&](const char* name) -> std::string {
        // An empty std::function means the process environment is read.
        const char* value = variable ? variable(name) : std::getenv(name);
        return value != nullptr ? value : "";
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = read(name);
        if (!locale.empty()) {
            break;
        }
    }
    // As glibc does, only "C" and "POSIX" themselves set LANGUAGE aside; C.UTF-8 does not.
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return Language::Simplified;
    }
    const std::string list = read("LANGUAGE");
    std::size_t start = 0;
    while (start < list.size()) {
        // find gives npos for the last entry, and min turns that into the list's end. E.g.
        // "fr:zh_TW" tries "fr" (nothing) then "zh_TW" (Traditional). An empty entry, as in
        // "a::b", maps to nothing and is passed over.
        const std::size_t colon = std::min(list.find(':', start), list.size());
        if (const auto language = LanguageOfLocaleName(list.substr(start, colon - start))) {
            return *language;
        }
        start = colon + 1;
    }
    return LanguageOfLocaleName(locale).value_or(Language::Simplified);
}

}  // namespace meihua

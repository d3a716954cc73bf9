#include "i18n/catalogue.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// glibc's counter of loaded catalogues: raising it makes gettext forget the translations it
// looked up in the language before.
extern "C" int _nl_msg_cat_cntr;

namespace meihua {

namespace {

constexpr const char* kDomain = "meihua";

Language g_language = Language::Simplified;

// $MEIHUA_LOCALEDIR, else ../share/locale from the program's folder: /usr/share/locale when
// installed in /usr/bin, build/share/locale in the build tree.
std::string LocaleFolder() {
    if (const char* folder = std::getenv("MEIHUA_LOCALEDIR"); folder != nullptr && *folder) {
        return folder;
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "/usr/share/locale";
    }
    return (program.parent_path().parent_path() / "share" / "locale").string();
}

}  // namespace

void UseLanguage(Language language) {
    g_language = language;
    if (language == Language::Simplified) {
        return;
    }
    static const bool bound = [] {
        bindtextdomain(kDomain, LocaleFolder().c_str());
        bind_textdomain_codeset(kDomain, "UTF-8");
        // gettext translates only under a locale other than C; C.UTF-8 is always there, and
        // the language itself is set through LANGUAGE, so the locale need not be installed.
        const char* locale = std::setlocale(LC_MESSAGES, "");
        if (locale == nullptr || std::string(locale) == "C" || std::string(locale) == "POSIX") {
            std::setlocale(LC_MESSAGES, "C.UTF-8");
        }
        return true;
    }();
    (void)bound;
    setenv("LANGUAGE", std::string(LanguageCode(language)).c_str(), 1);
    ++_nl_msg_cat_cntr;
}

Language CurrentLanguage() { return g_language; }

const char* Tr(const char* text) {
    // The empty text is the key of the catalogue's header, which is no translation of it.
    if (g_language == Language::Simplified || *text == '\0') {
        return text;
    }
    return dgettext(kDomain, text);
}

std::string Tr(const std::string& text) { return Tr(text.c_str()); }

const char* TrIn(const char* context, const char* text) {
    if (g_language == Language::Simplified) {
        return text;
    }
    // gettext keeps a context as "context\004text" (what pgettext looks up).
    const std::string key = std::string(context) + '\004' + text;
    const char* found = dgettext(kDomain, key.c_str());
    return found == key.c_str() ? text : found;
}

}  // namespace meihua

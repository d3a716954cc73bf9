#include "storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace meihua {
namespace {

// $HOME, or without it the user's entry in the password database.
std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw != nullptr ? pw->pw_dir : "/";
    }
    return home;
}

// $`variable` when it is an absolute path, else HOME/`fallback`: the XDG rule.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    return HomeFolder() / fallback;
}

}  // namespace

std::filesystem::path UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share") / "meihua"; }

std::filesystem::path UserSettingsFile() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "meihua" / "settings.ini";
}

std::filesystem::path UserTextsFile() { return UserDataFolder() / "texts.txt"; }

std::filesystem::path UserJournalFile() {
    if (const char* named = std::getenv("MEIHUA_JOURNAL"); named != nullptr && *named != '\0') {
        return named;
    }
    return UserDataFolder() / "journal.sqlite3";
}

}  // namespace meihua

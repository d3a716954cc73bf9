#include "storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace meihua {

std::filesystem::path UserDataFolder() {
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw != nullptr ? pw->pw_dir : "/";
        }
        data = std::filesystem::path(home) / ".local" / "share";
    }
    return data / "meihua";
}

std::filesystem::path UserJournalFile() {
    if (const char* named = std::getenv("MEIHUA_JOURNAL"); named != nullptr && *named != '\0') {
        return named;
    }
    return UserDataFolder() / "journal.sqlite3";
}

}  // namespace meihua

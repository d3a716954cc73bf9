#pragma once

#include <filesystem>

namespace meihua {

/// The folder the program keeps what a user makes in (the journal, the texts they bring):
/// $XDG_DATA_HOME/meihua when XDG_DATA_HOME is an absolute path, else
/// ~/.local/share/meihua, home being $HOME or, without it, the user's entry in the password
/// database. It is not created here.
std::filesystem::path UserDataFolder();

/// The settings file: $XDG_CONFIG_HOME/meihua/settings.ini when XDG_CONFIG_HOME is an absolute
/// path, else ~/.config/meihua/settings.ini.
std::filesystem::path UserSettingsFile();

/// The texts the user brought: UserDataFolder()/texts.txt.
std::filesystem::path UserTextsFile();

/// The journal the user named in $MEIHUA_JOURNAL (set and not empty), else
/// UserDataFolder()/journal.sqlite3.
std::filesystem::path UserJournalFile();

}  // namespace meihua

#pragma once

// The files the program keeps for the user, and whether a file the user asks it to write (an
// export, a backup, a saved picture) is one of them.

#include <filesystem>

#include "storage/data_folder.h"

namespace meihua {

/// Which kept file a path names.
enum class KeptFile {
    None,      ///< none: the program may write there
    Journal,   ///< the journal or one of SQLite's side files of it (-wal, -shm, -journal)
    Settings,  ///< the settings file
    Texts,     ///< the kept texts
};

/// The kept file `target` names, by any name: relative, through symbolic links, or the same
/// file under another name (a hard link). `journal` is the journal in use (a --journal or
/// MEIHUA_JOURNAL may move it); none of the files needs to exist.
KeptFile KeptFileAt(const std::filesystem::path& target, const std::filesystem::path& journal);

}  // namespace meihua

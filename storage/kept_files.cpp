#include "storage/kept_files.h"

#include <sys/stat.h>

#include <string>

namespace meihua {
namespace {

namespace fs = std::filesystem;

// `path` made absolute with every link resolved, as far as it exists.
std::string Resolved(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const fs::path resolved = fs::weakly_canonical(error ? path : absolute, error);
    return (error ? absolute : resolved).lexically_normal().string();
}

// Whether `st` (a file that exists) is the file at `path`.
bool SameFile(const struct stat& st, const fs::path& path) {
    struct stat other {};
    return ::stat(path.c_str(), &other) == 0 && st.st_dev == other.st_dev &&
           st.st_ino == other.st_ino;
}

}  // namespace

KeptFile KeptFileAt(const fs::path& target, const fs::path& journal) {
    const std::string named = Resolved(target);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    const auto is = [&](const fs::path& kept) {
        return named == Resolved(kept) || (exists && SameFile(st, kept));
    };
    for (const char* side : {"", "-wal", "-shm", "-journal"}) {
        if (is(journal.string() + side)) {
            return KeptFile::Journal;
        }
    }
    if (is(UserSettingsFile())) {
        return KeptFile::Settings;
    }
    if (is(UserTextsFile())) {
        return KeptFile::Texts;
    }
    return KeptFile::None;
}

}  // namespace meihua

#pragma once

// Writing an export into a file so that it is either whole or not there: through a fresh
// temporary file beside it that is synced and then renamed over it.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>

namespace meihua::cli {

/// A file that could not be written; what() is one Chinese sentence naming the file the user
/// gave and the reason.
class ExportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Calls `write` with a stream into a new temporary file (mode 0600, made exclusively and
/// never through a link) in `target`'s folder, syncs it and renames it over `target`. On a
/// failure, or when the program is interrupted meanwhile (SIGINT, SIGTERM, SIGHUP), the
/// temporary file is removed and `target` left as it was; a failure throws ExportFileError.
/// A target that exists and is not a regular file (a device, a pipe) is written in place; a
/// folder is refused.
void WriteFileWhole(const std::filesystem::path& target,
                    const std::function<void(std::ostream&)>& write);

}  // namespace meihua::cli

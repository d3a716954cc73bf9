#pragma once

// The name of a file written beside another before it takes that one's place (an export, a
// backup).

#include <filesystem>

namespace meihua {

/// ".NAME.XXXXXXXXXXXX.part" in the folder of `target`: NAME its file name cut between
/// characters to leave the whole within a folder entry's 255 bytes, and twelve random hex
/// digits from the system's random source (a weaker one when that fails), so that no file of
/// the user's is likely to bear it. The caller still makes it exclusively.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target);

}  // namespace meihua

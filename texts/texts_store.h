#pragma once

// Where the texts a user imported are kept: one file in the program's data folder, in the
// layout WriteTexts writes, shared by the window and the command line.

#include <filesystem>
#include <optional>
#include <string>

#include "i18n/phrase.h"

#include "texts/hexagram_texts.h"

namespace meihua {

/// $XDG_DATA_HOME/meihua/texts.txt when XDG_DATA_HOME is an absolute path, else
/// ~/.local/share/meihua/texts.txt.
std::filesystem::path KeptTextsFile();

/// Reads and parses the file at `path`, reading at most kMaxTextsBytes + 1 bytes, so an
/// endless source ends as TooLarge. `error` is set, and the import empty, when the file
/// cannot be opened or is not a regular file.
TextsImport ImportTextsFile(const std::filesystem::path& path, Phrase& error);

/// Keeps `library` at `path`, through a temporary file beside it, all or nothing, creating
/// the folder. False with `error` set when it could not be written.
bool KeepTexts(const TextsLibrary& library, const std::filesystem::path& path, Phrase& error);

/// The texts kept at `path`; nothing when there is no file or it holds no text. `error` is
/// set when a file is there but cannot be read.
std::optional<TextsLibrary> LoadKeptTexts(const std::filesystem::path& path, Phrase& error);

/// Forgets the texts kept at `path`. True when there were some; false with `error` empty
/// when there were none, with `error` set when the file could not be removed.
bool RemoveKeptTexts(const std::filesystem::path& path, Phrase& error);

}  // namespace meihua

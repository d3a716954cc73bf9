#pragma once

#include "cli/command_line.h"

namespace meihua::cli {

/// texts import FILE | show NAME | remove: the texts of the 周易 the user brings, kept in the
/// data folder (texts/texts_store.h). import reads FILE (- for stdin), says what it
/// recognised and what it could not place, and keeps it (exit status 1, nothing kept, for a
/// file that cannot be read, is not UTF-8 text, is too large or names no hexagram); show
/// prints what is kept for one hexagram (exit status 1 when nothing is kept); remove forgets
/// them. With --json each answers with one object.
int TextsCommand(const CommandLine& line);

}  // namespace meihua::cli

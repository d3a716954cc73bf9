#pragma once

#include "cast/cast_flow.h"
#include "cli/command_line.h"

namespace CLI {
class App;
}  // namespace CLI

namespace meihua::cli {

/// Declares the options of characters: --strokes-as-written, --four-by-strokes, --add-hour,
/// --count CHAR=N or CHAR=FORM (repeatable) and --split LEFT,RIGHT.
void AddCharactersOptions(CLI::App& command, CommandLine& line);

/// characters TEXT [--at DATE [TIME]]: casts by the Han characters of TEXT (several words are
/// one text) at the hour of the moment, and prints the chart with what each character
/// counted. A text the rule cannot cast (no Han character, more than 100, a count that does
/// not fit, a split or tone that is not known) gets one line on stderr naming the option that
/// settles it, and status 2.
int CharactersCommand(const CommandLine& line);

/// Prints a characters cast as CharactersCommand does, its refusal included.
int PrintCharactersCast(const CommandLine& line, const CastOutcome& outcome);

}  // namespace meihua::cli

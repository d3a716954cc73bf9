#pragma once

#include "cli/command_line.h"

namespace meihua::cli {

/// The casting commands. Each prints one chart, as text or as one line of JSON, and returns
/// the exit status; a usage error throws UsageError and a bad moment MomentError.
int NumbersCommand(const CommandLine& line);  ///< numbers UPPER LOWER MOVING
int LengthCommand(const CommandLine& line);   ///< length FIRST SECOND
int TimeCommand(const CommandLine& line);     ///< time [DATE [TIME]]
int CountCommand(const CommandLine& line);    ///< count TEXT [--at DATE [TIME]]

}  // namespace meihua::cli

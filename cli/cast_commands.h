#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/moment_args.h"

namespace meihua::cli {

/// The casting commands. Each prints one chart, as text or as one line of JSON, and returns
/// the exit status; a usage error throws UsageError and a bad moment MomentError.
int NumbersCommand(const CommandLine& line);  ///< numbers UPPER LOWER MOVING
int LengthCommand(const CommandLine& line);   ///< length FIRST SECOND
int TimeCommand(const CommandLine& line);     ///< time [DATE [TIME]]
int CountCommand(const CommandLine& line);    ///< count TEXT [--at DATE [TIME]]

/// The line above a chart cast at a moment: "2026-12-10 09:05:07  丙午年 冬月初二 巳时\n".
std::string MomentLine(const Moment& moment);

}  // namespace meihua::cli

#pragma once

#include "cli/command_line.h"

namespace meihua::cli {

/// calendar [DATE [TIME]]: the calendar facts of a moment. calendar -: the same for each
/// "YYYY-MM-DD HH:MM:SS" line of stdin, in order, a bad line answered with its error; the
/// status is then 1 when any line was bad.
int CalendarCommand(const CommandLine& line);

}  // namespace meihua::cli

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calendar/conventions.h"
#include "cast/cast_flow.h"
#include "cli/command_line.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "reading/reading.h"

namespace meihua::cli {

/// The casting commands. Each prints one chart, as text or as one line of JSON, and returns
/// the exit status; a usage error throws UsageError and a bad moment MomentError.
int NumbersCommand(const CommandLine& line);  ///< numbers UPPER LOWER MOVING
int LengthCommand(const CommandLine& line);   ///< length FIRST SECOND
int TimeCommand(const CommandLine& line);     ///< time [DATE [TIME]]
int CountCommand(const CommandLine& line);    ///< count TEXT [--at DATE [TIME]]
int HoutianCommand(const CommandLine& line);  ///< houtian IMAGE DIRECTION [--at DATE [TIME]]
int LunarCommand(const CommandLine& line);    ///< lunar YEAR MONTH DAY HOUR, or lunar TEXT
/// open LINK: the case of a link, printed as the command of its method prints it (numbers and
/// length with their moment, as with --at). A link that gives no case is a usage error that
/// says why.
int OpenCommand(const CommandLine& line);

/// A cast request with what the command line gave for every method: the moment (judged
/// strictly: a date or time that cannot be used throws MomentError; nothing typed is now by
/// `now`), the conventions, the reading options and the reason. The method and its inputs
/// are the caller's to set.
CastRequest RequestOf(const CommandLine& line, const std::vector<std::string>& moment,
                      const CastTime& now);

/// Prints a charted `outcome` with its reading, recording it first with --save (see
/// EmitCast), and returns the exit status. JSON: ChartJson (the moment's members when
/// `showMoment` and the cast has a moment), then "warnings" and "reading", then the members
/// of `own` in their order. Text: the moment's line when it is shown, `ownText`, the chart, a
/// blank line and the reading's lines. A lunar cast with only its year's branch has no
/// moment: 月令 is its lunar month's.
int PrintCast(const CommandLine& line, const CastOutcome& outcome, bool showMoment,
              const Json& own = Json::object(), const std::string& ownText = {});

}  // namespace meihua::cli

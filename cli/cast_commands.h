#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calendar/conventions.h"
#include "casting/cast_warnings.h"
#include "cli/command_line.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "engine/cast_result.h"
#include "journal/case_inputs.h"
#include "reading/reading.h"

namespace meihua::cli {

/// The casting commands. Each prints one chart, as text or as one line of JSON, and returns
/// the exit status; a usage error throws UsageError and a bad moment MomentError.
int NumbersCommand(const CommandLine& line);  ///< numbers UPPER LOWER MOVING
int LengthCommand(const CommandLine& line);   ///< length FIRST SECOND
int TimeCommand(const CommandLine& line);     ///< time [DATE [TIME]]
int CountCommand(const CommandLine& line);    ///< count TEXT [--at DATE [TIME]]

/// What the command line asked a cast to read its moment and its chart by.
struct CastSettings {
    CalendarConventions conventions;
    ReadingOptions reading;
};

/// The settings of the conventions and reading options; throws UsageError for a bad value.
/// Read before any other work, so that a bad option is named first.
CastSettings SettingsOf(const CommandLine& line);

/// A chart with what is printed beside it: its moment (shown, or only read for the reading
/// and the warnings), the warnings of that moment, and what it was cast from as a kept case
/// holds it (PrintCast adds the moment).
struct Cast {
    CastResult chart;
    Moment moment;
    bool showMoment = true;
    std::vector<CastWarning> warnings;
    CaseInputs inputs;
};

/// Prints `cast` with its reading under `settings`, recording it first with --save (see
/// EmitCast), and returns the exit status. JSON: ChartJson, then "warnings" and "reading",
/// then the members of `own` in their order. Text: the moment's line when it is shown,
/// `ownText`, the chart, a blank line and the reading's lines.
int PrintCast(const CommandLine& line, std::string_view method, const Cast& cast,
              const CastSettings& settings, const Json& own = Json::object(),
              const std::string& ownText = {});

}  // namespace meihua::cli

#pragma once

#include "calendar/conventions.h"
#include "cli/command_line.h"
#include "reading/reading.h"
#include "cast/cast_flow.h"
#include "reading/timing.h"

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace meihua::cli {

/// Declares that `option` takes one of `choices`: its type name lists them ("a|b", which the
/// help pages and the completion read) and the parser refuses any other value, the empty text
/// included. Returns `option`.
CLI::Option* OneOf(CLI::Option* option, const std::vector<std::string>& choices);

/// Adds the conventions of reading a moment to a command: --late-zi same-day|next-day,
/// --longitude DEG and --utc-offset ±HH:MM. The texts land in `line` as typed.
void AddConventionOptions(CLI::App& command, CommandLine& line);

/// Adds the options of the reading to a cast command: --month-basis solar-term|lunar,
/// --qian-kun-mutual, and for 应期 --state walking|standing|sitting|lying and
/// --unit day|month|year.
void AddReadingOptions(CLI::App& command, CommandLine& line);

/// Adds 起卦加数 to a time or lunar cast: --add N and --add-strokes TEXT, as typed in `line`.
void AddAddedOptions(CLI::App& command, CommandLine& line);

/// The added options and lunar's --years FIRST..LAST.
void AddLunarOptions(CLI::App& command, CommandLine& line);

/// Adds the case link's options to a casting command: --link, --link-question and
/// --link-base URL.
void AddLinkOptions(CLI::App& command, CommandLine& line);

/// The conventions the command line asked for; each option not given keeps the default.
/// Throws UsageError naming the option for a longitude that is no decimal number of degrees within -180..180,
/// or a UTC offset that is not [±]HH:MM within -18:00..+18:00.
CalendarConventions ConventionsOf(const CommandLine& line);

/// The reading options the command line asked for (the parser has checked the month basis).
ReadingOptions ReadingOptionsOf(const CommandLine& line);

/// The asker's state and the unit of 应期 the command line asked for (standing and day when
/// not given; the parser has checked the texts).
TimingOptions TimingOptionsOf(const CommandLine& line);

/// The matter of --category (nothing when none or an empty one is given) and the trigrams of
/// the --omen signs, into `request`; the options were checked when the line was read.
void SetMatterOf(const CommandLine& line, CastRequest& request);

}  // namespace meihua::cli

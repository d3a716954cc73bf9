#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/json_output.h"
#include "cast/cast_flow.h"

namespace CLI {
class App;
}  // namespace CLI

namespace meihua::cli {

/// Declares the options every command shares for the journal: --save, --reason TEXT and
/// --journal PATH.
void AddJournalOptions(CLI::App& app, CommandLine& line);

/// Declares the actions under `journal` (list, show, export, import, note, delete, backup,
/// check) with their
/// options; the action given lands in line.action.
void AddJournalActions(CLI::App& journal, CommandLine& line);

/// Throws UsageError for --save or --reason given to a command that prints no chart, and for
/// --reason without --save.
void CheckSaveOptions(const CommandLine& line, bool casts);

/// Prints a cast, recording it first when --save was given. `chart` is its JSON (ChartJson
/// and the members that follow, "warnings" among them), `text` its readable form, and the
/// case kept is the one the journal keeps of `outcome`. A recorded cast's JSON gains
/// "saved": the case's id, and its text a last line "已记录 ID". Returns 0; or, when the
/// journal cannot record it, prints the chart all the same, says why on one line of stderr
/// and returns 1.
int EmitCast(const CommandLine& line, Json chart, const std::string& text,
             const CastOutcome& outcome);

/// journal list|show|export|import|note|delete|backup|check: returns the exit status, 1 when
/// the journal or a file cannot be used, no case has the id given or check finds damage,
/// with one line on stderr (check says it on stdout). A usage error throws UsageError.
int JournalCommand(const CommandLine& line);

}  // namespace meihua::cli

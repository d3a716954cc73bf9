// meihua-cast: casts a chart from the command line, on the same core as the window.
//
// The commands and options are declared here, in one place; each command's action lives in
// the file of its group.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calendar_command.h"
#include "cli/cast_commands.h"
#include "cli/cast_options.h"
#include "cli/characters_command.h"
#include "cli/command_line.h"
#include "cli/journal_commands.h"
#include "cli/moment_args.h"
#include "cli/output_check.h"
#include "cli/selfcheck_command.h"

namespace meihua::cli {
namespace {

constexpr std::string_view kUsageLine =
    "meihua-cast [--json] numbers UPPER LOWER MOVING | length FIRST SECOND | time [DATE [TIME]] "
    "| count TEXT [--at DATE [TIME]] | characters TEXT [--at DATE [TIME]] [OPTIONS] "
    "| calendar [DATE [TIME] | -] | journal list|show|export|import|note|delete|backup|check "
    "| selfcheck";

constexpr std::string_view kHelpCommands =
    R"(Usage: meihua-cast [OPTIONS] COMMAND [ARGUMENTS]

Casts a Plum Blossom Numerology (梅花易数) chart and prints its five hexagrams:
本卦, 互卦, 变卦, 错卦 and 综卦, with the moving line marked.

Commands:
  numbers UPPER LOWER MOVING   three whole numbers you already have: upper and lower
                               are taken by 8, the moving line by 6 (a remainder of 0
                               gives 8, or the top line 6)
  length FIRST SECOND          two lengths: upper = first mod 8, lower = second mod 8,
                               moving line = (first + second) mod 6
  time [DATE [TIME]]           the moment: S = year branch + lunar month + lunar day;
                               upper = S mod 8, lower = (S + hour branch) mod 8,
                               moving line = (S + hour branch) mod 6
  count TEXT [--at DATE [TIME]]
                               a count of objects or sounds n, at the hour of the
                               moment: upper = n mod 8, lower = hour branch mod 8,
                               moving line = (n + hour branch) mod 6
  characters TEXT [--at DATE [TIME]]
                               the Han characters of TEXT: one character splits into
                               left and right, 2 or 3 count strokes, 4 to 10 tones
                               (平 1 上 2 去 3 入 4), 11 to 100 the characters
                               themselves; the front half gives the upper trigram
      --strokes-as-written     count strokes as written, not of the traditional form
      --four-by-strokes        four characters count strokes, not tones
      --add-hour               the hour branch joins the moving-line sum
      --count CHAR=N           what CHAR counts: strokes, or its tone class 1..4 for
                               4 to 10 characters (repeatable)
      --count CHAR=FORM        the traditional form of CHAR whose strokes count
      --split LEFT,RIGHT       the strokes of the two parts of one character
  calendar [DATE [TIME]]       the calendar facts of a moment: lunar date, year and
                               hour branches, four pillars, 旬空, the solar term and
                               the next one
  calendar -                   the same for each "YYYY-MM-DD HH:MM:SS" line on stdin
  journal list [--search TEXT] [--limit N]
                               the kept cases, newest first
  journal show ID              one case with its notes
  journal export [--format jsonl|csv] [FILE]
                               every case, to FILE or stdout
  journal import FILE          the cases of a JSON Lines export; kept ids are skipped
  journal note ID [--signs TEXT] [--outcome TEXT] [--outcome-at WHEN] [--text TEXT]
                               sets the signs observed, what came to pass, free notes
  journal delete ID            deletes a case
  journal backup FILE          a consistent copy of the journal, also while the
                               window writes; restore it by copying it back
  journal check                checks the journal for damage (exit status 1)
  selfcheck                    re-casts the classical cases from the book's numbers
                               and marks each fact ✓ or ✗ (exit status 1 on any ✗)

Every cast prints, under the chart, the reading (月令, 体用 with the book's phrase,
旺衰, 体党 and 用党) and the warnings of a moment on a boundary (提示); --json adds
"warnings" and "reading" after "hexagrams" (characters then adds what each character
counted). numbers and length read the moment of --at DATE [TIME] (now without it) for
the reading and the warnings only.

)";

constexpr std::string_view kHelpDetails =
    R"( and TIME is HH:MM or HH:MM:SS, China
Standard Time wall clock; both default to now by the local clock. The year branch turns
at the exact moment of the Start of Spring (立春); the branches count 子 1 .. 亥 12 and the
double hour 子 runs from 23:00 to 00:59.

Numbers are read as the window reads them: full-width digits count, a leading sign is
allowed, and whatever follows the digits ("12个", "3.9") is ignored; a text without
digits counts as 0. Negative numbers take the non-negative remainder (-3 casts like 5).

Options (before or after the command and its arguments):
  --json       one JSON object per chart on one line
  --at DATE [TIME]
               the moment of a cast (time also takes it as its arguments)
  --late-zi same-day|next-day
               23:00-23:59 keeps the lunar day and day pillar of its date (same-day,
               the default) or counts as the next day
  --longitude DEG
               read the moment as true solar time (真太阳时) at DEG degrees east
               (west negative); the output shows both times
  --utc-offset ±HH:MM
               the wall clock's offset from UTC for --longitude (default: the
               system's zone on that date)
  --month-basis solar-term|lunar
               月令 from the month of the solar terms (the default) or the lunar month
  --qian-kun-mutual
               乾坤无互: for 乾为天 and 坤为地 judge the mutual hexagram of the changed one
  --save       record the cast in the journal (casting commands only)
  --reason TEXT
               the question asked, kept with the case (with --save)
  --journal PATH
               the journal file; default $MEIHUA_JOURNAL, else
               $XDG_DATA_HOME/meihua/journal.sqlite3 (~/.local/share/...)
  --help       this text
  --version    the program's version
  --           ends the options: every word after it is an argument ("length -- --5 3")

Exit status: 0 on success; 1 when "calendar -" met a bad line (it answers the others),
when selfcheck found a fact that disagrees with the book, when --save could not record the
cast (the chart is printed all the same) or when a journal command failed; 2 for a usage
error, a bad option value, a date or time that is malformed, does not exist or is out of
range, or a text that characters cannot cast.
)";

std::string HelpText() {
    return std::string(kHelpCommands) + "DATE is YYYY-MM-DD within " +
           DateText(kFirstCalendarDate) + ".." + DateText(kLastCalendarDate) +
           std::string(kHelpDetails);
}

// The option groups a command takes.
enum Takes : unsigned {
    kAt = 1,           ///< --at DATE [TIME]
    kConventions = 2,  ///< --late-zi, --longitude, --utc-offset
    kReading = 4,      ///< --month-basis, --qian-kun-mutual
    kCast = kAt | kConventions | kReading,
};

// A command: its name, its one-line description, its action and its options.
struct Command {
    const char* name;
    const char* description;
    std::function<int(const CommandLine&)> run;
    unsigned takes = 0;                                  ///< Takes flags
    bool casts = false;                                  ///< prints a chart, which --save records
    void (*declare)(CLI::App&, CommandLine&) = nullptr;  ///< adds the command's own options
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"numbers", "cast from three whole numbers", NumbersCommand, kCast, true},
        {"length", "cast from two lengths", LengthCommand, kCast, true},
        {"time", "cast from the moment", TimeCommand, kCast, true},
        {"count", "cast from a count at the hour of a moment", CountCommand, kCast, true},
        {"characters", "cast from Han characters", CharactersCommand, kCast, true,
         AddCharactersOptions},
        {"calendar", "the calendar facts of a moment, or of each line of stdin", CalendarCommand,
         kConventions},
        {"journal", "the kept cases", JournalCommand, 0, false, AddJournalActions},
        {"selfcheck", "compare the classical cases with the book", SelfcheckCommand},
    };
    return commands;
}

// The words after the first "--", which are all arguments. CLI11 would take a "--" that
// follows an option with an optional value (--at DATE -- --5) as that option's end and read
// "--5" as an option, so the split is made before it sees the words.
std::vector<std::string> SplitAtDoubleDash(std::vector<std::string>& words) {
    const auto dash = std::find(words.begin(), words.end(), "--");
    if (dash == words.end()) {
        return {};
    }
    std::vector<std::string> after(dash + 1, words.end());
    words.erase(dash, words.end());
    return after;
}

std::string FirstWordOf(const std::vector<std::string>& words) {
    return words.empty() ? std::string() : words.front();
}

int Run(int argc, char** argv) {
    CommandLine line;
    CLI::App app("meihua-cast", "meihua-cast");
    app.set_help_flag("-h,--help", "this text");
    app.set_version_flag("--version", "meihua-cast " MEIHUA_VERSION, "the program's version");
    app.add_flag("--json", line.json, "one JSON object per chart on one line");
    AddJournalOptions(app, line);
    // The global options may follow the command; at most one command is given, so a later
    // word that names a command is an argument.
    app.fallthrough();
    app.require_subcommand(0, 1);
    app.allow_extras();

    for (const Command& command : Commands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.description);
        sub->add_option("ARGUMENTS", line.operands);
        if (command.takes & kAt) {
            AddAtOption(*sub, line.at);
        }
        if (command.takes & kConventions) {
            AddConventionOptions(*sub, line);
        }
        if (command.takes & kReading) {
            AddReadingOptions(*sub, line);
        }
        if (command.declare != nullptr) {
            command.declare(*sub, line);
        }
    }

    // CLI11 reads its words from the last; this keeps the order they were typed in.
    std::vector<std::string> words(argv + 1, argv + argc);
    std::vector<std::string> afterDashes = SplitAtDoubleDash(words);
    std::reverse(words.begin(), words.end());
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        std::cout << HelpText();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        throw UsageError{e.what()};
    }

    const std::vector<std::string> extras = app.remaining(true);
    const std::vector<CLI::App*> given = app.get_subcommands();
    if (given.empty()) {
        const std::string word = FirstWordOf(extras);
        if (word.empty()) {
            throw UsageError{"no command given"};
        }
        throw UsageError{(word.starts_with("-") ? "unknown option \"" : "unknown command \"") +
                         word + "\""};
    }
    if (!extras.empty()) {
        throw UsageError{"unknown option \"" + extras.front() + "\""};
    }
    line.command = given.front()->get_name();
    line.operands.insert(line.operands.end(), afterDashes.begin(), afterDashes.end());
    for (const Command& command : Commands()) {
        if (line.command == command.name) {
            CheckSaveOptions(line, command.casts);
            return command.run(line);
        }
    }
    throw UsageError{"unknown command \"" + line.command + "\""};
}

}  // namespace

void RequireOperands(const CommandLine& line, std::size_t count) {
    if (line.operands.size() < count) {
        throw UsageError{line.command + " needs " + std::to_string(count) + " arguments, got " +
                         std::to_string(line.operands.size())};
    }
    RequireAtMostOperands(line, count);
}

void RequireAtMostOperands(const CommandLine& line, std::size_t most) {
    if (line.operands.size() > most) {
        throw UsageError{"too many arguments for " + line.command + ": \"" + line.operands[most] +
                         "\""};
    }
}

}  // namespace meihua::cli

int main(int argc, char** argv) {
    int status = 0;
    try {
        status = meihua::cli::Run(argc, argv);
    } catch (const meihua::cli::UsageError& e) {
        std::cerr << "meihua-cast: " << e.problem << "; usage: " << meihua::cli::kUsageLine << "\n";
        status = 2;
    } catch (const meihua::cli::MomentError& e) {
        std::cerr << "meihua-cast: " << e.what << "\n";
        status = 2;
    }
    return meihua::cli::FinishOutput(status);
}

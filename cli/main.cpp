// meihua-cast: casts a chart from the command line, on the same core as the window.
//
// The commands and options are declared here, in one place; each command's action lives in
// the file of its group.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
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
#include "cli/completion.h"
#include "cli/journal_commands.h"
#include "cli/moment_args.h"
#include "cli/output_check.h"
#include "cli/selfcheck_command.h"
#include "cli/texts_command.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"

namespace meihua::cli {
namespace {

constexpr std::string_view kHelpCommands =
    // xgettext:no-c-format
    N_(R"(Usage: meihua-cast [OPTIONS] COMMAND [ARGUMENTS]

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
      --add N                  起卦加数: N joins S (time and lunar)
      --add-strokes TEXT       the strokes of TEXT's characters join S (a surname)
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
  houtian IMAGE DIRECTION [--at DATE [TIME]]
                               后天: the image met gives the upper trigram (a trigram
                               or 老人, 少女, 牛 ...), where it came from the lower
                               (东南 or SE ...); moving line = (upper + lower + hour
                               branch) mod 6
  lunar YEAR MONTH DAY HOUR    the time rule on a lunar date as old cases write it:
                               YEAR a lunar year or a year branch (辰), MONTH 1..12
                               or 闰N, DAY 1..30, HOUR a branch (申) or HH:MM
  lunar TEXT                   the same from one text: 辰年十二月十七日申时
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
               [--judgement TEXT] [--category MATTER] [--verdict VERDICT]
               [--window FROM..TO] [--in-window yes|no|unknown]
               [--omen CATEGORY:TRIGRAM:NOTE]... [--omen-clear]
                               sets the signs observed, what came to pass, free notes,
                               the judgement (frozen once a verdict is set), the
                               matter, the verdict, the 应期 window and the signs
  journal stats [--by GROUPING]
                               the judged cases by method, relation, state, category,
                               warning or hexagram, with the rate of 应 and its
                               95% interval
  journal delete ID            deletes a case
  journal backup FILE          a consistent copy of the journal, also while the
                               window writes; restore it by copying it back
  journal check                checks the journal for damage (exit status 1)
  texts import FILE            reads the texts of the 周易 you bring (plain UTF-8, a
                               heading per hexagram, its judgement, lines labelled
                               初九 … 上六, 用九/用六) and keeps them for the report
  texts show NAME              what is kept for one hexagram (革, 泽火革 …)
  texts remove                 forgets the kept texts
  selfcheck                    re-casts the classical cases from the book's numbers
                               and marks each fact ✓ or ✗ (exit status 1 on any ✗)
  help [COMMAND [ACTION]]      this text, or the page of one command or journal action
                               (also "meihua-cast COMMAND --help")

Every cast prints, under the chart, the reading (月令, 体用 with the book's phrase,
the course 近·中·终, 用互 against 用, 旺衰, 体党 and 用党 with their members, 类象),
the kept texts (经文), 应期 candidates and the warnings of a moment on a boundary
(提示); --json adds "warnings" and "reading" after "hexagrams" (characters then adds
what each character counted), then "timing" and, with texts kept, "texts". numbers
and length read the moment of --at DATE [TIME] (now without it) for the reading and
the warnings only.

)");

constexpr std::string_view kMomentText =
    N_(R"(DATE is YYYY-MM-DD within {1}..{2} and TIME is HH:MM or HH:MM:SS, China
Standard Time wall clock; both default to now by the local clock. The year branch turns
at the exact moment of the Start of Spring (立春); the branches count 子 1 .. 亥 12 and the
double hour 子 runs from 23:00 to 00:59.

)");

constexpr std::string_view kNumbersText =
    N_(R"(Numbers are read as the window reads them: full-width digits count, a leading sign is
allowed, and whatever follows the digits ("12个", "3.9") is ignored; a text without
digits counts as 0. Negative numbers take the non-negative remainder (-3 casts like 5).

)");

constexpr std::string_view kOptionsHeading =
    N_("Options (before or after the command and its arguments):\n");

constexpr std::string_view kExitText =
    N_(R"(
Exit status: 0 on success; 1 when "calendar -" met a bad line (it answers the others),
when selfcheck found a fact that disagrees with the book, when --save could not record the
cast (the chart is printed all the same) or when a journal command failed; 2 for a usage
error, a bad option value, a date or time that is malformed, does not exist or is out of
range, or a text that characters cannot cast.
)");

// The option groups a command takes.
enum Takes : unsigned {
    kAt = 1,           ///< --at DATE [TIME]
    kConventions = 2,  ///< --late-zi, --longitude, --utc-offset
    kReading = 4,      ///< --month-basis, --qian-kun-mutual
    kCast = kAt | kConventions | kReading,
    // Shown on the help pages only: the app declares these for every command.
    kSave = 8,          ///< --save, --reason
    kJournalFile = 16,  ///< --journal
    kVersion = 32,      ///< --version, on the full page
    kEvery = 64,        ///< --json, --help, --
};

// The shared options, as every help page that lists them words them.
struct OptionHelp {
    unsigned group;
    std::string_view text;
};

constexpr OptionHelp kOptionHelp[] = {
    {kEvery, N_("  --json       one JSON object per chart on one line\n")},
    {kAt, N_(R"(  --at DATE [TIME]
               the moment of a cast (time also takes it as its arguments)
)")},
    {kConventions, N_(R"(  --late-zi same-day|next-day
               23:00-23:59 keeps the lunar day and day pillar of its date (same-day,
               the default) or counts as the next day
  --longitude DEG
               read the moment as true solar time (真太阳时) at DEG degrees east
               (west negative); the output shows both times
  --utc-offset ±HH:MM
               the wall clock's offset from UTC for --longitude (default: the
               system's zone on that date)
)")},
    {kConventions, N_(R"(  --terms as-issued|modern
               节气 before 1900: the terms as the calendar then in force issued them
               (当时历法, the default: mean terms by the day before 1645) or the true
               terms of modern astronomy (现代定气)
)")},
    {kReading, N_(R"(  --month-basis solar-term|lunar
               月令 from the month of the solar terms (the default) or the lunar month
  --qian-kun-mutual
               乾坤无互: for 乾为天 and 坤为地 judge the mutual hexagram of the changed one
  --state walking|standing|sitting|lying
               the asker's state for 应期: the count of the cast is halved (walking),
               kept (standing, the default), doubled (sitting) or tripled (lying)
  --unit day|month|year
               the unit the scaled count is read in (day by default)
)")},
    {kSave, N_(R"(  --save       record the cast in the journal (casting commands only)
  --reason TEXT
               the question asked, kept with the case (with --save)
  --judgement TEXT
               断语: the judgement written before the outcome (with --save)
  --category MATTER
               事类: 天时 人事 家宅 屋舍 婚姻 生产 饮食 求谋 求名 求财 交易 出行 行人
               谒见 失物 疾病 官讼 坟墓 (with --save)
  --omen CATEGORY:TRIGRAM:NOTE
               外应: a sign of the ten categories (天时 地理 人事 时令 方卦 动物 静物
               言语 声音 五色 写字) standing for a trigram, judged against 体;
               repeatable (with --save)
)")},
    {kJournalFile, N_(R"(  --journal PATH
               the journal file; default $MEIHUA_JOURNAL, else
               $XDG_DATA_HOME/meihua/journal.sqlite3 (~/.local/share/...)
)")},
    {kEvery, N_("  --help       this text\n")},
    {kVersion, N_("  --version    the program's version\n")},
    {kEvery,
     N_("  --           ends the options: every word after it is an argument (\"length -- --5 "
        "3\")\n")},
};

// A text of the tables above in the language spoken.
std::string Translated(std::string_view text) { return Tr(std::string(text)); }

std::string OptionsText(unsigned groups) {
    std::string text;
    for (const OptionHelp& option : kOptionHelp) {
        if ((option.group & groups) != 0) {
            text += Translated(option.text);
        }
    }
    return text;
}

std::string MomentText() {
    return Fill(Translated(kMomentText), DateText(kFirstCalendarDate), DateText(kLastCalendarDate));
}

std::string HelpText() {
    return Translated(kHelpCommands) + MomentText() + Translated(kNumbersText) + Translated(kOptionsHeading) +
           OptionsText(~0u) + Translated(kExitText);
}

// A command: its name, its one-line description, its action and its options.
struct Command {
    const char* name;
    const char* description;
    std::function<int(const CommandLine&)> run;
    unsigned takes = 0;                                  ///< Takes flags
    bool casts = false;                                  ///< prints a chart, which --save records
    void (*declare)(CLI::App&, CommandLine&) = nullptr;  ///< adds the command's own options
};

// help [COMMAND [ACTION]]: the full page, or the page of one command.
int HelpCommand(const CommandLine& line);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"numbers", N_("cast from three whole numbers"), NumbersCommand, kCast, true},
        {"length", N_("cast from two lengths"), LengthCommand, kCast, true},
        {"time", N_("cast from the moment"), TimeCommand, kCast, true, AddAddedOptions},
        {"count", N_("cast from a count at the hour of a moment"), CountCommand, kCast, true},
        {"characters", N_("cast from Han characters"), CharactersCommand, kCast, true,
         AddCharactersOptions},
        {"houtian", N_("cast from an image and the direction it came from (后天)"), HoutianCommand,
         kCast, true},
        {"lunar", N_("cast from a lunar date, or a year branch and a lunar date"), LunarCommand,
         kConventions | kReading, true, AddLunarOptions},
        {"calendar", N_("the calendar facts of a moment, or of each line of stdin"), CalendarCommand,
         kConventions},
        {"journal", N_("the kept cases"), JournalCommand, kJournalFile, false, AddJournalActions},
        {"texts", N_("the texts of the 周易 you bring"), TextsCommand},
        {"selfcheck", N_("compare the classical cases with the book"), SelfcheckCommand},
        {"help", N_("the full help, or the page of one command"), HelpCommand},
    };
    return commands;
}

// The page of one command or journal action: "Usage: meihua-cast NAME SYNOPSIS", then `text`
// (what it does and its arguments), the paragraphs on moments and numbers where they apply,
// and its options: `own` first, then those it shares with others, by its Takes flags.
struct HelpPage {
    std::string_view name;
    std::string_view synopsis;
    std::string_view text;
    std::string_view example = {};  ///< the words after "meihua-cast", and what they give
    std::string_view own = {};
    bool readsNumbers = false;  ///< adds the paragraph on how numbers are read
};

constexpr std::string_view kAddedOptionsHelp =
    N_(R"(  --add N      起卦加数: the whole number N joins the base sum S
  --add-strokes TEXT
               the strokes of TEXT's Han characters (a surname, say), counted as
               characters counts them, join S as well
)");

constexpr std::string_view kLunarOptionsHelp =
    N_(R"(  --add N      起卦加数: the whole number N joins the base sum S
  --add-strokes TEXT
               the strokes of TEXT's Han characters (a surname, say), counted as
               characters counts them, join S as well
  --years FIRST..LAST
               with a year branch: list the lunar years FIRST..LAST (-103 or 104BCE
               .. 2100) of that branch that have the date, each with its day (Julian
               before 1582-10-15); cast one by giving its year
)");

const std::vector<HelpPage>& HelpPages() {
    static const std::vector<HelpPage> pages{
        {.name = "numbers",
         .synopsis = "UPPER LOWER MOVING",
         .text = N_(R"(Casts from three whole numbers you already have: upper and lower are taken by 8,
the moving line by 6 (a remainder of 0 gives 8, or the top line 6). The moment of --at
(now without it) serves the reading and the warnings only; the output shows it when
given.

Arguments:
  UPPER LOWER MOVING   three numbers, in this order
)"),
         .example = N_("numbers 6 4 5   (水雷屯, line 5 moving)"),
         .readsNumbers = true},
        {.name = "length",
         .synopsis = "FIRST SECOND",
         .text = N_(R"(Casts from two lengths: upper = first mod 8, lower = second mod 8, moving line =
(first + second) mod 6; the unit plays no part. The moment of --at (now without it)
serves the reading and the warnings only; the output shows it when given.

Arguments:
  FIRST SECOND the two lengths, in this order
)"),
         .example = N_("length 3 5   (火风鼎, line 2 moving)"),
         .readsNumbers = true},
        {.name = "time",
         .synopsis = "[DATE [TIME]]",
         .text =
             N_(R"(Casts from the moment: S = year branch + lunar month + lunar day; upper = S mod 8,
lower = (S + hour branch) mod 8, moving line = (S + hour branch) mod 6. The readable
output puts the lunar date above the chart.

Arguments:
  DATE [TIME]  the moment, now without them; --at DATE [TIME] may give it instead
)"),
         .example = N_("time 1989-01-24 15:30   (戊辰年 腊月十七 申时: 泽火革, line 1 moving)"),
         .own = kAddedOptionsHelp},
        {.name = "count",
         .synopsis = "TEXT [--at DATE [TIME]]",
         .text = N_(R"(Casts from a count of objects or sounds n, at the hour of the moment (--at, or
now): upper = n mod 8, lower = hour branch mod 8, moving line = (n + hour branch) mod 6.

Arguments:
  TEXT         the count n; after --at DATE, a word that is no time is the count
               ("count --at 2026-12-10 7")
)"),
         .example = "count 10 --at 2026-12-10 05:00",
         .readsNumbers = true},
        {.name = "characters",
         .synopsis = "TEXT [--at DATE [TIME]]",
         .text = N_(R"(Casts from the Han characters of TEXT; other characters are left out and named.
One character splits into left and right, 2 or 3 count strokes, 4 to 10 tones
(平 1 上 2 去 3 入 4), 11 to 100 the characters themselves; the front half gives the
upper trigram. The output lists what each character counted and how the sums give
the numbers.

Arguments:
  TEXT         the text; several words are one text, and after --at DATE a word that
               is no time is the text ("characters --at 2026-12-11 今日")
)"),
         .example = "characters 今日动静如何 --at 2026-12-11 15:30",
         .own = N_(R"(  --strokes-as-written
               count strokes as written, not of the traditional form
  --four-by-strokes
               four characters count strokes, not tones
  --add-hour   the hour branch joins the moving-line sum
  --count CHAR=N
               what CHAR counts: strokes, or its tone class 1..4 for 4 to 10
               characters (repeatable)
  --count CHAR=FORM
               the traditional form of CHAR whose strokes count
  --split LEFT,RIGHT
               the strokes of the two parts of one character
)")},
        {.name = "houtian",
         .synopsis = "IMAGE DIRECTION [--at DATE [TIME]]",
         .text = N_(R"(Casts after the 后天 way (端法), from what is met: the image gives the upper
trigram, the direction it came from or stands in, seen from you, the lower one, both by
their Former Heaven numbers (乾 1 兑 2 离 3 震 4 巽 5 坎 6 艮 7 坤 8); moving line =
(upper + lower + hour branch) mod 6, the hour being that of the moment (--at, or now).
The output says how the numbers came; the JSON adds "image" and "direction", the
trigram each stood for.

Arguments:
  IMAGE        a trigram (乾 兑 离 震 巽 坎 艮 坤) or an image of one:
                 乾 老人 老翁 父 马     兑 少女 羊       离 中女 雉
                 震 长男 龙             巽 长女 鸡       坎 中男 猪 豕
                 艮 少男 少年 狗 犬     坤 老妇 母 牛
  DIRECTION    南 北 东 西 东南 西南 东北 西北 (or S N E W SE SW NE NW), or the
               trigram standing there: 离 S, 坎 N, 震 E, 兑 W, 巽 SE, 坤 SW, 艮 NE, 乾 NW
)"),
         .example =
             N_("houtian 老人 东南 --at 2026-12-12 06:30   (老人有忧色: 天风姤, line 4 moving)")},
        {.name = "lunar",
         .synopsis = "YEAR MONTH DAY HOUR | TEXT",
         .text =
             N_(R"(Casts by the time rule from a lunar date as old cases write it: S = year branch +
lunar month + lunar day; upper = S mod 8, lower = (S + hour branch) mod 8, moving line =
(S + hour branch) mod 6. With a lunar year the day is found in the calendar and the cast
is the time cast of that moment, pillars, reading and warnings alike; a double hour is
taken at its middle (申 at 16:00). With a year branch alone there is no moment: 月令 comes
from the lunar month, and there are no pillars and no warnings. A date that does not
exist is refused, naming the month's length or the year's leap month.

Arguments:
  YEAR         a lunar year (2024, named by the Gregorian year it starts in) or a year
               branch (辰, 辰年; 甲辰 also, the stem playing no part)
  MONTH        1..12 (正月 .. 冬月 腊月 also), 闰N for a leap month (counted as the
               month it repeats)
  DAY          1..30 (初一 .. 三十 also)
  HOUR         a branch (申, 申时) or a clock time HH:MM
  TEXT         the date in one text, 年 and 月 written: 辰年十二月十七日申时,
               2024年腊月十七 16:00
)"),
         .example = N_("lunar 辰年十二月十七日申时   (观梅占: 泽火革, line 1 moving)"),
         .own = kLunarOptionsHelp},
        {.name = "calendar",
         .synopsis = "[DATE [TIME] | -]",
         .text = N_(R"(Prints the calendar facts of a moment: lunar date, year and hour branches, four
pillars, 旬空, the solar term and the next one, and with --longitude the solar time
used.

Arguments:
  DATE [TIME]  the moment, now without them
  -            read one "YYYY-MM-DD HH:MM:SS" per line of stdin and answer each on one
               line, in order; a bad line is answered with its fault, the others still
               are, and the exit status is 1
)"),
         .example = "calendar 2026-12-11 15:30"},
        {.name = "journal",
         .synopsis = "ACTION [ARGUMENTS]",
         .text = N_(R"(The cases kept with --save, in one SQLite file shared with the window.

Actions (each has its page: meihua-cast journal ACTION --help):
  list [--search TEXT] [--limit N]
                               the kept cases, newest first
  show ID                      one case with its notes
  export [--format jsonl|csv] [FILE]
                               every case, to FILE or stdout
  import FILE                  the cases of a JSON Lines export; kept ids are skipped
  note ID [--signs TEXT] [--outcome TEXT] [--outcome-at WHEN] [--text TEXT] ...
                               sets the notes, the judgement, the matter, the verdict,
                               the 应期 window and the signs
  stats [--by GROUPING]        the judged cases counted by a grouping, with rates
  delete ID                    deletes a case
)")},
        {.name = "journal list",
         .synopsis = "[--search TEXT] [--limit N]",
         .text = N_(R"(Lists the kept cases, newest first: id, clock time of the cast, main and changed
hexagram, and the question. With --json, one object per case and line, as journal
export writes them.
)"),
         .example = "journal list --search 出行 --limit 10",
         .own = N_(R"(  --search TEXT
               only the cases whose question, signs, outcome or notes hold TEXT
  --limit N    at most N cases
)")},
        {.name = "journal show", .synopsis = "ID", .text = N_(R"(Prints one case with its notes.

Arguments:
  ID           the case's id, as journal list shows it
)")},
        {.name = "journal export",
         .synopsis = "[--format jsonl|csv] [FILE]",
         .text = N_(R"(Writes every case to FILE, through a temporary file beside it, or to stdout.
JSON Lines is one object per case and line; CSV is UTF-8 with a byte-order mark.

Arguments:
  FILE         the file to write; stdout without it
)"),
         .example = "journal export cases.jsonl",
         .own = N_(R"(  --format jsonl|csv
               JSON Lines (the default) or CSV
)")},
        {.name = "journal import",
         .synopsis = "FILE",
         .text = N_(R"(Adds the cases of a JSON Lines file as journal export writes it; a case whose id
is already kept is skipped. A line that cannot be read stops the import: nothing is
imported and the exit status is 1.

Arguments:
  FILE         the file to read; - reads stdin
)")},
        {.name = "journal note",
         .synopsis = "ID [--signs TEXT] [--outcome TEXT] [--outcome-at WHEN] [--text TEXT] "
                     "[--judgement TEXT] [--category MATTER] [--verdict VERDICT] "
                     "[--window FROM..TO] [--in-window yes|no|unknown] "
                     "[--omen CATEGORY:TRIGRAM:NOTE]... [--omen-clear]",
         .text =
             N_(R"(Sets the notes of a case and prints it. Each option replaces the earlier text; at
least one is needed. The judgement (断语) is frozen once a verdict other than 未验 is
set: a later --judgement is kept as a new version beside it, never over it.

Arguments:
  ID           the case's id, as journal list shows it
)"),
         .example = "journal note ID --verdict 应 --outcome-at 2026-12-24",
         .own = N_(R"(  --signs TEXT the signs observed around the cast (外应), as free text
  --outcome TEXT
               what came to pass (应验)
  --outcome-at WHEN
               when it came to pass; a date YYYY-MM-DD also settles whether it fell
               in the 应期 window
  --text TEXT  free notes
  --judgement TEXT
               断语: the judgement
  --category MATTER
               事类: 天时 人事 家宅 屋舍 婚姻 生产 饮食 求谋 求名 求财 交易 出行 行人
               谒见 失物 疾病 官讼 坟墓; an empty text clears it
  --verdict 应|部分应|不应|未验|作废
               the verdict; only 应, 部分应 and 不应 count in journal stats
  --window FROM..TO
               应期: the window chosen, two dates YYYY-MM-DD
  --in-window yes|no|unknown
               whether the outcome fell in the window, when its date does not say
  --omen CATEGORY:TRIGRAM:NOTE
               adds a sign (外应) of the ten categories standing for a trigram;
               repeatable
  --omen-clear forgets the signs kept (before the --omen given with it)
)")},
        {.name = "journal stats",
         .synopsis = "[--by method|relation|state|category|warning|hexagram]",
         .text = N_(R"(Counts the judged cases (verdict 应, 部分应 or 不应) by a grouping: n, each verdict,
and the rate of 应 with its 95% Wilson interval. Below 5 cases a group shows no rate;
cases 未验 and 作废 are counted apart. relation is 用 against 体 of 本卦, state 体's
旺衰 in the month, warning splits the casts made on a boundary from the others. With
--json: {"by","groups":[{"key","n","hit","partial","miss","rate","low","high"}],
"excluded":{"open","void"}}.
)"),
         .example = "journal stats --by relation",
         .own = N_(R"(  --by GROUPING
               method, relation (the default), state, category, warning or hexagram
)")},
        {.name = "journal delete", .synopsis = "ID", .text = N_(R"(Deletes a case.

Arguments:
  ID           the case's id, as journal list shows it
)")},
        {.name = "texts",
         .synopsis = "import FILE | show NAME | remove",
         .text = N_(R"(The program ships no text of the 周易; it reads one you have, and the report of
every cast then shows the judgement of 本卦 and 变卦 and the moving line's text.

Actions:
  import FILE  reads a plain UTF-8 text (- reads stdin): a heading naming each hexagram
               (革, 泽火革, 澤火革, 第四十九卦 革 …), its judgement, then its lines
               labelled 初九/六二/…/上六 and 用九/用六, in simplified or traditional
               characters. It says what it recognised ("64 卦，386 爻"), what is missing
               and which lines it could not place, and keeps the texts in
               $XDG_DATA_HOME/meihua/texts.txt (~/.local/share/...), replacing any kept
               before. A file that is not UTF-8 text, is over 8 MiB or names no hexagram
               is refused (exit status 1) and nothing changes.
  show NAME    prints what is kept for one hexagram
  remove       forgets the kept texts
)"),
         .example = "texts show 革"},
        {.name = "selfcheck",
         .synopsis = "",
         .text =
             N_(R"(Re-casts the classical cases (观梅占, 今日动静如何 and the 后天 case 老人有忧色) from
the book's numbers, reads them, and compares every fact with the book; each is marked ✓
or ✗, and the exit status is 1 on any ✗.
)")},
        {.name = "help",
         .synopsis = "[COMMAND [ACTION]]",
         .text = N_(R"(Prints the page of COMMAND, or of a journal ACTION, as "meihua-cast COMMAND
--help" does; without COMMAND, the full help.
)"),
         .example = "help journal note"},
    };
    return pages;
}

const Command* FindCommand(std::string_view name) {
    for (const Command& command : Commands()) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// The page named "numbers" or "journal list", or nullptr.
const HelpPage* FindHelpPage(std::string_view name) {
    for (const HelpPage& page : HelpPages()) {
        if (page.name == name) {
            return &page;
        }
    }
    return nullptr;
}

std::string PageText(const HelpPage& page) {
    const Command& command = *FindCommand(page.name.substr(0, page.name.find(' ')));
    unsigned groups = command.takes | kEvery;
    if (command.casts) {
        groups |= kSave | kJournalFile;
    }
    std::string usage(page.name);
    if (!page.synopsis.empty()) {
        usage += " " + std::string(page.synopsis);
    }
    std::string text = Fill(Tr("Usage: meihua-cast {1} [OPTIONS]"), usage) + "\n\n" +
                       Translated(page.text) + "\n";
    if ((command.takes & (kAt | kConventions)) != 0) {
        text += MomentText();
    }
    if (page.readsNumbers) {
        text += Translated(kNumbersText);
    }
    text += Translated(kOptionsHeading) + (page.own.empty() ? "" : Translated(page.own)) +
            OptionsText(groups);
    if (!page.example.empty()) {
        text += "\n" + Fill(Tr("Example: meihua-cast {1}"), Translated(page.example)) + "\n";
    }
    return text;
}

int HelpCommand(const CommandLine& line) {
    RequireAtMostOperands(line, 2);
    if (line.operands.empty()) {
        std::cout << HelpText();
        return 0;
    }
    std::string name = line.operands[0];
    if (FindCommand(name) == nullptr) {
        throw UsageError{Fill(Tr("help: no command \"{1}\""), name)};
    }
    if (line.operands.size() == 2) {
        name += " " + line.operands[1];
        if (FindHelpPage(name) == nullptr) {
            throw UsageError{Fill(Tr("help: {1} has no action \"{2}\""), line.operands[0],
                                  line.operands[1])};
        }
    }
    std::cout << PageText(*FindHelpPage(name));
    return 0;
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

bool IsOptionWord(const std::string& word) {
    // "-" (stdin) and negative numbers ("-3", "-.5") are arguments.
    return word.size() > 1 && word[0] == '-' &&
           !std::isdigit(static_cast<unsigned char>(word[1])) && word[1] != '.';
}

// "--at=2026-12-11" → "--at".
std::string OptionName(const std::string& word) { return word.substr(0, word.find('=')); }

// The option of that name that the program or any of its commands declares, or nullptr.
const CLI::Option* DeclaredOption(const CLI::App& app, const std::string& name) {
    if (const CLI::Option* option = app.get_option_no_throw(name)) {
        return option;
    }
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (const CLI::Option* option = DeclaredOption(*sub, name)) {
            return option;
        }
    }
    return nullptr;
}

// Moves the options typed before the command, with their values, to the end of `words`, so
// that the command reads them as if they followed it: a command's options are declared on the
// command, where CLI11 looks for them only after its name. The values are counted as CLI11
// counts them: the least an option needs whatever they look like, then up to its most while
// the words are neither options nor a command ("--at DATE TIME numbers" and "--at DATE
// numbers" both end before numbers). Words before a word that is neither stay as they are.
void MoveOptionsAfterTheCommand(const CLI::App& app, std::vector<std::string>& words) {
    const auto isCommand = [](const std::string& word) { return FindCommand(word) != nullptr; };
    std::size_t i = 0;
    while (i < words.size() && !isCommand(words[i]) && IsOptionWord(words[i])) {
        const std::string& word = words[i++];
        const CLI::Option* option = DeclaredOption(app, OptionName(word));
        if (option == nullptr || word.find('=') != std::string::npos) {
            continue;
        }
        const std::size_t least = static_cast<std::size_t>(
            std::min(option->get_type_size_min(), option->get_items_expected_min()));
        std::size_t most = static_cast<std::size_t>(option->get_items_expected_max());
        if (!option->get_allow_extra_args() && most > 2) {
            most = static_cast<std::size_t>(option->get_type_size_max());  // --count: one each
        }
        std::size_t taken = 0;
        for (; taken < least && i < words.size(); ++taken) {
            ++i;
        }
        for (; taken < most && i < words.size() && !IsOptionWord(words[i]) && !isCommand(words[i]);
             ++taken) {
            ++i;
        }
    }
    if (i > 0 && i < words.size() && isCommand(words[i])) {
        std::rotate(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
    }
}

// The command given and its journal action: "numbers", "journal list"; empty when none was.
std::string GivenCommand(const CLI::App& app) {
    std::string name;
    for (const CLI::App* command : app.get_subcommands()) {
        name = command->get_name();
        for (const CLI::App* action : command->get_subcommands()) {
            name += " " + action->get_name();
        }
    }
    return name;
}

// What each option's value is, for the sentence that says it is missing.
std::string ValueOf(const std::string& option) {
    static const std::pair<std::string_view, std::string_view> kValues[] = {
        {"--at", "DATE [TIME]"},
        {"--late-zi", N_("same-day or next-day")},
        {"--longitude", N_("DEG, degrees east")},
        {"--utc-offset", "±HH:MM"},
        {"--month-basis", N_("solar-term or lunar")},
        {"--journal", N_("the journal's PATH")},
        {"--count", N_("CHAR=N or CHAR=FORM")},
        {"--split", "LEFT,RIGHT"},
        {"--limit", N_("a number N")},
        {"--format", N_("jsonl or csv")},
        {"--outcome-at", "WHEN"},
        {"--by", N_("method, relation, state, category, warning or hexagram")},
        {"--verdict", N_("应, 部分应, 不应, 未验 or 作废")},
        {"--window", "FROM..TO"},
        {"--omen", "CATEGORY:TRIGRAM:NOTE"},
        {"--in-window", N_("yes, no or unknown")},
        {"--add", N_("a whole number N")},
        {"--state", N_("walking, standing, sitting or lying")},
        {"--unit", N_("day, month or year")},
    };
    for (const auto& [name, value] : kValues) {
        if (option == name) {
            return Translated(value);
        }
    }
    return Tr("a TEXT");
}

// CLI11's complaint in our words. Its messages name the option first ("--at: 1 required TEXT
// missing", "Could not convert: --json = x"); the kind of error says what is wrong with it.
std::string ProblemOf(const CLI::ParseError& error) {
    const std::string what = error.what();
    const std::size_t start = what.find('-');
    std::string option = start == std::string::npos
                             ? std::string()
                             : what.substr(start, what.find_first_of(": =", start) - start);
    if (!IsOptionWord(option)) {
        return Tr("the command line cannot be read");
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        if (what.find("At Most") != std::string::npos) {
            return Fill(Tr("{1} is given more than once"), option);
        }
        if (what.find("flag override") != std::string::npos) {
            return Fill(Tr("{1} takes no value"), option);
        }
        return Fill(Tr("{1} needs {2}"), option, ValueOf(option));
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        return Fill(Tr("{1} takes no value"), option);  // only flags convert what they are given
    }
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        return Fill(Tr("{1} needs {2}"), option, ValueOf(option));
    }
    return Fill(Tr("the command line cannot be read at {1}"), option);
}

// The fault of words that no command took: `extras` as CLI11 left them, `given` the command.
std::string ExtrasProblem(const CLI::App& app, const std::vector<std::string>& extras,
                          const std::string& given) {
    const std::string& word = extras.front();
    if (!IsOptionWord(word)) {
        return given.empty() ? Fill(Tr("unknown command \"{1}\""), word)
                             : Fill(Tr("unexpected argument \"{1}\" for {2}"), word, given);
    }
    if (DeclaredOption(app, OptionName(word)) == nullptr) {
        return Fill(Tr("unknown option \"{1}\""), word);
    }
    return given.empty() ? Fill(Tr("no command given for {1}"), OptionName(word))
                         : Fill(Tr("{1} does not take {2}"), given, OptionName(word));
}

// Whether the command given ("numbers", "journal note"; empty before the command) takes
// `option`, of those the program declares for every command so that they stand anywhere: what
// --save keeps is for casting commands, and journal note sets the judgement, matter and signs
// as well.
bool TakesProgramOption(std::string_view given, std::string_view option) {
    static constexpr std::string_view kKeptWithSave[] = {"--save", "--reason", "--judgement",
                                                         "--category", "--omen"};
    if (given.empty() || std::find(std::begin(kKeptWithSave), std::end(kKeptWithSave), option) ==
                             std::end(kKeptWithSave)) {
        return true;
    }
    const Command* command = FindCommand(given.substr(0, given.find(' ')));
    if (command != nullptr && command->casts) {
        return true;
    }
    return given == "journal note" && option != "--save" && option != "--reason";
}

// Declares the program's options, its commands and theirs on `app`, filling `line`.
void Declare(CLI::App& app, CommandLine& line) {
    app.set_help_flag("-h,--help", Tr("this text"));
    app.set_version_flag("--version", "meihua-cast " MEIHUA_VERSION, Tr("the program's version"));
    app.add_flag("--json", line.json, Tr("one JSON object per chart on one line"));
    AddJournalOptions(app, line);
    // The global options may follow the command; at most one command is given, so a later
    // word that names a command is an argument.
    app.fallthrough();
    app.require_subcommand(0, 1);
    app.allow_extras();

    for (const Command& command : Commands()) {
        CLI::App* sub = app.add_subcommand(command.name, Tr(command.description));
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
}

// meihua-cast __complete CURRENT [WORD...], for the shells' completion scripts.
int CompleteCommand(int argc, char** argv) {
    CommandLine line;
    CLI::App app("meihua-cast", "meihua-cast");
    Declare(app, line);
    const std::string current = argc > 2 ? argv[2] : "";
    const std::vector<std::string> before(argv + std::min(argc, 3), argv + argc);
    std::cout << CompletionText(Complete(app, TakesProgramOption, before, current));
    return 0;
}

// Parses the command line and runs its command. `helpFor` names the command as soon as it is
// known, for the pointer to its page that a usage error ends with.
int Run(int argc, char** argv, std::string& helpFor) {
    if (argc > 1 && argv[1] == kCompleteCommand) {
        return CompleteCommand(argc, argv);
    }
    CommandLine line;
    CLI::App app("meihua-cast", "meihua-cast");
    Declare(app, line);

    std::vector<std::string> words(argv + 1, argv + argc);
    std::vector<std::string> afterDashes = SplitAtDoubleDash(words);
    MoveOptionsAfterTheCommand(app, words);
    // CLI11 reads its words from the last; this keeps the order they were typed in.
    std::reverse(words.begin(), words.end());
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        const HelpPage* page = FindHelpPage(GivenCommand(app));
        std::cout << (page != nullptr ? PageText(*page) : HelpText());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        helpFor = GivenCommand(app);
        throw UsageError{ProblemOf(e)};
    }

    helpFor = GivenCommand(app);
    const std::vector<std::string> extras = app.remaining(true);
    if (helpFor.empty()) {
        throw UsageError{extras.empty() ? std::string(Tr("no command given"))
                                        : ExtrasProblem(app, extras, "")};
    }
    if (!extras.empty()) {
        throw UsageError{ExtrasProblem(app, extras, helpFor)};
    }
    line.command = app.get_subcommands().front()->get_name();
    line.operands.insert(line.operands.end(), afterDashes.begin(), afterDashes.end());
    const Command& command = *FindCommand(line.command);
    if (line.command == "help") {
        helpFor.clear();  // a page that cannot be found: the full page lists them all
    }
    // The app declares the journal's options for every command, so that they stand anywhere.
    for (const char* option : {"--save", "--reason", "--judgement", "--category", "--omen"}) {
        if (!TakesProgramOption(GivenCommand(app), option) && app.count(option) > 0) {
            throw UsageError{Fill(Tr("{1} does not take {2}"), helpFor, option)};
        }
    }
    CheckSaveOptions(line, command.casts);
    return command.run(line);
}

}  // namespace

void RequireOperands(const CommandLine& line, std::size_t count) {
    if (line.operands.size() < count) {
        throw UsageError{Fill(Tr("{1} needs {2} arguments, got {3}"), line.command, count,
                              line.operands.size())};
    }
    RequireAtMostOperands(line, count);
}

void RequireAtMostOperands(const CommandLine& line, std::size_t most) {
    if (line.operands.size() > most) {
        throw UsageError{Fill(Tr("too many arguments for {1}: \"{2}\""), line.command,
                              line.operands[most])};
    }
}

}  // namespace meihua::cli

int main(int argc, char** argv) {
    // The readable output speaks the locale's language; the JSON is the same in every one.
    meihua::UseLanguage(meihua::LanguageOfEnvironment());
    std::string helpFor;
    int status = 0;
    try {
        status = meihua::cli::Run(argc, argv, helpFor);
    } catch (const meihua::cli::UsageError& e) {
        std::cerr << "meihua-cast: "
                  << meihua::Fill(meihua::Tr("{1}; see meihua-cast {2}--help"), e.problem,
                                  helpFor.empty() ? "" : helpFor + " ")
                  << "\n";
        status = 2;
    } catch (const meihua::cli::MomentError& e) {
        std::cerr << "meihua-cast: " << e.what << "\n";
        status = 2;
    }
    return meihua::cli::FinishOutput(status);
}

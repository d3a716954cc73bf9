#pragma once

#include <optional>
#include <string>
#include <vector>

namespace meihua::cli {

/// What the command line asked for, as command_line.cpp's declarations fill it: the global options,
/// and the arguments and options of the one command given.
struct CommandLine {
    bool json = false;                  ///< --json: one JSON object per answer, one a line
    std::string command;                ///< the command's name
    std::vector<std::string> operands;  ///< its arguments in order, those after "--" included
    std::vector<std::string> at;        ///< --at DATE [TIME], empty when not given
    /// The texts of the conventions and reading options as typed, empty when not given;
    /// cli/cast_options.h reads them.
    std::string lateZi, longitude, utcOffset, monthBasis, terms;
    bool qianKunMutual = false;  ///< --qian-kun-mutual
    std::string state, unit;     ///< --state and --unit of 应期, as typed
    std::string branchRule;      ///< --branch-rule of 应期: element or position

    // time, lunar: 起卦加数
    std::string add;         ///< --add N as typed, empty when not given
    std::string years;       ///< lunar --years FIRST..LAST as typed, empty when not given
    std::string addStrokes;  ///< --add-strokes TEXT as typed, empty when not given

    // characters
    bool strokesAsWritten = false;    ///< --strokes-as-written
    bool fourByStrokes = false;       ///< --four-by-strokes
    bool addHour = false;             ///< --add-hour
    std::vector<std::string> counts;  ///< --count CHAR=N or CHAR=FORM, each as typed
    std::string split;                ///< --split LEFT,RIGHT as typed, empty when not given

    // case links
    bool link = false;          ///< --link: the cast's link too
    bool linkQuestion = false;  ///< --link-question: the link carries the question (--reason)
    std::string linkBase;       ///< --link-base URL as typed, empty when not given

    // the journal
    bool save = false;                     ///< --save: record the cast
    std::optional<std::string> reason;     ///< --reason TEXT
    std::optional<std::string> journal;    ///< --journal PATH, none for the default
    std::string action;                    ///< journal's action: list, show, export, ...
    std::string search;                    ///< journal list --search TEXT
    std::string limit;                     ///< journal list --limit N as typed
    std::string format;                    ///< journal export --format jsonl|csv
    std::optional<std::string> signs;      ///< journal note --signs TEXT
    std::optional<std::string> outcome;    ///< journal note --outcome TEXT
    std::optional<std::string> outcomeAt;  ///< journal note --outcome-at WHEN
    std::optional<std::string> notes;      ///< journal note --text TEXT
    /// --judgement TEXT, --category MATTER, --omen CATEGORY:TRIGRAM:NOTE (each as typed):
    /// kept with --save, or set by journal note.
    std::optional<std::string> judgement;
    std::optional<std::string> category;
    std::vector<std::string> omens;
    std::optional<std::string> verdict;   ///< journal note --verdict
    std::optional<std::string> window;    ///< journal note --window FROM..TO as typed
    std::optional<std::string> inWindow;  ///< journal note --in-window yes|no|unknown
    bool omenClear = false;               ///< journal note --omen-clear
    std::string by;                       ///< journal stats --by GROUPING
};

/// A command line that cannot be run; `problem` says why, in one line.
struct UsageError {
    std::string problem;
};

/// Runs the command line `argv` names, as meihua-cast: prints a help page or the version, or
/// runs the command, and returns its exit status. Throws UsageError for words that cannot be
/// run, after setting `helpFor` to the command whose page the error should point to.
int Run(int argc, char** argv, std::string& helpFor);

/// What is wrong with the command line `words` (without the program's name), in the words
/// a usage error prints, or nothing when it would run; runs nothing.
std::optional<std::string> UsageProblem(const std::vector<std::string>& words);

/// Throws UsageError unless the command has exactly `count` operands.
void RequireOperands(const CommandLine& line, std::size_t count);

/// Throws UsageError when the command has more than `most` operands.
void RequireAtMostOperands(const CommandLine& line, std::size_t most);

}  // namespace meihua::cli

#pragma once

#include <string>
#include <vector>

namespace meihua::cli {

/// What the command line asked for, as main.cpp's declarations fill it: the global options,
/// and the arguments and options of the one command given.
struct CommandLine {
    bool json = false;                  ///< --json: one JSON object per answer, one a line
    std::string command;                ///< the command's name
    std::vector<std::string> operands;  ///< its arguments in order, those after "--" included
    std::vector<std::string> at;        ///< --at DATE [TIME], empty when not given
    /// The texts of the conventions and reading options as typed, empty when not given;
    /// cli/cast_options.h reads them.
    std::string lateZi, longitude, utcOffset, monthBasis;
    bool qianKunMutual = false;  ///< --qian-kun-mutual
};

/// A command line that cannot be run; `problem` says why, in one line.
struct UsageError {
    std::string problem;
};

/// Throws UsageError unless the command has exactly `count` operands.
void RequireOperands(const CommandLine& line, std::size_t count);

/// Throws UsageError when the command has more than `most` operands.
void RequireAtMostOperands(const CommandLine& line, std::size_t most);

}  // namespace meihua::cli

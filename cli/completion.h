#pragma once

// What a shell's Tab offers for meihua-cast, worked out from the very declarations the command
// line is parsed with, so that bash, zsh and fish offer the same words and a new command or
// option is offered without touching the scripts. The scripts in packaging/ run
//
//     meihua-cast __complete CURRENT [WORD...]
//
// CURRENT being the word under the cursor (maybe empty) and WORD... the words before it, after
// the program's name. The answer's first line is "words" or "files" (complete a file name);
// after "words", each line is one word that begins with CURRENT.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace meihua::cli {

/// The name of the hidden command the completion scripts call.
inline constexpr std::string_view kCompleteCommand = "__complete";

struct Completion {
    bool files = false;              ///< complete a file name instead of `words`
    std::vector<std::string> words;  ///< in the order they are declared
};

/// Whether the command given ("numbers", "journal note"; empty before the command) takes one
/// of the options the program declares for every command (--save ...).
using TakesOption = std::function<bool(std::string_view given, std::string_view option)>;

/// What the completion of `current`, after `before`, offers on the command line that `app`
/// declares; `takes` filters the program's own options.
/// Option values come from the options' type names: "a|b" lists the words, "PATH" or "FILE"
/// asks for a file, "DATE [TIME]" offers today.
Completion Complete(const CLI::App& app, const TakesOption& takes,
                    const std::vector<std::string>& before, const std::string& current);

/// The answer as the scripts read it.
std::string CompletionText(const Completion& completion);

}  // namespace meihua::cli

#include "cli/completion.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "calendar/moment_text.h"
#include "cast/cast_flow.h"
#include "casting/houtian.h"
#include "engine/trigram.h"

namespace meihua::cli {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// An option, as the parser tells them from arguments: "-" (stdin) and negative numbers are
// arguments.
bool IsOptionWord(std::string_view word) {
    return word.size() > 1 && word[0] == '-' &&
           !std::isdigit(static_cast<unsigned char>(word[1])) && word[1] != '.';
}

std::vector<const CLI::App*> Subcommands(const CLI::App& app) {
    std::vector<const CLI::App*> found;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        found.push_back(sub);
    }
    return found;
}

const CLI::App* Subcommand(const CLI::App& app, std::string_view name) {
    for (const CLI::App* sub : Subcommands(app)) {
        if (sub->get_name() == name) {
            return sub;
        }
    }
    return nullptr;
}

// The named options of `app` (not its positional ARGUMENTS) in declaration order.
std::vector<const CLI::Option*> NamedOptions(const CLI::App& app) {
    std::vector<const CLI::Option*> found;
    for (const CLI::Option* option :
         app.get_options([](const CLI::Option* o) { return !o->get_lnames().empty(); })) {
        found.push_back(option);
    }
    return found;
}

const CLI::Option* FindOption(const std::vector<const CLI::App*>& scopes, std::string_view name) {
    for (const CLI::App* scope : scopes) {
        for (const CLI::Option* option : NamedOptions(*scope)) {
            if (option->check_name(std::string(name))) {
                return option;
            }
        }
    }
    return nullptr;
}

// The values an option takes, counted as the parser counts them: --at DATE [TIME] one or two,
// a repeatable --count one each time.
int Least(const CLI::Option& option) {
    return std::min(option.get_type_size_min(), option.get_items_expected_min());
}

int Most(const CLI::Option& option) {
    const int most = option.get_items_expected_max();
    return !option.get_allow_extra_args() && most > 2 ? option.get_type_size_max() : most;
}

bool TakesValue(const CLI::Option& option) { return option.get_items_expected_max() > 0; }

bool IsDateOption(const CLI::Option& option) {
    return StartsWith(option.get_type_name(), "DATE");
}

std::string Today() { return DateText(ClockNow().wallClock.date); }

void Add(std::vector<std::string>& words, std::string_view word) {
    if (std::find(words.begin(), words.end(), word) == words.end()) {
        words.emplace_back(word);
    }
}

// What an option's value may be, from its type name.
Completion ValuesOf(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    Completion completion;
    if (type == "PATH" || type == "FILE") {
        completion.files = true;
    } else if (IsDateOption(option)) {
        completion.words.push_back(Today());
    } else if (type.find('|') != std::string::npos) {
        std::size_t start = 0;
        while (start <= type.size()) {
            const std::size_t bar = std::min(type.find('|', start), type.size());
            completion.words.push_back(type.substr(start, bar - start));
            start = bar + 1;
        }
    }
    return completion;
}

// The words of a command's next argument, after `given`: houtian's image and direction, a
// date for time and calendar, a file for the journal's import, export and backup, texts'
// action and the file it imports.
Completion ArgumentsOf(std::string_view command, std::string_view action,
                       const std::vector<std::string>& given) {
    const std::size_t index = given.size();
    Completion completion;
    if (command == "houtian" && index == 0) {
        for (int trigram = 1; trigram <= kTrigramCount; ++trigram) {
            Add(completion.words, TrigramName(trigram));
        }
        for (const ImageWord& image : kImageWords) {
            Add(completion.words, image.word);
        }
    } else if (command == "houtian" && index == 1) {
        for (const CompassDirection& direction : kCompass) {
            Add(completion.words, direction.name);
        }
    } else if (command == "time" && index == 0) {
        completion.words.push_back(Today());
    } else if (command == "calendar" && index == 0) {
        completion.words = {"-", Today()};
    } else if (command == "journal" &&
               (action == "import" || action == "export" || action == "backup")) {
        completion.files = true;
    } else if (command == "texts" && index == 0) {
        completion.words = {"import", "show", "remove"};
    } else if (command == "texts" && index == 1 && given.front() == "import") {
        completion.files = true;
    }
    return completion;
}

// Keeps the words that begin with `current`.
Completion Matching(Completion completion, const std::string& current) {
    std::erase_if(completion.words,
                  [&](const std::string& word) { return !StartsWith(word, current); });
    return completion;
}

}  // namespace

Completion Complete(const CLI::App& app, const TakesOption& takes,
                    const std::vector<std::string>& before, const std::string& current) {
    const CLI::App* command = nullptr;
    const CLI::App* action = nullptr;
    std::vector<std::string> topic;  // help's words
    std::vector<std::string> arguments;  // the command's own, so far
    const CLI::Option* pending = nullptr;  // an option still owed a value
    int taken = 0;                         // the values it has had

    const auto scopes = [&] {
        std::vector<const CLI::App*> found{&app};
        if (command != nullptr) {
            found.push_back(command);
        }
        if (action != nullptr) {
            found.push_back(action);
        }
        return found;
    };

    for (const std::string& word : before) {
        if (pending != nullptr) {
            // --at's second word is its TIME only when it looks like one ("--at DATE 7" counts
            // 7); other options take what they are owed, whatever it looks like.
            const bool owed = taken < Least(*pending) ||
                              (taken < Most(*pending) && !IsOptionWord(word) &&
                               (!IsDateOption(*pending) || word.find(':') != std::string::npos));
            if (owed) {
                ++taken;
                if (taken >= Most(*pending)) {
                    pending = nullptr;
                }
                continue;
            }
            pending = nullptr;
        }
        if (word == "--") {
            return {};  // every word after it is an argument
        }
        if (IsOptionWord(word)) {
            const std::size_t equals = word.find('=');
            const CLI::Option* option = FindOption(scopes(), word.substr(0, equals));
            if (option != nullptr && equals == std::string::npos && TakesValue(*option)) {
                pending = option;
                taken = 0;
            }
            continue;
        }
        if (command == nullptr) {
            command = Subcommand(app, word);
            continue;
        }
        if (command->get_name() == "help") {
            topic.push_back(word);
        } else if (action == nullptr && Subcommand(*command, word) != nullptr) {
            action = Subcommand(*command, word);
        } else {
            arguments.push_back(word);
        }
    }

    if (pending != nullptr && IsDateOption(*pending) && taken > 0) {
        pending = nullptr;  // a TIME is typed by hand; the word may also be an argument
    }
    if (pending != nullptr) {
        return Matching(ValuesOf(*pending), current);
    }

    if (StartsWith(current, "--") && current.find('=') != std::string::npos) {
        const std::string name = current.substr(0, current.find('='));
        const CLI::Option* option = FindOption(scopes(), name);
        if (option == nullptr || !TakesValue(*option) || IsDateOption(*option)) {
            return {};
        }
        Completion values = ValuesOf(*option);
        for (std::string& value : values.words) {
            value = name + "=" + value;
        }
        return Matching(values, current);
    }

    if (StartsWith(current, "-")) {
        // The options of the program, the command and its action; before the command, those
        // of every command, since options may stand before it. Of the program's own, those
        // the command takes.
        std::vector<const CLI::App*> from{&app};
        std::string given;
        if (command == nullptr) {
            for (const CLI::App* sub : Subcommands(app)) {
                from.push_back(sub);
            }
        } else {
            from = scopes();
            given = command->get_name() + (action ? " " + action->get_name() : "");
        }
        Completion completion;
        completion.words.push_back("-h");
        for (const CLI::App* scope : from) {
            for (const CLI::Option* option : NamedOptions(*scope)) {
                const std::string name = "--" + option->get_lnames().front();
                if (scope == &app && !takes(given, name)) {
                    continue;
                }
                Add(completion.words, name);
            }
        }
        completion.words.push_back("--");
        return Matching(completion, current);
    }

    Completion completion;
    if (command == nullptr) {
        for (const CLI::App* sub : Subcommands(app)) {
            completion.words.push_back(sub->get_name());
        }
    } else if (command->get_name() == "help") {
        if (topic.empty()) {
            for (const CLI::App* sub : Subcommands(app)) {
                if (sub != command) {
                    completion.words.push_back(sub->get_name());
                }
            }
        } else if (topic.size() == 1) {
            if (const CLI::App* named = Subcommand(app, topic.front())) {
                for (const CLI::App* sub : Subcommands(*named)) {
                    completion.words.push_back(sub->get_name());
                }
            }
        }
    } else if (action == nullptr && !Subcommands(*command).empty()) {
        for (const CLI::App* sub : Subcommands(*command)) {
            completion.words.push_back(sub->get_name());
        }
    } else {
        completion = ArgumentsOf(command->get_name(), action ? action->get_name() : "", arguments);
    }
    return Matching(completion, current);
}

std::string CompletionText(const Completion& completion) {
    std::string text = completion.files ? "files\n" : "words\n";
    for (const std::string& word : completion.words) {
        text += word + "\n";
    }
    return text;
}

}  // namespace meihua::cli

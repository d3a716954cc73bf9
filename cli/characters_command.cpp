#include "cli/characters_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cast/cast_flow.h"
#include "characters/characters_cast.h"
#include "characters/characters_warnings.h"
#include "cli/cast_commands.h"
#include "cli/cast_options.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "words/cast_steps.h"

namespace meihua::cli {

namespace {

constexpr const char* kToneChoices = N_("1 平, 2 上, 3 去, 4 入");

// A cast the rule refuses: one line on stderr, status 2.
struct Refused {
    std::string what;
};

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// --count CHAR=N or CHAR=FORM.
CharacterCorrection ParseCount(const std::string& typed) {
    const std::size_t equals = typed.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == typed.size()) {
        throw UsageError{Fill(Tr("--count 需要 CHAR=N 或 CHAR=FORM，而非“{1}”"), typed)};
    }
    CharacterCorrection c;
    c.character = typed.substr(0, equals);
    const std::string value = typed.substr(equals + 1);
    if (AllDigits(value)) {
        // Anything longer than four digits is out of every range; the rule says which.
        c.count = value.size() > 4 ? 9999 : std::stoi(value);
    } else {
        c.form = value;
    }
    return c;
}

SplitCounts ParseSplit(const std::string& typed) {
    const std::size_t comma = typed.find(',');
    const std::string left = typed.substr(0, comma);
    const std::string right = comma == std::string::npos ? "" : typed.substr(comma + 1);
    if (!AllDigits(left) || !AllDigits(right) || left.size() > 4 || right.size() > 4) {
        throw UsageError{Fill(Tr("--split 需要 LEFT,RIGHT 两个笔画数，而非“{1}”"), typed)};
    }
    return {.left = std::stoi(left), .right = std::stoi(right)};
}

CharactersOptions OptionsFrom(const CommandLine& line) {
    CharactersOptions options;
    options.strokeBasis = line.strokesAsWritten ? StrokeBasis::AsWritten : StrokeBasis::Traditional;
    options.fourByStrokes = line.fourByStrokes;
    options.addHour = line.addHour;
    for (const std::string& typed : line.counts) {
        options.corrections.push_back(ParseCount(typed));
    }
    if (!line.split.empty()) {
        options.split = ParseSplit(line.split);
    }
    return options;
}

// Why the correction at `index` does not fit, found by trying its parts one at a time.
std::string BadCountText(const std::string& text, const CharactersOptions& options,
                         std::size_t index) {
    const CharacterCorrection& c = options.corrections[index];
    const std::string typed = "--count " + c.character + "=" + (c.form ? *c.form : "");
    CharactersOptions alone = options;
    alone.corrections = {{.character = c.character,
                          .index = -1,
                          .strokes = std::nullopt,
                          .tone = std::nullopt,
                          .count = std::nullopt,
                          .form = std::nullopt}};
    alone.split.reset();
    const CharactersCast tried = CharactersCastNumbers(text, 0, alone);
    if (tried.error == CharactersError::BadCorrection) {
        return Fill(Tr("--count {1}=...：“{1}”不是文字中的汉字"),
                    c.character);
    }
    if (c.form) {
        return Fill(Tr("{1}：所计之形须为一个汉字"), typed);
    }
    if (tried.rule == CharactersRule::Tones) {
        return Fill(Tr("--count {1}={2}：四至十字论平仄，请给声调类（{3}）"),
                    c.character, *c.count, Tr(kToneChoices));
    }
    return Fill(Tr("--count {1}={2}：请给所计的笔画数，1 至 200"), c.character, *c.count);
}

void RefuseUnlessCast(const CharactersCast& cast, const std::string& text,
                      const CharactersOptions& options) {
    switch (cast.error) {
        case CharactersError::None:
            return;
        case CharactersError::NoHanCharacter:
            throw Refused{Tr("文字中没有可以起卦的汉字")};
        case CharactersError::TooManyCharacters:
            throw Refused{Fill(Tr("文字有 {1} 个汉字；至多 {2} 个可以起卦"),
                               cast.hanCount, kMaxCastCharacters)};
        case CharactersError::BadCorrection:
            if (cast.badCorrection < 0) {
                throw Refused{
                    Tr("--split LEFT,RIGHT 只用于一个汉字的文字，每个数 1 至 200")};
            }
            throw Refused{
                BadCountText(text, options, static_cast<std::size_t>(cast.badCorrection))};
        case CharactersError::ValueUnknown:
            break;
    }
    std::string tones;
    for (const Ambiguity& a : cast.ambiguities) {
        const std::string& character = cast.characters[static_cast<std::size_t>(a.index)].character;
        if (a.kind == AmbiguityKind::Split) {
            throw Refused{Fill(Tr("不知 {1} 的左右两部分：请用 --split LEFT,RIGHT 给出其笔画"),
                               character)};
        }
        if (a.kind == AmbiguityKind::Tone &&
            (" " + tones + " ").find(" " + character + " ") == std::string::npos) {
            tones += (tones.empty() ? "" : " ") + character;
        }
    }
    throw Refused{Fill(Tr("不知 {1} 的声调：请用 --count {2}=TONE 给出（{3}）"),
                       tones, tones.substr(0, tones.find(' ')), Tr(kToneChoices))};
}

const char* RuleKey(CharactersRule rule) {
    switch (rule) {
        case CharactersRule::Split:
            return "split";
        case CharactersRule::Strokes:
            return "strokes";
        case CharactersRule::Tones:
            return "tones";
        case CharactersRule::CharacterCount:
            break;
    }
    return "characterCount";
}

const std::vector<std::string>* FormChoices(const CharactersCast& cast, std::size_t index) {
    for (const Ambiguity& a : cast.ambiguities) {
        if (a.kind == AmbiguityKind::TraditionalForm && a.index == static_cast<int>(index)) {
            return &a.choices;
        }
    }
    return nullptr;
}

void AddCharactersJson(Json& out, const CharactersCast& cast) {
    out["rule"] = RuleKey(*cast.rule);
    Json& list = out["characters"] = Json::array();
    for (std::size_t i = 0; i < cast.characters.size(); ++i) {
        const CountedCharacter& c = cast.characters[i];
        Json entry{
            {"char", c.character}, {"strokes", c.strokes}, {"tone", c.tone}, {"form", c.form}};
        if (const std::vector<std::string>* forms = FormChoices(cast, i)) {
            entry["forms"] = *forms;
        }
        if (c.corrected) {
            entry["corrected"] = true;
        }
        list.push_back(std::move(entry));
    }
    if (cast.split) {
        out["left"] = cast.split->left;
        out["right"] = cast.split->right;
    }
    out["upperSum"] = cast.upperSum;
    out["lowerSum"] = cast.lowerSum;
    out["movingSum"] = cast.movingSum;
    out["ignored"] = cast.ignored;
}

// What the characters counted, for a person: each character's count and the sums by the rule,
// the choices of form made, and what was left out.
std::string CharactersText(const CharactersCast& cast) {
    std::string text;
    for (const std::string& line : CharactersCastSteps(cast, CurrentLanguage())) {
        text += line + "\n";
    }
    for (std::size_t i = 0; i < cast.characters.size(); ++i) {
        const std::vector<std::string>* forms = FormChoices(cast, i);
        if (forms == nullptr) {
            continue;
        }
        const std::string& character = cast.characters[i].character;
        text += Fill(Tr("{1} 按 {2} 计，可选"), character, cast.characters[i].form);
        for (const std::string& form : *forms) {
            text += " --count " + character + "=" + form;
        }
        text += "\n";
    }
    if (!cast.ignored.empty()) {
        text += Fill(Tr("略去  {1}"), cast.ignored) + "\n";
    }
    return text;
}

}  // namespace

void AddCharactersOptions(CLI::App& command, CommandLine& line) {
    command.add_flag("--strokes-as-written", line.strokesAsWritten,
                     Tr("按所写之形数笔画，不按繁体"));
    command.add_flag("--four-by-strokes", line.fourByStrokes,
                     Tr("四字数笔画，不论平仄"));
    command.add_flag("--add-hour", line.addHour, Tr("时支数加入动爻之和"));
    command.add_option("--count", line.counts, Tr("CHAR 所计之数：笔画，或四至十字时的声调类 1..4（可重复）；\nCHAR=FORM：CHAR 的笔画按繁体 FORM 计"))
        ->type_name("CHAR=N")
        ->allow_extra_args(false);
    command.add_option("--split", line.split, Tr("一个字两部分的笔画"))->type_name("LEFT,RIGHT");
}

int CharactersCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    ConventionsOf(line);  // a bad option is named first
    ReadingOptionsOf(line);
    std::vector<std::string> at = line.at;
    std::string text;
    for (const std::string& word : line.operands) {
        text += (text.empty() ? "" : " ") + word;
    }
    if (line.operands.empty() && at.size() == 2 && !LooksLikeTime(at[1])) {
        // "characters --at DATE 今日": the second word after --at is no time, so it is the text.
        text = at[1];
        at.pop_back();
    } else if (line.operands.empty()) {
        throw UsageError{Tr("characters 需要 TEXT")};
    }
    const CharactersOptions options = OptionsFrom(line);
    CastRequest request = RequestOf(line, at, now);
    request.method = CastMethod::Characters;
    request.text = text;
    request.characters = options;
    return PrintCharactersCast(line, RunCast(request, now));
}

int PrintCharactersCast(const CommandLine& line, const CastOutcome& outcome) {
    try {
        RefuseUnlessCast(*outcome.characters, outcome.request.text, outcome.request.characters);
    } catch (const Refused& refused) {
        std::cerr << "meihua-cast: " << refused.what << "\n";
        return 2;
    }
    Json own;
    AddCharactersJson(own, *outcome.characters);
    return PrintCast(line, outcome, true, own, CharactersText(*outcome.characters));
}

}  // namespace meihua::cli

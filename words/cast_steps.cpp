/*
 * Writes the working lines beside a chart. Each public builder reads its typed numbers through
 * OperandOf. It joins the pieces into sums and hands each sum to TrigramDivision (by 8, a
 * remainder of 0 taken as 8) or LineDivision (by 6, a remainder of 0 taken as 6). Remainder keeps
 * negative sums in range. Every word goes through Tr with Spoken(), so each public function first
 * holds a Speaking for its language.
 */
#include "words/cast_steps.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "casting/casting_rules.h"
#include "casting/houtian.h"
#include "casting/text_to_integer.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"
#include "words/speaking.h"
#include "words/shown_names.h"

namespace meihua {

using words_internal::Speaking;
using words_internal::Spoken;

namespace {

// Beyond this a number is written by its remainder by 24, so that no sum can overflow.
constexpr std::int64_t kLargestWritten = 1'000'000'000'000'000;

// A number as it enters the sums: its value, or its remainder by 24 when too long.
struct Operand {
    // The number used in the sums: either the parsed value or its residue by 24.
    std::int64_t value = 0;
    // The text written for the number, with a note appended when the residue stands for a long
    // number.
    std::string shown;
};

// The residue is used when the text gave no value or the value lies outside the open range ±10^15.
// With at most three such operands summed, the totals stay far below the int64 limit.
Operand OperandOf(std::string_view text) {
    const TextNumber n = TextToInteger(text);
    // Not std::abs: the value may be the one negative number without a positive twin.
    if (n.value && -kLargestWritten < *n.value && *n.value < kLargestWritten) {
        return {*n.value, std::to_string(*n.value)};
    }
    return {n.residue24, std::to_string(n.residue24) + Tr(Spoken(), "（长数，以除以 24 之余计）")};
}

// A value as an addend after "+": negatives in brackets, "15 + (-3)".
std::string Addend(std::int64_t value) {
    // Example: 4 gives "4", -3 gives "(-3)".
    if (value >= 0) {
        return std::to_string(value);
    }
    std::string text = "(";
    text.append(std::to_string(value)).append(")");
    return text;
}

// C++ % keeps the sign of the dividend, so -3 % 8 is -3; adding 8 and taking % 8 again gives 5,
// always in 0..k-1 for positive k.
std::int64_t Remainder(std::int64_t value, std::int64_t k) { return ((value % k) + k) % k; }

// The side a trigram goes to, as shown: "上", "upper".
std::string Side(bool upper) { return upper ? TrIn(Spoken(), "side", "上") : TrIn(Spoken(), "side", "下"); }

// "34 ÷ 8 余 2 兑 (上)"
std::string TrigramDivision(std::int64_t value, bool upper) {
    const auto r = static_cast<int>(Remainder(value, 8));
    std::string text = Fill(Tr(Spoken(), "{1} ÷ 8 余 {2}"), {std::to_string(value), std::to_string(r)}) + " ";
    // Example: 16 ÷ 8 leaves 0, written "作 8" and named by trigram 8; 34 leaves 2 and is named by
    // trigram 2.
    if (r == 0) {
        text += std::string(Tr(Spoken(), "作 8")) + " ";
    }
    return text + ShownTrigramName(r == 0 ? 8 : r, Spoken()) + " (" + Side(upper) + ")";
}

// "初爻动", "line 1 moves"
std::string ShownMovingLineStep(int movingLine) {
    // English is built here as "line N moves"; other languages translate the Chinese place name
    // from MovingLineStep.
    if ((Spoken() == Language::English)) {
        return Fill("line {1} moves", {std::to_string(movingLine)});
    }
    return Tr(Spoken(), MovingLineStep(movingLine));
}

// "43 ÷ 6 余 1 → 初爻动"
std::string LineDivision(std::int64_t value) {
    const auto r = static_cast<int>(Remainder(value, 6));
    std::string text = Fill(Tr(Spoken(), "{1} ÷ 6 余 {2}"), {std::to_string(value), std::to_string(r)});
    if (r == 0) {
        text += std::string(" ") + Tr(Spoken(), "作 6");
    }
    return text + " → " + ShownMovingLineStep(r == 0 ? 6 : r);
}

// "申9", "Shen (9)"
std::string Branch(int ordinal) {
    return Fill(Tr(Spoken(), "{1}{2}"), {ShownBranch(ordinal, Spoken()), std::to_string(ordinal)});
}

bool IsBranch(int ordinal) { return ordinal >= 1 && ordinal <= 12; }

// "动(動)" when another form counts, else the character.
std::string Shown(const CountedCharacter& c) {
    return c.form == c.character ? c.character : c.character + "(" + c.form + ")";
}

// What one character counts under `rule`: "动(動)11" or "今平1".
std::string CountOf(const CountedCharacter& c, CharactersRule rule) {
    if (rule == CharactersRule::Tones) {
        // Under the tones rule the character is written plain, never with the other form it may be
        // counted by.
        return c.character + std::string(ToneClassName(c.tone)) + std::to_string(c.tone);
    }
    return Shown(c) + std::to_string(c.strokes);
}

// "1+4+3 = 8", or "4" for a part of one character.
std::string PartSum(const std::vector<CountedCharacter>& characters, std::size_t from,
                    std::size_t to, CharactersRule rule, int sum) {
    // The sum passed in is written, not recomputed. Example: strokes 1, 4 and 3 with sum 8 give
    // "1+4+3 = 8"; a range of one character gives just its count.
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        const CountedCharacter& c = characters[i];
        text += (i == from ? "" : "+") +
                std::to_string(rule == CharactersRule::Tones ? c.tone : c.strokes);
    }
    return to - from == 1 ? text : text + " = " + std::to_string(sum);
}

// `text` without the white space around it.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    // All-white text gives an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
}

// The image words a 后天 cast takes (kImageWords), marked for the catalogue, which renders
// each as the person, animal or thing it names.
constexpr const char* kImageWordTexts[] = {
    NC_("image", "老人"), NC_("image", "老翁"), NC_("image", "父"),    NC_("image", "马"),
    NC_("image", "少女"), NC_("image", "羊"),   NC_("image", "中女"), NC_("image", "雉"),
    NC_("image", "长男"), NC_("image", "龙"),   NC_("image", "长女"), NC_("image", "鸡"),
    NC_("image", "中男"), NC_("image", "猪"),   NC_("image", "豕"),   NC_("image", "少男"),
    NC_("image", "少年"), NC_("image", "狗"),   NC_("image", "犬"),   NC_("image", "老妇"),
    NC_("image", "母"),   NC_("image", "牛")};

// The eight directions' names (kCompass), marked for the catalogue.
constexpr const char* kDirectionTexts[] = {
    NC_("direction", "北"),   NC_("direction", "东北"), NC_("direction", "东"),
    NC_("direction", "东南"), NC_("direction", "南"),   NC_("direction", "西南"),
    NC_("direction", "西"),   NC_("direction", "西北")};

// What a 后天 cast was given, as the language shows it: a trigram's name as the trigram, an
// image word or a direction's name (either script) by the catalogue; anything else (the
// letters of a direction, "SE") as typed.
template <typename Words>
std::string ShownTyped(std::string_view typed, const char* context, const Words& words) {
    const std::string_view trimmed = Trimmed(typed);
    // A trigram's name wins first; then each listed word is matched in its Simplified form or its
    // Traditional translation.
    if (const std::optional<int> trigram = TrigramOfName(trimmed)) {
        return ShownTrigramName(*trigram, Spoken());
    }
    for (const char* word : words) {
        if (trimmed == word || trimmed == TranslatedIn(Language::Traditional, context, word)) {
            return std::string(TrIn(Spoken(), context, word));
        }
    }
    // Unmatched input is returned as typed, untrimmed.
    return std::string(typed);
}

}  // namespace

std::string MovingLineStep(int movingLine) {
    // The entries are catalogue keys returned untranslated; callers pass them through Tr for the
    // language shown.
    static constexpr std::array<std::string_view, 6> kPlaces{
        N_("初爻动"), N_("二爻动"), N_("三爻动"), N_("四爻动"), N_("五爻动"), N_("上爻动")};
    if (movingLine < 1 || movingLine > 6) {
        return {};
    }
    return std::string(kPlaces[static_cast<std::size_t>(movingLine - 1)]);
}

std::vector<std::string> TimeCastSteps(int yearBranch, int lunarMonth, int lunarDay, int hourBranch, Language language,
                                       int added) {
    const Speaking speaking(language);
    // The checks run before any sum, so out-of-range input yields an empty vector rather than
    // partial lines.
    if (!IsBranch(yearBranch) || !IsBranch(hourBranch) || lunarMonth < 1 || lunarMonth > 12 ||
        lunarDay < 1 || lunarDay > 30) {
        return {};
    }
    // Example: branch 5 + month 12 + day 17 = 34 names the upper trigram; 34 + hour 9 = 43 names
    // both the lower trigram and the moving line.
    const std::int64_t s = std::int64_t{yearBranch} + lunarMonth + lunarDay + added;
    const std::int64_t withHour = s + hourBranch;
    return {Fill(Tr(Spoken(), "年支 {1} + 月 {2} + 日 {3}"),
                 {Branch(yearBranch), std::to_string(lunarMonth), std::to_string(lunarDay)}) +
                (added != 0 ? " + " + Fill(Tr(Spoken(), "加数 {1}"), {Addend(added)}) : "") + " = " +
                std::to_string(s) + " → " + TrigramDivision(s, true),
            std::to_string(s) + " + " + Fill(Tr(Spoken(), "时支 {1}"), {Branch(hourBranch)}) + " = " +
                std::to_string(withHour) + " → " + TrigramDivision(withHour, false) + Tr(Spoken(), "；") +
                LineDivision(withHour)};
}

std::string AddedNumberStep(std::string_view addText, const std::vector<CountedCharacter>& strokes,
                            int total, Language language) {
    const Speaking speaking(language);
    // With no strokes the line is empty even when a number was typed.
    if (strokes.empty()) {
        return {};
    }
    std::string text = std::string(Tr(Spoken(), "加数")) + " ";
    if (!addText.empty()) {
        // A long typed number is shown by its residue, like every operand.
        text += OperandOf(addText).shown + " + ";
    }
    text += Tr(Spoken(), "笔画");
    for (const CountedCharacter& c : strokes) {
        text += " " + CountOf(c, CharactersRule::Strokes);
    }
    // The total is the caller's and is not recomputed from the shown parts.
    return text + " = " + std::to_string(total);
}

std::vector<std::string> HoutianCastSteps(std::string_view image, int imageTrigram,
                                          std::string_view direction, int directionTrigram,
                                          int hourBranch, Language language) {
    const Speaking speaking(language);
    if (!IsTrigramNumber(imageTrigram) || !IsTrigramNumber(directionTrigram) ||
        !IsBranch(hourBranch)) {
        return {};
    }
    const auto trigram = [](int n) {
        return Fill(Tr(Spoken(), "{1}{2}"), {ShownTrigramName(n, Spoken()), std::to_string(n)});
    };
    // Example: image 1 + direction 5 + hour 4 = 10, and 10 ÷ 6 leaves 4, so the fourth line moves.
    const int sum = imageTrigram + directionTrigram + hourBranch;
    return {Fill(Tr(Spoken(), "后天 象 {1}"), {ShownTyped(image, "image", kImageWordTexts)}) + " → " + trigram(imageTrigram) + " (" + Side(true) +
                ")",
            Fill(Tr(Spoken(), "方位 {1}"), {ShownTyped(direction, "direction", kDirectionTexts)}) + " → " + trigram(directionTrigram) + " (" +
                Side(false) + ")",
            std::to_string(imageTrigram) + " + " + std::to_string(directionTrigram) + " + " +
                Fill(Tr(Spoken(), "时支 {1}"), {Branch(hourBranch)}) + " = " + std::to_string(sum) + " → " +
                LineDivision(sum)};
}

std::vector<std::string> CountCastSteps(std::string_view countText, int hourBranch, Language language) {
    const Speaking speaking(language);
    if (!IsBranch(hourBranch)) {
        return {};
    }
    const Operand n = OperandOf(countText);
    // The hour alone gives the lower trigram, e.g. branch 9 ÷ 8 leaves 1; the count plus the hour
    // gives the moving line.
    return {Fill(Tr(Spoken(), "数 {1}"), {n.shown}) + " → " + TrigramDivision(n.value, true),
            Fill(Tr(Spoken(), "时支 {1}"), {Branch(hourBranch)}) + " → " +
                TrigramDivision(hourBranch, false),
            std::to_string(n.value) + " + " + std::to_string(hourBranch) + " = " +
                std::to_string(n.value + hourBranch) + " → " + LineDivision(n.value + hourBranch)};
}

std::vector<std::string> LengthCastSteps(std::string_view firstText, std::string_view secondText, Language language) {
    const Speaking speaking(language);
    const Operand a = OperandOf(firstText);
    const Operand b = OperandOf(secondText);
    // A negative second length is bracketed in the sum line by Addend.
    return {Fill(Tr(Spoken(), "长一 {1}"), {a.shown}) + " → " + TrigramDivision(a.value, true),
            Fill(Tr(Spoken(), "长二 {1}"), {b.shown}) + " → " + TrigramDivision(b.value, false),
            std::to_string(a.value) + " + " + Addend(b.value) + " = " +
                std::to_string(a.value + b.value) + " → " + LineDivision(a.value + b.value)};
}

std::vector<std::string> NumbersCastSteps(std::string_view upperText, std::string_view lowerText,
                                          std::string_view movingText, Language language) {
    const Speaking speaking(language);
    const Operand u = OperandOf(upperText);
    const Operand l = OperandOf(lowerText);
    const Operand m = OperandOf(movingText);
    // Each of the three numbers is divided on its own; nothing is summed.
    return {Fill(Tr(Spoken(), "上数 {1}"), {u.shown}) + " → " + TrigramDivision(u.value, true),
            Fill(Tr(Spoken(), "下数 {1}"), {l.shown}) + " → " + TrigramDivision(l.value, false),
            Fill(Tr(Spoken(), "动数 {1}"), {m.shown}) + " → " + LineDivision(m.value)};
}

std::vector<std::string> CharactersNotes(const CharactersCast& cast,
                                         const std::vector<CountRevision>& revisions, Language language) {
    const Speaking speaking(language);
    std::vector<std::string> notes;
    if (!cast.ignored.empty()) {
        notes.push_back(Fill(Tr(Spoken(), "略去 {1}"), {cast.ignored}));
    }
    if (!revisions.empty()) {
        std::string text = std::string(Tr(Spoken(), "校正字数")) + " ";
        for (std::size_t i = 0; i < revisions.size(); ++i) {
            const CountRevision& r = revisions[i];
            // A revision with a negative index is a split change and is labelled 拆字 in place of a
            // character.
            text += (i == 0 ? "" : Tr(Spoken(), "；")) + (r.index < 0 ? std::string(Tr(Spoken(), "拆字")) : r.character) + " " +
                    r.from + "→" + r.to;
        }
        notes.push_back(std::move(text));
    }
    return notes;
}

std::vector<std::string> CharactersCastSteps(const CharactersCast& cast, Language language) {
    const Speaking speaking(language);
    // A failed cast, a missing rule or no characters all yield no lines.
    if (cast.error != CharactersError::None || !cast.rule || cast.characters.empty()) {
        return {};
    }
    const CharactersRule rule = *cast.rule;
    const std::vector<CountedCharacter>& chars = cast.characters;
    // Integer halving gives the lower part the extra character: 11 characters split into 5 and 6.
    const std::size_t half = chars.size() / 2;
    std::string counted;
    std::string upper;
    std::string lower;
    switch (rule) {
        case CharactersRule::Split: {
            // Without split counts, default-constructed SplitCounts values are shown.
            const SplitCounts split = cast.split.value_or(SplitCounts{});
            counted = Fill(Tr(Spoken(), "拆字 {1} 左 {2} 右 {3}"),
                           {Shown(chars.front()), std::to_string(split.left),
                            std::to_string(split.right)});
            upper = Fill(Tr(Spoken(), "左 {1}"), {std::to_string(cast.upperSum)});
            lower = Fill(Tr(Spoken(), "右 {1}"), {std::to_string(cast.lowerSum)});
            break;
        }
        case CharactersRule::Strokes:
        case CharactersRule::Tones:
            counted = rule == CharactersRule::Tones ? Tr(Spoken(), "声调") : Tr(Spoken(), "笔画");
            for (const CountedCharacter& c : chars) {
                counted += " " + CountOf(c, rule);
            }
            upper = PartSum(chars, 0, half, rule, cast.upperSum);
            lower = PartSum(chars, half, chars.size(), rule, cast.lowerSum);
            break;
        case CharactersRule::CharacterCount:
            counted = Fill(Tr(Spoken(), "字数 前 {1} 字 后 {2} 字"),
                           {std::to_string(half), std::to_string(chars.size() - half)});
            upper = Fill(Tr(Spoken(), "前 {1} 字"), {std::to_string(cast.upperSum)});
            lower = Fill(Tr(Spoken(), "后 {1} 字"), {std::to_string(cast.lowerSum)});
            break;
    }
    // The moving sum is the two parts' sums, and the hour's branch when it was added.
    const int hour = cast.movingSum - cast.upperSum - cast.lowerSum;
    std::string moving =
        Fill(Tr(Spoken(), "动 {1}"), {std::to_string(cast.upperSum)}) + " + " + std::to_string(cast.lowerSum);
    if (IsBranch(hour)) {
        moving += " + " + Fill(Tr(Spoken(), "时支 {1}"), {Branch(hour)});
    }
    moving += " = " + std::to_string(cast.movingSum) + " → " + LineDivision(cast.movingSum);
    // Always four lines: the counts, the upper division, the lower division and the moving line.
    return {counted,
            Fill(Tr(Spoken(), "上 {1}"), {upper}) + " → " + TrigramDivision(cast.upperSum, true),
            Fill(Tr(Spoken(), "下 {1}"), {lower}) + " → " + TrigramDivision(cast.lowerSum, false), moving};
}

}  // namespace meihua

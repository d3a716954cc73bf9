#include "reading/cast_steps.h"

#include <array>
#include <cstdint>

#include "casting/casting_rules.h"
#include "casting/text_to_integer.h"
#include "engine/trigram.h"

namespace meihua {

namespace {

// Beyond this a number is written by its remainder by 24, so that no sum can overflow.
constexpr std::int64_t kLargestWritten = 1'000'000'000'000'000;

// A number as it enters the sums: its value, or its remainder by 24 when too long.
struct Operand {
    std::int64_t value = 0;
    std::string shown;
};

Operand OperandOf(std::string_view text) {
    const TextNumber n = TextToInteger(text);
    // Not std::abs: the value may be the one negative number without a positive twin.
    if (n.value && -kLargestWritten < *n.value && *n.value < kLargestWritten) {
        return {*n.value, std::to_string(*n.value)};
    }
    return {n.residue24, std::to_string(n.residue24) + "（长数，以除以 24 之余计）"};
}

// A value as an addend after "+": negatives in brackets, "15 + (-3)".
std::string Addend(std::int64_t value) {
    if (value >= 0) {
        return std::to_string(value);
    }
    std::string text = "(";
    text.append(std::to_string(value)).append(")");
    return text;
}

std::int64_t Remainder(std::int64_t value, std::int64_t k) { return ((value % k) + k) % k; }

// "34 ÷ 8 余 2 兑 (上)"
std::string TrigramDivision(std::int64_t value, std::string_view side) {
    const auto r = static_cast<int>(Remainder(value, 8));
    std::string text = std::to_string(value) + " ÷ 8 余 " + std::to_string(r) + " ";
    if (r == 0) {
        text += "作 8 ";
    }
    return text + std::string(TrigramName(r == 0 ? 8 : r)) + " (" + std::string(side) + ")";
}

// "43 ÷ 6 余 1 → 初爻动"
std::string LineDivision(std::int64_t value) {
    const auto r = static_cast<int>(Remainder(value, 6));
    std::string text = std::to_string(value) + " ÷ 6 余 " + std::to_string(r);
    if (r == 0) {
        text += " 作 6";
    }
    return text + " → " + MovingLineStep(r == 0 ? 6 : r);
}

// "申9"
std::string Branch(int ordinal) {
    return std::string(BranchText(ordinal)) + std::to_string(ordinal);
}

bool IsBranch(int ordinal) { return ordinal >= 1 && ordinal <= 12; }

// "动(動)" when another form counts, else the character.
std::string Shown(const CountedCharacter& c) {
    return c.form == c.character ? c.character : c.character + "(" + c.form + ")";
}

// What one character counts under `rule`: "动(動)11" or "今平1".
std::string CountOf(const CountedCharacter& c, CharactersRule rule) {
    if (rule == CharactersRule::Tones) {
        return c.character + std::string(ToneClassName(c.tone)) + std::to_string(c.tone);
    }
    return Shown(c) + std::to_string(c.strokes);
}

// "1+4+3 = 8", or "4" for a part of one character.
std::string PartSum(const std::vector<CountedCharacter>& characters, std::size_t from,
                    std::size_t to, CharactersRule rule, int sum) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        const CountedCharacter& c = characters[i];
        text += (i == from ? "" : "+") +
                std::to_string(rule == CharactersRule::Tones ? c.tone : c.strokes);
    }
    return to - from == 1 ? text : text + " = " + std::to_string(sum);
}

}  // namespace

std::string MovingLineStep(int movingLine) {
    static constexpr std::array<std::string_view, 6> kPlaces{"初", "二", "三", "四", "五", "上"};
    if (movingLine < 1 || movingLine > 6) {
        return {};
    }
    return std::string(kPlaces[static_cast<std::size_t>(movingLine - 1)]) + "爻动";
}

std::vector<std::string> TimeCastSteps(int yearBranch, int lunarMonth, int lunarDay, int hourBranch,
                                       int added) {
    if (!IsBranch(yearBranch) || !IsBranch(hourBranch) || lunarMonth < 1 || lunarMonth > 12 ||
        lunarDay < 1 || lunarDay > 30) {
        return {};
    }
    const std::int64_t s = std::int64_t{yearBranch} + lunarMonth + lunarDay + added;
    const std::int64_t withHour = s + hourBranch;
    return {"年支 " + Branch(yearBranch) + " + 月 " + std::to_string(lunarMonth) + " + 日 " +
                std::to_string(lunarDay) + (added != 0 ? " + 加数 " + Addend(added) : "") + " = " +
                std::to_string(s) + " → " + TrigramDivision(s, "上"),
            std::to_string(s) + " + 时支 " + Branch(hourBranch) + " = " + std::to_string(withHour) +
                " → " + TrigramDivision(withHour, "下") + "；" + LineDivision(withHour)};
}

std::string AddedNumberStep(std::string_view addText, const std::vector<CountedCharacter>& strokes,
                            int total) {
    if (strokes.empty()) {
        return {};
    }
    std::string text = "加数 ";
    if (!addText.empty()) {
        text += OperandOf(addText).shown + " + ";
    }
    text += "笔画";
    for (const CountedCharacter& c : strokes) {
        text += " " + CountOf(c, CharactersRule::Strokes);
    }
    return text + " = " + std::to_string(total);
}

std::vector<std::string> HoutianCastSteps(std::string_view image, int imageTrigram,
                                          std::string_view direction, int directionTrigram,
                                          int hourBranch) {
    if (!IsTrigramNumber(imageTrigram) || !IsTrigramNumber(directionTrigram) ||
        !IsBranch(hourBranch)) {
        return {};
    }
    const auto trigram = [](int n) { return std::string(TrigramName(n)) + std::to_string(n); };
    const int sum = imageTrigram + directionTrigram + hourBranch;
    return {"后天 象 " + std::string(image) + " → " + trigram(imageTrigram) + " (上)",
            "方位 " + std::string(direction) + " → " + trigram(directionTrigram) + " (下)",
            std::to_string(imageTrigram) + " + " + std::to_string(directionTrigram) + " + 时支 " +
                Branch(hourBranch) + " = " + std::to_string(sum) + " → " + LineDivision(sum)};
}

std::vector<std::string> CountCastSteps(std::string_view countText, int hourBranch) {
    if (!IsBranch(hourBranch)) {
        return {};
    }
    const Operand n = OperandOf(countText);
    return {"数 " + n.shown + " → " + TrigramDivision(n.value, "上"),
            "时支 " + Branch(hourBranch) + " → " + TrigramDivision(hourBranch, "下"),
            std::to_string(n.value) + " + " + std::to_string(hourBranch) + " = " +
                std::to_string(n.value + hourBranch) + " → " + LineDivision(n.value + hourBranch)};
}

std::vector<std::string> LengthCastSteps(std::string_view firstText, std::string_view secondText) {
    const Operand a = OperandOf(firstText);
    const Operand b = OperandOf(secondText);
    return {"长一 " + a.shown + " → " + TrigramDivision(a.value, "上"),
            "长二 " + b.shown + " → " + TrigramDivision(b.value, "下"),
            std::to_string(a.value) + " + " + Addend(b.value) + " = " +
                std::to_string(a.value + b.value) + " → " + LineDivision(a.value + b.value)};
}

std::vector<std::string> NumbersCastSteps(std::string_view upperText, std::string_view lowerText,
                                          std::string_view movingText) {
    const Operand u = OperandOf(upperText);
    const Operand l = OperandOf(lowerText);
    const Operand m = OperandOf(movingText);
    return {"上数 " + u.shown + " → " + TrigramDivision(u.value, "上"),
            "下数 " + l.shown + " → " + TrigramDivision(l.value, "下"),
            "动数 " + m.shown + " → " + LineDivision(m.value)};
}

std::vector<std::string> CharactersNotes(const CharactersCast& cast,
                                         const std::vector<CountRevision>& revisions) {
    std::vector<std::string> notes;
    if (!cast.ignored.empty()) {
        notes.push_back("略去 " + cast.ignored);
    }
    if (!revisions.empty()) {
        std::string text = "校正字数 ";
        for (std::size_t i = 0; i < revisions.size(); ++i) {
            const CountRevision& r = revisions[i];
            text += (i == 0 ? "" : "；") + (r.index < 0 ? std::string("拆字") : r.character) + " " +
                    r.from + "→" + r.to;
        }
        notes.push_back(std::move(text));
    }
    return notes;
}

std::vector<std::string> CharactersCastSteps(const CharactersCast& cast) {
    if (cast.error != CharactersError::None || !cast.rule || cast.characters.empty()) {
        return {};
    }
    const CharactersRule rule = *cast.rule;
    const std::vector<CountedCharacter>& chars = cast.characters;
    const std::size_t half = chars.size() / 2;
    std::string counted;
    std::string upper;
    std::string lower;
    switch (rule) {
        case CharactersRule::Split: {
            const SplitCounts split = cast.split.value_or(SplitCounts{});
            counted = "拆字 " + Shown(chars.front()) + " 左 " + std::to_string(split.left) +
                      " 右 " + std::to_string(split.right);
            upper = "左 " + std::to_string(cast.upperSum);
            lower = "右 " + std::to_string(cast.lowerSum);
            break;
        }
        case CharactersRule::Strokes:
        case CharactersRule::Tones:
            counted = rule == CharactersRule::Tones ? "声调" : "笔画";
            for (const CountedCharacter& c : chars) {
                counted += " " + CountOf(c, rule);
            }
            upper = PartSum(chars, 0, half, rule, cast.upperSum);
            lower = PartSum(chars, half, chars.size(), rule, cast.lowerSum);
            break;
        case CharactersRule::CharacterCount:
            counted = "字数 前 " + std::to_string(half) + " 字 后 " +
                      std::to_string(chars.size() - half) + " 字";
            upper = "前 " + std::to_string(cast.upperSum) + " 字";
            lower = "后 " + std::to_string(cast.lowerSum) + " 字";
            break;
    }
    // The moving sum is the two parts' sums, and the hour's branch when it was added.
    const int hour = cast.movingSum - cast.upperSum - cast.lowerSum;
    std::string moving =
        "动 " + std::to_string(cast.upperSum) + " + " + std::to_string(cast.lowerSum);
    if (IsBranch(hour)) {
        moving += " + 时支 " + Branch(hour);
    }
    moving += " = " + std::to_string(cast.movingSum) + " → " + LineDivision(cast.movingSum);
    return {counted, "上 " + upper + " → " + TrigramDivision(cast.upperSum, "上"),
            "下 " + lower + " → " + TrigramDivision(cast.lowerSum, "下"), moving};
}

}  // namespace meihua

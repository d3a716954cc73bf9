/*
 * Tests the characters method, which turns a text of Han characters into cast numbers. Depending
 * on the count it uses tones, strokes, the two parts of one character, or the number of
 * characters. Small helpers build corrections and options; CharactersCastNumbers takes them with
 * the text and an hour branch. It returns the rule used, the sums, the numbers and per-character
 * details. Errors leave the numbers zero and point to the refused correction, and values that
 * cannot be looked up come back as ambiguities for corrections to settle. The character lookups
 * behind it are checked last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/characters_cast.h"
#include "characters/han_data.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"

namespace meihua {
namespace {

// Builds long texts to test the 100-character limit; times of 0 or less gives an empty string.
std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += s;
    }
    return out;
}

// Options and corrections built field by field (g++ 12 warns on partial designated
// initialisers).
CharacterCorrection Of(const std::string& character) {
    CharacterCorrection c;
    c.character = character;
    return c;
}
// At aims a correction at a zero-based position, as Of aims it at a character. The helpers below
// each set one field on a copy and return it, so they nest as Tone(At(5), 2).
CharacterCorrection At(int index) {
    CharacterCorrection c;
    c.index = index;
    return c;
}
CharacterCorrection Strokes(CharacterCorrection c, int strokes) {
    c.strokes = strokes;
    return c;
}
CharacterCorrection Tone(CharacterCorrection c, int tone) {
    c.tone = tone;
    return c;
}
CharacterCorrection Form(CharacterCorrection c, const std::string& form) {
    c.form = form;
    return c;
}
CharacterCorrection Count(CharacterCorrection c, int count) {
    c.count = count;
    return c;
}
CharactersOptions Corrected(std::vector<CharacterCorrection> corrections) {
    CharactersOptions o;
    o.corrections = std::move(corrections);
    return o;
}
// Gives the stroke counts of the left and right parts for a single character whose parts cannot be
// looked up.
CharactersOptions Split(int left, int right) {
    CharactersOptions o;
    o.split = SplitCounts{.left = left, .right = right};
    return o;
}
// fourByStrokes makes a four-character text count strokes instead of tones.
CharactersOptions Counting(StrokeBasis basis, bool fourByStrokes) {
    CharactersOptions o;
    o.strokeBasis = basis;
    o.fourByStrokes = fourByStrokes;
    return o;
}

// Collects the tone given to each counted character, in text order.
std::vector<int> Tones(const CharactersCast& cast) {
    std::vector<int> tones;
    for (const CountedCharacter& c : cast.characters) {
        tones.push_back(c.tone);
    }
    return tones;
}

// Tones are numbered 1 to 4 for 平, 上, 去 and 入. Six characters split three and three: 1 + 4 + 3 = 8
// upper, 3 + 1 + 1 = 5 lower, and 13 mod 6 = 1 moving. For one character, parts of 11 and 3
// strokes give 3, 3 and 14 mod 6 = 2.
TEST(CharactersCast, KnownCases) {
    // Six characters by tones: 今 平, 日 入, 动 去 / 静 去, 如 平, 何 平.
    const CharactersCast six = CharactersCastNumbers("今日动静如何", 9);
    ASSERT_EQ(six.error, CharactersError::None);
    EXPECT_EQ(six.rule, CharactersRule::Tones);
    EXPECT_EQ(Tones(six), (std::vector<int>{1, 4, 3, 3, 1, 1}));
    EXPECT_EQ(six.numbers, (CastNumbers{.upper = 8, .lower = 5, .movingLine = 1}));
    // DeriveHexagrams takes the normalised upper, lower and moving line, so the names confirm the
    // chart the numbers draw.
    const CastResult rising = DeriveHexagrams(8, 5, 1);
    EXPECT_EQ(HexagramName(rising.main), "地风升");
    EXPECT_EQ(HexagramName(rising.changed), "地天泰");

    // One character: 寸 stands on the right, the rest of 對 on the left.
    const CharactersCast one = CharactersCastNumbers("對", 0);
    ASSERT_EQ(one.error, CharactersError::None);
    EXPECT_EQ(one.split, (SplitCounts{.left = 11, .right = 3}));
    EXPECT_EQ(one.numbers, (CastNumbers{.upper = 3, .lower = 3, .movingLine = 2}));
    const CastResult fire = DeriveHexagrams(3, 3, 2);
    EXPECT_EQ(HexagramName(fire.main), "离为火");
    EXPECT_EQ(HexagramName(fire.changed), "火天大有");
}

// One row: the stroke basis, the four-character switch, the rule expected, the three raw sums and
// the numbers they reduce to.
struct RuleCase {
    const char* what;
    std::string text;
    StrokeBasis basis;
    bool fourByStrokes;
    CharactersRule rule;
    int upperSum, lowerSum, movingSum;
    CastNumbers numbers;
};

// One character counts the strokes of its two parts. Two and three characters count strokes; four
// count tones unless fourByStrokes is set, and five count tones. Eleven and a hundred count
// characters, each worth 1. With an odd count the front part takes the smaller half, so 山 (3)
// stands against 水 and 火 (8). On the traditional basis 对 counts like 對, 11 + 3; as written it
// counts 2 + 3. A hundred 天 give 50 and 50, so 2, 2 and 100 mod 6 = 4.
TEST(CharactersCast, RuleByCount) {
    const StrokeBasis trad = StrokeBasis::Traditional;
    const StrokeBasis written = StrokeBasis::AsWritten;
    const RuleCase cases[] = {
        {"one character, radical on the right",
         "對",
         trad,
         false,
         CharactersRule::Split,
         11,
         3,
         14,
         {3, 3, 2}},
        {"one simplified character counts its traditional form",
         "对",
         trad,
         false,
         CharactersRule::Split,
         11,
         3,
         14,
         {3, 3, 2}},
        {"one character as written",
         "对",
         written,
         false,
         CharactersRule::Split,
         2,
         3,
         5,
         {2, 3, 5}},
        {"one character, radical on the left",
         "海",
         trad,
         false,
         CharactersRule::Split,
         3,
         7,
         10,
         {3, 7, 4}},
        {"two characters, traditional strokes",
         "对话",
         trad,
         false,
         CharactersRule::Strokes,
         14,
         13,
         27,
         {6, 5, 3}},
        {"two characters as written",
         "对话",
         written,
         false,
         CharactersRule::Strokes,
         5,
         8,
         13,
         {5, 8, 1}},
        {"three: the front part takes one",
         "山水火",
         trad,
         false,
         CharactersRule::Strokes,
         3,
         8,
         11,
         {3, 8, 5}},
        {"four by tones", "春夏秋冬", trad, false, CharactersRule::Tones, 4, 2, 6, {4, 2, 6}},
        {"four by strokes", "春夏秋冬", trad, true, CharactersRule::Strokes, 19, 14, 33, {3, 6, 3}},
        {"five: the front part takes two",
         "一二三四五",
         trad,
         false,
         CharactersRule::Tones,
         7,
         6,
         13,
         {7, 6, 1}},
        {"eleven count characters",
         "天地玄黄宇宙洪荒日月盈",
         trad,
         false,
         CharactersRule::CharacterCount,
         5,
         6,
         11,
         {5, 6, 5}},
        {"a hundred, the most",
         Repeat("天", 100),
         trad,
         false,
         CharactersRule::CharacterCount,
         50,
         50,
         100,
         {2, 2, 4}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CharactersCast cast =
            CharactersCastNumbers(c.text, 0, Counting(c.basis, c.fourByStrokes));
        ASSERT_EQ(cast.error, CharactersError::None);
        EXPECT_EQ(cast.rule, c.rule);
        EXPECT_EQ(cast.upperSum, c.upperSum);
        EXPECT_EQ(cast.lowerSum, c.lowerSum);
        EXPECT_EQ(cast.movingSum, c.movingSum);
        EXPECT_EQ(cast.numbers, c.numbers);
    }
}

// The hour joins only the moving sum, and only when addHour is set and the hour is 1 to 12. So 13
// + 9 = 22 gives 4 and 13 + 1 gives 2, while 0 and 13 leave 13 mod 6 = 1.
TEST(CharactersCast, HourJoinsOnlyTheMovingLineWhenAsked) {
    struct {
        const char* what;
        bool addHour;
        int hour;
        int movingLine;
    } const cases[] = {
        {"off by default", false, 9, 1},
        {"申 adds 9: 13 + 9 = 22", true, 9, 4},
        {"子 adds 1", true, 1, 2},
        {"no valid hour adds nothing", true, 0, 1},
        {"out of range adds nothing", true, 13, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CharactersOptions options;
        options.addHour = c.addHour;
        const CharactersCast cast = CharactersCastNumbers("今日动静如何", c.hour, options);
        EXPECT_EQ(cast.numbers, (CastNumbers{.upper = 8, .lower = 5, .movingLine = c.movingLine}));
    }
}

// A correction replaces one looked-up value and marks that character as corrected. A count stands
// for a tone or for strokes, whichever the chosen rule uses. With 日 as tone 3 the upper is 1 + 3 +
// 3 = 7, and 7 + 5 = 12 mod 6 = 0, which normalises to 6. With 话 at 10 strokes the lower is 10 mod
// 8 = 2, and 14 + 10 = 24 also gives 6.
TEST(CharactersCast, CorrectionsChangeTheChart) {
    struct {
        const char* what;
        std::string text;
        CharacterCorrection correction;
        CastNumbers numbers;
        std::vector<bool> corrected;
    } const cases[] = {
        {"a tone by character: 日 as 去",
         "今日动静如何",
         Tone(Of("日"), 3),
         {7, 5, 6},
         {false, true, false, false, false, false}},
        {"a tone by position: 何 as 上",
         "今日动静如何",
         Tone(At(5), 2),
         {8, 6, 2},
         {false, false, false, false, false, true}},
        {"strokes", "对话", Strokes(Of("话"), 10), {6, 2, 6}, {false, true}},
        {"a count is a tone under the tone rule",
         "今日动静如何",
         Count(Of("日"), 3),
         {7, 5, 6},
         {false, true, false, false, false, false}},
        {"a count is strokes under the stroke rule",
         "对话",
         Count(Of("话"), 10),
         {6, 2, 6},
         {false, true}},
        {"a chosen traditional form: 后 rather than 後",
         "后天",
         Form(At(0), "后"),
         {6, 4, 4},
         {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CharactersCast cast = CharactersCastNumbers(c.text, 0, Corrected({c.correction}));
        ASSERT_EQ(cast.error, CharactersError::None);
        EXPECT_EQ(cast.numbers, c.numbers);
        std::vector<bool> corrected;
        for (const CountedCharacter& ch : cast.characters) {
            corrected.push_back(ch.corrected);
        }
        EXPECT_EQ(corrected, c.corrected);
    }
}

// When strokes count and a character has several traditional forms, the first is counted and an
// ambiguity lists every choice. A Form correction picks another, as 后 with 6 strokes did above.
TEST(CharactersCast, SeveralTraditionalFormsCountTheFirstAndSaySo) {
    const CharactersCast cast = CharactersCastNumbers("后天", 0);
    ASSERT_EQ(cast.error, CharactersError::None);
    EXPECT_EQ(cast.characters[0].form, "後");
    EXPECT_EQ(cast.characters[0].strokes, 9);
    EXPECT_EQ(cast.ambiguities,
              (std::vector<Ambiguity>{
                  {.index = 0, .kind = AmbiguityKind::TraditionalForm, .choices = {"後", "后"}}}));

    // Tones do not depend on the form, so nothing is asked.
    EXPECT_TRUE(CharactersCastNumbers("后天后天", 0).ambiguities.empty());
    // Nor when the strokes are counted as written.
    EXPECT_TRUE(CharactersCastNumbers("后天", 0, Counting(StrokeBasis::AsWritten, false))
                    .ambiguities.empty());
}

// A value that cannot be looked up gives ValueUnknown, zero numbers and an ambiguity naming the
// character and what is needed. Supplying it through a split or a correction lets the cast go
// ahead.
TEST(CharactersCast, UnknownValuesAreAskedFor) {
    // 今 is 人 over 一 and 乛: no left and right part.
    const CharactersCast noSplit = CharactersCastNumbers("今", 0);
    EXPECT_EQ(noSplit.error, CharactersError::ValueUnknown);
    EXPECT_EQ(noSplit.ambiguities,
              (std::vector<Ambiguity>{{.index = 0, .kind = AmbiguityKind::Split, .choices = {}}}));
    const CharactersCast split = CharactersCastNumbers("今", 0, Split(2, 2));
    ASSERT_EQ(split.error, CharactersError::None);
    EXPECT_EQ(split.numbers, (CastNumbers{.upper = 2, .lower = 2, .movingLine = 4}));

    // U+20002 has no reading at all, so four characters by tones cannot count it.
    const std::string text = "春夏秋\U00020002";
    const CharactersCast noTone = CharactersCastNumbers(text, 0);
    EXPECT_EQ(noTone.error, CharactersError::ValueUnknown);
    EXPECT_EQ(noTone.ambiguities,
              (std::vector<Ambiguity>{{.index = 3, .kind = AmbiguityKind::Tone, .choices = {}}}));
    EXPECT_EQ(noTone.numbers, CastNumbers{});
    const CharactersCast toned = CharactersCastNumbers(text, 0, Corrected({Tone(At(3), 1)}));
    ASSERT_EQ(toned.error, CharactersError::None);
    EXPECT_EQ(toned.numbers, (CastNumbers{.upper = 4, .lower = 2, .movingLine = 6}));
}

TEST(CharactersCast, OnlyHanCharactersCount) {
    // Only Han characters are counted. Punctuation, Latin letters and digits are gathered into
    // ignored, and spaces appear in neither.
    const CharactersCast cast = CharactersCastNumbers("今日，动静 如何？abc 123", 0);
    ASSERT_EQ(cast.error, CharactersError::None);
    EXPECT_EQ(cast.numbers, (CastNumbers{.upper = 8, .lower = 5, .movingLine = 1}));
    EXPECT_EQ(cast.ignored, "，？abc123");

    // A compatibility ideograph counts as its unified form, as NFC makes it.
    const CharactersCast compat = CharactersCastNumbers("\uF900天", 0);
    ASSERT_EQ(compat.error, CharactersError::None);
    EXPECT_EQ(compat.characters[0].character, "豈");
    EXPECT_EQ(compat.numbers, CharactersCastNumbers("豈天", 0).numbers);
    EXPECT_EQ(compat.ignored, "");

    // Malformed UTF-8 is left out and shown as U+FFFD.
    const CharactersCast malformed = CharactersCastNumbers("\xff今日动静如何\xe4\xbb", 0);
    EXPECT_EQ(malformed.numbers, cast.numbers);
    EXPECT_EQ(malformed.ignored, "\uFFFD\uFFFD\uFFFD");
}

// badCorrection is the zero-based index of the refused correction, or -1 when the error does not
// come from the correction list. Every refusal leaves the numbers zero. In the tone-5 row the
// empty At(0) passes, and the second correction, index 1, is refused.
TEST(CharactersCast, RefusesWhatCannotCast) {
    struct {
        const char* what;
        std::string text;
        CharactersOptions options;
        CharactersError error;
        int badCorrection;
    } const cases[] = {
        {"empty text", "", {}, CharactersError::NoHanCharacter, -1},
        {"no Han character", "abc，。 123", {}, CharactersError::NoHanCharacter, -1},
        {"101 characters", Repeat("天", 101), {}, CharactersError::TooManyCharacters, -1},
        {"a position past the end", "天地", Corrected({Strokes(At(2), 3)}),
         CharactersError::BadCorrection, 0},
        {"a character not in the text", "天地", Corrected({Strokes(Of("西"), 7)}),
         CharactersError::BadCorrection, 0},
        {"two characters in one correction", "天地", Corrected({Strokes(Of("天地"), 7)}),
         CharactersError::BadCorrection, 0},
        {"tone 5", "天地", Corrected({At(0), Tone(At(0), 5)}), CharactersError::BadCorrection, 1},
        {"a count of 5 where tones count", "春夏秋冬", Corrected({Count(At(0), 5)}),
         CharactersError::BadCorrection, 0},
        {"no strokes", "天地", Corrected({Strokes(At(0), 0)}), CharactersError::BadCorrection, 0},
        {"a form that is not one Han character", "天地", Corrected({Form(At(0), "ab")}),
         CharactersError::BadCorrection, 0},
        {"a split for two characters", "天地", Split(2, 2), CharactersError::BadCorrection, -1},
        {"an empty part", "今", Split(4, 0), CharactersError::BadCorrection, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CharactersCast cast = CharactersCastNumbers(c.text, 0, c.options);
        EXPECT_EQ(cast.error, c.error);
        EXPECT_EQ(cast.badCorrection, c.badCorrection);
        EXPECT_EQ(cast.numbers, CastNumbers{});
    }
    // Even when the text is refused as too long, hanCount still reports how many Han characters it
    // found.
    EXPECT_EQ(CharactersCastNumbers(Repeat("天", 101), 0).hanCount, 101);
}

// LookUpHan gives strokes, a tone from 1 to 4, and the radical's side and strokes. It gives
// nothing for non-Han or compatibility code points. TraditionalForms lists a character's
// traditional forms, and is empty for 天.
TEST(HanData, FactsFromUnihan) {
    struct {
        char32_t cp;
        int strokes;
        int tone;
    } const cases[] = {
        {U'今', 4, 1}, {U'好', 6, 2},
        {U'动', 6, 3}, {U'日', 4, 4},  // Mandarin rì, Cantonese jat6: entering
        {U'了', 2, 2},                 // neutral le in Mandarin: the first toned reading, liǎo
    };
    for (const auto& c : cases) {
        const std::optional<HanFacts> facts = LookUpHan(c.cp);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->strokes, c.strokes);
        EXPECT_EQ(facts->tone, c.tone);
    }
    EXPECT_FALSE(LookUpHan(U'a'));
    EXPECT_FALSE(LookUpHan(0xF900));  // compatibility: map it first
    EXPECT_EQ(ToUnifiedIdeograph(0xF900), U'豈');
    EXPECT_EQ(ToUnifiedIdeograph(U'a'), U'a');

    EXPECT_EQ(TraditionalForms(U'发'), (std::vector<char32_t>{U'發', U'髮'}));
    EXPECT_EQ(TraditionalForms(U'动'), (std::vector<char32_t>{U'動'}));
    EXPECT_EQ(TraditionalForms(U'秋'), (std::vector<char32_t>{U'秋', U'鞦'}));
    EXPECT_TRUE(TraditionalForms(U'天').empty());

    // 亻 on the left of 他, but 人 over 今 is no left part.
    EXPECT_EQ(LookUpHan(U'他')->radicalSide, han::Side::Left);
    EXPECT_EQ(LookUpHan(U'他')->radicalStrokes, 2);
    EXPECT_EQ(LookUpHan(U'今')->radicalSide, han::Side::Unknown);
}

}  // namespace
}  // namespace meihua

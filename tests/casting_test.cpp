/*
 * Checks how raw text becomes the three cast numbers. The text readers and lookup tables are
 * tested first. Then each method's rule is tested on cases worked by hand, and
 * NormaliseCastNumbers is tested on its own. ComputeCastNumbers is then run end to end from a
 * Gregorian date and clock texts, under the default conventions and under the late-zi and
 * solar-time ones. Last, CastWarnings and MomentWarnings are checked for the boundaries they name
 * and the other chart they offer. Rule results are raw remainders, so many rows expect 0 where the
 * normalised chart shows 8 or 6.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "words/warning_text.h"
#include "casting/cast_numbers.h"
#include "casting/cast_warnings.h"
#include "casting/casting_rules.h"
#include "casting/houtian.h"
#include "casting/lunar_cast.h"
#include "casting/text_to_integer.h"

namespace meihua {
namespace {

// One row of the TextToInteger table. value is nullopt when the number does not fit std::int64_t.
// residue24 is the remainder by 24, kept in 0 to 23 whatever the size or sign: "-8" gives 16,
// since -8 + 24 = 16.
struct TextCase {
    const char* what;
    const char* text;
    std::optional<std::int64_t> value;
    int residue24;
};

TEST(TextToInteger, ReadsLeadingWholeNumbers) {
    // Reading stops at the first character that is not a digit, so "1 2" and "3.9" keep only their
    // leading part. A sign must be followed at once by a digit, or the result is 0. Full-width
    // digits, full-width signs and leading ideographic spaces read like their ASCII forms.
    const TextCase cases[] = {
        {"plain", "12", 12, 12},
        {"full-width digits", "１２", 12, 12},
        {"leading space", " 12", 12, 12},
        {"ideographic space and tab", "\u3000\t12", 12, 12},
        {"plus sign", "+12", 12, 12},
        {"full-width plus", "＋12", 12, 12},
        {"measure word after", "12个", 12, 12},
        {"fraction ignored", "3.9", 3, 3},
        {"letters", "abc", 0, 0},
        {"empty", "", 0, 0},
        {"sign without digits", "-", 0, 0},
        {"two signs", "+-5", 0, 0},
        {"space after the sign stops", "- 5", 0, 0},
        {"inner space ends the number", "1 2", 1, 1},
        {"full-width minus", "－３", -3, 21},
        {"negative", "-8", -8, 16},
        {"leading zeros", "0007", 7, 7},
        {"malformed UTF-8 stops",
         "4\xff"
         "5",
         4, 4},
        {"truncated UTF-8 at the end", "7\xef\xbc", 7, 7},
        // Overlong forms of "1" and of the full-width "１" are malformed, not digits.
        {"overlong digit", "4\xc0\xb1", 4, 4},
        {"overlong full-width digit", "\xf0\x8f\xbc\x91", 0, 0},
        {"largest 64-bit", "9223372036854775807", 9223372036854775807, 7},
        {"smallest 64-bit", "-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 16},
        {"one below the smallest 64-bit", "-9223372036854775809", std::nullopt, 15},
        // Too long for any machine integer: the value is gone, its remainder stays exact.
        // 10^20 - 1 = 24 * 4166666666666666666 + 15.
        {"twenty nines", "99999999999999999999", std::nullopt, 15},
        {"negative twenty nines", "-99999999999999999999", std::nullopt, 9},
    };
    // SCOPED_TRACE names the failing row, since every row runs inside one test.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TextNumber n = TextToInteger(c.text);
        EXPECT_EQ(n.value, c.value);
        EXPECT_EQ(n.residue24, c.residue24);
    }
}

// Mod(k) is drawn from the remainder by 24. Both 8 and 6 divide 24, so their remainders follow
// exactly: "-3" keeps 21, and 21 mod 8 = 5. 5 does not divide 24, so the call throws.
TEST(TextToInteger, RemaindersAreNeverNegative) {
    EXPECT_EQ(TextToInteger("-3").Mod(8), 5);
    EXPECT_EQ(TextToInteger("-8").Mod(8), 0);
    EXPECT_EQ(TextToInteger("-1").Mod(6), 5);
    // A 30-digit number keeps its exact remainders: 10^29 mod 8 = 0, mod 6 = 4.
    const std::string big = "1" + std::string(29, '0');
    EXPECT_EQ(TextToInteger(big).Mod(8), 0);
    EXPECT_EQ(TextToInteger(big).Mod(6), 4);
    EXPECT_THROW(TextToInteger("1").Mod(5), std::invalid_argument);
}

// An empty field reads as 0, not as absent, and full-width digits are accepted. More than two
// digits, any sign, any space or malformed bytes give nullopt.
TEST(ReadTwoDigitField, TakesOneOrTwoDigitsOrNothing) {
    EXPECT_EQ(ReadTwoDigitField("23"), 23);
    EXPECT_EQ(ReadTwoDigitField("7"), 7);
    EXPECT_EQ(ReadTwoDigitField("０９"), 9);
    EXPECT_EQ(ReadTwoDigitField(""), 0);
    for (const char* bad : {"123", "1a", "-1", "+1", " 1", "1 ", "\xff", "\xc0\xb1"}) {
        EXPECT_EQ(ReadTwoDigitField(bad), std::nullopt) << bad;
    }
}

// Branches number from 1 for 子 to 12 for 亥, and BranchText is the inverse. Anything else gives 0,
// even a doubled branch or one with a leading space. BranchText gives an empty string outside 1 to
// 12.
TEST(BranchOrdinal, KnowsTheTwelveBranchesAndNothingElse) {
    const char* branches[] = {"子", "丑", "寅", "卯", "辰", "巳",
                              "午", "未", "申", "酉", "戌", "亥"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(BranchOrdinal(branches[i]), i + 1);
        EXPECT_EQ(BranchText(i + 1), branches[i]);
    }
    for (const char* other : {"", "甲", "子子", " 子", "1"}) {
        EXPECT_EQ(BranchOrdinal(other), 0) << other;
    }
    EXPECT_EQ(BranchText(0), "");
    EXPECT_EQ(BranchText(13), "");
}

// Pairs a rule's result with the remainders it should give before normalisation.
struct RuleCase {
    const char* what;
    CastNumbers numbers;
    CastNumbers expected;
};

// Compares the three numbers one at a time rather than the whole struct, so a failure shows which
// of the three is off.
void ExpectRules(std::initializer_list<RuleCase> cases) {
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.numbers.upper, c.expected.upper);
        EXPECT_EQ(c.numbers.lower, c.expected.lower);
        EXPECT_EQ(c.numbers.movingLine, c.expected.movingLine);
    }
}

// TimeCastNumbers takes the year branch, hour branch, lunar month and lunar day in that order. The
// upper number is S = year + month + day mod 8, the lower is (S + hour) mod 8, and the moving line
// is (S + hour) mod 6. In the first row S = 10 + 3 + 12 = 25, giving 1; then 25 + 12 = 37 gives 5
// and 1.
TEST(CastingRules, TimeRule) {
    ExpectRules({
        {"S 25 with hour 12", TimeCastNumbers(10, 12, 3, 12), {1, 5, 1}},
        {"S 8 leaves an upper of 0", TimeCastNumbers(1, 1, 1, 6), {0, 1, 3}},
        {"S plus hour 24", TimeCastNumbers(5, 4, 5, 10), {4, 0, 0}},
        // 辰年 十二月 十七日 申时: the plum-blossom-viewing case, 泽火革 line 1.
        {"观梅", TimeCastNumbers(5, 9, 12, 17), {2, 3, 1}},
        {"no calendar facts", TimeCastNumbers(0, 0, 3, 12), {7, 7, 3}},
    });
}

// The fifth argument joins S before the upper and lower numbers are taken, so only its remainder
// by 24 matters. With -1, S = 33 gives an upper of 1, and 33 + 9 = 42 gives 2 and 0.
TEST(CastingRules, AddedNumberJoinsTheTimeRulesBaseSum) {
    ExpectRules({
        // 观梅 with a surname of 4 strokes: 38, and 47 with the hour.
        {"观梅 plus 4", TimeCastNumbers(5, 9, 12, 17, 4), {6, 7, 5}},
        {"plus 24 changes nothing", TimeCastNumbers(5, 9, 12, 17, 24), {2, 3, 1}},
        {"minus 1 is plus 23", TimeCastNumbers(5, 9, 12, 17, -1), {1, 2, 0}},
    });
}

// HoutianCastNumbers takes the upper trigram, the lower trigram and the hour branch. Each trigram
// gives its remainder by 8, and the moving line is the sum of all three, mod 6.
TEST(CastingRules, HoutianRule) {
    ExpectRules({
        // 老人 乾 from the south-east 巽 at 卯: 1 + 5 + 4 = 10, the fourth line.
        {"老人有忧色", HoutianCastNumbers(1, 5, 4), {1, 5, 4}},
        // 坤 counts 8 in the moving sum though its remainder is 0: 8 + 8 + 2 = 18.
        {"坤 over 坤 at 丑", HoutianCastNumbers(8, 8, 2), {0, 0, 0}},
        {"坤 over 乾 at 子", HoutianCastNumbers(8, 1, 1), {0, 1, 4}},
    });
}

// Each image word and direction name maps to one trigram from 1 to 8. Surrounding spaces are
// trimmed, and the Latin compass letters match in any case. A doubled word or a spaced-out
// abbreviation matches nothing.
TEST(Houtian, ImagesAndDirectionsNameTheirTrigrams) {
    struct Row {
        const char* text;
        std::optional<int> image;
        std::optional<int> direction;
    };
    const Row rows[] = {
        {"乾", 1, 1},     {"兌", 2, 2},     {"離", 3, 3},    {"老人", 1, {}},  {" 老翁 ", 1, {}},
        {"少女", 2, {}},  {"雉", 3, {}},    {"龙", 4, {}},   {"龍", 4, {}},    {"長女", 5, {}},
        {"豕", 6, {}},    {"犬", 7, {}},    {"少年", 7, {}}, {"牛", 8, {}},    {"老婦", 8, {}},
        {"南", {}, 3},    {"北", {}, 6},    {"东南", {}, 5}, {"東南", {}, 5},  {"SE", {}, 5},
        {"sw", {}, 8},    {"Nw", {}, 1},    {"E", {}, 4},    {"老虎", {}, {}}, {"", {}, {}},
        {"东东", {}, {}}, {"乾乾", {}, {}}, {"S E", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ImageTrigram(row.text), row.image);
        EXPECT_EQ(DirectionTrigram(row.text), row.direction);
    }
    // Every word in the image table must read back as its own trigram, so no table word may be
    // taken for a different trigram.
    for (const ImageWord& word : kImageWords) {
        EXPECT_EQ(ImageTrigram(word.word), word.trigram) << word.word;
    }
    // The compass turns clockwise through the 后天 order, each trigram once.
    for (int trigram = 1; trigram <= 8; ++trigram) {
        // ASSERT stops the test before a direction that was not found is dereferenced.
        ASSERT_TRUE(DirectionOfTrigram(trigram));
        EXPECT_EQ(DirectionTrigram(DirectionOfTrigram(trigram)->name), trigram);
    }
}

TEST(LunarCastInput, ReadsDatesAsOldCasesWriteThem) {
    // Builds an input whose year is known only by its branch: year stays nullopt, and the branch
    // runs from 1 for 子 to 12 for 亥.
    const auto branchOnly = [](int year, int month, bool leap, int day, int hour) {
        return LunarCastInput{.year = std::nullopt,
                              .yearBranch = year,
                              .month = month,
                              .leapMonth = leap,
                              .day = day,
                              .hourBranch = hour,
                              .clock = std::nullopt};
    };
    // Builds an input with a numeric year, which leaves yearBranch 0. When a clock time is given,
    // the hour branch stays 0.
    const auto withYear = [](int year, int month, bool leap, int day,
                             std::optional<TimeOfDay> clock, int hour = 0) {
        return LunarCastInput{.year = year,
                              .yearBranch = 0,
                              .month = month,
                              .leapMonth = leap,
                              .day = day,
                              .hourBranch = hour,
                              .clock = clock};
    };
    struct Row {
        const char* text;
        std::optional<LunarCastInput> expected;
        LunarInputFault fault;
    };
    // The parser reads 腊月 as 12 and 冬月 as 11, and accepts 初 and 廿 days with or without 日. A stem
    // before the branch (甲辰, 甲午时) is taken only when the pair is one of the sixty. A year in
    // digits, Chinese numerals or full-width digits fills year, and a clock time such as 16:30
    // fills clock in place of an hour branch. Each failing row names the part that cannot be read.
    const Row rows[] = {
        {"辰年十二月十七日申时", branchOnly(5, 12, false, 17, 9), LunarInputFault::None},
        {"辰年腊月十七申时", branchOnly(5, 12, false, 17, 9), LunarInputFault::None},
        {"甲辰年 冬月 初一 子", branchOnly(5, 11, false, 1, 1), LunarInputFault::None},
        {"巳年正月廿九日甲午时", branchOnly(6, 1, false, 29, 7), LunarInputFault::None},
        {"2024年闰四月三十 16:00", withYear(2024, 4, true, 30, TimeOfDay{16, 0, 0}),
         LunarInputFault::None},
        {"二〇二四年十二月十七日申时", withYear(2024, 12, false, 17, std::nullopt, 9),
         LunarInputFault::None},
        {"２０２４年１２月１７日１６：３０", withYear(2024, 12, false, 17, TimeOfDay{16, 30, 0}),
         LunarInputFault::None},
        {"辰年十三月十七日申时", std::nullopt, LunarInputFault::Month},
        {"辰年十二月三十一日申时", std::nullopt, LunarInputFault::Day},
        {"辰年十二月初十一申时", std::nullopt, LunarInputFault::Day},
        {"辰年十二月十七日", std::nullopt, LunarInputFault::Hour},
        {"辰年十二月十七日25:00", std::nullopt, LunarInputFault::Hour},
        {"龙年十二月十七日申时", std::nullopt, LunarInputFault::Year},
        // a stem and a branch that never pair make no year of the sixty
        {"甲丑年十二月十七日申时", std::nullopt, LunarInputFault::Year},
        {"乙辰年十二月十七日申时", std::nullopt, LunarInputFault::Year},
        {"十二月十七日申时", std::nullopt, LunarInputFault::Shape},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const LunarInputParse parsed = ParseLunarCastText(row.text);
        // Comparing the whole optional input checks every field, leapMonth and clock included.
        EXPECT_EQ(parsed.input, row.expected);
        EXPECT_EQ(parsed.fault, row.fault);
    }
    // The four parts apart, as the command line takes them.
    EXPECT_EQ(ParseLunarCast("辰", "12", "17", "申").input, branchOnly(5, 12, false, 17, 9));
    EXPECT_EQ(ParseLunarCast("2025", "闰6", "1", "06:30").input,
              withYear(2025, 6, true, 1, TimeOfDay{6, 30, 0}));
    // Month 0 is out of range, and a doubled 时 is not read as an hour.
    EXPECT_EQ(ParseLunarCast("2024", "0", "1", "申").fault, LunarInputFault::Month);
    EXPECT_EQ(ParseLunarCast("2024", "1", "1", "申时时").fault, LunarInputFault::Hour);
    // LunarCastText writes month 12 as 腊月, leap months with 闰, days below 11 with 初, and a clock
    // time as HH:MM.
    EXPECT_EQ(LunarCastText(branchOnly(5, 12, false, 17, 9)), "辰年 腊月十七 申时");
    EXPECT_EQ(LunarCastText(withYear(2024, 4, true, 5, TimeOfDay{16, 0, 0})),
              "2024年 闰四月初五 16:00");
    // A double hour is cast at its middle, an hour from either edge.
    EXPECT_EQ(LunarCastMoment(withYear(2024, 12, false, 17, std::nullopt, 9)).moment,
              (CalendarMoment{{2025, 1, 16}, {16, 0, 0}}));
    EXPECT_EQ(LunarCastMoment(withYear(2024, 12, false, 17, std::nullopt, 1)).moment,
              (CalendarMoment{{2025, 1, 16}, {0, 0, 0}}));
    // With only a year branch there is no lunar year to place the date in, so no moment results.
    EXPECT_FALSE(LunarCastMoment(branchOnly(5, 12, false, 17, 9)).moment);
}

// CountCastNumbers takes the count text and the hour branch. The upper number is the count mod 8,
// the lower is the hour mod 8, and the moving line is (count + hour) mod 6: "10" at 3 gives 2, 3
// and 13 mod 6 = 1. An empty count reads as 0. Thirty nines leave 7 by 8 and 3 by 6, so with hour
// 1 the moving line is 4.
TEST(CastingRules, CountRule) {
    ExpectRules({
        {"10 at hour 3", CountCastNumbers("10", 3), {2, 3, 1}},
        {"16 at hour 8", CountCastNumbers("16", 8), {0, 0, 0}},
        {"empty count", CountCastNumbers("", 7), {0, 7, 1}},
        {"full-width and trailing word", CountCastNumbers("１２个", 5), {4, 5, 5}},
        {"no hour", CountCastNumbers("12", 0), {4, 0, 0}},
        // Negative counts take the non-negative remainder: -3 casts like 5 (21 mod 24).
        {"minus three", CountCastNumbers("-3", 2), {5, 2, 5}},
        {"minus eight", CountCastNumbers("-8", 0), {0, 0, 4}},
        {"thirty digits", CountCastNumbers(std::string(30, '9'), 1), {7, 1, 4}},
    });
}

// LengthCastNumbers takes two lengths. Each gives its own number mod 8, and their sum gives the
// moving line mod 6. So "-9" and "2" give 15 mod 8 = 7, then 2, then 17 mod 6 = 5. Fractions are
// cut off before any remainder is taken.
TEST(CastingRules, LengthRule) {
    ExpectRules({
        {"3 and 5", LengthCastNumbers("3", "5"), {3, 5, 2}},
        {"fractions are cut", LengthCastNumbers("1.8", "2.2"), {1, 2, 3}},
        {"both empty", LengthCastNumbers("", ""), {0, 0, 0}},
        {"negative first", LengthCastNumbers("-3", "5"), {5, 5, 2}},
        {"negative sum", LengthCastNumbers("-9", "2"), {7, 2, 5}},
        // (10^20 - 1) + 1 = 10^20: by 8 the remainders are 7 and 1, the sum by 6 is 4.
        {"twenty nines and one", LengthCastNumbers("99999999999999999999", "1"), {7, 1, 4}},
    });
}

// Only zero remainders change: 0 becomes 8 for the two trigrams and 6 for the line. Values already
// in range are kept.
TEST(CastingRules, NormaliseTurnsZeroRemaindersIntoKunAndTheTopLine) {
    CastNumbers zeros{0, 0, 0};
    NormaliseCastNumbers(zeros);
    EXPECT_EQ(zeros, (CastNumbers{8, 8, 6}));
    CastNumbers inRange{3, 5, 2};
    NormaliseCastNumbers(inRange);
    EXPECT_EQ(inRange, (CastNumbers{3, 5, 2}));
}

// Sweeps 8 texts by 8 texts by hours 0 to 12. The texts include empty, non-numeric, negative and
// oversized numbers, so any remainder left out of range by either rule would show here.
TEST(CastingRules, EveryNormalisedRuleResultIsInRange) {
    const char* texts[] = {"", "0", "-1", "-24", "7", "１２３", "-99999999999999999999999", "x"};
    for (const char* a : texts) {
        for (const char* b : texts) {
            for (int hour = 0; hour <= 12; ++hour) {
                for (CastNumbers n : {CountCastNumbers(a, hour), LengthCastNumbers(a, b)}) {
                    NormaliseCastNumbers(n);
                    EXPECT_TRUE(n.upper >= 1 && n.upper <= 8 && n.lower >= 1 && n.lower <= 8 &&
                                n.movingLine >= 1 && n.movingLine <= 6)
                        << a << " " << b << " " << hour;
                }
            }
        }
    }
}

// One end-to-end row. It holds the year and hour branch numbers ComputeCastNumbers reports (0 when
// unread) and the normalised numbers it gives.
struct FlowCase {
    const char* what;
    CastInputs inputs;
    int yearNumber, hourNumber;
    CastNumbers numbers;
};

// The default method uses the time rule with branches taken from the date and the clock texts. An
// unreadable hour zeroes both branch numbers, yet the lunar month and day still count, and the
// length method never reads the hour. A method with no rule here, or a date the calendar cannot
// convert, leaves zeros that normalise to 8, 8 and 6. Count 16 at 未 8 gives 0, 0 and 24 mod 6 = 0.
TEST(ComputeCastNumbers, TakesBothBranchesThenTheMethodsRuleThenNormalises) {
    const GregorianDate guanMei{1989, 1, 24};  // 戊辰年 腊月十七
    const FlowCase cases[] = {
        {"观梅 at 申时", {.date = guanMei, .hourText = "15", .minuteText = "30"}, 5, 9, {2, 3, 1}},
        // An invalid hour leaves only the lunar month and day: 12 + 17 = 29.
        {"hour 24", {.date = guanMei, .hourText = "24"}, 0, 0, {5, 5, 5}},
        {"empty texts are midnight", {.date = guanMei}, 5, 1, {2, 3, 5}},
        {"count 16 at 未时",
         {.method = CastMethod::Count, .date = {2026, 12, 10}, .hourText = "13", .countText = "16"},
         7,
         8,
         {8, 8, 6}},
        {"length ignores a broken hour",
         {.method = CastMethod::Length,
          .date = guanMei,
          .hourText = "1a",
          .firstLengthText = "3",
          .secondLengthText = "5"},
         0,
         0,
         {3, 5, 2}},
        {"characters has no rule",
         {.method = CastMethod::Characters, .date = guanMei},
         5,
         1,
         {8, 8, 6}},
        {"date outside the calendar", {.date = {-103, 2, 21}, .hourText = "12"}, 0, 0, {8, 8, 6}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CastComputation got = ComputeCastNumbers(c.inputs);
        EXPECT_EQ(got.yearNumber, c.yearNumber);
        EXPECT_EQ(got.hourNumber, c.hourNumber);
        EXPECT_EQ(got.numbers, c.numbers);
    }
}

// The numbers follow the conventions: the late-zi rule moves the lunar day on, and the solar
// time at Urumqi (about 1 h 53 min behind the wall clock in November) moves the hour.
TEST(ComputeCastNumbers, ReadsTheMomentUnderTheConventions) {
    // 23:30 lies in the late 子 hour, so the lunar day depends on the late-zi convention.
    const CastInputs lateEvening{.date = {1999, 12, 31}, .hourText = "23", .minuteText = "30"};
    // 卯 year 4 + 十一月 + 廿四 = 39 with 子 1: 7, 8, 4; the next day (廿五) gives 8, 1, 5.
    EXPECT_EQ(ComputeCastNumbers(lateEvening).numbers, (CastNumbers{7, 8, 4}));
    EXPECT_EQ(ComputeCastNumbers(lateEvening, {.lateZi = LateZi::NextDay}).numbers,
              (CastNumbers{8, 1, 5}));

    const CastInputs count{
        .method = CastMethod::Count, .date = {2026, 11, 3}, .hourText = "12", .countText = "10"};
    const CastComputation wall = ComputeCastNumbers(count);
    // For the count method only the hour moves. 12:00 on the wall clock is 午 7, but at longitude
    // 87.6 under UTC+8 the solar time is about 10:07, which is 巳 6. That gives a lower number of 6
    // and a moving line of (10 + 6) mod 6 = 4.
    const CastComputation solar =
        ComputeCastNumbers(count, {.longitude = 87.6, .utcOffsetMinutes = 480});
    EXPECT_EQ(wall.hourNumber, 7);   // 午
    EXPECT_EQ(solar.hourNumber, 6);  // 巳, at about 10:07 solar time
    // ASSERT stops the test before facts is dereferenced when no facts came back.
    ASSERT_TRUE(solar.facts.has_value());
    EXPECT_EQ(solar.facts->used.time.hour, 10);
    EXPECT_EQ(solar.numbers, (CastNumbers{2, 6, 4}));
    // An unreadable hour gives no moment, so no calendar facts are returned.
    EXPECT_FALSE(ComputeCastNumbers({.hourText = "24"}).facts.has_value());
}

// Each row lists, in order, the warning kinds, the alternative each carries and a piece of text
// each message must contain. An alternative appears only when the other reading changes the chart.
// At the 未/申 edge the count method's lower number changes: 10 with 未 8 gives 2, 8 and 18 mod 6 =
// 0, or 6. The lengths keep their chart, and the message says so.
TEST(CastWarnings, NameTheBoundaryAndTheOtherChart) {
    struct Row {
        const char* what;
        CastInputs inputs;
        CalendarConventions conventions;
        std::vector<std::string> kinds;
        std::vector<std::optional<CastAlternative>> alternatives;
        std::vector<std::string> says;  // a piece of each message
    };
    // 2026-02-04 is 腊月十七; 立春 at 04:02:08 turns 巳 (6) into 午 (7): S 35 or 36 with 寅 3.
    const CastInputs startOfSpring{.date = {2026, 2, 4}, .hourText = "04", .minuteText = "00"};
    // 2026-12-11 is 冬月初三 of a 午 year: S = 21, with 申 9 or 未 8.
    const CastInputs edge{.date = {2026, 12, 11}, .hourText = "15", .minuteText = "01"};
    // Copies of one moment with another method, so the rows differ only in how the chart is drawn.
    CastInputs edgeCount = edge;
    edgeCount.method = CastMethod::Count;
    edgeCount.countText = "10";
    CastInputs edgeLength = edge;
    edgeLength.method = CastMethod::Length;
    edgeLength.firstLengthText = "3";
    edgeLength.secondLengthText = "5";
    // 1999-12-31 23:30: 冬月廿四 or, by the next-day rule, 廿五.
    const CastInputs lateEvening{.date = {1999, 12, 31}, .hourText = "23", .minuteText = "30"};
    CastInputs lateEveningCount = lateEvening;
    lateEveningCount.method = CastMethod::Count;
    lateEveningCount.countText = "7";
    const std::vector<Row> rows{
        {"the Start of Spring 2026",
         startOfSpring,
         {},
         {"start-of-spring"},
         {CastAlternative{4, 7, 3, "雷山小过"}},
         {"立春（2026-02-04 "
          "04:02:08）2分8秒：若在立春之后，年柱为丙午而非乙巳、月柱为庚寅而非己丑"}},
        {"the 未/申 edge",
         edge,
         {},
         {"hour-edge"},
         {CastAlternative{5, 5, 5, "巽为风"}},
         {"15:01:00 距未时与申时之交（15:00）1分钟：若作未时，另得巽为风"}},
        {"a count changes with the hour",
         edgeCount,
         {},
         {"hour-edge"},
         {CastAlternative{2, 8, 6, "泽地萃"}},
         {"若作未时"}},
        {"lengths do not", edgeLength, {}, {"hour-edge"}, {std::nullopt}, {"若作未时，卦不变"}},
        {"a sectional term: the month changes, not the chart",
         {.date = {2026, 12, 7}, .hourText = "10", .minuteText = "50"},
         {},
         {"solar-term"},
         {std::nullopt},
         {"大雪（2026-12-07 "
          "10:52:32）2分32秒：若在大雪之后，月柱为庚子而非己亥，卦不变，但月令与旺衰"}},
        {"the late 子 hour, kept on its day",
         lateEvening,
         {},
         {"late-zi"},
         {CastAlternative{8, 1, 5, "地天泰"}},
         {"按子时不换日，农历冬月廿四、日柱丁巳；若按子时换日，农历冬月廿五、日柱戊午，另得地天"
          "泰"}},
        {"the late 子 hour, counted as the next day",
         lateEvening,
         {.lateZi = LateZi::NextDay},
         {"late-zi"},
         {CastAlternative{7, 8, 4, "山地剥"}},
         {"按子时换日"}},
        {"a count does not count the lunar day",
         lateEveningCount,
         {},
         {"late-zi"},
         {std::nullopt},
         {"卦不变"}},
        // 闰五月三十 of a 酉 year at 午: 5, 4, 4; the older table's 六月初一 gives 1, 8, 6.
        {"the day the month tables disagree on",
         {.date = {1933, 7, 22}, .hourText = "12"},
         {},
         {"disputed-day"},
         {CastAlternative{1, 8, 6, "天地否"}},
         {"1933-07-22 各家历表的农历不一：此处按合朔时刻为闰五月三十，另一历表为六月初一"}},
        // 10:54:07 on the wall clock is 09:01 solar time at Urumqi, by the 辰/巳 edge.
        {"the edge of the solar time, not of the wall clock",
         {.method = CastMethod::Count,
          .date = {2026, 11, 3},
          .hourText = "10",
          .minuteText = "54",
          .secondText = "07",
          .countText = "10"},
         {.longitude = 87.6, .utcOffsetMinutes = 480},
         {"hour-edge"},
         {CastAlternative{2, 5, 3, "泽风大过"}},
         {"真太阳时 09:0", "辰时与巳时之交（09:00）"}},
        {"a quiet moment",
         {.date = {2026, 12, 11}, .hourText = "15", .minuteText = "30"},
         {},
         {},
         {},
         {}},
        {"no moment", {.date = {2026, 12, 11}, .hourText = "25"}, {}, {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<CastWarning> warnings = CastWarnings(row.inputs, row.conventions);
        // ASSERT on the sizes stops the indexed checks below from reading past either vector.
        ASSERT_EQ(warnings.size(), row.kinds.size());
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ(warnings[i].kind, row.kinds[i]);
            EXPECT_EQ(warnings[i].alternative, row.alternatives[i]);
            EXPECT_NE(WarningText(warnings[i], Language::Simplified).find(row.says[i]), std::string::npos)
                << WarningText(warnings[i], Language::Simplified);
        }
        // A row may list one more text piece than it lists warnings. That extra piece is sought in
        // the first warning, which lets the solar-time row check both the solar clock reading and
        // the edge it names.
        if (row.says.size() > row.kinds.size()) {
            EXPECT_NE(WarningText(warnings[0], Language::Simplified).find(row.says.back()), std::string::npos)
                << WarningText(warnings[0], Language::Simplified);
        }
    }
}

// Several boundaries at once, and charts that do not come from the moment at all.
TEST(CastWarnings, MomentWarningsHaveNoAlternative) {
    // 23:01 on the older table's first day of the sixth month: the 亥/子 edge, the late 子 hour
    // and the disputed day.
    const std::vector<CastWarning> warnings = MomentWarnings({{1933, 7, 22}, {23, 1, 0}});
    // MomentWarnings has no method or numbers. Each warning therefore has no alternative and says
    // the chart does not change, and kinds keeps the order in which they are returned.
    std::vector<std::string> kinds;
    for (const CastWarning& warning : warnings) {
        kinds.push_back(warning.kind);
        EXPECT_EQ(warning.alternative, std::nullopt);
        EXPECT_NE(WarningText(warning, Language::Simplified).find("卦不变"), std::string::npos) << WarningText(warning, Language::Simplified);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"hour-edge", "late-zi", "disputed-day"}));
    // A moment in the middle of an hour gives no warnings, and neither does 2101-01-01 at
    // midnight.
    EXPECT_TRUE(MomentWarnings({{2026, 12, 11}, {15, 30, 0}}).empty());
    EXPECT_TRUE(MomentWarnings({{2101, 1, 1}, {0, 0, 0}}).empty());
}

}  // namespace
}  // namespace meihua

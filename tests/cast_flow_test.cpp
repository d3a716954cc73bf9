// The cast flow: what a request becomes, the moment a cast is read at, and a kept case cast
// again (through a real journal file) giving the same outcome field for field.

#include "cast/cast_flow.h"
#include "words/refusal_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "words/cast_report.h"
#include "casting/lunar_cast.h"
#include "engine/hexagram_name.h"
#include "journal/cast_case.h"
#include "words/case_record.h"
#include "journal/journal.h"
#include "words/report.h"
#include "zone_scope.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;

using test::ZoneScope;

CastTime At(CalendarMoment wallClock) {
    // The instant does not enter the chart; any fixed one serves.
    return {CastInstant(std::chrono::milliseconds(1'765'000'000'000)), wallClock};
}

// The lunar date of a moment as a user would write it, with the lunar year and the clock.
std::optional<LunarCastInput> LunarOfMoment(const std::optional<MomentInput>& moment) {
    if (!moment) {
        return LunarCastInput{.year = std::nullopt,
                              .yearBranch = 5,
                              .month = 12,
                              .leapMonth = false,
                              .day = 17,
                              .hourBranch = 9,
                              .clock = std::nullopt};
    }
    const std::optional<LunarDate> lunar = ToLunar(moment->date);
    return LunarCastInput{.year = lunar->year,
                          .yearBranch = 0,
                          .month = lunar->month,
                          .leapMonth = lunar->leapMonth,
                          .day = lunar->day,
                          .hourBranch = 0,
                          .clock = TimeOfDay{std::stoi(moment->hour), std::stoi(moment->minute),
                                             std::stoi(moment->second)}};
}

CastRequest Request(CastMethod method, std::optional<MomentInput> moment) {
    CastRequest r;
    r.method = method;
    r.lunar = LunarOfMoment(moment);
    r.moment = std::move(moment);
    r.image = "老人";
    r.direction = "东南";
    r.add = "3";
    r.addStrokes = "王";
    r.count = "16";
    r.text = "今日动静如何";
    r.firstLength = "3";
    r.secondLength = "17";
    r.unit = "丈";
    r.numbers = {"6", "4", "5"};
    r.reason = "问出行";
    return r;
}

// Everything a user can see of an outcome.
void ExpectSameOutcome(const CastOutcome& a, const CastOutcome& b) {
    EXPECT_EQ(a.charted, b.charted);
    EXPECT_EQ(a.computation.numbers, b.computation.numbers);
    EXPECT_EQ(a.computation.yearNumber, b.computation.yearNumber);
    EXPECT_EQ(a.computation.hourNumber, b.computation.hourNumber);
    EXPECT_EQ(a.request.moment, b.request.moment);
    EXPECT_EQ(a.request.conventions, b.request.conventions);
    EXPECT_EQ(HexagramName(a.mutualUsed), HexagramName(b.mutualUsed));
    EXPECT_EQ(CastStepLines(a), CastStepLines(b));
    EXPECT_EQ(a.warnings, b.warnings);
    EXPECT_EQ(a.reading.has_value(), b.reading.has_value());
    EXPECT_EQ(CastReportText(a), CastReportText(b));
    EXPECT_EQ(a.castAt, b.castAt);
}

TEST(CastFlow, ACastForNowIsReadAtTheMomentItIsMadeAndKeepsThatMoment) {
    // 10:59:50 is 巳, 11:00:10 午: a count chart changes its lower trigram across the edge.
    const CastOutcome cast =
        RunCast(Request(CastMethod::Count, std::nullopt), At({{2026, 12, 11}, {11, 0, 10}}));
    ASSERT_TRUE(cast.request.moment);
    EXPECT_EQ(*cast.request.moment, (MomentInput{{2026, 12, 11}, "11", "00", "10"}));
    EXPECT_EQ(cast.computation.hourNumber, 7);
    EXPECT_EQ(cast.computation.numbers.lower, 7);
    // A moment the user set is kept whatever the clock says.
    const CastOutcome set =
        RunCast(Request(CastMethod::Count, MomentInput{{2026, 12, 11}, "06", "08", "00"}),
                At({{2026, 12, 11}, {11, 0, 10}}));
    EXPECT_EQ(set.computation.hourNumber, 4);  // 卯
    EXPECT_EQ(set.request.moment->hour, "06");
}

TEST(CastFlow, EachMethodGetsItsWarnings) {
    // 12:58:30 lies 90 s before the edge of 午 and 未.
    const MomentInput edge{{2026, 12, 11}, "12", "58", "30"};
    for (const CastMethodInfo& method : kCastMethods) {
        SCOPED_TRACE(method.key);
        const CastOutcome o = RunCast(Request(method.method, edge), At({}));
        ASSERT_TRUE(o.charted);
        ASSERT_EQ(o.warnings.size(), 1u);
        EXPECT_EQ(o.warnings[0].kind, "hour-edge");
        // Only a method that counts the hour names another chart there.
        const bool counted =
            method.moment == MomentUse::Counted && method.method != CastMethod::Characters;
        EXPECT_EQ(o.warnings[0].alternative.has_value(), counted);
        EXPECT_FALSE(CastStepLines(o).empty());
        EXPECT_TRUE(o.reading.has_value());
    }
}

TEST(CastFlow, QianKunMutualShowsTheMutualThatWasJudged) {
    CastRequest r = Request(CastMethod::Numbers, MomentInput{{2026, 12, 11}, "12", "00", "00"});
    r.numbers = {"1", "1", "4"};  // 乾为天, the fourth line moving: 风天小畜
    r.reading.qianKunMutual = true;
    const CastOutcome on = RunCast(r, At({}));
    EXPECT_EQ(HexagramName(on.chart.mutual), "乾为天");
    EXPECT_EQ(HexagramName(on.mutualUsed), "火泽睽");
    EXPECT_EQ(HexagramName(on.ShownChart().mutual), "火泽睽");
    r.reading.qianKunMutual = false;
    EXPECT_EQ(HexagramName(RunCast(r, At({})).mutualUsed), "乾为天");
}

TEST(CastFlow, ALongitudeWithoutOffsetKeepsTheZoneOfTheCast) {
    CastRequest r = Request(CastMethod::Time, MomentInput{{2026, 12, 11}, "12", "00", "00"});
    r.conventions.longitude = 120.0;
    CastOutcome cast;
    {
        const ZoneScope zone("Asia/Shanghai");
        cast = RunCast(r, At({}));
    }
    EXPECT_EQ(cast.request.conventions.utcOffsetMinutes, 480);
    // Read again on a machine seven hours behind, the case is the same.
    const ZoneScope zone("Europe/Berlin");
    ExpectSameOutcome(ReopenCase(CaseOfOutcome(cast)), cast);
}

TEST(CastFlow, AKeptCaseCastAgainIsTheSameCase) {
    const fs::path dir = fs::temp_directory_path() / ("meihua-flow-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Journal journal(dir / "journal.sqlite3");

    struct Conventions {
        const char* name;
        CalendarConventions calendar;
        ReadingOptions reading;
        TimingOptions timing = {};  // 应期: the asker's state and the unit
    };
    const std::vector<Conventions> conventions = {
        {"defaults", {}, {}},
        {"-12:00", {.longitude = -150.5, .utcOffsetMinutes = -720}, {}},
        {"+08:00 lunar month walking",
         {.longitude = 87.6, .utcOffsetMinutes = 480},
         {MonthBasis::Lunar},
         {AskerState::Walking, TimingUnit::Month}},
        {"+17:00", {.longitude = 120.0, .utcOffsetMinutes = 17 * 60}, {}},
        {"+18:00 next-day lying",
         {.lateZi = LateZi::NextDay, .longitude = 179.9, .utcOffsetMinutes = 18 * 60},
         {.qianKunMutual = true},
         {AskerState::Lying, TimingUnit::Year}},
    };
    const std::vector<MomentInput> moments = {
        {{2026, 12, 11}, "12", "00", "00"},
        {{2026, 2, 4}, "04", "03", "00"},    // near 立春
        {{2026, 12, 11}, "23", "30", "15"},  // 晚子时
    };
    for (const Conventions& c : conventions) {
        for (const MomentInput& moment : moments) {
            for (const CastMethodInfo& method : kCastMethods) {
                SCOPED_TRACE(std::string(c.name) + " " + DateText(moment.date) + " " + moment.hour +
                             " " + std::string(method.key));
                CastRequest r = Request(method.method, moment);
                r.conventions = c.calendar;
                r.reading = c.reading;
                r.timing = c.timing;
                r.characters.addHour = true;
                const CastOutcome cast = RunCast(r, At({}));
                const JournalCase kept = journal.Add(CaseOfOutcome(cast));
                const std::optional<JournalCase> read = journal.Get(kept.id);
                ASSERT_TRUE(read);
                const CastOutcome again = ReopenCase(*read);
                ExpectSameOutcome(again, cast);
                JournalCase keptAgain = CaseOfOutcome(again);
                keptAgain.id = kept.id;
                keptAgain.createdAt = kept.createdAt;
                keptAgain.updatedAt = kept.updatedAt;
                EXPECT_EQ(keptAgain, kept);
            }
        }
        // A lunar date with only its year's branch has no moment at all; a houtian cast
        // spelled with a direction's letters and a traditional image word.
        for (const bool dateless : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (dateless ? " lunar, branch only" : " houtian"));
            CastRequest r = Request(dateless ? CastMethod::Lunar : CastMethod::Houtian,
                                    dateless ? std::nullopt : std::optional(moments[2]));
            r.image = "馬";
            r.direction = "nw";
            r.conventions = c.calendar;
            r.reading = c.reading;
            r.timing = c.timing;
            const CastOutcome cast = RunCast(r, At({}));
            ASSERT_TRUE(cast.charted) << RefusalText(cast.refusal, Language::Simplified);
            const JournalCase kept = journal.Add(CaseOfOutcome(cast));
            ExpectSameOutcome(ReopenCase(*journal.Get(kept.id)), cast);
        }
    }
    fs::remove_all(dir);
}

TEST(CastFlow, AKeptCaseWhoseNumbersDifferShowsItsKeptChart) {
    CastOutcome cast =
        RunCast(Request(CastMethod::Count, MomentInput{{2026, 12, 11}, "12", "00", "00"}), At({}));
    JournalCase kept = CaseOfOutcome(cast);
    kept.upper = 1, kept.lower = 1, kept.movingLine = 1;  // as an older count kept it
    const CastOutcome shown = ReopenCase(kept);
    EXPECT_EQ(HexagramName(shown.chart.main), "乾为天");
    EXPECT_TRUE(shown.reading.has_value());
    // A case of another program's method, or without inputs, still opens.
    kept.method = "tarot";
    kept.inputs = "not json";
    EXPECT_EQ(HexagramName(ReopenCase(kept).chart.main), "乾为天");
}

// The book's 后天 cases, each as it tells it: the image met, where it came from or went, and
// the double hour. The trigrams count 乾 1 .. 坤 8, the hour 子 1 .. 亥 12.
TEST(CastFlow, HoutianBookCases) {
    struct Row {
        const char* name;
        const char* image;
        const char* direction;
        const char* hour;  // a clock hour inside the double hour
        CastNumbers numbers;
        const char* main;
        const char* changed;
    };
    const Row rows[] = {
        {"老人有忧色", "老人", "东南", "06", {1, 5, 4}, "天风姤", "巽为风"},
        {"少年有喜色", "少年", "南", "12", {7, 3, 5}, "山火贲", "风火家人"},
        {"牛哀鸣", "牛", "北", "12", {8, 6, 3}, "地水师", "地风升"},
        {"鸡悲鸣", "鸡", "西", "06", {5, 2, 5}, "风泽中孚", "山泽损"},
        // Dry wood is 离; the table offers no word for it, so the trigram is named.
        {"枯枝坠地", "离", "W", "08", {3, 2, 4}, "火泽睽", "山泽损"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CastRequest r =
            Request(CastMethod::Houtian, MomentInput{{2026, 12, 12}, row.hour, "30", "00"});
        r.image = row.image;
        r.direction = row.direction;
        const CastOutcome o = RunCast(r, At({}));
        ASSERT_TRUE(o.charted) << RefusalText(o.refusal, Language::Simplified);
        EXPECT_EQ(o.computation.numbers, row.numbers);
        EXPECT_EQ(HexagramName(o.chart.main), row.main);
        EXPECT_EQ(HexagramName(o.chart.changed), row.changed);
        // The report says how the numbers came, the image and the direction named.
        const std::vector<std::string> steps = CastStepLines(o);
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_NE(steps[0].find(row.image), std::string::npos) << steps[0];
        EXPECT_EQ(CaseOfOutcome(o).method, "houtian");
    }
}

// Old cases written as lunar dates with only the year's branch, and the same with a number
// added (起卦加数): the strokes of a surname, a number typed, or both.
TEST(CastFlow, LunarDatesAndAddedNumbers) {
    struct Row {
        const char* what;
        const char* date;
        const char* add;
        const char* addStrokes;
        CastNumbers numbers;
        const char* main;
        const char* changed;
    };
    const Row rows[] = {
        {"观梅占", "辰年十二月十七日申时", "", "", {2, 3, 1}, "泽火革", "泽山咸"},
        {"牡丹占", "巳年三月十六日卯时", "", "", {1, 5, 5}, "天风姤", "火风鼎"},
        // 5 + 12 + 17 + 4 = 38, and 38 + 9 = 47.
        {"观梅 with 王's 4 strokes",
         "辰年十二月十七日申时",
         "",
         "王",
         {6, 7, 5},
         "水山蹇",
         "地山谦"},
        {"观梅 with 4 typed", "辰年腊月十七申时", "4", "", {6, 7, 5}, "水山蹇", "地山谦"},
        // 1 + 李 7 = 8: 42, and 51.
        {"观梅 with 1 and 李", "辰年十二月十七日申时", "1", "李", {2, 3, 3}, "泽火革", "泽雷随"},
        // 发 counts as its traditional 發, 12 strokes: 46, and 55.
        {"观梅 with 发", "辰年十二月十七日申时", "", "发", {6, 7, 1}, "水山蹇", "水火既济"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CastRequest r = Request(CastMethod::Lunar, std::nullopt);
        r.lunar = ParseLunarCastText(row.date).input;
        ASSERT_TRUE(r.lunar);
        r.add = row.add;
        r.addStrokes = row.addStrokes;
        const CastOutcome o = RunCast(r, At({{2026, 12, 12}, {10, 0, 0}}));
        ASSERT_TRUE(o.charted) << RefusalText(o.refusal, Language::Simplified);
        EXPECT_EQ(o.computation.numbers, row.numbers);
        EXPECT_EQ(HexagramName(o.chart.main), row.main);
        EXPECT_EQ(HexagramName(o.chart.changed), row.changed);
        // No moment: 月令 from the lunar month, no pillars, no warnings.
        EXPECT_FALSE(o.request.moment);
        EXPECT_FALSE(o.computation.facts);
        ASSERT_TRUE(o.reading);
        EXPECT_EQ(o.reading->monthBasis, MonthBasis::Lunar);
        EXPECT_TRUE(o.warnings.empty());
        const std::string report = CastReportText(o);
        EXPECT_EQ(report.find("\n四柱 "), std::string::npos) << report;
        EXPECT_NE(report.find("只有年支"), std::string::npos) << report;
        if (*row.addStrokes != '\0') {
            EXPECT_NE(report.find("加数 "), std::string::npos) << report;
        }
    }
    // The 观梅 month is 腊月: 月令 丑, whatever the clock says.
    const CastOutcome plum = RunCast(Request(CastMethod::Lunar, std::nullopt), At({}));
    EXPECT_EQ(plum.reading->monthBranch, 2);
}

// With a lunar year the date is a day of the calendar, and the cast is the time cast of that
// moment: numbers, reading and warnings alike, on days all over the range and through leap
// months.
TEST(CastFlow, ALunarDateWithItsYearCastsAsTheTimeMethod) {
    std::vector<GregorianDate> days;
    for (int year = 1901; year <= 2099; year += 3) {
        for (int month = 1; month <= 12; month += 2) {
            days.push_back({year, month, 1 + (year + month) % 28});
        }
    }
    // Every day of three leap months: 1900's 闰八月 at the range's start, 2020's 闰四月, 2023's
    // 闰二月.
    for (const auto& [year, month] : {std::pair{1900, 8}, {2020, 4}, {2023, 2}}) {
        for (int day = 1; day <= 30; ++day) {
            if (const LunarDateLookup found = FromLunar(year, month, true, day); found.date) {
                days.push_back(*found.date);
            }
        }
    }
    int leap = 0;
    int i = 0;
    for (const GregorianDate& date : days) {
        const std::optional<LunarDate> lunar = ToLunar(date);
        ASSERT_TRUE(lunar);
        leap += lunar->leapMonth ? 1 : 0;
        const TimeOfDay clock{(i * 5) % 24, (i * 17) % 60, 0};
        ++i;
        SCOPED_TRACE(DateText(date) + " " + TimeText(clock));
        CastRequest byTime = Request(CastMethod::Time, MomentInputOf({date, clock}));
        byTime.add.clear();
        byTime.addStrokes.clear();
        CastRequest byLunar = byTime;
        byLunar.method = CastMethod::Lunar;
        byLunar.moment.reset();
        byLunar.lunar = LunarCastInput{.year = lunar->year,
                                       .yearBranch = 0,
                                       .month = lunar->month,
                                       .leapMonth = lunar->leapMonth,
                                       .day = lunar->day,
                                       .hourBranch = 0,
                                       .clock = clock};
        const CastOutcome t = RunCast(byTime, At({}));
        const CastOutcome l = RunCast(byLunar, At({}));
        ASSERT_TRUE(l.charted) << RefusalText(l.refusal, Language::Simplified);
        EXPECT_EQ(l.request.moment, t.request.moment);
        EXPECT_EQ(l.computation.numbers, t.computation.numbers);
        EXPECT_EQ(l.computation.facts->pillars.day, t.computation.facts->pillars.day);
        EXPECT_EQ(ReadingSummary(*l.reading), ReadingSummary(*t.reading));
        EXPECT_EQ(l.warnings, t.warnings);
    }
    EXPECT_GE(leap, 3 * 29);  // the leap months above were reached
}

TEST(CastFlow, WhatCannotBeCastIsRefusedWithTheReason) {
    struct Row {
        const char* what;
        CastMethod method;
        const char* image;
        const char* direction;
        const char* lunar;
        const char* refusal;
    };
    const Row rows[] = {
        {"an unknown image word", CastMethod::Houtian, "老虎", "东南", "", "物象“老虎”"},
        {"no direction", CastMethod::Houtian, "老人", "上", "", "“上”不是方位"},
        {"a leap month the year lacks", CastMethod::Lunar, "", "", "2024年闰五月初一申时",
         "农历 2024 年没有闰五月（该年无闰月）"},
        {"a leap month of another month", CastMethod::Lunar, "", "", "2025年闰五月初一申时",
         "农历 2025 年没有闰五月（该年闰六月）"},
        {"the thirtieth of a short month", CastMethod::Lunar, "", "", "2024年腊月三十申时",
         "农历 2024 年腊月只有 29 天，没有三十"},
        {"a year past the tables", CastMethod::Lunar, "", "", "2101年正月初一申时",
         "超出历法范围"},
        // 2100's 腊月初一 is the range's last day, 2100-12-31.
        {"after it", CastMethod::Lunar, "", "", "2100年腊月初二申时", "超出历法范围"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CastRequest r = Request(row.method, MomentInput{{2026, 12, 12}, "12", "00", "00"});
        r.image = row.image;
        r.direction = row.direction;
        if (*row.lunar != '\0') {
            r.lunar = ParseLunarCastText(row.lunar).input;
            ASSERT_TRUE(r.lunar);
        }
        const CastOutcome o = RunCast(r, At({}));
        EXPECT_FALSE(o.charted);
        EXPECT_TRUE(o.refusal);
        const std::string said = RefusalText(o.refusal, Language::Simplified);
        EXPECT_NE(said.find(row.refusal), std::string::npos) << said;
        EXPECT_EQ(CastReportText(o), "");
    }
}

// A characters cast's report names what was left out, and what the user changed after the
// chart was drawn (校正字数), and a kept case says so again when it is reopened.
TEST(CastFlow, TheCharactersReportNamesWhatWasLeftOutAndWhatWasCorrected) {
    CastRequest r = Request(CastMethod::Characters, MomentInput{{2026, 12, 12}, "10", "00", "00"});
    r.text = "发，？";
    r.characters.split = SplitCounts{6, 6};
    const CastOutcome first = RunCast(r, At({}));
    ASSERT_TRUE(first.charted);
    EXPECT_NE(CastReportText(first).find("略去 ，？"), std::string::npos) << CastReportText(first);

    // 发 counted as 髮 (15 strokes) and split 7 | 8 instead.
    CastRequest corrected = first.request;
    corrected.characters.corrections.push_back({.character = "",
                                                .index = 0,
                                                .strokes = std::nullopt,
                                                .tone = std::nullopt,
                                                .count = std::nullopt,
                                                .form = "髮"});
    corrected.characters.split = SplitCounts{7, 8};
    const CharactersCast recounted = CharactersCastNumbers(corrected.text, 0, corrected.characters);
    corrected.characters.revisions = CountRevisions(*first.characters, recounted);
    EXPECT_EQ(
        corrected.characters.revisions,
        (std::vector<CountRevision>{{0, "发", "發12", "髮15"}, {-1, "", "左6 右6", "左7 右8"}}));
    const CastOutcome second = RunCast(corrected, At({}));
    EXPECT_EQ(second.computation.numbers.movingLine, 3);  // 15 strokes
    const std::string report = CastReportText(second);
    EXPECT_NE(report.find("校正字数 发 發12→髮15；拆字 左6 右6→左7 右8"), std::string::npos)
        << report;
    const JournalCase kept = CaseOfOutcome(second);
    EXPECT_NE(kept.inputs.find("\"revisions\":[{\"index\":0,\"char\":\"发\",\"from\":\"發12\""),
              std::string::npos)
        << kept.inputs;
    ExpectSameOutcome(ReopenCase(kept), second);
    // Nothing changed, nothing to say; casts of different texts are not compared.
    EXPECT_TRUE(CountRevisions(*first.characters, *first.characters).empty());
    EXPECT_TRUE(CountRevisions(*first.characters, CharactersCastNumbers("今", 0, {})).empty());
}

}  // namespace
}  // namespace meihua

// The cast flow: what a request becomes, the moment a cast is read at, and a kept case cast
// again (through a real journal file) giving the same outcome field for field.

#include "cast/cast_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "cast/cast_report.h"
#include "engine/hexagram_name.h"
#include "journal/cast_case.h"
#include "journal/journal.h"
#include "zone_scope.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;

using test::ZoneScope;

CastTime At(CalendarMoment wallClock) {
    // The instant does not enter the chart; any fixed one serves.
    return {CastInstant(std::chrono::milliseconds(1'765'000'000'000)), wallClock};
}

CastRequest Request(CastMethod method, std::optional<MomentInput> moment) {
    CastRequest r;
    r.method = method;
    r.moment = std::move(moment);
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
    EXPECT_EQ(a.steps, b.steps);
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
            method.method == CastMethod::Time || method.method == CastMethod::Count;
        EXPECT_EQ(o.warnings[0].alternative.has_value(), counted);
        EXPECT_FALSE(o.steps.empty());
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
    };
    const std::vector<Conventions> conventions = {
        {"defaults", {}, {}},
        {"-12:00", {.longitude = -150.5, .utcOffsetMinutes = -720}, {}},
        {"+08:00 lunar month", {.longitude = 87.6, .utcOffsetMinutes = 480}, {MonthBasis::Lunar}},
        {"+17:00", {.longitude = 120.0, .utcOffsetMinutes = 17 * 60}, {}},
        {"+18:00 next-day",
         {.lateZi = LateZi::NextDay, .longitude = 179.9, .utcOffsetMinutes = 18 * 60},
         {.qianKunMutual = true}},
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

}  // namespace
}  // namespace meihua

// `calendar -` with --json writes its lines through a streaming writer; each line must be
// exactly what nlohmann's dump writes for the document users were promised.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calendar/branches.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "cli_run.h"

namespace meihua::cli {
namespace {

// The calendar's JSON layout, built with the library as the command built it before it
// streamed: the keys and their order are a public interface.
Json LibraryCalendarJson(const Moment& m) {
    const MomentFacts& f = m.facts;
    const auto term = [](const SolarTerm& t) -> Json {
        if (!t.timeKnown) {
            return {{"name", t.name}, {"at", DateText(t.moment.date)}, {"dayOnly", true}};
        }
        return {{"name", t.name}, {"at", MomentText(t.moment)}};
    };
    Json out = {{"date", DateText(m.date)},
                {"time", TimeText(m.time)},
                {"lunarYear", m.lunar.year},
                {"lunarMonth", m.lunar.month},
                {"leapMonth", m.lunar.leapMonth},
                {"lunarDay", m.lunar.day},
                {"yearBranch", BranchText(m.yearNumber)},
                {"yearNumber", m.yearNumber},
                {"hourBranch", BranchText(m.hourNumber)},
                {"hourNumber", m.hourNumber}};
    out["pillars"] = {{"year", f.pillars.year},
                      {"month", f.pillars.month},
                      {"day", f.pillars.day},
                      {"hour", f.pillars.hour}};
    out["dayEmpty"] = f.dayEmpty;
    out["solarTerm"] = term(f.solarTerm);
    out["nextSolarTerm"] = term(f.nextSolarTerm);
    if (f.solarTime) {
        out["solarTime"] = MomentText(*f.solarTime);
    }
    if (m.date < kFirstModernDate) {
        out["calendar"] = f.calendar == CalendarSystem::Julian ? "julian" : "gregorian";
        out["solarTerms"] = f.conventions.terms == TermConvention::Modern ? "modern" : "as-issued";
        if (f.otherTerms) {
            out["otherSolarTerms"] = {
                {"convention",
                 f.conventions.terms == TermConvention::Modern ? "as-issued" : "modern"},
                {"yearPillar", f.otherTerms->yearPillar},
                {"monthPillar", f.otherTerms->monthPillar},
                {"solarTerm", term(f.otherTerms->solarTerm)}};
        }
        if (f.otherTableLunar) {
            out["disputedMonth"] = {{"lunarYear", f.otherTableLunar->year},
                                    {"lunarMonth", f.otherTableLunar->month},
                                    {"leapMonth", f.otherTableLunar->leapMonth},
                                    {"lunarDay", f.otherTableLunar->day}};
        }
        if (f.issuedMonth) {
            out["issuedMonth"] = {{"numbering", MonthNumberingKey(f.issuedMonth->numbering)},
                                  {"name", f.issuedMonth->name}};
        }
    }
    return out;
}

// The document the library builds for one input line, read as the command reads it.
Json LibraryAnswer(int number, const std::string& line, const CalendarConventions& conventions,
                   bool& leapMonth) {
    try {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) {
            throw MomentError{"a line is \"YYYY-MM-DD HH:MM:SS\""};
        }
        const GregorianDate date = ParseDate(line.substr(0, space));
        const Moment m = MomentAt(date, ParseTime(line.substr(space + 1)), conventions);
        leapMonth = leapMonth || m.lunar.leapMonth;
        const Json doc = LibraryCalendarJson(m);
        EXPECT_EQ(CalendarJson(m), doc) << line;
        return doc;
    } catch (const MomentError& e) {
        const Json doc = {{"line", number}, {"input", line}, {"error", e.Written()}};
        EXPECT_EQ(JsonLine(LineErrorJson(number, line, e.Written())), JsonLine(doc)) << line;
        return doc;
    }
}

std::vector<std::string> SampleLines() {
    std::vector<std::string> lines = {
        "1900-01-31 00:00:00",  // the first moment; before the range by solar time at 87.6° E
        "2100-12-31 23:59:59",
        "1900-09-24 12:00:00",  // inside a leap 8th month
        "0689-12-18 12:00:00",  // 武周's 正月, named as then
        "1016-01-30 23:00:00",  // the two readings of the terms differ
        "2009-07-21 23:30:00",  // inside a leap 5th month, at the late 子 hour
        "1900-02-04 13:51:30",  // a second either side of 立春
        "1900-02-04 13:51:31", "2026-02-04 04:02:07", "2026-02-04 04:02:08", "2100-02-04 03:00:17",
        "not a moment",        "2023-02-29 10:00:00", "2026-12-10 24:00:00",
        "\xff\x01\"\\ 12:00",  // not UTF-8, a control character, a quote, a backslash
        "2026-12-10 09:05",
    };
    const char* const times[] = {"00:00:00", "12:00:00", "23:00:00", "23:59:59", "07:07:07"};
    int i = 0;
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const GregorianDate date{year, month, 1 + (year * 7 + month * 3) % 28};
            if (InCalendarRange(date)) {
                lines.push_back(DateText(date) + " " + times[i++ % 5]);
            }
        }
    }
    return lines;
}

TEST(CalendarBatch, EveryJsonLineIsTheLibrarysDumpOfItsDocument) {
    const std::vector<std::string> input = SampleLines();
    std::string stdinText;
    for (const std::string& line : input) {
        stdinText += line + "\n";
    }
    CalendarConventions urumqi;
    urumqi.longitude = 87.6;
    urumqi.utcOffsetMinutes = 360;
    struct Run {
        const char* name;
        std::vector<std::string> options;
        CalendarConventions conventions;
    };
    const Run runs[] = {
        {"China Standard Time", {}, {}},
        {"solar time at 87.6° E on +06:00",
         {"--longitude", "87.6", "--utc-offset", "+06:00"},
         urumqi},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> args = {"--json", "calendar", "-"};
        args.insert(args.end(), run.options.begin(), run.options.end());
        const Outcome r = RunCast(args, stdinText);
        EXPECT_EQ(r.status, 1);  // the sample holds bad lines
        EXPECT_EQ(r.err, "");
        std::istringstream out(r.out);
        std::string got;
        bool leapMonth = false;
        for (std::size_t i = 0; i < input.size(); ++i) {
            ASSERT_TRUE(std::getline(out, got)) << "no answer to line " << i + 1;
            EXPECT_TRUE(Json::accept(got)) << got;
            const Json expected =
                LibraryAnswer(static_cast<int>(i + 1), input[i], run.conventions, leapMonth);
            EXPECT_EQ(got + "\n", JsonLine(expected)) << "line " << i + 1;
        }
        EXPECT_FALSE(std::getline(out, got)) << "an extra line: " << got;
        EXPECT_TRUE(leapMonth) << "the sample should reach a leap month";
    }
}

// Strings are copied as they are only where the library would write them unchanged.
TEST(CalendarBatch, StringsAreWrittenAsTheLibraryWritesThem) {
    const auto library = [](const std::string& s) {
        return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    const auto streamed = [](const std::string& s) {
        std::string out;
        AppendJsonString(out, s);
        return out;
    };
    const std::string cases[] = {
        "",
        "2026-12-10 09:05:07",
        "丙午 立春 ☯ 𝄞",
        "\x7f",  // DEL is written as it is
        "tab\there\nquote\" back\\ \x1f",
        "\xc0\xaf",               // overlong '/'
        "\xe0\x80\xaf",           // overlong, three bytes
        "\xed\xa0\x80",           // a surrogate
        "\xf4\x90\x80\x80",       // past U+10FFFF
        "\xf4\x8f\xbf\xbf",       // U+10FFFF itself
        "\xe4\xb8",               // cut short
        "\xe4\xb8\x41",           // a continuation byte missing
        "\xf0\x9f\x98",           // four bytes cut short
        "a\xf0\x9f\x98\x80\x80",  // a stray continuation byte after a whole character
    };
    for (const std::string& s : cases) {
        EXPECT_EQ(streamed(s), library(s)) << s;
    }
    // Every two bytes, and every lead byte of a longer sequence with every second byte (the
    // byte whose range depends on the lead) followed by continuation bytes.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(streamed(pair), library(pair)) << a << " " << b;
            if (a >= 0xe0) {
                const std::string longer = pair + "\x80\x80";
                ASSERT_EQ(streamed(longer), library(longer)) << a << " " << b;
            }
        }
    }
}

TEST(CalendarBatch, TheWriterSeparatesMembersOfNestedObjects) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject().Key("a").BeginObject().Key("b").Integer(-1).Key("c").Bool(true).EndObject();
    w.Key("d").BeginObject().EndObject().Key("e").String("é").EndObject();
    EXPECT_EQ(out,
              Json({{"a", {{"b", -1}, {"c", true}}}, {"d", Json::object()}, {"e", "é"}}).dump());
}

}  // namespace
}  // namespace meihua::cli

#include "cli/cast_commands.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "casting/cast_flow.h"
#include "casting/cast_warnings.h"
#include "cli/cast_options.h"
#include "cli/chart_output.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "cli/reading_output.h"
#include "engine/cast_result.h"
#include "reading/reading.h"

namespace meihua::cli {

namespace {

// What a cast was asked to read its moment and its chart by, checked before any work.
struct CastSettings {
    CalendarConventions conventions;
    ReadingOptions reading;
};

CastSettings SettingsOf(const CommandLine& line) {
    return {ConventionsOf(line), ReadingOptionsOf(line)};
}

// A chart with what is printed beside it: its moment (shown or only read), its warnings.
struct Cast {
    CastResult chart;
    Moment moment;
    bool showMoment = true;
    std::vector<CastWarning> warnings;
};

CastResult Derive(const CastNumbers& numbers) {
    return DeriveHexagrams(numbers.upper, numbers.lower, numbers.movingLine);
}

// "2026-12-10 09:05:07  丙午年 冬月初二 巳时"
std::string MomentHead(const Moment& m) {
    return MomentEnteredText(m) + "  " + m.facts.pillars.year + "年 " + LunarDateText(m.lunar) +
           " " + std::string(BranchText(m.hourNumber)) + "时\n";
}

void Print(const CommandLine& line, std::string_view method, const Cast& cast,
           const ReadingOptions& options) {
    const Reading reading =
        ReadChart(cast.chart, MonthBranchOf(cast.moment.facts, options.monthBasis), options);
    if (line.json) {
        Json out = ChartJson(method, cast.chart, cast.showMoment ? &cast.moment : nullptr);
        out["warnings"] = WarningsJson(cast.warnings);
        out["reading"] = ReadingJson(reading);
        std::cout << JsonLine(out);
    } else {
        std::cout << (cast.showMoment ? MomentHead(cast.moment) : "") << ChartText(cast.chart)
                  << "\n"
                  << ReadingLines(reading, cast.moment.facts, cast.warnings);
    }
}

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The cast of the core's flow at a moment already judged valid, so that the flow's own
// leniency (a bad moment counts 0) never applies here.
Cast CastAt(CastInputs inputs, const Moment& m, const CalendarConventions& conventions) {
    const std::string hour = TwoDigits(m.time.hour);
    const std::string minute = TwoDigits(m.time.minute);
    const std::string second = TwoDigits(m.time.second);
    inputs.date = m.date;
    inputs.hourText = hour;
    inputs.minuteText = minute;
    inputs.secondText = second;
    return {Derive(ComputeCastNumbers(inputs, conventions).numbers), m, true,
            CastWarnings(inputs, conventions)};
}

// A chart whose numbers were given: the moment (--at, or now) serves the reading and the
// warnings, and is shown only when it was given.
Cast GivenCast(const CommandLine& line, const CastNumbers& numbers,
               const CalendarConventions& conventions) {
    if (line.at.size() == 2 && !LooksLikeTime(line.at[1])) {
        throw UsageError{"--at takes DATE [TIME], and \"" + line.at[1] +
                         "\" is no time; put the arguments before --at"};
    }
    const Moment m = MomentFrom(line.at, conventions);
    return {Derive(numbers), m, !line.at.empty(), MomentWarnings({m.date, m.time}, conventions)};
}

}  // namespace

int NumbersCommand(const CommandLine& line) {
    const CastSettings settings = SettingsOf(line);
    RequireOperands(line, 3);
    CastNumbers numbers{.upper = TextToInteger(line.operands[0]).Mod(8),
                        .lower = TextToInteger(line.operands[1]).Mod(8),
                        .movingLine = TextToInteger(line.operands[2]).Mod(6)};
    NormaliseCastNumbers(numbers);
    Print(line, "numbers", GivenCast(line, numbers, settings.conventions), settings.reading);
    return 0;
}

int LengthCommand(const CommandLine& line) {
    const CastSettings settings = SettingsOf(line);
    RequireOperands(line, 2);
    const CastInputs inputs{.method = CastMethod::Length,
                            .firstLengthText = line.operands[0],
                            .secondLengthText = line.operands[1]};
    Print(line, "length", GivenCast(line, ComputeCastNumbers(inputs).numbers, settings.conventions),
          settings.reading);
    return 0;
}

int TimeCommand(const CommandLine& line) {
    const CastSettings settings = SettingsOf(line);
    RequireAtMostOperands(line, 2);
    if (!line.at.empty() && !line.operands.empty()) {
        throw UsageError{"time takes its moment either as DATE [TIME] or by --at, not both"};
    }
    const Moment m = MomentFrom(line.at.empty() ? line.operands : line.at, settings.conventions);
    Print(line, "time", CastAt({.method = CastMethod::Time}, m, settings.conventions),
          settings.reading);
    return 0;
}

int CountCommand(const CommandLine& line) {
    const CastSettings settings = SettingsOf(line);
    std::vector<std::string> at = line.at;
    std::string text;
    if (!line.operands.empty()) {
        RequireAtMostOperands(line, 1);
        text = line.operands[0];
    } else if (at.size() == 2 && !LooksLikeTime(at[1])) {
        // "count --at DATE 7": --at takes up to two words, but the second is no time here,
        // so it is the count.
        text = at[1];
        at.pop_back();
    } else {
        throw UsageError{"count needs the count TEXT"};
    }
    const Moment m = MomentFrom(at, settings.conventions);
    Print(line, "count",
          CastAt({.method = CastMethod::Count, .countText = text}, m, settings.conventions),
          settings.reading);
    return 0;
}

}  // namespace meihua::cli

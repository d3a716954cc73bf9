#include "cli/cast_commands.h"

#include <string>
#include <vector>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "casting/cast_flow.h"
#include "cli/cast_options.h"
#include "cli/chart_output.h"
#include "cli/journal_commands.h"
#include "cli/reading_output.h"
#include "reading/report.h"

namespace meihua::cli {

namespace {

CastResult Derive(const CastNumbers& numbers) {
    return DeriveHexagrams(numbers.upper, numbers.lower, numbers.movingLine);
}

// "2026-12-10 09:05:07  丙午年 冬月初二 巳时"
std::string MomentLine(const Moment& m) {
    std::string text = MomentEnteredText(m);
    text.append("  ")
        .append(m.facts.pillars.year)
        .append("年 ")
        .append(LunarDateText(m.lunar))
        .append(" ")
        .append(BranchText(m.hourNumber))
        .append("时\n");
    return text;
}

// The cast of the core's flow at a moment already judged valid, so that the flow's own
// leniency (a bad moment counts 0) never applies here.
Cast CastAt(CastInputs inputs, const Moment& m, const CalendarConventions& conventions,
            CaseInputs kept = {}) {
    const std::string hour = TwoDigits(m.time.hour);
    const std::string minute = TwoDigits(m.time.minute);
    const std::string second = TwoDigits(m.time.second);
    inputs.date = m.date;
    inputs.hourText = hour;
    inputs.minuteText = minute;
    inputs.secondText = second;
    return {Derive(ComputeCastNumbers(inputs, conventions).numbers), m, true,
            CastWarnings(inputs, conventions), std::move(kept)};
}

// A chart whose numbers were given: the moment (--at, or now) serves the reading and the
// warnings, and is shown only when it was given.
Cast GivenCast(const CommandLine& line, const CastNumbers& numbers,
               const CalendarConventions& conventions, CaseInputs kept) {
    if (line.at.size() == 2 && !LooksLikeTime(line.at[1])) {
        throw UsageError{"--at takes DATE [TIME], and \"" + line.at[1] +
                         "\" is no time; put the arguments before --at"};
    }
    const Moment m = MomentFrom(line.at, conventions);
    return {Derive(numbers), m, !line.at.empty(), MomentWarnings({m.date, m.time}, conventions),
            std::move(kept)};
}

}  // namespace

CastSettings SettingsOf(const CommandLine& line) {
    return {ConventionsOf(line), ReadingOptionsOf(line)};
}

int PrintCast(const CommandLine& line, std::string_view method, const Cast& cast,
              const CastSettings& settings, const Json& own, const std::string& ownText) {
    const ReadingOptions& options = settings.reading;
    const Reading reading =
        ReadChart(cast.chart, MonthBranchOf(cast.moment.facts, options.monthBasis), options);
    Json json = ChartJson(method, cast.chart, cast.showMoment ? &cast.moment : nullptr);
    json["warnings"] = WarningsJson(cast.warnings);
    json["reading"] = ReadingJson(reading);
    for (const auto& [key, value] : own.items()) {
        json[key] = value;
    }
    std::string text = cast.showMoment ? MomentLine(cast.moment) : std::string();
    text.append(ownText)
        .append(ChartText(cast.chart))
        .append("\n")
        .append(ReadingLines(reading, cast.moment.facts, cast.warnings));
    CaseInputs inputs = cast.inputs;
    SetCaseMoment(inputs, {cast.moment.date, cast.moment.time});
    return EmitCast(line, std::move(json), text, ReadingSummary(reading), inputs);
}

int NumbersCommand(const CommandLine& line) {
    const CastSettings settings = SettingsOf(line);
    RequireOperands(line, 3);
    CastNumbers numbers{.upper = TextToInteger(line.operands[0]).Mod(8),
                        .lower = TextToInteger(line.operands[1]).Mod(8),
                        .movingLine = TextToInteger(line.operands[2]).Mod(6)};
    NormaliseCastNumbers(numbers);
    return PrintCast(line, "numbers",
                     GivenCast(line, numbers, settings.conventions, {.numbers = line.operands}),
                     settings);
}

int LengthCommand(const CommandLine& line) {
    const CastSettings settings = SettingsOf(line);
    RequireOperands(line, 2);
    const CastInputs inputs{.method = CastMethod::Length,
                            .firstLengthText = line.operands[0],
                            .secondLengthText = line.operands[1]};
    return PrintCast(line, "length",
                     GivenCast(line, ComputeCastNumbers(inputs).numbers, settings.conventions,
                               {.firstLength = line.operands[0], .secondLength = line.operands[1]}),
                     settings);
}

int TimeCommand(const CommandLine& line) {
    const CastSettings settings = SettingsOf(line);
    RequireAtMostOperands(line, 2);
    if (!line.at.empty() && !line.operands.empty()) {
        throw UsageError{"time takes its moment either as DATE [TIME] or by --at, not both"};
    }
    const Moment m = MomentFrom(line.at.empty() ? line.operands : line.at, settings.conventions);
    return PrintCast(line, "time", CastAt({.method = CastMethod::Time}, m, settings.conventions),
                     settings);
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
    return PrintCast(line, "count",
                     CastAt({.method = CastMethod::Count, .countText = text}, m,
                            settings.conventions, {.count = text}),
                     settings);
}

}  // namespace meihua::cli

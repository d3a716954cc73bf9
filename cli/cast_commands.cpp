#include "cli/cast_commands.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "calendar/lunar_text.h"
#include "casting/cast_flow.h"
#include "cli/chart_output.h"
#include "cli/journal_commands.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "engine/cast_result.h"

namespace meihua::cli {

namespace {

CastResult Derive(const CastNumbers& numbers) {
    return DeriveHexagrams(numbers.upper, numbers.lower, numbers.movingLine);
}

int Print(const CommandLine& line, std::string_view method, const CastResult& chart) {
    return EmitCast(line, ChartJson(method, chart), ChartText(chart));
}

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The cast of the core's flow at a moment already judged valid, so that the flow's own
// leniency (a bad moment counts 0) never applies here.
CastResult CastAt(CastInputs inputs, const Moment& m) {
    const std::string hour = TwoDigits(m.time.hour);
    const std::string minute = TwoDigits(m.time.minute);
    const std::string second = TwoDigits(m.time.second);
    inputs.date = m.date;
    inputs.hourText = hour;
    inputs.minuteText = minute;
    inputs.secondText = second;
    return Derive(ComputeCastNumbers(inputs).numbers);
}

int PrintMomentChart(const CommandLine& line, std::string_view method, const Moment& m,
                     const CastResult& chart) {
    return EmitCast(line, ChartJson(method, chart, &m), MomentLine(m) + ChartText(chart));
}

}  // namespace

std::string MomentLine(const Moment& m) {
    return DateText(m.date) + " " + TimeText(m.time) + "  " + FourPillars(m.date, m.time).year +
           "年 " + LunarDateText(m.lunar) + " " + std::string(BranchText(m.hourNumber)) + "时\n";
}

int NumbersCommand(const CommandLine& line) {
    RequireOperands(line, 3);
    CastNumbers numbers{.upper = TextToInteger(line.operands[0]).Mod(8),
                        .lower = TextToInteger(line.operands[1]).Mod(8),
                        .movingLine = TextToInteger(line.operands[2]).Mod(6)};
    NormaliseCastNumbers(numbers);
    return Print(line, "numbers", Derive(numbers));
}

int LengthCommand(const CommandLine& line) {
    RequireOperands(line, 2);
    const CastInputs inputs{.method = CastMethod::Length,
                            .firstLengthText = line.operands[0],
                            .secondLengthText = line.operands[1]};
    return Print(line, "length", Derive(ComputeCastNumbers(inputs).numbers));
}

int TimeCommand(const CommandLine& line) {
    RequireAtMostOperands(line, 2);
    const Moment m = MomentFrom(line.operands);
    return PrintMomentChart(line, "time", m, CastAt({.method = CastMethod::Time}, m));
}

int CountCommand(const CommandLine& line) {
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
    const Moment m = MomentFrom(at);
    return PrintMomentChart(line, "count", m,
                            CastAt({.method = CastMethod::Count, .countText = text}, m));
}

}  // namespace meihua::cli

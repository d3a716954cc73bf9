#include "cli/cast_commands.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "calendar/lunar_text.h"
#include "casting/cast_flow.h"
#include "cli/chart_output.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "engine/cast_result.h"

namespace meihua::cli {

namespace {

CastResult Derive(const CastNumbers& numbers) {
    return DeriveHexagrams(numbers.upper, numbers.lower, numbers.movingLine);
}

void Print(const CommandLine& line, std::string_view method, const CastResult& chart) {
    if (line.json) {
        std::cout << JsonLine(ChartJson(method, chart));
    } else {
        std::cout << ChartText(chart);
    }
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

void PrintMomentChart(const CommandLine& line, std::string_view method, const Moment& m,
                      const CastResult& chart) {
    if (line.json) {
        std::cout << JsonLine(ChartJson(method, chart, &m));
    } else {
        // "2026-12-10 09:05:07  丙午年 冬月初二 巳时"
        std::cout << DateText(m.date) << " " << TimeText(m.time) << "  "
                  << FourPillars(m.date, m.time).year << "年 " << LunarDateText(m.lunar) << " "
                  << BranchText(m.hourNumber) << "时\n"
                  << ChartText(chart);
    }
}

}  // namespace

int NumbersCommand(const CommandLine& line) {
    RequireOperands(line, 3);
    CastNumbers numbers{.upper = TextToInteger(line.operands[0]).Mod(8),
                        .lower = TextToInteger(line.operands[1]).Mod(8),
                        .movingLine = TextToInteger(line.operands[2]).Mod(6)};
    NormaliseCastNumbers(numbers);
    Print(line, "numbers", Derive(numbers));
    return 0;
}

int LengthCommand(const CommandLine& line) {
    RequireOperands(line, 2);
    const CastInputs inputs{.method = CastMethod::Length,
                            .firstLengthText = line.operands[0],
                            .secondLengthText = line.operands[1]};
    Print(line, "length", Derive(ComputeCastNumbers(inputs).numbers));
    return 0;
}

int TimeCommand(const CommandLine& line) {
    RequireAtMostOperands(line, 2);
    const Moment m = MomentFrom(line.operands);
    PrintMomentChart(line, "time", m, CastAt({.method = CastMethod::Time}, m));
    return 0;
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
    PrintMomentChart(line, "count", m, CastAt({.method = CastMethod::Count, .countText = text}, m));
    return 0;
}

}  // namespace meihua::cli

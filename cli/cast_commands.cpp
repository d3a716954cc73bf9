#include "cli/cast_commands.h"

#include <string>
#include <vector>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "cli/cast_options.h"
#include "cli/chart_output.h"
#include "cli/journal_commands.h"
#include "cli/reading_output.h"
#include "journal/cast_case.h"

namespace meihua::cli {

namespace {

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

// The moment of a chart whose numbers are given: --at, or now. "--at DATE 7" is refused: the
// arguments stand before --at.
const std::vector<std::string>& GivenMoment(const CommandLine& line) {
    if (line.at.size() == 2 && !LooksLikeTime(line.at[1])) {
        throw UsageError{"--at takes DATE [TIME], and \"" + line.at[1] +
                         "\" is no time; put the arguments before --at"};
    }
    return line.at;
}

// The conventions and reading options are judged before anything else, so that a bad
// option is named first.
void JudgeOptions(const CommandLine& line) {
    ConventionsOf(line);
    ReadingOptionsOf(line);
}

int Print(const CommandLine& line, const CastRequest& request, const CastTime& now,
          bool showMoment) {
    return PrintCast(line, RunCast(request, now), showMoment);
}

}  // namespace

CastRequest RequestOf(const CommandLine& line, const std::vector<std::string>& moment,
                      const CastTime& now) {
    CastRequest request;
    request.conventions = ConventionsOf(line);
    request.reading = ReadingOptionsOf(line);
    request.reason = line.reason.value_or("");
    const Moment m = MomentFrom(moment, request.conventions, now.wallClock);
    request.moment = MomentInputOf({m.date, m.time});
    return request;
}

int PrintCast(const CommandLine& line, const CastOutcome& outcome, bool showMoment, const Json& own,
              const std::string& ownText) {
    // The command line judged the moment before the cast, so the facts are there.
    const Moment moment = MomentOf(*outcome.computation.facts);
    const Reading& reading = *outcome.reading;
    Json json = ChartJson(CastMethodOf(outcome.request.method).key, outcome.chart,
                          showMoment ? &moment : nullptr);
    json["warnings"] = WarningsJson(outcome.warnings);
    json["reading"] = ReadingJson(reading);
    for (const auto& [key, value] : own.items()) {
        json[key] = value;
    }
    std::string text = showMoment ? MomentLine(moment) : std::string();
    text.append(ownText)
        .append(ChartText(outcome.chart))
        .append("\n")
        .append(ReadingLines(reading, moment.facts, outcome.warnings));
    return EmitCast(line, std::move(json), text, outcome);
}

int NumbersCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    JudgeOptions(line);
    RequireOperands(line, 3);
    CastRequest request = RequestOf(line, GivenMoment(line), now);
    request.method = CastMethod::Numbers;
    request.numbers = line.operands;
    return Print(line, request, now, !line.at.empty());
}

int LengthCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    JudgeOptions(line);
    RequireOperands(line, 2);
    CastRequest request = RequestOf(line, GivenMoment(line), now);
    request.method = CastMethod::Length;
    request.firstLength = line.operands[0];
    request.secondLength = line.operands[1];
    return Print(line, request, now, !line.at.empty());
}

int TimeCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    JudgeOptions(line);
    RequireAtMostOperands(line, 2);
    if (!line.at.empty() && !line.operands.empty()) {
        throw UsageError{"time takes its moment either as DATE [TIME] or by --at, not both"};
    }
    CastRequest request = RequestOf(line, line.at.empty() ? line.operands : line.at, now);
    request.method = CastMethod::Time;
    return Print(line, request, now, true);
}

int CountCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    JudgeOptions(line);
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
    CastRequest request = RequestOf(line, at, now);
    request.method = CastMethod::Count;
    request.count = text;
    return Print(line, request, now, true);
}

}  // namespace meihua::cli

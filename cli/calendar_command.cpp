#include "cli/calendar_command.h"

#include <iostream>
#include <string>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "cli/cast_options.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "cli/output_check.h"

namespace meihua::cli {

namespace {

std::string TermText(const SolarTerm& term) {
    return std::string(term.name) + " " + MomentText(term.moment);
}

// "2026-12-10 09:05:07  丙午年 冬月初二 巳时  年支 午 7  时支 巳 6  四柱 丙午 己亥 …  旬空 …
// 节气 大雪 2026-12-07 …  下一节气 冬至 2026-12-22 …"; with a longitude the solar time
// follows the time entered.
std::string CalendarText(const Moment& m) {
    const MomentFacts& f = m.facts;
    return MomentEnteredText(m) + "  " + f.pillars.year + "年 " + LunarDateText(m.lunar) + " " +
           std::string(BranchText(m.hourNumber)) + "时  年支 " +
           std::string(BranchText(m.yearNumber)) + " " + std::to_string(m.yearNumber) + "  时支 " +
           std::string(BranchText(m.hourNumber)) + " " + std::to_string(m.hourNumber) + "  四柱 " +
           f.pillars.year + " " + f.pillars.month + " " + f.pillars.day + " " + f.pillars.hour +
           "  旬空 " + f.dayEmpty + "  节气 " + TermText(f.solarTerm) + "  下一节气 " +
           TermText(f.nextSolarTerm);
}

std::string Answer(const CommandLine& line, const Moment& m) {
    return line.json ? JsonLine(CalendarJson(m)) : CalendarText(m) + "\n";
}

// Answers each "YYYY-MM-DD HH:MM:SS" line of stdin with one line, in order; a bad line is
// answered with an error and the rest go on.
int CalendarStream(const CommandLine& cl, const CalendarConventions& conventions) {
    std::ios::sync_with_stdio(false);
    std::string line;
    std::string out;
    int lineNumber = 0;
    bool anyBad = false;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        try {
            const std::size_t space = line.find(' ');
            if (space == std::string::npos) {
                throw MomentError{"a line is \"YYYY-MM-DD HH:MM:SS\""};
            }
            const std::string_view text(line);
            // The date is judged first, so a line wrong in both says what is wrong first.
            const GregorianDate date = ParseDate(text.substr(0, space));
            out += Answer(cl, MomentAt(date, ParseTime(text.substr(space + 1)), conventions));
        } catch (const MomentError& e) {
            anyBad = true;
            out += cl.json ? JsonLine(LineErrorJson(lineNumber, line, e.what))
                           : "line " + std::to_string(lineNumber) + ": " + e.what + "\n";
        }
        if (out.size() > (1 << 16)) {
            std::cout << out;
            out.clear();
        }
        // Nobody reads the answers: the rest of the input is left unread.
        if ((lineNumber % 256 == 0 || out.empty()) && OutputGone()) {
            break;
        }
    }
    std::cout << out << std::flush;
    return anyBad ? 1 : 0;
}

}  // namespace

int CalendarCommand(const CommandLine& line) {
    const CalendarConventions conventions = ConventionsOf(line);
    RequireAtMostOperands(line, 2);
    if (line.operands.size() == 1 && line.operands[0] == "-") {
        return CalendarStream(line, conventions);
    }
    std::cout << Answer(line, MomentFrom(line.operands, conventions));
    return 0;
}

}  // namespace meihua::cli

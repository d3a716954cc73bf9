#include "cli/calendar_command.h"

#include <iostream>
#include <string>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"

namespace meihua::cli {

namespace {

// "2026-12-10 09:05:07  丙午年 冬月初二 巳时  年支 午 7  时支 巳 6"
std::string CalendarText(const Moment& m) {
    return DateText(m.date) + " " + TimeText(m.time) + "  " + FourPillars(m.date, m.time).year +
           "年 " + LunarDateText(m.lunar) + " " + std::string(BranchText(m.hourNumber)) +
           "时  年支 " + std::string(BranchText(m.yearNumber)) + " " +
           std::to_string(m.yearNumber) + "  时支 " + std::string(BranchText(m.hourNumber)) + " " +
           std::to_string(m.hourNumber);
}

std::string Answer(const CommandLine& line, const Moment& m) {
    return line.json ? JsonLine(CalendarJson(m)) : CalendarText(m) + "\n";
}

// Answers each "YYYY-MM-DD HH:MM:SS" line of stdin with one line, in order; a bad line is
// answered with an error and the rest go on.
int CalendarStream(const CommandLine& cl) {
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
            out += Answer(cl, MomentAt(date, ParseTime(text.substr(space + 1))));
        } catch (const MomentError& e) {
            anyBad = true;
            out += cl.json ? JsonLine(LineErrorJson(lineNumber, line, e.what))
                           : "line " + std::to_string(lineNumber) + ": " + e.what + "\n";
        }
        if (out.size() > (1 << 16)) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out << std::flush;
    return anyBad ? 1 : 0;
}

}  // namespace

int CalendarCommand(const CommandLine& line) {
    RequireAtMostOperands(line, 2);
    if (line.operands.size() == 1 && line.operands[0] == "-") {
        return CalendarStream(line);
    }
    std::cout << Answer(line, MomentFrom(line.operands));
    return 0;
}

}  // namespace meihua::cli

#include "cli/calendar_lines.h"

#include <functional>

#include <istream>
#include <ostream>
#include <string_view>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "cli/json_output.h"

namespace meihua::cli {

namespace {

std::string TermText(const SolarTerm& term) {
    return std::string(term.name) + " " + MomentText(term.moment);
}

}  // namespace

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

bool AnswerCalendarLines(std::istream& in, std::ostream& out, bool json,
                         const CalendarConventions& conventions,
                         const std::function<bool()>& readerGone) {
    std::string line;
    std::string answers;
    int lineNumber = 0;
    bool allGood = true;
    while (std::getline(in, line)) {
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
            const Moment m = MomentAt(date, ParseTime(text.substr(space + 1)), conventions);
            if (json) {
                AppendCalendarJsonLine(answers, m);
            } else {
                answers += CalendarText(m);
                answers += '\n';
            }
        } catch (const MomentError& e) {
            allGood = false;
            if (json) {
                AppendLineErrorJsonLine(answers, lineNumber, line, e.what);
            } else {
                answers += "line " + std::to_string(lineNumber) + ": " + e.what + "\n";
            }
        }
        if (answers.size() > (1 << 16)) {
            out << answers;
            answers.clear();
        }
        // Nobody reads the answers: the rest of the input is left unread.
        if ((lineNumber % 256 == 0 || answers.empty()) && (!out || (readerGone && readerGone()))) {
            break;
        }
    }
    out << answers << std::flush;
    return allGood;
}

}  // namespace meihua::cli

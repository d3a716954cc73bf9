#include "cli/calendar_command.h"

#include <iostream>
#include <string>

#include "cli/calendar_lines.h"
#include "cli/cast_options.h"
#include "cli/json_output.h"
#include "cli/moment_args.h"
#include "cli/output_check.h"

namespace meihua::cli {

int CalendarCommand(const CommandLine& line) {
    const CalendarConventions conventions = ConventionsOf(line);
    RequireAtMostOperands(line, 2);
    if (line.operands.size() == 1 && line.operands[0] == "-") {
        std::ios::sync_with_stdio(false);
        return AnswerCalendarLines(std::cin, std::cout, line.json, conventions, OutputGone) ? 0 : 1;
    }
    const Moment m = MomentFrom(line.operands, conventions);
    std::string answer;
    if (line.json) {
        AppendCalendarJsonLine(answer, m);
    } else {
        answer = CalendarText(m) + "\n";
    }
    std::cout << answer;
    return 0;
}

}  // namespace meihua::cli

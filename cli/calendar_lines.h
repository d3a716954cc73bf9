#pragma once

#include <iosfwd>
#include <functional>
#include <string>

#include "calendar/conventions.h"
#include "cli/moment_args.h"

namespace meihua::cli {

/// The calendar facts of a moment in one line, no newline: "2026-12-10 09:05:07  丙午年 冬月初二
/// 巳时  年支 午 7  时支 巳 6  四柱 丙午 己亥 …  旬空 …  节气 大雪 2026-12-07 …  下一节气 冬至
/// 2026-12-22 …"; with a longitude the solar time follows the time entered.
std::string CalendarText(const Moment& moment);

/// Answers each "YYYY-MM-DD HH:MM:SS" line of `in` (a final "\r" ignored) with one line on
/// `out`, in order: CalendarText, or with `json` the line of AppendCalendarJsonLine. A bad line
/// is answered with "line N: why", or LineErrorJson's line, and the rest go on. False when any
/// line was bad. Reading stops early when `out` fails or `readerGone` says nobody reads the
/// answers any more (asked every 256 lines and whenever answers were written).
bool AnswerCalendarLines(std::istream& in, std::ostream& out, bool json,
                         const CalendarConventions& conventions,
                         const std::function<bool()>& readerGone = {});

}  // namespace meihua::cli

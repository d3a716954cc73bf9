#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/moment_args.h"
#include "engine/cast_result.h"

namespace meihua::cli {

/// Every JSON object meihua-cast writes; members keep the order they are added in.
using Json = nlohmann::ordered_json;

/// A chart: {"method":..., then the moment's members when there is one ("date", "time",
/// "solarTime" when read by a longitude, "yearNumber", "hourNumber", "lunarMonth",
/// "lunarDay"), "upper", "lower", "movingLine",
/// "hexagrams":{"main":{"name":...,"lines":"100010"},...}}. `lines` runs from line 1
/// (bottom) to line 6. Members added afterwards follow "hexagrams".
Json ChartJson(std::string_view method, const CastResult& chart, const Moment* moment = nullptr);

/// The calendar facts of a moment: date, time, lunar year, month, leap flag and day, the
/// year and hour branches with their ordinals, then "pillars" {year, month, day, hour},
/// "dayEmpty" (旬空, two branches), "solarTerm" and "nextSolarTerm" {name, at}, and
/// "solarTime" when the moment was read by a longitude.
Json CalendarJson(const Moment& moment);

/// A line of input that could not be answered: {"line":n,"input":...,"error":...}.
Json LineErrorJson(int line, std::string_view input, std::string_view error);

/// One line of output: the compact JSON text and a newline. Invalid UTF-8 in any string is
/// written as U+FFFD; this never throws for the bytes a user typed.
std::string JsonLine(const Json& value);

}  // namespace meihua::cli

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
/// "hexagrams":{"main":{"name":...,"lines":"100010","kingWen":49,"symbol":"䷰"},...}}. `lines` runs
/// from line 1 (bottom) to line 6. Members added afterwards follow "hexagrams".
Json ChartJson(std::string_view method, const CastResult& chart, const Moment* moment = nullptr);

/// The calendar facts of a moment: date, time, lunar year, month, leap flag and day, the
/// year and hour branches with their ordinals, then "pillars" {year, month, day, hour},
/// "dayEmpty" (旬空, two branches), "solarTerm" and "nextSolarTerm" {name, at}, and
/// "solarTime" when the moment was read by a longitude. Read back from
/// AppendCalendarJsonLine, the one place that lays these members out.
Json CalendarJson(const Moment& moment);

/// A line of input that could not be answered: {"line":n,"input":...,"error":...}. Read back
/// from AppendLineErrorJsonLine.
Json LineErrorJson(int line, std::string_view input, std::string_view error);

/// Writes JSON onto the end of a string without building a document, byte for byte as
/// JsonLine writes the same value: compact, members in the order written, integers in plain
/// digits, strings escaped by the library (invalid UTF-8 as U+FFFD). For answers written
/// too often to build a Json each. The caller keeps the text well formed: Key before each
/// member's value, every BeginObject closed by an EndObject.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : m_out(out) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    /// A member's name; its value is written next.
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view text);
    JsonWriter& Integer(long long value);
    JsonWriter& Bool(bool value);

private:
    void Separate();

    std::string& m_out;
    bool m_afterValue = false;  ///< a value ended last: the next member needs a comma
};

/// Appends `text` as a JSON string, quotes included, as the library writes it with invalid
/// UTF-8 replaced. Valid UTF-8 with no control character, quote or backslash is copied as
/// it is; anything else goes through the library.
void AppendJsonString(std::string& out, std::string_view text);

/// Appends CalendarJson(moment) as JsonLine writes it, newline included.
void AppendCalendarJsonLine(std::string& out, const Moment& moment);

/// Appends LineErrorJson(line, input, error) as JsonLine writes it, newline included.
void AppendLineErrorJsonLine(std::string& out, int line, std::string_view input,
                             std::string_view error);

/// One line of output: the compact JSON text and a newline. Invalid UTF-8 in any string is
/// written as U+FFFD; this never throws for the bytes a user typed.
std::string JsonLine(const Json& value);

}  // namespace meihua::cli

#include "cli/json_output.h"

#include <charconv>
#include <iterator>

#include "calendar/branches.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"

namespace meihua::cli {

Json ChartJson(std::string_view method, const CastResult& chart, const Moment* moment) {
    Json out;
    out["method"] = method;
    if (moment != nullptr) {
        out["date"] = DateText(moment->date);
        if (moment->date < kFirstModernDate) {
            // Before the modern tables, as the calendar's facts have it: the calendar the date
            // is written in (Julian before 1582-10-15) and the terms read.
            out["calendar"] = CalendarSystemKey(moment->facts.calendar);
            out["solarTerms"] = TermConventionKey(moment->facts.conventions.terms);
        }
        out["time"] = TimeText(moment->time);
        if (moment->facts.solarTime) {
            out["solarTime"] = MomentText(*moment->facts.solarTime);
        }
        out["yearNumber"] = moment->yearNumber;
        out["hourNumber"] = moment->hourNumber;
        out["lunarMonth"] = moment->lunar.month;
        out["lunarDay"] = moment->lunar.day;
    }
    out["upper"] = chart.upper;
    out["lower"] = chart.lower;
    out["movingLine"] = chart.movingLine;
    Json& hexagrams = out["hexagrams"];
    for (const ChartHexagram& place : kChartHexagrams) {
        const Hexagram& h = chart.*place.hexagram;
        hexagrams[std::string(place.key)] = {{"name", HexagramName(h)},
                                             {"lines", h.Pattern()},
                                             {"kingWen", KingWenNumber(h)},
                                             {"symbol", HexagramSymbol(h)}};
    }
    return out;
}

namespace {

// True when the library writes `text` between its quotes unchanged: well-formed UTF-8
// (no overlong form, no surrogate, nothing past U+10FFFF) holding no control character below
// U+0020, no quote and no backslash.
bool WrittenAsIs(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p != end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            if (lead < 0x20 || lead == '"' || lead == '\\') {
                return false;
            }
            ++p;
            continue;
        }
        // The bytes that may follow each lead byte, after the table of RFC 3629.
        int following = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= following || p[1] < low || p[1] > high) {
            return false;
        }
        for (int i = 2; i <= following; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += following + 1;
    }
    return true;
}

void WriteTerm(JsonWriter& w, std::string_view key, const SolarTerm& term) {
    w.Key(key).BeginObject();
    w.Key("name").String(term.name);
    if (term.timeKnown) {
        w.Key("at").String(MomentText(term.moment));
    } else {
        // The calendar gave the day of the term only.
        w.Key("at").String(DateText(term.moment.date));
        w.Key("dayOnly").Bool(true);
    }
    w.EndObject();
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    if (WrittenAsIs(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

void JsonWriter::Separate() {
    if (m_afterValue) {
        m_out += ',';
    }
}

JsonWriter& JsonWriter::BeginObject() {
    m_out += '{';
    m_afterValue = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    m_out += '}';
    m_afterValue = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    Separate();
    AppendJsonString(m_out, key);
    m_out += ':';
    m_afterValue = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    AppendJsonString(m_out, text);
    m_afterValue = true;
    return *this;
}

JsonWriter& JsonWriter::Integer(long long value) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    m_out.append(digits, end.ptr);
    m_afterValue = true;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    m_out += value ? "true" : "false";
    m_afterValue = true;
    return *this;
}

void AppendCalendarJsonLine(std::string& out, const Moment& m) {
    const MomentFacts& f = m.facts;
    JsonWriter w(out);
    w.BeginObject();
    w.Key("date").String(DateText(m.date));
    w.Key("time").String(TimeText(m.time));
    w.Key("lunarYear").Integer(m.lunar.year);
    w.Key("lunarMonth").Integer(m.lunar.month);
    w.Key("leapMonth").Bool(m.lunar.leapMonth);
    w.Key("lunarDay").Integer(m.lunar.day);
    w.Key("yearBranch").String(BranchText(m.yearNumber));
    w.Key("yearNumber").Integer(m.yearNumber);
    w.Key("hourBranch").String(BranchText(m.hourNumber));
    w.Key("hourNumber").Integer(m.hourNumber);
    w.Key("pillars").BeginObject();
    w.Key("year").String(f.pillars.year);
    w.Key("month").String(f.pillars.month);
    w.Key("day").String(f.pillars.day);
    w.Key("hour").String(f.pillars.hour);
    w.EndObject();
    w.Key("dayEmpty").String(f.dayEmpty);
    WriteTerm(w, "solarTerm", f.solarTerm);
    WriteTerm(w, "nextSolarTerm", f.nextSolarTerm);
    if (f.solarTime) {
        w.Key("solarTime").String(MomentText(*f.solarTime));
    }
    if (m.date < kFirstModernDate) {
        // Before the modern tables: the calendar the date is written in, and the terms read.
        w.Key("calendar").String(CalendarSystemKey(f.calendar));
        w.Key("solarTerms").String(TermConventionKey(f.conventions.terms));
        if (f.otherTerms) {
            w.Key("otherSolarTerms").BeginObject();
            w.Key("convention")
                .String(TermConventionKey(f.conventions.terms == TermConvention::AsIssued
                                              ? TermConvention::Modern
                                              : TermConvention::AsIssued));
            w.Key("yearPillar").String(f.otherTerms->yearPillar);
            w.Key("monthPillar").String(f.otherTerms->monthPillar);
            WriteTerm(w, "solarTerm", f.otherTerms->solarTerm);
            w.EndObject();
        }
        if (f.otherTableLunar) {
            w.Key("disputedMonth").BeginObject();
            w.Key("lunarYear").Integer(f.otherTableLunar->year);
            w.Key("lunarMonth").Integer(f.otherTableLunar->month);
            w.Key("leapMonth").Bool(f.otherTableLunar->leapMonth);
            w.Key("lunarDay").Integer(f.otherTableLunar->day);
            w.EndObject();
        }
        if (f.issuedMonth) {
            w.Key("issuedMonth").BeginObject();
            w.Key("numbering").String(MonthNumberingKey(f.issuedMonth->numbering));
            w.Key("name").String(f.issuedMonth->name);
            w.EndObject();
        }
    }
    w.EndObject();
    out += '\n';
}

void AppendLineErrorJsonLine(std::string& out, int line, std::string_view input,
                             std::string_view error) {
    JsonWriter w(out);
    w.BeginObject();
    w.Key("line").Integer(line);
    w.Key("input").String(input);
    w.Key("error").String(error);
    w.EndObject();
    out += '\n';
}

Json CalendarJson(const Moment& m) {
    std::string line;
    AppendCalendarJsonLine(line, m);
    return Json::parse(line);
}

Json LineErrorJson(int line, std::string_view input, std::string_view error) {
    std::string text;
    AppendLineErrorJsonLine(text, line, input, error);
    return Json::parse(text);
}

std::string JsonLine(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace meihua::cli

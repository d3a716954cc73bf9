// What the page calls: a cast from the page's form, or from a case link, answered as JSON
// text the page's script reads. Everything a person reads comes from the words layer, as the
// command line's and the window's do.

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "calendar/lunar_calendar.h"
#include "calendar/moment_facts.h"
#include "calendar/moment_text.h"
#include "cast/case_link.h"
#include "cast/cast_flow.h"
#include "cast/cast_methods.h"
#include "casting/lunar_cast.h"
#include "engine/hexagram_name.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "i18n/language.h"
#include "journal/case_conventions.h"
#include "journal/case_inputs.h"
#include "journal/cast_case.h"
#include "journal/journal_json.h"
#include "reading/matters.h"
#include "words/case_record.h"
#include "words/cast_report.h"
#include "words/refusal_text.h"
#include "words/shown_names.h"

namespace {

using namespace meihua;
using Json = nlohmann::ordered_json;

char* Answer(const Json& j) {
    const std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

Language LanguageOf(const std::string& code) {
    return LanguageOfLocaleName(code).value_or(Language::Simplified);
}

std::string Text(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The moment the page's clock reads: its instant and its wall clock, as the page gives them.
CastTime NowOf(const Json& j) {
    CastTime now;
    const Json& n = j.contains("now") && j["now"].is_object() ? j["now"] : Json::object();
    if (n.contains("ms") && n["ms"].is_number()) {
        now.instant = CastInstant(std::chrono::milliseconds(n["ms"].get<long long>()));
    }
    const std::optional<GregorianDate> date = ReadDateText(Text(n, "date"));
    const std::optional<TimeOfDay> time = ReadTimeText(Text(n, "time"));
    if (date && time) {
        now.wallClock = {*date, *time};
    }
    return now;
}

// Why a characters cast was refused, in the sentences the command line uses.
std::string CharactersRefusal(const CharactersCast& cast, Language language) {
    switch (cast.error) {
        case CharactersError::None:
        case CharactersError::BadCorrection:
            break;
        case CharactersError::NoHanCharacter:
            return std::string(Translated(language, "文字中没有可以起卦的汉字"));
        case CharactersError::TooManyCharacters:
            return Fill(Translated(language, "文字有 {1} 个汉字；至多 {2} 个可以起卦"),
                        cast.hanCount, kMaxCastCharacters);
        case CharactersError::ValueUnknown:
            for (const Ambiguity& a : cast.ambiguities) {
                if (a.kind == AmbiguityKind::Split) {
                    return Fill(Translated(language, "不知 {1} 的左右两部分：请用 --split LEFT,RIGHT 给出其笔画"),
                                cast.characters[static_cast<std::size_t>(a.index)].character);
                }
            }
            break;
    }
    return std::string(Translated(language, "命令行无法读取"));
}

// The answer for a cast: the chart's five hexagrams, 体's place, the report, the link; or
// the sentence that says why there is no chart.
Json Outcome(const CastRequest& request, const CastTime& now, Language language,
             bool withQuestion) {
    const CastOutcome o = RunCast(request, now);
    Json j;
    if (o.refusal) {
        j["ok"] = false;
        j["error"] = RefusalText(o.refusal, language);
        return j;
    }
    if (!o.charted) {
        j["ok"] = false;
        j["error"] = o.characters ? CharactersRefusal(*o.characters, language) : std::string();
        return j;
    }
    j["ok"] = true;
    j["method"] = CastMethodOf(o.request.method).key;
    j["link"] = CaseLinkCode(o.request, withQuestion);
    j["question"] = withQuestion && !o.request.reason.empty();
    j["movingLine"] = o.chart.movingLine;
    j["ti"] = o.chart.movingLine > 3 ? "lower" : "upper";  // 体 is the trigram without the moving line
    const CastResult shown = o.ShownChart();
    Json& hexagrams = j["hexagrams"] = Json::array();
    for (const ChartHexagram& h : kChartHexagrams) {
        const Hexagram& hexagram = shown.*h.hexagram;
        hexagrams.push_back({{"key", h.key},
                             {"title", std::string(Translated(language, h.title))},
                             {"name", ShownHexagramName(HexagramName(hexagram), language)},
                             {"forms", ShownHexagramNameForms(HexagramName(hexagram), language)},
                             {"lines", hexagram.Pattern()}});
    }
    if (o.characters) {
        Json& choices = j["choices"] = Json::array();
        for (const Ambiguity& a : o.characters->ambiguities) {
            if (a.kind == AmbiguityKind::TraditionalForm) {
                choices.push_back(
                    {{"index", a.index},
                     {"character", o.characters->characters[static_cast<std::size_t>(a.index)].character},
                     {"forms", a.choices}});
            }
        }
    }
    j["report"] = CastReportText(o, language);
    return j;
}

// The request of the page's form (see mh_cast), or the sentence that says why it has none.
struct PageRequest {
    CastRequest request;
    Language language = Language::Simplified;
    std::string error;
    bool ok = false;
};

PageRequest RequestOf(const Json& j) {
    PageRequest p;
    p.language = LanguageOf(Text(j, "language"));
    const Language language = p.language;
    CastRequest& r = p.request;
    r.method = CastMethodFromKey(Text(j, "method")).value_or(CastMethod::Time);
    if (j.contains("moment") && j["moment"].is_object()) {
        const Json& m = j["moment"];
        const std::optional<GregorianDate> date = ReadDateText(Text(m, "date"));
        r.moment = MomentInput{date.value_or(GregorianDate{}), Text(m, "hour"), Text(m, "minute"),
                               Text(m, "second")};
        if (!date) {
            p.error = std::string(Translated(language, "链接中的时刻无法读取"));
            return p;
        }
    }
    const Json inputs = j.contains("inputs") ? j["inputs"] : Json::object();
    const CaseInputs in = CaseInputsFromJson(inputs);
    r.count = in.count;
    r.text = in.text;
    r.firstLength = in.firstLength;
    r.secondLength = in.secondLength;
    r.unit = in.unit;
    r.numbers = in.numbers;
    r.image = in.image;
    r.direction = in.direction;
    r.add = in.add;
    r.addStrokes = in.addStrokes;
    if (r.method == CastMethod::Lunar) {
        const LunarInputParse parsed = ParseLunarCastText(Text(inputs, "lunarText"));
        if (!parsed.input) {
            p.error = RefusalText({.kind = CastRefusal::Kind::LunarIncomplete}, language);
            return p;
        }
        r.lunar = parsed.input;
    }
    const CaseConventions c =
        CaseConventionsFromJson(j.contains("conventions") ? j["conventions"] : Json::object());
    r.conventions = c.calendar;
    r.reading = c.reading;
    r.timing = c.timing;
    r.characters.strokeBasis = c.strokeBasis;
    r.characters.fourByStrokes = c.fourByStrokes;
    r.characters.addHour = c.addHour;
    const Json forms = j.contains("forms") && j["forms"].is_array() ? j["forms"] : Json::array();
    for (const Json& f : forms) {
        if (f.is_object() && f.contains("index") && f["index"].is_number_integer()) {
            r.characters.corrections.push_back(
                {.character = "", .index = f["index"].get<int>(), .strokes = std::nullopt,
                 .tone = std::nullopt, .count = std::nullopt, .form = Text(f, "form")});
        }
    }
    r.matter = ParseMatter(Text(j, "matter"));
    r.reason = Text(j, "reason");
    p.ok = true;
    return p;
}

// One line of the journal's export, as `meihua-cast journal export` writes it.
std::string ExportLine(const JournalCase& c) {
    return CaseToJson(c).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mh_free(char* text) { std::free(text); }

/// A cast from the page's form: {"language", "now": {"ms", "date", "time"}, "method",
/// "moment": null or {"date", "hour", "minute", "second"}, "inputs" (the journal's inputs:
/// "count", "text", ... , "lunarText" for a lunar date written out), "conventions" (the
/// journal's), "matter", "reason", "withQuestion", "forms": [{"index", "form"}]}.
EMSCRIPTEN_KEEPALIVE char* mh_cast(const char* requestText) {
    const Json j = Json::parse(requestText, nullptr, false);
    if (!j.is_object()) {
        return Answer({{"ok", false}, {"error", ""}});
    }
    const PageRequest p = RequestOf(j);
    if (!p.ok) {
        return Answer({{"ok", false}, {"error", p.error}});
    }
    const auto withQuestion = j.find("withQuestion");
    return Answer(Outcome(p.request, NowOf(j), p.language,
                          withQuestion != j.end() && withQuestion->is_boolean() && withQuestion->get<bool>()));
}

/// The case the journal keeps of a cast (the request as mh_cast reads it, with "id", the
/// case's UUID): {"ok", "line"}, the line as the journal exports it, kept, created and
/// changed at the page's clock; {"ok": false} when the cast gives no chart to keep.
EMSCRIPTEN_KEEPALIVE char* mh_keep(const char* requestText) {
    const Json j = Json::parse(requestText, nullptr, false);
    if (!j.is_object()) {
        return Answer({{"ok", false}});
    }
    const PageRequest p = RequestOf(j);
    const CastTime now = NowOf(j);
    const std::string id = Text(j, "id");
    if (!p.ok || !IsUuid(id)) {
        return Answer({{"ok", false}});
    }
    const CastOutcome o = RunCast(p.request, now);
    if (!o.charted) {
        return Answer({{"ok", false}});
    }
    JournalCase c = CaseOfOutcome(o);
    c.id = id;
    c.createdAt = c.updatedAt = std::chrono::time_point_cast<std::chrono::milliseconds>(now.instant);
    FillCaseFacts(c);
    return Answer({{"ok", true}, {"line", ExportLine(c)}});
}

/// The case of a link, as mh_cast answers; {"ok": false, "error"} says why a link gives none.
EMSCRIPTEN_KEEPALIVE char* mh_open(const char* link, const char* languageCode) {
    const Language language = LanguageOf(languageCode);
    const CaseLinkRead read = ReadCaseLink(link);
    if (!read.request) {
        return Answer({{"ok", false}, {"error", CaseLinkFaultText(read.fault, language)}});
    }
    const CastRequest& r = *read.request;
    Json answer = Outcome(r, ClockNow(), language, read.withQuestion);
    answer["reason"] = r.reason;
    // What the form shows of the case: its moment and what it was cast from, as typed.
    answer["inputs"] = {{"count", r.count},           {"text", r.text},
                        {"firstLength", r.firstLength}, {"secondLength", r.secondLength},
                        {"numbers", r.numbers},       {"image", r.image},
                        {"direction", r.direction},   {"add", r.add}};
    if (r.moment && r.method != CastMethod::Lunar) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.moment->date.year, r.moment->date.month,
                      r.moment->date.day);
        answer["moment"] = {{"date", date}, {"hour", r.moment->hour}, {"minute", r.moment->minute},
                            {"second", r.moment->second}};
    }
    return Answer(answer);
}

/// The lunar date of a date and time, as the report names it ("丙午年 冬月初二 巳时").
EMSCRIPTEN_KEEPALIVE char* mh_moment(const char* dateText, const char* timeText,
                                     const char* languageCode) {
    const Language language = LanguageOf(languageCode);
    const std::optional<GregorianDate> date = ReadDateText(dateText);
    const std::optional<TimeOfDay> time = ReadTimeText(timeText);
    if (!date || !time) {
        return Answer({{"ok", false}});
    }
    const std::optional<MomentFacts> facts = ComputeMomentFacts({*date, *time});
    if (!facts) {
        return Answer({{"ok", false}});
    }
    return Answer({{"ok", true},
                   {"lunar", ShownStemsBranches(facts->pillars.year, language) + " " +
                                 ShownLunarDate(facts->lunar, language)}});
}

}  // extern "C"

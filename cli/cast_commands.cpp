#include "cli/cast_commands.h"

#include <iostream>
#include <string>
#include <vector>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "casting/houtian.h"
#include "casting/lunar_cast.h"
#include "cli/cast_options.h"
#include "cli/journal_commands.h"
#include "cli/reading_output.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"
#include "i18n/shown_names.h"
#include "journal/cast_case.h"
#include "cli/chart_output.h"
#include "reading/report.h"
#include "texts/texts_store.h"

namespace meihua::cli {

namespace {

// "2026-12-10 09:05:07  丙午年 冬月初二 巳时"
std::string MomentLine(const Moment& m) {
    return MomentEnteredText(m) + "  " +
           Fill(Tr("{1}年 {2} {3}"), {ShownStemsBranches(m.facts.pillars.year),
                                      ShownLunarDate(m.lunar), ShownDoubleHour(m.hourNumber)}) +
           "\n";
}

// The kept texts that bear on `chart`; nothing without kept texts. A kept file that cannot
// be read is named on stderr, and the chart is printed without them.
std::optional<ChartTexts> KeptTextsFor(const CastResult& chart) {
    std::string error;
    const std::optional<TextsLibrary> kept = LoadKeptTexts(KeptTextsFile(), error);
    if (!error.empty()) {
        std::cerr << "meihua-cast: " << error << "\n";
    }
    return kept ? TextsForChart(*kept, chart) : std::nullopt;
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
    TimingOptionsOf(line);
}

int Print(const CommandLine& line, const CastRequest& request, const CastTime& now,
          bool showMoment) {
    return PrintCast(line, RunCast(request, now), showMoment);
}

std::string StepsText(const CastOutcome& outcome) {
    std::string text;
    for (const std::string& step : outcome.steps) {
        text += step + "\n";
    }
    return text;
}

// "乾 兑 离 震 巽 坎 艮 坤"
std::string TrigramNames() {
    std::string names;
    for (int n = 1; n <= kTrigramCount; ++n) {
        names += (n == 1 ? "" : " ") + std::string(TrigramName(n));
    }
    return names;
}

// --add N must be a whole number (a sign allowed, at most nine digits); --add-strokes TEXT
// must hold 1 to 100 Han characters.
void SetAdded(const CommandLine& line, CastRequest& request) {
    if (!line.add.empty()) {
        const std::size_t start = line.add[0] == '+' || line.add[0] == '-' ? 1 : 0;
        const std::string digits = line.add.substr(start);
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            throw UsageError{"--add \"" + line.add + "\" is not a whole number"};
        }
        request.add = line.add;
    }
    if (!line.addStrokes.empty()) {
        const StrokeCount count = CountStrokes(line.addStrokes);
        if (count.hanCount == 0 || count.hanCount > kMaxCastCharacters) {
            throw UsageError{"--add-strokes \"" + line.addStrokes + "\" must hold 1 to " +
                             std::to_string(kMaxCastCharacters) + " Han characters"};
        }
        request.addStrokes = line.addStrokes;
    }
}

// What was added, for the JSON: "added" and, with --add-strokes, what each character counted.
Json AddedJson(const CastOutcome& outcome) {
    Json own = Json::object();
    if (outcome.request.add.empty() && !outcome.addedStrokes) {
        return own;
    }
    own["added"] = outcome.added;
    if (outcome.addedStrokes) {
        Json& list = own["addedCharacters"] = Json::array();
        for (const CountedCharacter& c : outcome.addedStrokes->characters) {
            list.push_back({{"char", c.character}, {"form", c.form}, {"strokes", c.strokes}});
        }
    }
    return own;
}

// The lunar date as given and the branch its year had: {"year" (when given), "yearBranch",
// "month", "leapMonth", "day", "hour"}, with the branch numbers of a date without a moment.
Json LunarJson(const CastOutcome& outcome) {
    const LunarCastInput& lunar = *outcome.request.lunar;
    Json out;
    if (lunar.year) {
        out["year"] = *lunar.year;
    }
    out["yearBranch"] = lunar.year ? YearStemBranch(*lunar.year).substr(3)
                                   : std::string(BranchText(lunar.yearBranch));
    out["month"] = lunar.month;
    out["leapMonth"] = lunar.leapMonth;
    out["day"] = lunar.day;
    out["hour"] =
        lunar.clock ? ShortTimeText(*lunar.clock) : std::string(BranchText(lunar.hourBranch));
    if (!outcome.computation.facts) {
        out["yearNumber"] = outcome.computation.yearNumber;
        out["hourNumber"] = outcome.computation.hourNumber;
    }
    return out;
}

// Why a lunar date cannot be cast, in the command line's words.
std::string LunarDateProblem(const LunarCastInput& lunar, const LunarDateLookup& lookup) {
    const std::string month =
        (lunar.leapMonth ? "leap month " : "month ") + std::to_string(lunar.month);
    const std::string year = "lunar year " + std::to_string(*lunar.year);
    switch (lookup.fault) {
        case LunarDateLookup::Fault::NoSuchMonth:
            return year + " has no " + month +
                   (lookup.leapMonth != 0
                        ? " (its leap month repeats month " + std::to_string(lookup.leapMonth) + ")"
                        : std::string(" (it has no leap month)"));
        case LunarDateLookup::Fault::NoSuchDay:
            return year + " " + month + " has " + std::to_string(lookup.monthLength) +
                   " days, so there is no day " + std::to_string(lunar.day);
        case LunarDateLookup::Fault::OutOfRange:
        case LunarDateLookup::Fault::None:
            break;
    }
    return year + " " + month + " day " + std::to_string(lunar.day) +
           " lies outside the calendar's range, " + CalendarRangeText();
}

// The lunar date of the command's arguments: YEAR MONTH DAY HOUR, or one TEXT. Throws
// UsageError naming the part that cannot be read, as typed (the whole text for one TEXT).
LunarCastInput LunarInputOf(const CommandLine& line) {
    const std::vector<std::string>& parts = line.operands;
    if (parts.size() != 1 && parts.size() != 4) {
        throw UsageError{
            "lunar takes YEAR MONTH DAY HOUR, or the date as one TEXT (辰年十二月十七日申时)"};
    }
    const LunarInputParse parsed = parts.size() == 1
                                       ? ParseLunarCastText(parts[0])
                                       : ParseLunarCast(parts[0], parts[1], parts[2], parts[3]);
    const auto given = [&parts](std::size_t part) {
        return "\"" + parts[parts.size() == 1 ? 0 : part] + "\"";
    };
    switch (parsed.fault) {
        case LunarInputFault::None:
            break;
        case LunarInputFault::Shape:
            throw UsageError{given(0) +
                             " is no lunar date: write it as 辰年十二月十七日申时, or give YEAR "
                             "MONTH DAY HOUR"};
        case LunarInputFault::Year:
            throw UsageError{given(0) +
                             ": the YEAR is a lunar year (2024) or a year branch (辰, 辰年)"};
        case LunarInputFault::Month:
            throw UsageError{given(1) +
                             ": the MONTH is 1..12 (正月 .. 腊月), or 闰N for a leap month"};
        case LunarInputFault::Day:
            throw UsageError{given(2) + ": the DAY is 1..30 (初一 .. 三十)"};
        case LunarInputFault::Hour:
            throw UsageError{given(3) + ": the HOUR is a branch (申, 申时) or a clock time HH:MM"};
    }
    return *parsed.input;
}

}  // namespace

CastRequest RequestOf(const CommandLine& line, const std::vector<std::string>& moment,
                      const CastTime& now) {
    CastRequest request;
    request.conventions = ConventionsOf(line);
    request.reading = ReadingOptionsOf(line);
    request.timing = TimingOptionsOf(line);
    request.reason = line.reason.value_or("");
    const Moment m = MomentFrom(moment, request.conventions, now.wallClock);
    request.moment = MomentInputOf({m.date, m.time});
    return request;
}

int PrintCast(const CommandLine& line, const CastOutcome& outcome, bool showMoment, const Json& own,
              const std::string& ownText) {
    // The command line judged the moment before the cast, so the facts are there; only a
    // lunar date with just its year's branch has none.
    const std::optional<Moment> moment = outcome.computation.facts
                                             ? std::optional(MomentOf(*outcome.computation.facts))
                                             : std::nullopt;
    const Reading& reading = *outcome.reading;
    const bool shown = showMoment && moment.has_value();
    Json json = ChartJson(CastMethodOf(outcome.request.method).key, outcome.chart,
                          shown ? &*moment : nullptr);
    json["warnings"] = WarningsJson(outcome.warnings);
    json["reading"] = ReadingJson(reading);
    for (const auto& [key, value] : own.items()) {
        json[key] = value;
    }
    if (outcome.timing) {
        json["timing"] = TimingJson(*outcome.timing);
    }
    const std::optional<ChartTexts> texts = KeptTextsFor(outcome.chart);
    if (texts) {
        json["texts"] = TextsJson(*texts);
    }
    std::string text = shown ? MomentLine(*moment) : std::string();
    text.append(ownText).append(ChartText(outcome.chart)).append("\n");
    if (moment) {
        text.append(ReadingLines(reading, moment->facts, outcome.warnings));
    } else {
        text.append(ReadingLines(reading, *outcome.request.lunar));
    }
    if (texts) {
        text.append(TextsText(*texts));
    }
    if (outcome.timing) {
        text.append(TimingText(*outcome.timing));
    }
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
    SetAdded(line, request);
    if (request.add.empty() && request.addStrokes.empty()) {
        return Print(line, request, now, true);
    }
    const CastOutcome outcome = RunCast(request, now);
    return PrintCast(line, outcome, true, AddedJson(outcome), StepsText(outcome));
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

int HoutianCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    JudgeOptions(line);
    RequireOperands(line, 2);
    const std::optional<int> image = ImageTrigram(line.operands[0]);
    if (!image) {
        std::string words;
        for (const ImageWord& word : kImageWords) {
            words += " " + std::string(word.word);
        }
        throw UsageError{"no trigram stands for the image \"" + line.operands[0] +
                         "\": give a trigram (" + TrigramNames() + ") or one of" + words};
    }
    const std::optional<int> direction = DirectionTrigram(line.operands[1]);
    if (!direction) {
        throw UsageError{"\"" + line.operands[1] +
                         "\" is no direction: give 南 北 东 西 东南 西南 东北 西北, S N E W SE SW "
                         "NE NW, or a trigram"};
    }
    CastRequest request = RequestOf(line, GivenMoment(line), now);
    request.method = CastMethod::Houtian;
    request.image = line.operands[0];
    request.direction = line.operands[1];
    const CastOutcome outcome = RunCast(request, now);
    const Json own = {{"image", TrigramName(*image)}, {"direction", TrigramName(*direction)}};
    return PrintCast(line, outcome, true, own, StepsText(outcome));
}

// A year of --years: digits with a minus sign before them for a year before 1 (-103), or
// "BCE" after them (104BCE).
std::optional<int> CandidateYear(std::string text) {
    int sign = 1;
    bool beforeCommonEra = false;
    if (text.size() > 3 && text.substr(text.size() - 3) == "BCE") {
        beforeCommonEra = true;
        text.resize(text.size() - 3);
    } else if (!text.empty() && text.front() == '-') {
        sign = -1;
        text.erase(0, 1);
    }
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    if (beforeCommonEra) {
        return value == 0 ? std::nullopt : std::optional(1 - value);
    }
    return sign * value;
}

// lunar BRANCH MONTH DAY HOUR --years FIRST..LAST: the years the date may be in.
int LunarCandidates(const CommandLine& line, const LunarCastInput& lunar,
                    const CalendarConventions& conventions) {
    const std::size_t dots = line.years.find("..");
    const std::optional<int> first =
        dots == std::string::npos ? std::nullopt : CandidateYear(line.years.substr(0, dots));
    const std::optional<int> last =
        dots == std::string::npos ? std::nullopt : CandidateYear(line.years.substr(dots + 2));
    if (!first || !last || *first > *last) {
        throw UsageError{"--years \"" + line.years +
                         "\" is not FIRST..LAST, two years in order (1011..1077, -103..8, "
                         "104BCE..8)"};
    }
    if (lunar.year) {
        throw UsageError{"--years lists the years of a year branch; the date already has its "
                         "year"};
    }
    const std::vector<LunarCandidate> found =
        LunarCandidateYears(lunar, *first, *last, conventions.monthTable);
    if (line.json) {
        Json candidates = Json::array();
        for (const LunarCandidate& c : found) {
            candidates.push_back({{"year", c.year},
                                  {"yearPillar", YearStemBranch(c.year)},
                                  {"date", DateText(c.date)},
                                  {"calendar", CalendarSystemKey(CalendarSystemOf(c.date))}});
        }
        std::cout << JsonLine({{"lunar", LunarCastText(lunar)},
                               {"years", {{"first", *first}, {"last", *last}}},
                               {"candidates", candidates}});
        return 0;
    }
    std::string text;
    for (const LunarCandidate& c : found) {
        text += Fill(Tr("{1}年（{2}） {3} {4}"),
                     {std::to_string(c.year), ShownStemsBranches(YearStemBranch(c.year)),
                      DateText(c.date),
                      CalendarSystemOf(c.date) == CalendarSystem::Julian ? Tr("儒略历")
                                                                          : Tr("格里历")}) +
                "\n";
    }
    if (found.empty()) {
        text = Fill(Tr("no year within {1}..{2} has that date"),
                    {std::to_string(*first), std::to_string(*last)}) +
               "\n";
    }
    std::cout << text;
    return 0;
}

int LunarCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    JudgeOptions(line);
    CastRequest request;
    request.method = CastMethod::Lunar;
    request.lunar = LunarInputOf(line);
    request.conventions = ConventionsOf(line);
    if (!line.years.empty()) {
        return LunarCandidates(line, *request.lunar, request.conventions);
    }
    request.reading = ReadingOptionsOf(line);
    request.timing = TimingOptionsOf(line);
    request.reason = line.reason.value_or("");
    SetAdded(line, request);
    if (request.lunar->year) {
        const LunarMoment found = LunarCastMoment(*request.lunar, request.conventions.monthTable);
        if (!found.moment) {
            throw MomentError{LunarDateProblem(*request.lunar, found.lookup)};
        }
        MomentAt(found.moment->date, found.moment->time, request.conventions);  // in range
    }
    const CastOutcome outcome = RunCast(request, now);
    Json own = {{"lunar", LunarJson(outcome)}};
    const Json added = AddedJson(outcome);
    for (const auto& [key, value] : added.items()) {
        own[key] = value;
    }
    return PrintCast(line, outcome, true, own, StepsText(outcome));
}

}  // namespace meihua::cli

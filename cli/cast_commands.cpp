#include "cli/cast_commands.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "casting/houtian.h"
#include "casting/lunar_cast.h"
#include "casting/outside_text.h"
#include "casting/utf8.h"
#include "cast/case_link.h"
#include "cli/cast_options.h"
#include "cli/characters_command.h"
#include "cli/journal_commands.h"
#include "cli/reading_output.h"
#include "cli/shown_text.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "words/shown_names.h"
#include "journal/cast_case.h"
#include "cli/chart_output.h"
#include "words/cast_report.h"
#include "words/refusal_text.h"
#include "words/report.h"
#include "texts/texts_store.h"

namespace meihua::cli {

namespace {

// "2026-12-10 09:05:07  丙午年 冬月初二 巳时"
std::string MomentLine(const Moment& m) {
    return MomentEnteredText(m) + "  " +
           Fill(Tr("{1}年 {2} {3}"), {ShownStemsBranches(m.facts.pillars.year, CurrentLanguage()),
                                      ShownLunarDate(m.lunar, CurrentLanguage()), ShownDoubleHour(m.hourNumber, CurrentLanguage())}) +
           "\n";
}

// The kept texts that bear on `chart`; nothing without kept texts. A kept file that cannot
// be read is named on stderr, and the chart is printed without them.
std::optional<ChartTexts> KeptTextsFor(const CastResult& chart) {
    Phrase error;
    const std::optional<TextsLibrary> kept = LoadKeptTexts(KeptTextsFile(), error);
    if (!error.empty()) {
        std::cerr << "meihua-cast: " << ShownLines(Said(error)) << "\n";
    }
    return kept ? TextsForChart(*kept, chart) : std::nullopt;
}

// The moment of a chart whose numbers are given: --at, or now. "--at DATE 7" is refused: the
// arguments stand before --at.
const std::vector<std::string>& GivenMoment(const CommandLine& line) {
    if (line.at.size() == 2 && !LooksLikeTime(line.at[1])) {
        throw UsageError{
            Fill(Tr("--at 需要 DATE [TIME]，而“{1}”不是时间；请把参数放在 --at 之前"), line.at[1])};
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
    for (const std::string& step : CastStepLines(outcome, CurrentLanguage())) {
        text += step + "\n";
    }
    return text;
}

// A 后天 image or direction as the case keeps it: a word of the tables typed in Traditional
// characters (馬, 老婦, 東南) as its Simplified key; anything else as typed.
std::string TypedTableWord(const std::string& typed, const char* context,
                           const std::vector<std::string_view>& words) {
    const std::size_t first = typed.find_first_not_of(" \t");
    const std::size_t last = typed.find_last_not_of(" \t");
    const std::string trimmed = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    for (const std::string_view word : words) {
        if (trimmed == TranslatedIn(Language::Traditional, context, word)) return std::string(word);
    }
    return TypedKey(typed);
}

// `text` with full-width digits and signs read as their ASCII forms, as numbers are read
// wherever the program reads them.
std::string FoldFullWidthDigits(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(text, pos);
        if ((c >= U'０' && c <= U'９') || c == U'＋' || c == U'－') {
            out += static_cast<char>(c - 0xFEE0);
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

// --add N must be a whole number (a sign allowed, full-width digits and leading zeros read,
// at most nine digits after them); --add-strokes TEXT must hold 1 to 100 Han characters and
// nothing that text from outside may not hold.
void SetAdded(const CommandLine& line, CastRequest& request) {
    if (!line.add.empty()) {
        const std::string add = FoldFullWidthDigits(line.add);
        const std::size_t start = add[0] == '+' || add[0] == '-' ? 1 : 0;
        std::string digits = add.substr(start);
        const bool allDigits =
            !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        if (!allDigits || digits.size() > 9) {
            throw UsageError{Fill(Tr("--add “{1}” 不是整数"), line.add)};
        }
        request.add = add.substr(0, start) + digits;
    }
    if (!line.addStrokes.empty()) {
        // A control or invisible character would be passed over unseen, as any non-Han one.
        if (FirstUnsafe(line.addStrokes)) {
            throw UsageError{Fill(Tr("--add-strokes “{1}” 含控制字符或不可见字符"), line.addStrokes)};
        }
        const StrokeCount count = CountStrokes(line.addStrokes);
        if (count.hanCount == 0 || count.hanCount > kMaxCastCharacters) {
            throw UsageError{Fill(Tr("--add-strokes “{1}” 须含 1 至 {2} 个汉字"), line.addStrokes,
                                  kMaxCastCharacters)};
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

// The lunar date of the command's arguments: YEAR MONTH DAY HOUR, or one TEXT. Throws
// UsageError naming the part that cannot be read, as typed (the whole text for one TEXT).
LunarCastInput LunarInputOf(const CommandLine& line) {
    const std::vector<std::string>& parts = line.operands;
    if (parts.size() != 1 && parts.size() != 4) {
        throw UsageError{
            Tr("lunar 需要 YEAR MONTH DAY HOUR，或写成一段文字的日期（辰年十二月十七日申时）")};
    }
    const LunarInputParse parsed = parts.size() == 1
                                       ? ParseLunarCastText(parts[0])
                                       : ParseLunarCast(parts[0], parts[1], parts[2], parts[3]);
    const auto given = [&parts](std::size_t part) {
        return parts[parts.size() == 1 ? 0 : part];
    };
    switch (parsed.fault) {
        case LunarInputFault::None:
            break;
        case LunarInputFault::Shape:
            throw UsageError{Fill(Tr("“{1}”不是农历日期：请写作 辰年十二月十七日申时，或给出 YEAR MONTH DAY HOUR"), given(0))};
        case LunarInputFault::Year:
            throw UsageError{Fill(Tr("“{1}”：YEAR 为农历年（2024）或年支（辰、辰年）"), given(0))};
        case LunarInputFault::Month:
            throw UsageError{Fill(Tr("“{1}”：MONTH 为 1..12（正月 .. 腊月），闰月写 闰N"), given(1))};
        case LunarInputFault::Day:
            throw UsageError{Fill(Tr("“{1}”：DAY 为 1..30（初一 .. 三十）"), given(2))};
        case LunarInputFault::Hour:
            throw UsageError{Fill(Tr("“{1}”：HOUR 为时支（申、申时）或钟面时刻 HH:MM"), given(3))};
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
    SetMatterOf(line, request);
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
    if (outcome.matter) {
        json["reading"]["matter"] = MatterJson(*outcome.matter);
    }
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
    if (outcome.matter) {
        text.append(MatterText(*outcome.matter, reading, CurrentLanguage()));
    }
    if (texts) {
        text.append(ShownLines(TextsText(*texts, CurrentLanguage())));
    }
    if (outcome.timing) {
        text.append(TimingText(*outcome.timing, CurrentLanguage()));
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
        throw UsageError{Tr("time 的时刻以 DATE [TIME] 或以 --at 给出，不能两者都给")};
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
        throw UsageError{Tr("count 需要数 TEXT")};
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
    if (const CastRefusal refusal = HoutianRefusal(line.operands[0], line.operands[1])) {
        throw UsageError{RefusalText(refusal, CurrentLanguage())};
    }
    const std::optional<int> image = ImageTrigram(line.operands[0]);
    const std::optional<int> direction = DirectionTrigram(line.operands[1]);
    CastRequest request = RequestOf(line, GivenMoment(line), now);
    request.method = CastMethod::Houtian;
    std::vector<std::string_view> images, directions;
    for (const ImageWord& word : kImageWords) images.push_back(word.word);
    for (const CompassDirection& d : kCompass) directions.push_back(d.name);
    request.image = TypedTableWord(line.operands[0], "image", images);
    request.direction = TypedTableWord(line.operands[1], "direction", directions);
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
        throw UsageError{Fill(Tr("--years “{1}” 不是 FIRST..LAST，即先后两个年份（1011..1077、"
                                 "-103..8、104BCE..8）"),
                              line.years)};
    }
    if (lunar.year) {
        throw UsageError{Tr("--years 列出某一年支的各年；此日期已有其年")};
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
                     {std::to_string(c.year), ShownStemsBranches(YearStemBranch(c.year), CurrentLanguage()),
                      DateText(c.date),
                      CalendarSystemOf(c.date) == CalendarSystem::Julian ? Tr("儒略历")
                                                                          : Tr("格里历")}) +
                "\n";
    }
    if (found.empty()) {
        text = Fill(Tr("{1}..{2} 之间没有一年有此日期"),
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
    SetMatterOf(line, request);
    SetAdded(line, request);
    if (request.lunar->year) {
        const LunarMoment found = LunarCastMoment(*request.lunar, request.conventions.monthTable);
        if (!found.moment) {
            throw MomentError{RefusalText({.kind = CastRefusal::Kind::LunarDate,
                                           .lunar = *request.lunar,
                                           .lookup = found.lookup},
                                          CurrentLanguage())};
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

// A cast printed as the command of its method prints it.
int PrintOutcome(const CommandLine& line, const CastOutcome& outcome) {
    switch (outcome.request.method) {
        case CastMethod::Characters:
            return PrintCharactersCast(line, outcome);
        case CastMethod::Time:
            if (outcome.request.add.empty() && outcome.request.addStrokes.empty()) {
                return PrintCast(line, outcome, true);
            }
            return PrintCast(line, outcome, true, AddedJson(outcome), StepsText(outcome));
        case CastMethod::Houtian: {
            const Json own = {{"image", TrigramName(*ImageTrigram(outcome.request.image))},
                              {"direction", TrigramName(*DirectionTrigram(outcome.request.direction))}};
            return PrintCast(line, outcome, true, own, StepsText(outcome));
        }
        case CastMethod::Lunar: {
            Json own = {{"lunar", LunarJson(outcome)}};
            const Json added = AddedJson(outcome);
            for (const auto& [key, value] : added.items()) {
                own[key] = value;
            }
            return PrintCast(line, outcome, true, own, StepsText(outcome));
        }
        case CastMethod::Count:
        case CastMethod::Length:
        case CastMethod::Numbers:
            break;
    }
    return PrintCast(line, outcome, true);
}

int OpenCommand(const CommandLine& line) {
    const CastTime now = ClockNow();
    RequireOperands(line, 1);
    const CaseLinkRead read = ReadCaseLink(line.operands[0]);
    if (!read.request) {
        throw UsageError{CaseLinkFaultText(read.fault, CurrentLanguage())};
    }
    CastRequest request = *read.request;
    if (line.reason) {
        request.reason = *line.reason;
    }
    if (line.category || !line.omens.empty()) {
        SetMatterOf(line, request);
    }
    const CastOutcome outcome = RunCast(request, now);
    if (outcome.refusal) {
        throw UsageError{RefusalText(outcome.refusal, CurrentLanguage())};
    }
    if (outcome.request.method == CastMethod::Characters) {
        return PrintOutcome(line, outcome);
    }
    if (!outcome.reading || (outcome.request.moment && !outcome.computation.facts)) {
        // A moment the calendar cannot read: said as a moment typed on the command line is.
        if (const std::optional<MomentInput>& m = outcome.request.moment) {
            MomentFrom({DateText(m->date), m->hour + ":" + m->minute + ":" + m->second},
                       request.conventions, now.wallClock);
        }
        throw MomentError{Tr("链接中的时刻无法读取")};
    }
    return PrintOutcome(line, outcome);
}

}  // namespace meihua::cli

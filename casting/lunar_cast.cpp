/*
 * Reads a lunar date and hour as typed, from four fields or from one line, into a LunarCastInput,
 * and turns that input back into a Gregorian moment, candidate years or display text. Text is
 * first decoded to code points, with full-width digits, colon and space folded to ASCII. Each
 * field reader then trims its text, drops an optional ending character and fills its part of the
 * input. Read stops at the first field that fails and reports which one. LunarCastMoment and
 * LunarCandidateYears look the date up with FromLunar under the given month table.
 */
#include "casting/lunar_cast.h"

#include <array>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "casting/utf8.h"

namespace meihua {

namespace {

// A character's index in this string is its digit value.
constexpr std::u32string_view kChineseDigits = U"〇一二三四五六七八九";

// The text as code points, full-width digits, colon and space folded to ASCII.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = NextCodePoint(text, pos);
        // ':' follows '9' in ASCII just as the full-width colon follows the full-width nine, so
        // one offset folds all eleven code points.
        if (cp >= 0xFF10 && cp <= 0xFF1A) {
            cp = cp - 0xFF10 + U'0';  // ０..９ and ：
        } else if (cp == 0x3000) {
            cp = U' ';
        }
        out.push_back(cp);
    }
    return out;
}

std::u32string Trimmed(std::u32string text) {
    while (!text.empty() && (text.front() == U' ' || text.front() == U'\t')) {
        text.erase(0, 1);
    }
    while (!text.empty() && (text.back() == U' ' || text.back() == U'\t')) {
        text.pop_back();
    }
    return text;
}

// Drops one of `endings` from the end of `text`, if it ends so.
std::u32string WithoutEnding(std::u32string text, std::u32string_view endings) {
    // At most one character is dropped, and it may be any one of `endings`: with 日号, either 日 or
    // 号.
    if (!text.empty() && endings.find(text.back()) != std::u32string_view::npos) {
        text.pop_back();
    }
    return text;
}

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::optional<int> AsciiNumber(std::u32string_view text, std::size_t maxDigits) {
    // The digit cap keeps the value within int; the callers pass 2 or 4.
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (const char32_t c : text) {
        if (!IsAsciiDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

std::optional<int> ChineseDigit(char32_t c) {
    if (c == U'零') {
        return 0;
    }
    const std::size_t at = kChineseDigits.find(c);
    return at == std::u32string_view::npos ? std::nullopt : std::optional(static_cast<int>(at));
}

// 1..39 in digits or Chinese: 七, 十, 十七, 二十, 二十七, 廿七, 卅.
std::optional<int> SmallNumber(std::u32string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (IsAsciiDigit(text.front())) {
        // ASCII digits take up to two places; the caller checks the range.
        return AsciiNumber(text, 2);
    }
    int tens = 0;
    std::size_t i = 0;
    if (text[0] == U'廿' || text[0] == U'卅') {
        tens = text[0] == U'廿' ? 2 : 3;
        i = 1;
    } else if (text[0] == U'十') {
        tens = 1;
        i = 1;
    } else if (text.size() >= 2 && text[1] == U'十') {
        const std::optional<int> digit = ChineseDigit(text[0]);
        if (!digit || *digit < 2 || *digit > 3) {
            return std::nullopt;
        }
        tens = *digit;
        i = 2;
    }
    // A bare 十, 廿 or 卅, or 二十 or 三十, is a round number: 10, 20 or 30.
    if (i == text.size()) {
        return tens == 0 ? std::nullopt : std::optional(tens * 10);
    }
    // At most one unit may follow the tens. 二十七 is two tens and 七, giving 27, while a lone 七 has
    // no tens and gives 7.
    if (i + 1 != text.size()) {
        return std::nullopt;
    }
    const std::optional<int> unit = ChineseDigit(text[i]);
    // A unit of zero is refused, so round numbers have only the forms above.
    if (!unit || *unit == 0) {
        return std::nullopt;
    }
    return tens * 10 + *unit;
}

// 辰, or 甲辰 (the stem plays no part but must pair with the branch, as the sixty do: 甲丑
// is no year): the branch's ordinal; 0 for anything else.
int BranchOfText(std::u32string_view text) {
    const auto utf8 = [](char32_t c) {
        std::string out;
        AppendUtf8(out, c);
        return out;
    };
    int stem = 0;
    // A two-character text loses its first character only when that character is a stem; any other
    // pair keeps two characters and reads as no branch.
    if (text.size() == 2 && (stem = StemOrdinal(utf8(text[0]))) != 0) {
        text.remove_prefix(1);
    }
    const int branch = text.size() == 1 ? BranchOrdinal(utf8(text[0])) : 0;
    // A stem and a branch pair only when their ordinals share parity.
    return stem != 0 && branch != 0 && stem % 2 != branch % 2 ? 0 : branch;
}

bool ReadYear(std::u32string text, LunarCastInput& input) {
    text = WithoutEnding(Trimmed(std::move(text)), U"年");
    // A branch is tried first, so a year given only by its branch leaves `year` empty.
    if (const int branch = BranchOfText(text); branch != 0) {
        input.yearBranch = branch;
        return true;
    }
    if (const std::optional<int> year = AsciiNumber(text, 4)) {
        input.year = *year;
        return true;
    }
    // Otherwise the year must be exactly four Chinese digits, each 〇..九 or 零, read as a four-place
    // number.
    if (text.size() != 4) {
        return false;
    }
    int year = 0;
    for (const char32_t c : text) {
        const std::optional<int> digit = ChineseDigit(c);
        if (!digit) {
            return false;
        }
        year = year * 10 + *digit;
    }
    input.year = year;
    return true;
}

bool ReadMonth(std::u32string text, LunarCastInput& input) {
    text = Trimmed(std::move(text));
    // The leap mark, in either form, comes before the month's number.
    if (!text.empty() && (text.front() == U'闰' || text.front() == U'閏')) {
        input.leapMonth = true;
        text.erase(0, 1);
    }
    text = WithoutEnding(std::move(text), U"月");
    std::optional<int> month;
    if (text == U"正") {
        month = 1;
    } else if (text == U"冬") {
        month = 11;
    } else if (text == U"腊" || text == U"臘") {
        month = 12;
    } else {
        month = SmallNumber(text);
    }
    // SmallNumber can give up to 39, so months beyond 12 are refused here.
    if (!month || *month < 1 || *month > 12) {
        return false;
    }
    input.month = *month;
    return true;
}

bool ReadDay(std::u32string text, LunarCastInput& input) {
    text = WithoutEnding(Trimmed(std::move(text)), U"日号");
    std::optional<int> day;
    if (!text.empty() && text.front() == U'初') {
        day = SmallNumber(std::u32string_view(text).substr(1));
        // After 初 only 1..10 are allowed: 初五 is 5, and 初十一 fails.
        day = day && *day <= 10 ? day : std::nullopt;  // 初一 .. 初十
    } else {
        day = SmallNumber(text);
    }
    if (!day || *day < 1 || *day > 30) {
        return false;
    }
    input.day = *day;
    return true;
}

bool ReadHour(std::u32string text, LunarCastInput& input) {
    text = Trimmed(std::move(text));
    // Any colon means a clock time. Every code point must then be ASCII; full-width ones have
    // already been folded by Decode.
    if (text.find(U':') != std::u32string::npos) {
        std::string ascii;
        for (const char32_t c : text) {
            if (c > 0x7F) {
                return false;
            }
            ascii.push_back(static_cast<char>(c));
        }
        const std::optional<TimeOfDay> clock = ReadTimeText(ascii);
        if (!clock || !IsValidTime(*clock)) {
            return false;
        }
        input.clock = *clock;
        return true;
    }
    // Otherwise the hour is a branch, or a stem with its branch, with an optional 时 or 時; 0 means
    // the hour failed.
    input.hourBranch = BranchOfText(WithoutEnding(std::move(text), U"时時"));
    return input.hourBranch != 0;
}

LunarInputParse Read(const std::u32string& year, const std::u32string& month,
                     const std::u32string& day, const std::u32string& hour) {
    LunarCastInput input;
    if (!ReadYear(year, input)) {
        return {std::nullopt, LunarInputFault::Year};
    }
    if (!ReadMonth(month, input)) {
        return {std::nullopt, LunarInputFault::Month};
    }
    if (!ReadDay(day, input)) {
        return {std::nullopt, LunarInputFault::Day};
    }
    if (!ReadHour(hour, input)) {
        return {std::nullopt, LunarInputFault::Hour};
    }
    return {input, LunarInputFault::None};
}

bool IsDayCharacter(char32_t c) {
    return c == U'初' || c == U'十' || c == U'廿' || c == U'卅' || ChineseDigit(c).has_value();
}

}  // namespace

LunarInputParse ParseLunarCast(std::string_view year, std::string_view month, std::string_view day,
                               std::string_view hour) {
    return Read(Decode(year), Decode(month), Decode(day), Decode(hour));
}

LunarInputParse ParseLunarCastText(std::string_view text) {
    std::u32string all;
    for (const char32_t c : Decode(text)) {
        if (c != U' ' && c != U'\t') {
            all.push_back(c);
        }
    }
    // The line must hold 年 and, after it, 月; anything else is a Shape fault.
    const std::size_t yearEnd = all.find(U'年');
    const std::size_t monthEnd =
        yearEnd == std::u32string::npos ? std::u32string::npos : all.find(U'月', yearEnd + 1);
    if (monthEnd == std::u32string::npos) {
        return {std::nullopt, LunarInputFault::Shape};
    }
    // The day runs on while its characters last: digits, or the calendar's Chinese numerals.
    std::size_t dayEnd = monthEnd + 1;
    // The kind of the day's first character decides the run: ASCII digits or the Chinese day
    // characters, never a mix.
    const bool digits = dayEnd < all.size() && IsAsciiDigit(all[dayEnd]);
    while (dayEnd < all.size() &&
           (digits ? IsAsciiDigit(all[dayEnd]) : IsDayCharacter(all[dayEnd]))) {
        ++dayEnd;
    }
    if (dayEnd < all.size() && (all[dayEnd] == U'日' || all[dayEnd] == U'号')) {
        ++dayEnd;
    }
    // The month part keeps its 月 and the day part its 日 or 号, which the field readers drop; the
    // hour is whatever follows.
    return Read(all.substr(0, yearEnd), all.substr(yearEnd + 1, monthEnd - yearEnd),
                all.substr(monthEnd + 1, dayEnd - monthEnd - 1), all.substr(dayEnd));
}

int LunarHourBranch(const LunarCastInput& input) {
    if (input.clock) {
        // A clock time wins over a branch; an hour the ordinal lookup does not cover gives 0.
        return HourBranchOrdinal(input.clock->hour).value_or(0);
    }
    return input.hourBranch;
}

LunarMoment LunarCastMoment(const LunarCastInput& input, MonthTable table) {
    LunarMoment found;
    // Without a year nothing is looked up. `moment` is set only when the date exists and the hour
    // is known.
    if (!input.year) {
        return found;
    }
    found.lookup = FromLunar(*input.year, input.month, input.leapMonth, input.day, table);
    if (!found.lookup.date) {
        return found;
    }
    TimeOfDay time{};
    if (input.clock) {
        time = *input.clock;
    } else if (input.hourBranch >= 1 && input.hourBranch <= 12) {
        // Branch n counts as hour 2(n - 1): branch 1 gives 00:00, and branch 7 gives 12:00.
        time.hour = 2 * (input.hourBranch - 1);
    } else {
        return found;
    }
    found.moment = CalendarMoment{*found.lookup.date, time};
    return found;
}

std::vector<LunarCandidate> LunarCandidateYears(const LunarCastInput& input, int first, int last,
                                                MonthTable table) {
    std::vector<LunarCandidate> found;
    // Only an input that has a valid branch and no year has candidates.
    if (input.year || input.yearBranch < 1 || input.yearBranch > 12) {
        return found;
    }
    for (int year = first; year <= last; ++year) {
        // 4 CE was a 子 year; the branches run on through year 0 and before.
        if (((year - 4) % 12 + 12) % 12 + 1 != input.yearBranch) {
            continue;
        }
        const LunarDateLookup lookup =
            FromLunar(year, input.month, input.leapMonth, input.day, table);
        // Years in which this month or leap month does not exist give no date and are skipped.
        if (lookup.date) {
            found.push_back({year, *lookup.date});
        }
    }
    return found;
}

std::string LunarCastText(const LunarCastInput& input) {
    // The year as its number, or as its branch when only the branch is known.
    std::string text =
        input.year ? std::to_string(*input.year) : std::string(BranchText(input.yearBranch));
    text += "年 " + LunarMonthText(input.month, input.leapMonth) + LunarDayText(input.day) + " ";
    if (input.clock) {
        return text + ShortTimeText(*input.clock);
    }
    return text + std::string(BranchText(input.hourBranch)) + "时";
}

}  // namespace meihua

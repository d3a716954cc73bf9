/*
 * Turns the program's Chinese names of hexagrams, trigrams, elements, stems, branches, lunar
 * dates, lines and relations into the language shown. Most functions ask CurrentLanguage, directly
 * or through SpeaksEnglish. They either pass the Chinese through the catalogue with Tr or TrIn, or
 * build English from fixed pinyin and place tables. Texts that join several names go through a
 * translated pattern and Fill, so each language orders the parts itself. Results follow the
 * language current at each call.
 */
#include "i18n/shown_names.h"

#include <algorithm>
#include <array>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "casting/utf8.h"
#include "engine/king_wen.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"

namespace meihua {

// Walks space-separated words, keeping each word's first letter and lowering the rest; a word in
// kSmallWords is lowered whole unless it comes first. E.g. "DARKENING OF THE LIGHT" gives
// "Darkening of the Light", and "THE CREATIVE HEAVEN" keeps "The" capitalised.
std::string TitleCase(std::string_view upperCaseName) {
    static constexpr std::array<std::string_view, 10> kSmallWords{"A",  "AN", "AND", "AT",  "FOR",
                                                                  "IN", "OF", "ON",  "THE", "TO"};
    std::string shown;
    std::size_t start = 0;
    while (start < upperCaseName.size()) {
        // find gives npos after the last word; min clamps it to the end so the last word is taken
        // whole.
        const std::size_t end = std::min(upperCaseName.find(' ', start), upperCaseName.size());
        const std::string_view word = upperCaseName.substr(start, end - start);
        const bool small = !shown.empty() && std::find(kSmallWords.begin(), kSmallWords.end(),
                                                       word) != kSmallWords.end();
        if (!shown.empty()) {
            shown += ' ';
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            const bool lower = (i > 0 || small) && c >= 'A' && c <= 'Z';
            shown += lower ? static_cast<char>(c - 'A' + 'a') : c;
        }
        start = end + 1;
    }
    return shown;
}

std::string EnglishHexagramName(int kingWenNumber) {
    // Guards the index into kKingWen, which holds hexagram n at n - 1.
    if (kingWenNumber < 1 || kingWenNumber > static_cast<int>(kKingWen.size())) {
        return {};
    }
    return TitleCase(kKingWen[static_cast<std::size_t>(kingWenNumber - 1)].unicodeName);
}

std::string ShownHexagramName(const std::string& name) {
    if (CurrentLanguage() == Language::English) {
        // A name KingWenNumberOfName does not know falls through to the catalogue even in English.
        if (const std::optional<int> number = KingWenNumberOfName(name)) {
            return EnglishHexagramName(*number);
        }
    }
    return Tr(name.c_str());
}

namespace {

constexpr std::array<std::string_view, 10> kStemPinyin{"Jia", "Yi",   "Bing", "Ding", "Wu",
                                                       "Ji",  "Geng", "Xin",  "Ren",  "Gui"};
constexpr std::array<std::string_view, 12> kBranchPinyin{
    "Zi", "Chou", "Yin", "Mao", "Chen", "Si", "Wu", "Wei", "Shen", "You", "Xu", "Hai"};

// "1st", "2nd", "3rd", "4th" … "12th".
std::string Ordinal(int n) {
    // The teens test comes first so 11, 12 and 13 take "th"; e.g. 12 gives "12th", 22 gives
    // "22nd", 3 gives "3rd".
    const int last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 13;
    const char* suffix = teen        ? "th"
                         : last == 1 ? "st"
                         : last == 2 ? "nd"
                         : last == 3 ? "rd"
                                     : "th";
    return std::to_string(n) + suffix;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

}  // namespace

// Replaces each {1}…{9} with the argument at that position. Only one digit is read, so "{10}" and
// "{0}" are copied as they are, as is a marker with no argument. E.g. Fill("{1}时", {"子"}) gives
// "子时".
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string filled;
    filled.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                filled += *(args.begin() + n);
                // Together with the loop's increment this steps past all three characters of the
                // marker.
                i += 2;
                continue;
            }
        }
        filled += pattern[i];
    }
    return filled;
}

bool SpeaksEnglish() { return CurrentLanguage() == Language::English; }

std::string ShownTrigramName(int trigram) {
    if (!IsTrigramNumber(trigram)) {
        return {};
    }
    // TrigramName's Chinese is the catalogue key; a number IsTrigramNumber rejects gives empty
    // text.
    return Tr(std::string(TrigramName(trigram)));
}

std::string ShownElementName(Element element) { return Tr(std::string(ElementName(element))); }

std::string ShownTrigramElement(int trigram, Element element) {
    // The joining pattern is itself translated, so a language may add a space or put the element
    // first.
    return Fill(Tr("{1}{2}"), {ShownTrigramName(trigram), ShownElementName(element)});
}

std::string ShownStem(int stem) {
    if (stem < 1 || stem > 10) {
        return {};
    }
    const auto i = static_cast<std::size_t>(stem - 1);
    // Stems 1..10 index both tables at stem - 1; English gets pinyin, while Simplified and
    // Traditional both get kStems with no Tr.
    return std::string(SpeaksEnglish() ? kStemPinyin[i] : kStems[i]);
}

std::string ShownBranch(int branch) {
    if (branch < 1 || branch > 12) {
        return {};
    }
    const auto i = static_cast<std::size_t>(branch - 1);
    return std::string(SpeaksEnglish() ? kBranchPinyin[i] : kBranches[i]);
}

std::string ShownStemsBranches(std::string_view text) {
    if (!SpeaksEnglish()) {
        return std::string(text);
    }
    std::string shown;
    bool afterStem = false;
    // Steps one UTF-8 code point at a time: NextCodePoint moves i past the character at start, so
    // c is that whole character.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        NextCodePoint(text, i);
        const std::string_view c = text.substr(start, i - start);
        if (const int stem = StemOrdinal(c); stem != 0) {
            // A stem starts a new word, with a space unless at the start or after a space already
            // there; e.g. "甲子 乙丑" gives "Jiazi Yichou".
            shown += (shown.empty() || shown.back() == ' ' ? "" : " ") + ShownStem(stem);
            afterStem = true;
        } else if (const int branch = BranchOrdinal(c); branch != 0) {
            // A branch after its stem joins it ("Jiachen"); one on its own stands apart.
            shown += afterStem
                         ? Lowered(ShownBranch(branch))
                         : (shown.empty() || shown.back() == ' ' ? "" : " ") + ShownBranch(branch);
            // Reset so that a second branch in a row stands apart instead of joining.
            afterStem = false;
        } else {
            shown += c;
            afterStem = false;
        }
    }
    return shown;
}

std::string ShownSolarTerm(std::string_view name) { return Tr(std::string(name)); }

std::string ShownLunarMonth(int month, bool leapMonth) {
    if (month < 1 || month > 12) {
        return {};
    }
    if (SpeaksEnglish()) {
        // E.g. month 3, leap, gives "leap 3rd month".
        return (leapMonth ? "leap " : "") + Ordinal(month) + " month";
    }
    // The month is looked up without leap and the leap mark is added by the translated "闰{1}", so
    // each month needs one catalogue entry.
    const std::string name = Tr(LunarMonthText(month, false));
    return leapMonth ? Fill(Tr("闰{1}"), {name}) : name;
}

std::string ShownLunarDay(int day) {
    if (day < 1 || day > 30) {
        return {};
    }
    // Day 15 gives "day 15" in English; in Chinese LunarDayText is returned without Tr.
    return SpeaksEnglish() ? "day " + std::to_string(day) : LunarDayText(day);
}

std::string ShownLunarDate(const LunarDate& date) {
    if (SpeaksEnglish()) {
        // English joins month and day with a comma, "3rd month, day 15"; Chinese runs them
        // together.
        return ShownLunarMonth(date.month, date.leapMonth) + ", " + ShownLunarDay(date.day);
    }
    return ShownLunarMonth(date.month, date.leapMonth) + ShownLunarDay(date.day);
}

std::string ShownLunarCastText(const LunarCastInput& input) {
    // A known year shows as its number, otherwise by its branch; the hour likewise shows as clock
    // time when given, else as the double hour.
    const std::string year =
        input.year ? std::to_string(*input.year) : ShownBranch(input.yearBranch);
    const std::string date =
        ShownLunarDate({.month = input.month, .leapMonth = input.leapMonth, .day = input.day});
    const std::string hour =
        input.clock ? ShortTimeText(*input.clock) : ShownDoubleHour(input.hourBranch);
    return Fill(Tr("{1}年 {2} {3}"), {year, date, hour});
}

std::string ShownDoubleHour(int branch) {
    if (branch < 1 || branch > 12) {
        return {};
    }
    return Fill(Tr("{1}时"), {ShownBranch(branch)});
}

std::string ShownLineName(std::string_view name) {
    if (!SpeaksEnglish()) {
        return Tr(std::string(name));
    }
    static constexpr std::array<std::string_view, 6> kPlaces{"初", "二", "三", "四", "五", "上"};
    static constexpr std::array<std::string_view, 6> kEnglishPlaces{
        "at the beginning",    "in the second place", "in the third place",
        "in the fourth place", "in the fifth place",  "at the top"};
    // A line name is two CJK characters, three bytes each in UTF-8. Both orders are tried: place
    // then kind (初九, 上六) and kind then place (九二).
    if (name.size() == 6) {
        for (const bool placeFirst : {true, false}) {
            const std::string_view place = name.substr(placeFirst ? 0 : 3, 3);
            const std::string_view kind = name.substr(placeFirst ? 3 : 0, 3);
            if (kind != "九" && kind != "六") {
                continue;
            }
            for (std::size_t i = 0; i < kPlaces.size(); ++i) {
                // 初 and 上 stand first (初九, 上六), the others second (九二).
                const bool first = i == 0 || i == kPlaces.size() - 1;
                // The place must stand where its kind puts it, so 九初 or 二九 do not match and go to
                // the catalogue. E.g. "九二" gives "Nine in the second place", "上六" gives "Six at
                // the top".
                if (place == kPlaces[i] && first == placeFirst) {
                    return std::string(kind == "九" ? "Nine " : "Six ") +
                           std::string(kEnglishPlaces[i]);
                }
            }
        }
    }
    return Tr(std::string(name));
}

// The context "role" keeps this entry apart from the same Chinese used in another sense; "state",
// "verb" and "to yong" below work the same way.
std::string ShownRole(Role role) { return TrIn("role", std::string(RoleName(role)).c_str()); }

std::string ShownState(State state) { return TrIn("state", std::string(StateName(state)).c_str()); }

std::string ShownFavour(bool favourable) { return Tr(std::string(FavourName(favourable))); }

std::string ShownRelationVerb(Relation relation) {
    return TrIn("verb", std::string(RelationVerb(relation)).c_str());
}

std::string ShownRelationLabel(Role role, Relation relation) {
    // The two main roles use the relation's own name; every other role is named in a pattern, with
    // the changed 用 shown as 变卦.
    if (role == Role::Ti || role == Role::Yong) {
        return Tr(std::string(RelationName(relation)));
    }
    const std::string who = role == Role::ChangedYong ? Tr("变卦") : ShownRole(role);
    switch (relation) {
        case Relation::YongShengTi:
            return Fill(Tr("{1}生体"), {who});
        case Relation::BiHe:
            return Fill(Tr("{1}比和"), {who});
        case Relation::TiKeYong:
            return Fill(Tr("体克{1}"), {who});
        case Relation::TiShengYong:
            return Fill(Tr("体生{1}"), {who});
        case Relation::YongKeTi:
            return Fill(Tr("{1}克体"), {who});
    }
    // Only for a value outside the five enumerators.
    return {};
}

std::string ShownRelationPhrase(Relation relation) {
    return Tr(std::string(RelationPhrase(relation)));
}

std::string ShownYongRelation(YongRelation relation) {
    return TrIn("to yong", std::string(YongRelationName(relation)).c_str());
}

std::string ShownCourseSummary(std::string_view summary) { return Tr(std::string(summary)); }

}  // namespace meihua

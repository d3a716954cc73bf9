#include "words/shown_names.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "casting/utf8.h"
#include "engine/cast_result.h"
#include "engine/king_wen.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"

namespace meihua {

std::string TitleCase(std::string_view upperCaseName) {
    static constexpr std::array<std::string_view, 10> kSmallWords{"A",  "AN", "AND", "AT",  "FOR",
                                                                  "IN", "OF", "ON",  "THE", "TO"};
    std::string shown;
    std::size_t start = 0;
    while (start < upperCaseName.size()) {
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
    if (kingWenNumber < 1 || kingWenNumber > static_cast<int>(kKingWen.size())) {
        return {};
    }
    return TitleCase(kKingWen[static_cast<std::size_t>(kingWenNumber - 1)].unicodeName);
}

namespace {

// The hexagrams' names in pinyin, without tones, King Wen order.
constexpr std::array<std::string_view, 64> kHexagramPinyin{
    "Qian",    "Kun",    "Zhun",     "Meng",  "Xu",    "Song",   "Shi",    "Bi",
    "Xiaoxu",  "Lü",     "Tai",      "Pi",    "Tongren", "Dayou", "Qian",  "Yu",
    "Sui",     "Gu",     "Lin",      "Guan",  "Shihe", "Bi",     "Bo",     "Fu",
    "Wuwang",  "Daxu",   "Yi",       "Daguo", "Kan",   "Li",     "Xian",   "Heng",
    "Dun",     "Dazhuang", "Jin",    "Mingyi", "Jiaren", "Kui",  "Jian",   "Jie",
    "Sun",     "Yi",     "Guai",     "Gou",   "Cui",   "Sheng",  "Kun",    "Jing",
    "Ge",      "Ding",   "Zhen",     "Gen",   "Jian",  "Guimei", "Feng",   "Lü",
    "Xun",     "Dui",    "Huan",     "Jie",   "Zhongfu", "Xiaoguo", "Jiji", "Weiji"};

// The trigrams' names in pinyin, 乾 1 .. 坤 8.
constexpr std::array<std::string_view, 8> kTrigramPinyin{"Qian", "Dui", "Li",  "Zhen",
                                                         "Xun",  "Kan", "Gen", "Kun"};

// The upper and lower trigram of hexagram 1..64.
std::pair<int, int> TrigramsOf(int kingWenNumber) {
    static const std::array<std::pair<int, int>, 64> kTrigrams = [] {
        std::array<std::pair<int, int>, 64> trigrams{};
        for (int upper = 1; upper <= kTrigramCount; ++upper) {
            for (int lower = 1; lower <= kTrigramCount; ++lower) {
                const CastResult chart = DeriveHexagrams(upper, lower, 1);
                trigrams[static_cast<std::size_t>(KingWenNumber(chart.main) - 1)] = {upper, lower};
            }
        }
        return trigrams;
    }();
    return kTrigrams[static_cast<std::size_t>(kingWenNumber - 1)];
}

// A trigram's image in English: "Lake".
std::string TrigramImage(int trigram) {
    return std::string(Translated(Language::English, TrigramName(trigram)));
}

}  // namespace

std::string FamiliarEnglishName(int kingWenNumber) {
    std::string name = EnglishHexagramName(kingWenNumber);
    if (name.empty()) {
        return name;
    }
    // Unicode names the eight doubled trigrams with their image ("The Creative Heaven",
    // "The Keeping Still Mountain"); the composition says it, so the familiar name drops it.
    const auto [upper, lower] = TrigramsOf(kingWenNumber);
    if (upper == lower) {
        const std::string image = " " + TrigramImage(upper);
        if (name.size() > image.size() && name.ends_with(image)) {
            name.resize(name.size() - image.size());
        }
        if (name == "The Keeping Still") {
            name = "Keeping Still";
        }
    }
    return name;
}

std::string HexagramPinyin(int kingWenNumber) {
    if (kingWenNumber < 1 || kingWenNumber > static_cast<int>(kHexagramPinyin.size())) {
        return {};
    }
    return std::string(kHexagramPinyin[static_cast<std::size_t>(kingWenNumber - 1)]);
}

std::vector<std::string> ShownHexagramNameForms(const std::string& name, Language language) {
    const std::optional<int> number = KingWenNumberOfName(name);
    if (!number) {
        return {std::string(Translated(language, name))};
    }
    const KingWenEntry& entry = kKingWen[static_cast<std::size_t>(*number - 1)];
    if (language != Language::English) {
        return {std::string(Translated(language, entry.name)),
                language == Language::Traditional ? std::string(entry.traditional) : std::string(entry.shortName)};
    }
    const auto [upper, lower] = TrigramsOf(*number);
    const std::string pinyin = HexagramPinyin(*number);
    const std::string familiar = FamiliarEnglishName(*number);
    const std::string named = pinyin + " · " + familiar;
    return {named + " (" + TrigramImage(upper) + " over " + TrigramImage(lower) + ")", named, familiar, pinyin};
}

std::string ShownHexagramName(const std::string& name, Language language) {
    return ShownHexagramNameForms(name, language).front();
}

std::string ShownHexagramHeading(const std::string& name, Language language) {
    const std::vector<std::string> forms = ShownHexagramNameForms(name, language);
    return language == Language::English && forms.size() > 1 ? forms[1] : forms.front();
}

namespace {

constexpr std::array<std::string_view, 10> kStemPinyin{"Jia", "Yi",   "Bing", "Ding", "Wu",
                                                       "Ji",  "Geng", "Xin",  "Ren",  "Gui"};
constexpr std::array<std::string_view, 12> kBranchPinyin{
    "Zi", "Chou", "Yin", "Mao", "Chen", "Si", "Wu", "Wei", "Shen", "You", "Xu", "Hai"};

// "1st", "2nd", "3rd", "4th" … "12th".
std::string Ordinal(int n) {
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

std::string ShownTrigramName(int trigram, Language language) {
    if (!IsTrigramNumber(trigram)) {
        return {};
    }
    if (language == Language::English) {
        return std::string(kTrigramPinyin[static_cast<std::size_t>(trigram - 1)]) + " (" + TrigramImage(trigram) + ")";
    }
    return std::string(Translated(language, TrigramName(trigram)));
}

std::string ShownElementName(Element element, Language language) { return std::string(Translated(language, ElementName(element))); }

std::string ShownTrigramElement(int trigram, Element element, Language language) {
    const std::string name = ShownTrigramName(trigram, language);
    const std::string elementName = ShownElementName(element, language);
    if (language == Language::English && IsTrigramNumber(trigram)) {
        // "Dui (Lake, Metal)"; 离 and 坎 are named by their elements: "Li (Fire)".
        const std::string image = TrigramImage(trigram);
        const std::string pinyin(kTrigramPinyin[static_cast<std::size_t>(trigram - 1)]);
        return image == elementName ? pinyin + " (" + image + ")" : pinyin + " (" + image + ", " + elementName + ")";
    }
    return Fill(Translated(language, "{1}{2}"), {name, elementName});
}

std::string ShownStem(int stem, Language language) {
    if (stem < 1 || stem > 10) {
        return {};
    }
    const auto i = static_cast<std::size_t>(stem - 1);
    return std::string(language == Language::English ? kStemPinyin[i] : kStems[i]);
}

std::string ShownBranch(int branch, Language language) {
    if (branch < 1 || branch > 12) {
        return {};
    }
    const auto i = static_cast<std::size_t>(branch - 1);
    return std::string(language == Language::English ? kBranchPinyin[i] : kBranches[i]);
}

std::string ShownStemsBranches(std::string_view text, Language language) {
    if (language != Language::English) {
        return std::string(text);
    }
    std::string shown;
    bool afterStem = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        NextCodePoint(text, i);
        const std::string_view c = text.substr(start, i - start);
        if (const int stem = StemOrdinal(c); stem != 0) {
            shown += (shown.empty() || shown.back() == ' ' ? "" : " ") + ShownStem(stem, language);
            afterStem = true;
        } else if (const int branch = BranchOrdinal(c); branch != 0) {
            // A branch after its stem joins it ("Jiachen"); one on its own stands apart.
            shown += afterStem
                         ? Lowered(ShownBranch(branch, language))
                         : (shown.empty() || shown.back() == ' ' ? "" : " ") + ShownBranch(branch, language);
            afterStem = false;
        } else {
            shown += c;
            afterStem = false;
        }
    }
    return shown;
}

std::string ShownSolarTerm(std::string_view name, Language language) { return std::string(Translated(language, name)); }

std::string ShownLunarMonth(int month, bool leapMonth, Language language) {
    if (month < 1 || month > 12) {
        return {};
    }
    if (language == Language::English) {
        return (leapMonth ? "leap " : "") + Ordinal(month) + " month";
    }
    const std::string name = std::string(Translated(language, LunarMonthText(month, false)));
    return leapMonth ? Fill(Translated(language, "闰{1}"), {name}) : name;
}

std::string ShownLunarDay(int day, Language language) {
    if (day < 1 || day > 30) {
        return {};
    }
    return language == Language::English ? "day " + std::to_string(day) : LunarDayText(day);
}

std::string ShownLunarDate(const LunarDate& date, Language language) {
    if (language == Language::English) {
        return ShownLunarMonth(date.month, date.leapMonth, language) + ", " + ShownLunarDay(date.day, language);
    }
    return ShownLunarMonth(date.month, date.leapMonth, language) + ShownLunarDay(date.day, language);
}

std::string ShownMomentUsed(const std::string& momentUsed, Language language) {
    constexpr std::string_view kLunar = "农历 ";
    if (!momentUsed.starts_with(kLunar)) {
        return momentUsed;
    }
    const LunarInputParse parsed = ParseLunarCastText(std::string_view(momentUsed).substr(kLunar.size()));
    if (!parsed.input) {
        return momentUsed;
    }
    return Fill(Translated(language, "农历 {1}"), {ShownLunarCastText(*parsed.input, language)});
}

std::string ShownLunarCastText(const LunarCastInput& input, Language language) {
    const std::string year =
        input.year ? std::to_string(*input.year) : ShownBranch(input.yearBranch, language);
    const std::string date =
        ShownLunarDate({.month = input.month, .leapMonth = input.leapMonth, .day = input.day}, language);
    const std::string hour =
        input.clock ? ShortTimeText(*input.clock) : ShownDoubleHour(input.hourBranch, language);
    return Fill(Translated(language, "{1}年 {2} {3}"), {year, date, hour});
}

std::string ShownDoubleHour(int branch, Language language) {
    if (branch < 1 || branch > 12) {
        return {};
    }
    return Fill(Translated(language, "{1}时"), {ShownBranch(branch, language)});
}

std::string ShownShortHexagramName(const std::string& name, Language language) {
    const std::optional<int> number = KingWenNumberOfName(name);
    if (!number) {
        return ShownHexagramName(name, language);
    }
    const KingWenEntry& entry = kKingWen[static_cast<std::size_t>(*number - 1)];
    switch (language) {
        case Language::English:
            return ShownHexagramNameForms(name, language)[1];
        case Language::Traditional:
            return std::string(entry.traditional);
        case Language::Simplified:
            break;
    }
    return std::string(entry.shortName);
}

std::string ShownLineName(std::string_view name, Language language) {
    if (language != Language::English) {
        return std::string(Translated(language, name));
    }
    static constexpr std::array<std::string_view, 6> kPlaces{"初", "二", "三", "四", "五", "上"};
    static constexpr std::array<std::string_view, 6> kEnglishPlaces{
        "at the beginning",    "in the second place", "in the third place",
        "in the fourth place", "in the fifth place",  "at the top"};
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
                if (place == kPlaces[i] && first == placeFirst) {
                    return std::string(kind == "九" ? "Nine " : "Six ") +
                           std::string(kEnglishPlaces[i]);
                }
            }
        }
    }
    return std::string(Translated(language, name));
}

std::string ShownRole(Role role, Language language) { return std::string(TranslatedIn(language, "role", RoleName(role))); }

std::string ShownState(State state, Language language) { return std::string(TranslatedIn(language, "state", StateName(state))); }

std::string ShownFavour(bool favourable, Language language) { return std::string(Translated(language, FavourName(favourable))); }

std::string ShownRelationVerb(Relation relation, Language language) {
    return std::string(TranslatedIn(language, "verb", RelationVerb(relation)));
}

std::string ShownRelationLabel(Role role, Relation relation, Language language) {
    if (role == Role::Ti || role == Role::Yong) {
        return std::string(Translated(language, RelationName(relation)));
    }
    const std::string who = role == Role::ChangedYong ? std::string(Translated(language, "变卦")) : ShownRole(role, language);
    switch (relation) {
        case Relation::YongShengTi:
            return Fill(Translated(language, "{1}生体"), {who});
        case Relation::BiHe:
            return Fill(Translated(language, "{1}比和"), {who});
        case Relation::TiKeYong:
            return Fill(Translated(language, "体克{1}"), {who});
        case Relation::TiShengYong:
            return Fill(Translated(language, "体生{1}"), {who});
        case Relation::YongKeTi:
            return Fill(Translated(language, "{1}克体"), {who});
    }
    return {};
}

std::string ShownRelationPhrase(Relation relation, Language language) {
    return std::string(Translated(language, RelationPhrase(relation)));
}

std::string ShownYongRelation(YongRelation relation, Language language) {
    return std::string(TranslatedIn(language, "to yong", YongRelationName(relation)));
}

std::string ShownCourseSummary(std::string_view summary, Language language) { return std::string(Translated(language, summary)); }

std::string ShownImagesLine(int trigram, Language language) {
    if (trigram < 1 || trigram > 8) {
        return {};
    }
    const TrigramImages i = ImagesOf(trigram);
    return Fill(Translated(language, "{1} {2}；{3}；{4}"),
                {ShownTrigramName(trigram, language), std::string(Translated(language, i.person)),
                 std::string(Translated(language, i.animal)), std::string(Translated(language, i.things))});
}

}  // namespace meihua

#include "words/refusal_text.h"

#include "calendar/moment_text.h"
#include "casting/houtian.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "words/shown_names.h"

namespace meihua {

namespace {

std::string Said(Language language, const char* pattern, auto&&... values) {
    return Fill(Translated(language, pattern), values...);
}

// "乾 兑 离 震 巽 坎 艮 坤", the names a houtian cast takes, as a user types them: in
// Traditional characters where the program speaks them (兌 離), else the Simplified ones.
std::string TrigramNames(Language language) {
    std::string names;
    for (int n = 1; n <= kTrigramCount; ++n) {
        names += (n == 1 ? "" : " ") + (language == Language::Traditional
                                            ? ShownTrigramName(n, language)
                                            : std::string(TrigramName(n)));
    }
    return names;
}

// The image words a houtian cast takes, in Traditional characters where the program speaks
// them (馬 龍), else the Simplified ones.
std::string ImageWords(Language language) {
    std::string words;
    for (const ImageWord& word : kImageWords) {
        words += (words.empty() ? "" : " ") +
                 (language == Language::Traditional
                      ? std::string(TranslatedIn(language, "image", word.word))
                      : std::string(word.word));
    }
    return words;
}

// How a calendar numbered its months otherwise, for the refusal of a lunar date it renamed.
std::string_view RenumberingText(MonthNumbering numbering) {
    switch (numbering) {
        case MonthNumbering::WuZhou:
            return N_("武周历（689—700 年）以建子月为正月、建丑月为腊月、建寅月为一月");
        case MonthNumbering::Tang:
            return N_("唐历（761—762 年）以建子月为岁首，各月以建子、建丑……为名");
        case MonthNumbering::Wei:
            break;
    }
    return N_("魏历 239 年末复以建寅月为正月，建子月仍称十二月，建丑月称后十二月");
}

std::string LunarDateRefusal(const LunarCastInput& lunar, const LunarDateLookup& lookup,
                             Language language) {
    const std::string year = lunar.year ? std::to_string(*lunar.year) : ShownBranch(lunar.yearBranch, language);
    const std::string month = ShownLunarMonth(lunar.month, lunar.leapMonth, language);
    switch (lookup.fault) {
        case LunarDateLookup::Fault::NoSuchMonth:
            return lookup.leapMonth != 0
                       ? Said(language, N_("农历 {1} 年没有{2}（该年闰{3}）"), year, month,
                              ShownLunarMonth(lookup.leapMonth, false, language))
                       : Said(language, N_("农历 {1} 年没有{2}（该年无闰月）"), year, month);
        case LunarDateLookup::Fault::NoSuchDay:
            return Said(language, N_("农历 {1} 年{2}只有 {3} 天，没有{4}"), year, month,
                        lookup.monthLength, ShownLunarDay(lunar.day, language));
        case LunarDateLookup::Fault::Renumbered:
            if (const std::optional<IssuedMonth> issued =
                    IssuedMonthOf(lunar.year.value_or(0), lunar.month, lunar.leapMonth)) {
                return Said(language, N_("农历 {1} 年{2}所指不明：{3}，这里的{2}当时称{4}。请改以公历日期起卦"),
                            year, month, Translated(language, RenumberingText(issued->numbering)),
                            Translated(language, issued->name));
            }
            break;
        case LunarDateLookup::Fault::OutOfRange:
        case LunarDateLookup::Fault::None:
            break;
    }
    return Said(language, N_("农历 {1} 年{2}{3}超出历法范围，范围为 {4}"), year, month,
                ShownLunarDay(lunar.day, language), CalendarRangeText(language));
}

}  // namespace

std::string CalendarRangeText(Language language) {
    return Said(language, N_("{1} 至 {2}"), DateText(kFirstCalendarDate), DateText(kLastCalendarDate));
}

std::string RefusalText(const CastRefusal& refusal, Language language) {
    switch (refusal.kind) {
        case CastRefusal::Kind::None:
            return {};
        case CastRefusal::Kind::UnknownImage:
            return Said(language, N_("没有哪一卦代表物象“{1}”：请给卦名（{2}）或以下之一：{3}"),
                        refusal.typed, TrigramNames(language), ImageWords(language));
        case CastRefusal::Kind::UnknownDirection:
            return Said(language,
                        N_("“{1}”不是方位：请给 南 北 东 西 东南 西南 东北 西北、S N E W SE SW NE NW，或卦名"),
                        refusal.typed);
        case CastRefusal::Kind::LunarIncomplete:
            return std::string(Translated(language, "农历日期不全：须有年（或年支）、月、日、时"));
        case CastRefusal::Kind::LunarDate:
            return LunarDateRefusal(refusal.lunar, refusal.lookup, language);
    }
    return {};
}

std::string CaseLinkFaultText(CaseLinkFault fault, Language language) {
    switch (fault) {
        case CaseLinkFault::None:
            return {};
        case CaseLinkFault::Empty:
            return std::string(Translated(language, "没有给出链接"));
        case CaseLinkFault::NotALink:
            return std::string(Translated(language, "这不是卦例链接：链接中应有 #c= 及其后的卦例"));
        case CaseLinkFault::NewVersion:
            return std::string(
                Translated(language, "此卦例链接由较新的版本生成，本程序无法读取；请更新本程序"));
        case CaseLinkFault::TooLong:
            return std::string(Translated(language, "此卦例链接过长，未予读取"));
        case CaseLinkFault::Damaged:
            return std::string(Translated(language, "此卦例链接已损坏或不完整：请重新复制整个链接"));
    }
    return {};
}

}  // namespace meihua

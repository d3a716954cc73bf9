#pragma once

// The hexagrams' names in a language (the one the program speaks unless another is named): the full names as written
// (泽火革), in Traditional characters (澤火革) from the catalogue, or in English, the name
// Unicode gives the hexagram's symbol in title case ("Revolution", "The Creative Heaven");
// and the other names of the core (trigrams, elements, stems and branches, solar terms, lunar
// dates, lines, the reading's roles and relations) as the renderers show them. The core's
// values keep the Simplified names, which the JSON writes.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "casting/lunar_cast.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "reading/course.h"
#include "reading/reading.h"
#include "reading/trigram_images.h"

namespace meihua {

/// "HEXAGRAM FOR"'s words in title case: each word capitalised, but for the small ones inside
/// ("Darkening of the Light", "Work on the Decayed").
std::string TitleCase(std::string_view upperCaseName);

/// The English name of hexagram 1..64 in King Wen order; empty for any other number.
std::string EnglishHexagramName(int kingWenNumber);

/// The name students know hexagram 1..64 by in English: Unicode's, without the image Unicode
/// adds to the eight doubled trigrams ("The Creative", not "The Creative Heaven").
std::string FamiliarEnglishName(int kingWenNumber);

/// The hexagram's name in pinyin, without tones: "Ge", "Xiaoxu", "Lü".
std::string HexagramPinyin(int kingWenNumber);

/// The ways `name` (full or short, either script) can be shown, longest first, for a place
/// that takes the longest that fits. English: "Ge · Revolution (Lake over Fire)",
/// "Ge · Revolution", "Revolution", "Ge"; Chinese: "泽火革", "革". A text that names no
/// hexagram has one form, itself through the catalogue.
std::vector<std::string> ShownHexagramNameForms(const std::string& name, Language language);

/// `name` as a heading over a drawn hexagram, where five stand side by side: the full name in
/// Chinese ("泽火革"), the pinyin and the familiar name in English ("Ge · Revolution").
std::string ShownHexagramHeading(const std::string& name, Language language);

/// A hexagram as the texts name it, by its short name (革, 訟): "革", "訟", "Revolution"; a
/// full name as ShownHexagramName gives it. English names it by pinyin and meaning
/// ("Ge · Revolution").
std::string ShownShortHexagramName(const std::string& name, Language language);

/// `name` (a full name as the tables write it, "泽火革") as `language` shows it, from the
/// catalogue, where the 64 names are marked where the King Wen table lists them: 澤火革;
/// in English the pinyin, the familiar name and the composition, "Ge · Revolution (Lake over
/// Fire)" (ShownHexagramNameForms' longest); a text that names no hexagram is
/// passed through the catalogue as any other.
std::string ShownHexagramName(const std::string& name, Language language);

/// Trigram 1..8 (乾 .. 坤) as shown: "兑", "兌", "Dui (Lake)"; empty outside 1..8.
std::string ShownTrigramName(int trigram, Language language);

/// An element as shown: "金", "Metal".
std::string ShownElementName(Element element, Language language);

/// A trigram with its element, as the reading names it: "兑金", "兌金", "Dui (Lake, Metal)";
/// in English a trigram named by its own element says it once ("Li (Fire)").
std::string ShownTrigramElement(int trigram, Element element, Language language);

/// Heavenly stem 1..10 as shown: 甲 .. 癸 in Chinese, "Jia" .. "Gui" in English.
std::string ShownStem(int stem, Language language);

/// Earthly branch 1..12 as shown: 子 .. 亥 in Chinese, "Zi" .. "Hai" in English.
std::string ShownBranch(int branch, Language language);

/// A text of stems and branches as shown: a pillar "甲辰" reads "Jiachen" in English, the
/// 旬空 "午未" reads "Wu Wei"; any other character is kept as written.
std::string ShownStemsBranches(std::string_view text, Language language);

/// A solar term's name ("小寒") as shown: "小寒", "Minor Cold".
std::string ShownSolarTerm(std::string_view name, Language language);

/// Lunar month 1..12 as shown: "腊月", "臘月", "12th month"; a leap month "闰四月",
/// "leap 4th month".
std::string ShownLunarMonth(int month, bool leapMonth, Language language);

/// Lunar day 1..30 as shown: "十七", "day 17".
std::string ShownLunarDay(int day, Language language);

/// A lunar month and day as shown: "腊月十七", "臘月十七", "12th month, day 17".
std::string ShownLunarDate(const LunarDate& date, Language language);

/// A lunar date as a case writes it (LunarCastText) as shown: "辰年 腊月十七 申时", "Chen
/// year, 12th month, day 17, Shen hour".
std::string ShownLunarCastText(const LunarCastInput& input, Language language);

/// The moment a case was read at as the journal keeps it: a date and time as written, or
/// "农历 " and a lunar date that names only its year's branch, which is shown in the language
/// ("lunar Chen year, 12th month, day 17, Shen hour"); any other text as kept.
std::string ShownMomentUsed(const std::string& momentUsed, Language language);

/// The double hour of branch 1..12: "申时", "申時", "Shen hour".
std::string ShownDoubleHour(int branch, Language language);

/// A line's classical name ("初九", "六二" … "上六") as shown: the name itself in Chinese,
/// "Nine at the beginning", "Six in the second place" … "Six at the top" in English. A text
/// that is no line name is passed through the catalogue.
std::string ShownLineName(std::string_view name, Language language);

/// 体, 用, 体互, 用互, 变用 as shown: "Ti", "Yong", "Mutual Ti", "Mutual Yong", "Changed Yong".
std::string ShownRole(Role role, Language language);

/// 旺衰 as shown: "旺", "prosperous" …
std::string ShownState(State state, Language language);

/// 吉 or 凶 as shown: "favourable", "unfavourable".
std::string ShownFavour(bool favourable, Language language);

/// A trigram's relation to 体 as its own verb (RelationVerb): "克体", "overcomes Ti" …
std::string ShownRelationVerb(Relation relation, Language language);

/// The relation named for the role that holds it (RelationLabel): "体互比和", "Mutual Ti in
/// harmony with Ti", "变卦克体", "Changed overcomes Ti".
std::string ShownRelationLabel(Role role, Relation relation, Language language);

/// The book's judgement of a relation: "用克体，诸事凶" in Chinese, the judgement alone in
/// English ("all matters unfavourable"), where the relation is named beside it.
std::string ShownRelationPhrase(Relation relation, Language language);

/// 用互's relation to 用 (YongRelationName) as shown: "生用", "generates Yong" …
std::string ShownYongRelation(YongRelation relation, Language language);

/// The course's summary (始终吉, 先吉后凶, 先凶后吉, 始终凶) as shown.
std::string ShownCourseSummary(std::string_view summary, Language language);

/// ImagesLine in the language shown: "兑 少女；羊；毁折之物、口、池泽", "Lake: youngest
/// daughter; sheep; broken things, the mouth, ponds and marshes".
std::string ShownImagesLine(int trigram, Language language);

}  // namespace meihua

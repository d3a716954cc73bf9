#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.h"
#include "characters/characters_cast.h"

namespace meihua {

// How a method's numbers were reached, as the lines a practitioner writes beside a chart, in
// the language shown (they are never part of the JSON; the examples are the Simplified ones):
// each sum, each division with its remainder and what the remainder names. A remainder of 0
// is written "余 0 作 8" (a trigram) or "余 0 作 6" (the moving line). Numbers are read from
// text as the casting rules read them; a number too long to write in full is written by its
// remainder by 24, which gives the same remainders by 8 and by 6.

/// Time method: "年支 辰5 + 月 12 + 日 17 = 34 → 34 ÷ 8 余 2 兑 (上)" and
/// "34 + 时支 申9 = 43 → 43 ÷ 8 余 3 离 (下)；43 ÷ 6 余 1 → 初爻动". A number added (起卦加数)
/// joins the first sum: "年支 辰5 + 月 12 + 日 17 + 加数 4 = 38 → …". No lines when a
/// branch lies outside 1..12, the month outside 1..12 or the day outside 1..30.
std::vector<std::string> TimeCastSteps(int yearBranch, int lunarMonth, int lunarDay, int hourBranch, Language language,
                                       int added = 0);

/// Where the number added to a time cast came from when a text's strokes are part of it:
/// "加数 笔画 王4 李7 = 11", or with a number typed as well "加数 3 + 笔画 王4 = 7"; a
/// character counted by another form shows it, "发(發)12". Empty when no strokes were added.
std::string AddedNumberStep(std::string_view addText, const std::vector<CountedCharacter>& strokes,
                            int total, Language language);

/// 后天 method: "后天 象 老人 → 乾1 (上)", "方位 东南 → 巽5 (下)" and
/// "1 + 5 + 时支 卯4 = 10 → 10 ÷ 6 余 4 → 四爻动". No lines when a trigram lies outside 1..8 or
/// the hour's branch outside 1..12.
std::vector<std::string> HoutianCastSteps(std::string_view image, int imageTrigram,
                                          std::string_view direction, int directionTrigram,
                                          int hourBranch, Language language);

/// Count method: the count n by 8 (上), the hour branch by 8 (下), n + hour by 6. No lines
/// when the hour branch lies outside 1..12.
std::vector<std::string> CountCastSteps(std::string_view countText, int hourBranch, Language language);

/// Length method: the first length by 8 (上), the second by 8 (下), their sum by 6.
std::vector<std::string> LengthCastSteps(std::string_view firstText, std::string_view secondText, Language language);

/// Three numbers given outright: the first by 8 (上), the second by 8 (下), the third by 6.
std::vector<std::string> NumbersCastSteps(std::string_view upperText, std::string_view lowerText,
                                          std::string_view movingText, Language language);

/// Characters: what each character counted by the rule used ("声调 今平1 日入4 …", "笔画 动(動)11
/// …", "拆字 對 左 11 右 3", "字数 前 5 字 后 6 字"), then the upper sum by 8
/// ("上 1+4+3 = 8 → 8 ÷ 8 余 0 作 8 坤 (上)"), the lower by 8, and the moving sum by 6, the
/// hour's branch among its addends when it was added ("动 8 + 5 + 时支 申9 = 22 → …"). No
/// lines for a cast that failed.
std::vector<std::string> CharactersCastSteps(const CharactersCast& cast, Language language);

/// What a characters cast's steps add after its sums: "略去 ，？" naming what was left out,
/// and "校正字数 发 發12→髮15；拆字 左6 右6→左7 右8" naming what the user changed after the
/// chart was drawn. No lines when neither applies.
std::vector<std::string> CharactersNotes(const CharactersCast& cast,
                                         const std::vector<CountRevision>& revisions, Language language);

/// "初爻动", "二爻动" … "上爻动" for line 1..6; an empty text for any other number.
std::string MovingLineStep(int movingLine);

}  // namespace meihua

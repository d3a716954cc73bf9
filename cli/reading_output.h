#pragma once

#include <string>
#include <vector>

#include "calendar/moment_facts.h"
#include "casting/cast_warnings.h"
#include "casting/lunar_cast.h"
#include "cli/json_output.h"
#include "reading/matters.h"
#include "reading/reading.h"
#include "reading/timing.h"
#include "texts/hexagram_texts.h"

namespace meihua::cli {

/// 月令 of a moment: the branch ordinal of its month pillar under MonthBasis::SolarTerm, of
/// its lunar month (a leap month as the month it repeats) under MonthBasis::Lunar.
int MonthBranchOf(const MomentFacts& facts, MonthBasis basis);

/// [{"kind":...,"message":...,"alternative":{"upper","lower","movingLine","main"}}, ...];
/// "alternative" is left out where the chart would not change.
Json WarningsJson(const std::vector<CastWarning>& warnings);

/// {"monthBranch":"丑","monthBasis":"solar-term","ti":{trigram, element, position, state},
/// "yong":{trigram, element, relation, state}, "mutualTi", "mutualYong", "changedYong" (each
/// {trigram, element, relation}), "tiParty", "yongParty"}; then, for a pure 乾 or 坤 chart,
/// "qianKunAlternative" {"mutual": the changed hexagram's mutual, "mutualTi", "mutualYong",
/// "tiParty", "yongParty"} when 乾坤无互 was not applied, or "mutualOfChanged": the name of
/// the mutual hexagram judged when it was; last "course" {"near","middle":{"ti","yong"},
/// "end","summary"}, "mutualYongToYong", "tiPartyMembers", "yongPartyMembers" (role names).
Json ReadingJson(const Reading& reading);

/// {"count","state","scaled","unit","favourableDays":[{"date","pillar","why"}…],
/// "unfavourableDays", "favourableMonth":{"date","term","pillar","why"},
/// "unfavourableMonth"}; the months are left out when there are none; then "branchRule"
/// ("element"/"position"), "wait" ({"branch","from","why"} or null), "counts"
/// [{"trigram","number","what"}…] and "dated".
Json TimingJson(const Timing& timing);

/// The reading by a matter: {"category", "stages":[{"stage","trigram","relation","sign",
/// "label"}…], "summary"} and the matter's own facts when it has them: "images" {trigram:
/// count}, "weather", "remedy" {"trigrams","kind"}, "sex", "place" {"trigram","direction",
/// "secondary"}, "food", "journey", "traveller", "term"; then "eased", "fortunes" and
/// "omens" {"trigram","relation"} with "omensFor", "omensAgainst". Keys and values never
/// change with the language.
Json MatterJson(const MatterReading& matter);

/// {"main","line","changed"}: the judgements of 本卦 and 变卦 and the moving line's text,
/// empty where the kept texts have none; then their names "mainName", "lineName",
/// "changedName".
Json TextsJson(const ChartTexts& texts);

/// The readable lines under a chart, each a label padded to ten columns and its text: 月令
/// (with the solar term that opened the month, or the lunar month), the reading (体用, 旺衰,
/// 乾坤无互) and one 提示 line per warning. Ends with a newline.
std::string ReadingLines(const Reading& reading, const MomentFacts& facts,
                         const std::vector<CastWarning>& warnings);

/// The same for a chart read without a moment, from a lunar date with only its year's branch:
/// 月令 is that of its lunar month, and there are no warnings.
std::string ReadingLines(const Reading& reading, const LunarCastInput& lunar);

}  // namespace meihua::cli

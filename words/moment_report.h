#pragma once

#include <string>
#include <vector>

#include "i18n/language.h"
#include "calendar/conventions.h"
#include "calendar/moment_facts.h"
#include "reading/reading.h"
#include "words/report.h"

namespace meihua {

/// The moment's lines of the report, in the language shown: the wall-clock moment entered ("2025-01-16 15:30", with
/// ":SS" when the seconds are not 0), the solar time where it was used ("真太阳时 15:05, 东经
/// 116.4°", its date in front when it falls on another day), the lunar date with its year and
/// double hour ("甲辰年 腊月 十七 申时"), the four pillars, the 旬空, and what 月令 stands on:
/// the sectional term that opened the month and the days since ("小寒 (01-05 10:32) 后第 11
/// 天"), or the lunar month ("农历腊月") under the lunar basis.
ReportMoment MomentReport(const MomentFacts& facts, MonthBasis basis, Language language);

/// The conventions a cast was read under, in the words of the report's 约定 line: 年以立春为界,
/// the 月令 basis, 晚子时不换日 or 晚子时换日, 真太阳时 with its longitude or 不用, 乾坤无互.
std::vector<std::string> CastConventions(const CalendarConventions& conventions,
                                         const ReadingOptions& options, Language language);

}  // namespace meihua

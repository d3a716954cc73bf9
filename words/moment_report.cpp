#include "words/moment_report.h"

#include <cmath>
#include <cstdio>

#include "calendar/branches.h"
#include "calendar/day_number.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "calendar/solar_terms.h"
#include "i18n/catalogue.h"
#include "words/speaking.h"
#include "words/shown_names.h"

namespace meihua {

using words_internal::Speaking;
using words_internal::Spoken;

namespace {

// "东经 116.4°", "西经 73.9°"
std::string LongitudeText(double longitude) {
    char degrees[16];
    std::snprintf(degrees, sizeof degrees, "%.1f", std::abs(longitude));
    return Fill(longitude < 0 ? Tr(Spoken(), "西经 {1}°") : Tr(Spoken(), "东经 {1}°"), {degrees});
}

std::string MonthTermText(const MomentFacts& facts) {
    const std::optional<SolarTerm> term = SectionalTermAt(facts.used, facts.conventions.terms);
    if (!term) {
        return {};
    }
    const int days = DayNumber(facts.used.date) - DayNumber(term->moment.date);
    // A term the calendar gave by its day only is shown by its day.
    std::string at = TwoDigits(term->moment.date.month) + "-" + TwoDigits(term->moment.date.day);
    if (term->timeKnown) {
        at += " " + TwoDigits(term->moment.time.hour) + ":" + TwoDigits(term->moment.time.minute);
    }
    return days == 0 ? Fill(Tr(Spoken(), "{1} ({2}) 当天"), {ShownSolarTerm(term->name, Spoken()), at})
                     : Fill(Tr(Spoken(), "{1} ({2}) 后第 {3} 天"),
                            {ShownSolarTerm(term->name, Spoken()), at, std::to_string(days)});
}

}  // namespace

ReportMoment MomentReport(const MomentFacts& facts, MonthBasis basis, Language language) {
    const Speaking speaking(language);
    ReportMoment m;
    m.gregorian = DateText(facts.entered.date) + " " + ShortTimeText(facts.entered.time);
    if (facts.solarTime) {
        std::string time;
        if (facts.solarTime->date != facts.entered.date) {
            time += DateText(facts.solarTime->date) + " ";
        }
        time += ShortTimeText(facts.solarTime->time);
        if (facts.conventions.longitude) {
            time += ", " + LongitudeText(*facts.conventions.longitude);
        }
        m.solarTime = Fill(Tr(Spoken(), "真太阳时 {1}"), {time});
    }
    m.lunar = Fill(Tr(Spoken(), "{1}年 {2} {3} {4}"),
                   {ShownStemsBranches(YearStemBranch(facts.lunar.year), Spoken()),
                    ShownLunarMonth(facts.lunar.month, facts.lunar.leapMonth, Spoken()),
                    ShownLunarDay(facts.lunar.day, Spoken()), ShownDoubleHour(facts.hourNumber, Spoken())});
    m.pillars = ShownStemsBranches(facts.pillars.year + " " + facts.pillars.month + " " +
                                   facts.pillars.day + " " + facts.pillars.hour, Spoken());
    m.voidBranches = ShownStemsBranches(facts.dayEmpty, Spoken());
    m.monthTerm = basis == MonthBasis::Lunar
                      ? Fill(Tr(Spoken(), "农历{1}"),
                             {ShownLunarMonth(facts.lunar.month, facts.lunar.leapMonth, Spoken())})
                      : MonthTermText(facts);
    return m;
}

std::vector<std::string> CastConventions(const CalendarConventions& conventions,
                                         const ReadingOptions& options, Language language) {
    const Speaking speaking(language);
    const std::vector<std::string> reading = ReadingConventions(options, Spoken());
    std::vector<std::string> all = {
        Tr(Spoken(), "年以立春为界"), reading[0],
        conventions.lateZi == LateZi::NextDay ? Tr(Spoken(), "晚子时换日") : Tr(Spoken(), "晚子时不换日"),
        conventions.longitude ? Fill(Tr(Spoken(), "真太阳时：{1}"), {LongitudeText(*conventions.longitude)})
                              : std::string(Tr(Spoken(), "真太阳时：不用"))};
    all.insert(all.end(), reading.begin() + 1, reading.end());
    return all;
}

}  // namespace meihua

/*
 * Turns the calendar facts of a cast moment into the display texts of a report, and lists the
 * conventions the chart was cast under. MomentReport fills each ReportMoment field from
 * MomentFacts and picks the 月令 text by MonthBasis. CastConventions merges the calendar conventions
 * with the texts that ReadingConventions gives for the reading options.
 */
#include "reading/moment_report.h"

#include <cmath>
#include <cstdio>

#include "calendar/branches.h"
#include "calendar/day_number.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "calendar/solar_terms.h"

namespace meihua {

namespace {

// "东经 116.4°", "西经 73.9°"
std::string LongitudeText(double longitude) {
    // Sixteen bytes hold any longitude within ±180 at one decimal. The sign is dropped here and
    // shown as 东经 or 西经 instead, so -73.94 becomes "西经 73.9°".
    char degrees[16];
    std::snprintf(degrees, sizeof degrees, "%.1f", std::abs(longitude));
    return std::string(longitude < 0 ? "西经 " : "东经 ") + degrees + "°";
}

std::string MonthTermText(const MomentFacts& facts) {
    const std::optional<SolarTerm> term = SectionalTermAt(facts.used);
    if (!term) {
        return {};
    }
    // Counts whole days from the sectional term to the moment used: 0 prints 当天 and 3 prints 后第 3
    // 天. Without a term the text stays empty, and BuildReport then shows 月令 without it.
    const int days = DayNumber(facts.used.date) - DayNumber(term->moment.date);
    return std::string(term->name) + " (" + TwoDigits(term->moment.date.month) + "-" +
           TwoDigits(term->moment.date.day) + " " + TwoDigits(term->moment.time.hour) + ":" +
           TwoDigits(term->moment.time.minute) + ") " +
           (days == 0 ? std::string("当天") : "后第 " + std::to_string(days) + " 天");
}

}  // namespace

int MonthCommandBranch(const MomentFacts& facts, MonthBasis basis) {
    return basis == MonthBasis::Lunar ? LunarMonthBranch(facts.lunar.month) : facts.monthNumber;
}

ReportMoment MomentReport(const MomentFacts& facts, MonthBasis basis) {
    ReportMoment m;
    m.gregorian = DateText(facts.entered.date) + " " + ShortTimeText(facts.entered.time);
    if (facts.solarTime) {
        m.solarTime = "真太阳时 ";
        // The date is shown only when the solar-time correction moves the moment into a different
        // day from the one entered.
        if (facts.solarTime->date != facts.entered.date) {
            m.solarTime += DateText(facts.solarTime->date) + " ";
        }
        m.solarTime += ShortTimeText(facts.solarTime->time);
        if (facts.conventions.longitude) {
            m.solarTime += ", " + LongitudeText(*facts.conventions.longitude);
        }
    }
    m.lunar = YearStemBranch(facts.lunar.year) + "年 " +
              LunarMonthText(facts.lunar.month, facts.lunar.leapMonth) + " " +
              LunarDayText(facts.lunar.day) + " " + std::string(BranchText(facts.hourNumber)) +
              "时";
    m.pillars = facts.pillars.year + " " + facts.pillars.month + " " + facts.pillars.day + " " +
                facts.pillars.hour;
    m.voidBranches = facts.dayEmpty;
    m.monthTerm = basis == MonthBasis::Lunar
                      ? "农历" + LunarMonthText(facts.lunar.month, facts.lunar.leapMonth)
                      : MonthTermText(facts);
    return m;
}

std::vector<std::string> CastConventions(const CalendarConventions& conventions,
                                         const ReadingOptions& options) {
    const std::vector<std::string> reading = ReadingConventions(options);
    std::vector<std::string> all = {
        "年以立春为界", reading[0],
        conventions.lateZi == LateZi::NextDay ? "晚子时换日" : "晚子时不换日",
        conventions.longitude ? "真太阳时：" + LongitudeText(*conventions.longitude)
                              : "真太阳时：不用"};
    // reading[0], the month basis, was placed second above, and the remaining reading conventions
    // follow the calendar ones. The list therefore reads: year boundary, 月令, 晚子时, 真太阳时, then 乾坤无互.
    all.insert(all.end(), reading.begin() + 1, reading.end());
    return all;
}

}  // namespace meihua

#include "cli/calendar_lines.h"

#include <functional>

#include <istream>
#include <ostream>
#include <string_view>

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "cli/json_output.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "words/shown_names.h"

namespace meihua::cli {

namespace {

std::string TermText(const SolarTerm& term) {
    if (!term.timeKnown) {
        return ShownSolarTerm(term.name, CurrentLanguage()) + " " +
               Fill(Tr("{1}（只知其日）"), DateText(term.moment.date));
    }
    return ShownSolarTerm(term.name, CurrentLanguage()) + " " + MomentText(term.moment);
}

// The calendar that named the month otherwise, with the month's name then in {1}.
std::string IssuedNumberingText(MonthNumbering numbering) {
    switch (numbering) {
        case MonthNumbering::WuZhou:
            return Tr("此月武周历称{1}（以建子月为正月）");
        case MonthNumbering::Tang:
            return Tr("此月唐历称{1}（以建子月为岁首）");
        case MonthNumbering::Wei:
            break;
    }
    return Tr("此月魏历称{1}（复以建寅月为正月）");
}

// Before the modern tables: the calendar the date is written in, the terms read, and the
// other reading of the terms or of the month where they differ.
std::string HistoricalText(const Moment& m) {
    const MomentFacts& f = m.facts;
    if (m.date >= kFirstModernDate) {
        return "";
    }
    std::string text = "  ";
    text += f.calendar == CalendarSystem::Julian ? Tr("儒略历") : Tr("格里历");
    text += "  ";
    text += f.conventions.terms == TermConvention::AsIssued ? Tr("节气按当时历法")
                                                             : Tr("节气按现代定气");
    if (f.otherTerms) {
        text += "  " + Fill(f.conventions.terms == TermConvention::AsIssued
                                ? Tr("按现代定气则年柱 {1} 月柱 {2}")
                                : Tr("按当时历法则年柱 {1} 月柱 {2}"),
                            ShownStemsBranches(f.otherTerms->yearPillar, CurrentLanguage()),
                            ShownStemsBranches(f.otherTerms->monthPillar, CurrentLanguage()));
    }
    if (f.otherTableLunar) {
        text += "  " + Fill(Tr("另一历表为{1}"), ShownLunarDate(*f.otherTableLunar, CurrentLanguage()));
    }
    if (f.issuedMonth) {
        text += "  " + Fill(IssuedNumberingText(f.issuedMonth->numbering), Tr(std::string(f.issuedMonth->name)));
    }
    return text;
}

}  // namespace

std::string CalendarText(const Moment& m) {
    const MomentFacts& f = m.facts;
    const std::string hour = ShownBranch(m.hourNumber, CurrentLanguage());
    const std::string year = ShownBranch(m.yearNumber, CurrentLanguage());
    const std::string yearPillar = ShownStemsBranches(f.pillars.year, CurrentLanguage());
    return MomentEnteredText(m) + "  " +
           Fill(Tr("{1}年 {2} {3}时"), yearPillar, ShownLunarDate(m.lunar, CurrentLanguage()), hour) + "  " +
           Fill(Tr("年支 {1} {2}  时支 {3} {4}"), year, m.yearNumber, hour, m.hourNumber) + "  " +
           Fill(Tr("四柱 {1} {2} {3} {4}"), yearPillar, ShownStemsBranches(f.pillars.month, CurrentLanguage()),
                ShownStemsBranches(f.pillars.day, CurrentLanguage()), ShownStemsBranches(f.pillars.hour, CurrentLanguage())) +
           "  " + Fill(Tr("旬空 {1}"), ShownStemsBranches(f.dayEmpty, CurrentLanguage())) + "  " +
           Fill(Tr("节气 {1}  下一节气 {2}"), TermText(f.solarTerm), TermText(f.nextSolarTerm)) +
           HistoricalText(m);
}

bool AnswerCalendarLines(std::istream& in, std::ostream& out, bool json,
                         const CalendarConventions& conventions,
                         const std::function<bool()>& readerGone) {
    std::string line;
    std::string answers;
    int lineNumber = 0;
    bool allGood = true;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        try {
            const std::size_t space = line.find(' ');
            if (space == std::string::npos) {
                throw MomentError{Tr("每行应为 \"YYYY-MM-DD HH:MM:SS\""),
                                  "a line is \"YYYY-MM-DD HH:MM:SS\""};
            }
            const std::string_view text(line);
            // The date is judged first, so a line wrong in both says what is wrong first.
            const GregorianDate date = ParseDate(text.substr(0, space));
            const Moment m = MomentAt(date, ParseTime(text.substr(space + 1)), conventions);
            if (json) {
                AppendCalendarJsonLine(answers, m);
            } else {
                answers += CalendarText(m);
                answers += '\n';
            }
        } catch (const MomentError& e) {
            allGood = false;
            if (json) {
                AppendLineErrorJsonLine(answers, lineNumber, line, e.Written());
            } else {
                answers += Fill(Tr("第 {1} 行：{2}"), lineNumber, e.what) + "\n";
            }
        }
        if (answers.size() > (1 << 16)) {
            out << answers;
            answers.clear();
        }
        // Nobody reads the answers: the rest of the input is left unread.
        if ((lineNumber % 256 == 0 || answers.empty()) && (!out || (readerGone && readerGone()))) {
            break;
        }
    }
    out << answers << std::flush;
    return allGood;
}

}  // namespace meihua::cli

/*
 * Builds the plain-text report of a cast from its CastRecord. ReadCast fills in the record's
 * warnings, chosen by how the numbers were reached, and then its reading. CastReportText joins the
 * reason, the moment, the steps, the chart, the reading, the warnings and the conventions, and
 * falls back on ChartOnly when no reading can be had. ReadingOf serves both: it returns a stored
 * reading, or reads the chart afresh from the moment's facts.
 */
#include "app/cast_report.h"

#include <string>
#include <vector>

#include "characters/characters_warnings.h"
#include "engine/hexagram_name.h"
#include "reading/cast_steps.h"
#include "reading/moment_report.h"
#include "reading/report.h"

namespace meihua {

namespace {

std::vector<std::string> CastSteps(const CastRecord& record) {
    const CastComputation& c = record.computation;
    // Three given numbers come before the method: the chart came from them, not from the method's
    // inputs.
    if (record.givenNumbers.size() == 3) {
        return NumbersCastSteps(record.givenNumbers[0], record.givenNumbers[1],
                                record.givenNumbers[2]);
    }
    switch (record.method) {
        case CastMethod::Time:
            // The time steps need the lunar month and day, so a moment the calendar could not read
            // gives no steps.
            if (!c.facts) {
                return {};
            }
            return TimeCastSteps(c.yearNumber, c.facts->lunar.month, c.facts->lunar.day,
                                 c.hourNumber);
        case CastMethod::Count:
            return CountCastSteps(record.countText, c.hourNumber);
        case CastMethod::Length:
            return LengthCastSteps(record.firstLengthText, record.secondLengthText);
        case CastMethod::Characters:
            return record.characters ? CharactersCastSteps(*record.characters)
                                     : std::vector<std::string>();
    }
    // Reached only when `method` holds a value outside the enumeration.
    return {};
}

std::optional<Reading> ReadingOf(const CastRecord& record) {
    if (record.reading) {
        return record.reading;
    }
    const std::optional<MomentFacts>& facts = record.computation.facts;
    if (!facts) {
        return std::nullopt;
    }
    const int month = MonthCommandBranch(*facts, record.readingOptions.monthBasis);
    // A month branch outside 1 to 12 could not be placed, so the chart is not read.
    if (month < 1 || month > 12) {
        return std::nullopt;
    }
    return ReadChart(record.chart, month, record.readingOptions);
}

// A chart whose moment the calendar could not read: the numbers and the names only.
std::string ChartOnly(const CastRecord& record) {
    const CastNumbers& n = record.computation.numbers;
    std::string text = "起卦      上卦 " + std::to_string(n.upper) + "  下卦 " +
                       std::to_string(n.lower) + "  动爻 " + std::to_string(n.movingLine) + "\n";
    for (const ChartHexagram& h : kChartHexagrams) {
        text += std::string(h.title) + " " + HexagramName(record.chart.*h.hexagram) + "\n";
    }
    return text + "起卦时间不在历表之内，无法断体用旺衰。\n";
}

}  // namespace

void ReadCast(CastRecord& record) {
    const std::optional<MomentFacts>& facts = record.computation.facts;
    // Given numbers do not depend on the moment, so only the warnings about the entered moment
    // itself apply.
    if (!record.givenNumbers.empty()) {
        // The numbers do not come from the moment: no boundary changes the chart.
        record.warnings =
            facts ? MomentWarnings(facts->entered, record.conventions) : std::vector<CastWarning>();
    } else if (record.method == CastMethod::Characters && facts) {
        // A characters cast without moment facts falls through to CastWarnings below.
        record.warnings = CharactersCastWarnings(record.charactersText, record.charactersOptions,
                                                 facts->entered, record.conventions);
    } else {
        record.warnings = CastWarnings(InputsOf(record), record.conventions);
    }
    // ReadingOf returns a stored reading unchanged, so it is cleared first; without this, a record
    // read again would keep its earlier reading.
    record.reading.reset();
    record.reading = ReadingOf(record);
}

QString NoCastYetText() { return QStringLiteral("尚未起卦：请先在主窗口点“占测”起卦。"); }

QString CastReportText(const CastRecord& record) {
    std::string text;
    if (!record.reason.empty()) {
        text = "占测缘由  " + record.reason + "\n";
    }
    const std::optional<Reading> reading = ReadingOf(record);
    if (!reading) {
        // The reason line, when present, still comes before the chart-only text.
        return QString::fromStdString(text + ChartOnly(record));
    }
    ReportFacts facts;
    const std::optional<MomentFacts>& moment = record.computation.facts;
    if (moment) {
        facts.moment = MomentReport(*moment, record.readingOptions.monthBasis);
    }
    facts.castSteps = CastSteps(record);
    facts.chart = record.chart;
    facts.reading = *reading;
    for (const CastWarning& warning : record.warnings) {
        facts.warnings.push_back(warning.message);
    }
    facts.conventions = CastConventions(record.conventions, record.readingOptions);
    return QString::fromStdString(text + BuildReport(facts));
}

QString CastReportText(const std::optional<CastRecord>& record) {
    return record ? CastReportText(*record) : NoCastYetText();
}

QString WarningsText(const CastRecord& record) {
    QStringList lines;
    for (const CastWarning& warning : record.warnings) {
        lines << QString::fromStdString(warning.message);
    }
    return lines.join(u'\n');
}

}  // namespace meihua

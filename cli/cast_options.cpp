#include "cli/cast_options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <string>

#include "i18n/catalogue.h"
#include "i18n/fill.h"

namespace meihua::cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number: an optional sign, digits, and optionally a point and more digits.
// strtod alone would also take "inf", "nan" and hexadecimal, which no one means by degrees.
bool IsDecimal(const std::string& text) {
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        }
    }
    return digits > 0 && i == text.size();
}

std::optional<double> ParseLongitude(const std::string& text) {
    if (!IsDecimal(text)) {
        return std::nullopt;
    }
    const double degrees = std::strtod(text.c_str(), nullptr);
    if (!LongitudeInBounds(degrees)) {
        return std::nullopt;
    }
    return degrees;
}

// "+08:00", "-05:30", "8:00" → minutes east of UTC.
std::optional<int> ParseUtcOffset(const std::string& text) {
    const int sign = !text.empty() && text[0] == '-' ? -1 : 1;
    const std::string rest =
        !text.empty() && (text[0] == '+' || text[0] == '-') ? text.substr(1) : text;
    const std::size_t colon = rest.find(':');
    if (colon < 1 || colon > 2 || rest.size() != colon + 3) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i != colon && !IsDigit(rest[i])) {
            return std::nullopt;
        }
    }
    const int hours = std::stoi(rest.substr(0, colon));
    const int minutes = std::stoi(rest.substr(colon + 1));
    const int total = hours * 60 + minutes;
    if (minutes > 59 || !UtcOffsetInBounds(total)) {
        return std::nullopt;
    }
    return sign * total;
}

// An option given with an empty value would otherwise pass for one not given.
const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("needs a value") : std::string(); },
    "", "not empty");

}  // namespace

void AddConventionOptions(CLI::App& command, CommandLine& line) {
    command.add_option("--late-zi", line.lateZi, Tr("23:00-23:59: same-day or next-day"))
        ->type_name("same-day|next-day")
        ->check(kNotEmpty);
    command.add_option("--longitude", line.longitude,
                       Tr("read the moment as true solar time there"))
        ->check(kNotEmpty);
    command.add_option("--utc-offset", line.utcOffset, Tr("the wall clock's offset, ±HH:MM"))
        ->check(kNotEmpty);
    command.add_option("--terms", line.terms, Tr("节气: as-issued (当时历法) or modern (现代定气)"))
        ->type_name("as-issued|modern")
        ->check(kNotEmpty);
}

void AddReadingOptions(CLI::App& command, CommandLine& line) {
    command.add_option("--month-basis", line.monthBasis, Tr("月令 by solar-term or lunar month"))
        ->type_name("solar-term|lunar")
        ->check(kNotEmpty);
    command.add_flag("--qian-kun-mutual", line.qianKunMutual, Tr("乾坤无互，互其变卦"));
    const std::string states = std::string(AskerStateKey(AskerState::Walking)) + "|" +
                               std::string(AskerStateKey(AskerState::Standing)) + "|" +
                               std::string(AskerStateKey(AskerState::Sitting)) + "|" +
                               std::string(AskerStateKey(AskerState::Lying));
    const std::string units = std::string(TimingUnitKey(TimingUnit::Day)) + "|" +
                              std::string(TimingUnitKey(TimingUnit::Month)) + "|" +
                              std::string(TimingUnitKey(TimingUnit::Year));
    command.add_option("--state", line.state, Tr("the asker's state, for 应期"))
        ->type_name(states)
        ->check(kNotEmpty);
    command.add_option("--unit", line.unit, Tr("the unit of 应期"))
        ->type_name(units)
        ->check(kNotEmpty);
}

void AddAddedOptions(CLI::App& command, CommandLine& line) {
    command.add_option("--add", line.add, Tr("a whole number added to the base sum"))
        ->check(kNotEmpty);
    command.add_option("--add-strokes", line.addStrokes, Tr("the strokes of TEXT added to it"))
        ->check(kNotEmpty);
}

void AddLunarOptions(CLI::App& command, CommandLine& line) {
    AddAddedOptions(command, line);
    command.add_option("--years", line.years, Tr("list the years a year branch may be"))
        ->type_name("FIRST..LAST")
        ->check(kNotEmpty);
}

CalendarConventions ConventionsOf(const CommandLine& line) {
    CalendarConventions conventions;
    if (line.lateZi == "next-day") {
        conventions.lateZi = LateZi::NextDay;
    } else if (!line.lateZi.empty() && line.lateZi != "same-day") {
        throw UsageError{
            Fill(Tr("--late-zi \"{1}\" is neither same-day nor next-day"), line.lateZi)};
    }
    if (line.terms == "modern") {
        conventions.terms = TermConvention::Modern;
    } else if (!line.terms.empty() && line.terms != "as-issued") {
        throw UsageError{Fill(Tr("--terms \"{1}\" is neither as-issued nor modern"), line.terms)};
    }
    if (!line.longitude.empty()) {
        conventions.longitude = ParseLongitude(line.longitude);
        if (!conventions.longitude) {
            throw UsageError{Fill(
                Tr("--longitude \"{1}\" is not a number of degrees within -180..180 (east "
                   "positive)"),
                line.longitude)};
        }
    }
    if (!line.utcOffset.empty()) {
        conventions.utcOffsetMinutes = ParseUtcOffset(line.utcOffset);
        if (!conventions.utcOffsetMinutes) {
            throw UsageError{Fill(Tr("--utc-offset \"{1}\" is not ±HH:MM within -18:00..+18:00"),
                                  line.utcOffset)};
        }
    }
    return conventions;
}

ReadingOptions ReadingOptionsOf(const CommandLine& line) {
    ReadingOptions options;
    options.qianKunMutual = line.qianKunMutual;
    if (!line.monthBasis.empty()) {
        const std::optional<MonthBasis> basis = ParseMonthBasis(line.monthBasis);
        if (!basis) {
            throw UsageError{Fill(Tr("--month-basis \"{1}\" is neither solar-term nor lunar"),
                                  line.monthBasis)};
        }
        options.monthBasis = *basis;
    }
    return options;
}

TimingOptions TimingOptionsOf(const CommandLine& line) {
    TimingOptions options;
    if (!line.state.empty()) {
        const std::optional<AskerState> state = ParseAskerState(line.state);
        if (!state) {
            throw UsageError{Fill(Tr("--state \"{1}\" is none of walking, standing, sitting, lying"),
                                  line.state)};
        }
        options.state = *state;
    }
    if (!line.unit.empty()) {
        const std::optional<TimingUnit> unit = ParseTimingUnit(line.unit);
        if (!unit) {
            throw UsageError{
                Fill(Tr("--unit \"{1}\" is none of day, month, year"), line.unit)};
        }
        options.unit = *unit;
    }
    return options;
}

}  // namespace meihua::cli

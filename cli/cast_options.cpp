#include "cli/cast_options.h"

#include "casting/houtian.h"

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

CLI::Option* OneOf(CLI::Option* option, const std::vector<std::string>& choices) {
    std::string names;
    for (const std::string& choice : choices) {
        names += (names.empty() ? "" : "|") + choice;
    }
    // The validator's own description would be added to the type name: the names say it.
    return option->type_name(names)->check(CLI::IsMember(choices).description(""));
}

void AddConventionOptions(CLI::App& command, CommandLine& line) {
    OneOf(command.add_option("--late-zi", line.lateZi,
                             Tr("23:00-23:59 保留其所在日期的农历日与日柱（same-day，默认），\n"
                                "或算作次日（next-day）")),
          {"same-day", "next-day"});
    command
        .add_option("--longitude", line.longitude,
                    Tr("按东经 DEG 度的真太阳时读时刻（西经为负）；输出\n两个时刻都列出"))
        ->type_name("DEG")
        ->check(kNotEmpty);
    command
        .add_option("--utc-offset", line.utcOffset,
                    Tr("--longitude 所用的钟面时刻与 UTC 之差（默认：本机时区\n在该日的时差）"))
        ->type_name("±HH:MM")
        ->check(kNotEmpty);
    OneOf(command.add_option("--terms", line.terms,
                             Tr("1900 年以前的节气：按当时所行历法所颁（as-issued，默认；\n"
                                "1645 年以前为平气，只知其日），或按现代定气（modern）")),
          {"as-issued", "modern"});
}

void AddReadingOptions(CLI::App& command, CommandLine& line) {
    OneOf(command.add_option("--month-basis", line.monthBasis, Tr("月令取节气之月（默认）或农历月")),
          {std::string(MonthBasisKey(MonthBasis::SolarTerm)),
           std::string(MonthBasisKey(MonthBasis::Lunar))});
    command.add_flag("--qian-kun-mutual", line.qianKunMutual,
                     Tr("乾坤无互：乾为天、坤为地取其变卦的互卦"));
    OneOf(command.add_option("--state", line.state,
                             Tr("问者之状，用于应期：起卦之数减半（walking）、不变\n"
                                "（standing，默认）、加倍（sitting）或三倍（lying）")),
          {std::string(AskerStateKey(AskerState::Walking)),
           std::string(AskerStateKey(AskerState::Standing)),
           std::string(AskerStateKey(AskerState::Sitting)),
           std::string(AskerStateKey(AskerState::Lying))});
    OneOf(command.add_option("--unit", line.unit, Tr("放大后之数以何为单位（默认 day）")),
          {std::string(TimingUnitKey(TimingUnit::Day)), std::string(TimingUnitKey(TimingUnit::Month)),
           std::string(TimingUnitKey(TimingUnit::Year))});
    OneOf(command.add_option("--branch-rule", line.branchRule,
                             Tr("应期地支：从本五行（element，默认）或从卦位（position，\n"
                                "即支从卦位：戌亥乾、辰巳巽 等）")),
          {std::string(BranchRuleKey(BranchRule::Element)),
           std::string(BranchRuleKey(BranchRule::Position))});
}

void AddAddedOptions(CLI::App& command, CommandLine& line) {
    command.add_option("--add", line.add, Tr("起卦加数：整数 N 加入基数 S"))
        ->type_name("N")
        ->check(kNotEmpty);
    command
        .add_option("--add-strokes", line.addStrokes,
                    Tr("TEXT 中汉字的笔画（例如姓氏），按 characters 的计法，\n也加入 S"))
        ->check(kNotEmpty);
}

void AddLinkOptions(CLI::App& command, CommandLine& line) {
    command.add_flag("--link", line.link,
                     Tr("也给出本卦例的链接（--json 时为 \"link\"）；打开链接即在对方重起此卦"));
    command.add_flag("--link-question", line.linkQuestion,
                     Tr("链接也带上所问之事（--reason）；不给则链接不含所问"));
    command.add_option("--link-base", line.linkBase,
                       Tr("链接所指的网页地址，#c= 及卦例接在其后"))
        ->type_name("URL")
        ->check(kNotEmpty);
}

void AddLunarOptions(CLI::App& command, CommandLine& line) {
    AddAddedOptions(command, line);
    command.add_option("--years", line.years,
                       Tr("只给年支时，列出 FIRST..LAST 之间（-103 或 104BCE 至 2100）\n"
                          "该年支有此日期的各年及其日期（1582-10-15 以前为儒略历）"))
        ->type_name("FIRST..LAST")
        ->check(kNotEmpty);
}

CalendarConventions ConventionsOf(const CommandLine& line) {
    CalendarConventions conventions;
    if (line.lateZi == "next-day") {
        conventions.lateZi = LateZi::NextDay;
    }
    if (line.terms == "modern") {
        conventions.terms = TermConvention::Modern;
    }
    if (!line.longitude.empty()) {
        conventions.longitude = ParseLongitude(line.longitude);
        if (!conventions.longitude) {
            throw UsageError{
                Fill(Tr("--longitude “{1}” 不是 -180..180 之内的度数（东经为正）"), line.longitude)};
        }
    }
    if (!line.utcOffset.empty()) {
        conventions.utcOffsetMinutes = ParseUtcOffset(line.utcOffset);
        if (!conventions.utcOffsetMinutes) {
            throw UsageError{Fill(Tr("--utc-offset “{1}” 不是 -18:00..+18:00 之内的 ±HH:MM"),
                                  line.utcOffset)};
        }
    }
    return conventions;
}

ReadingOptions ReadingOptionsOf(const CommandLine& line) {
    ReadingOptions options;
    options.qianKunMutual = line.qianKunMutual;
    if (const std::optional<MonthBasis> basis = ParseMonthBasis(line.monthBasis)) {
        options.monthBasis = *basis;
    }
    return options;
}

TimingOptions TimingOptionsOf(const CommandLine& line) {
    TimingOptions options;
    if (const std::optional<AskerState> state = ParseAskerState(line.state)) {
        options.state = *state;
    }
    if (const std::optional<TimingUnit> unit = ParseTimingUnit(line.unit)) {
        options.unit = *unit;
    }
    if (const std::optional<BranchRule> rule = ParseBranchRule(line.branchRule)) {
        options.branchRule = *rule;
    }
    return options;
}

void SetMatterOf(const CommandLine& line, CastRequest& request) {
    request.matter = line.category ? ParseMatter(*line.category) : std::nullopt;
    request.omens.clear();
    for (const std::string& text : line.omens) {
        // CATEGORY:TRIGRAM[:NOTE]
        const std::size_t first = text.find(':');
        if (first == std::string::npos) {
            continue;
        }
        const std::size_t second = text.find(':', first + 1);
        const std::string trigram = text.substr(
            first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (const std::optional<int> t = TrigramOfName(trigram)) {
            request.omens.push_back(*t);
        }
    }
}

}  // namespace meihua::cli

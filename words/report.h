#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.h"
#include "engine/cast_result.h"
#include "words/chart_text.h"
#include "reading/matters.h"
#include "reading/reading.h"
#include "reading/timing.h"
#include "texts/hexagram_texts.h"

namespace meihua {

/// The moment's facts as ready texts, filled by the caller from its calendar; an empty text
/// leaves its part out.
struct ReportMoment {
    std::string gregorian;  ///< "2025-01-16 15:30"; empty for a lunar date written without one
    std::string solarTime;  ///< "真太阳时 15:05, 东经 116.4°", when the solar time was used
    std::string lunar;      ///< "甲辰年 腊月 十七 申时"
    std::string pillars;    ///< "甲辰 丁丑 乙酉 甲申"
    std::string voidBranches;  ///< 旬空, "午未"
    std::string monthTerm;  ///< the solar term behind 月令, "小寒 (01-05 10:32) 后第 11 天"
};

/// Everything a report shows, already computed.
struct ReportFacts {
    ReportMoment moment;
    std::vector<std::string> castSteps;  ///< how the numbers were reached, one line each
    CastResult chart;
    Reading reading;                       ///< the reading of `chart`
    std::vector<std::string> warnings;     ///< in full, one line each
    std::vector<std::string> conventions;  ///< "年以立春为界", "月令以节气" …
    std::optional<MatterReading> matter;   ///< the reading by the case's matter, when it has one
    std::optional<Timing> timing;          ///< 应期 candidates
    std::optional<ChartTexts> texts;       ///< the texts the user brought, when kept
    TextFace face = TextFace::Terminal;    ///< where the report is read, for its columns
};

/// The widest a report line runs, in columns (a Chinese character counting two); a longer
/// text wraps under its label.
inline constexpr std::size_t kReportColumns = 96;

/// One labelled line of the report, as its other lines stand: `label` padded to the labels'
/// column (ten columns in Chinese, a character counting two; twelve in English), `text`
/// wrapped under it. Ends with a newline.
std::string ReportLine(std::string_view label, const std::string& text, Language language);

/// Labelled lines as ReportLine lays out one: `label` on the first, the others under it.
std::string ReportLines(std::string_view label, const std::vector<std::string>& texts, Language language);

/// The conventions the reading options put in force: "月令以节气" or "月令以农历月", and
/// "乾坤无互：不用" or "乾坤无互：用", in the language shown.
std::vector<std::string> ReadingConventions(const ReadingOptions& options, Language language);

/// The reading alone, in the language shown, as the report shows it under the chart: 体用 (each relation named for
/// its role with the book's phrase, one line each), 进程 (the course 近·中·终 and its
/// summary), 用互对用, 旺衰 of 体 and 用 with 体党 and 用党 and their members, 类象 of 体 and
/// 用, and for a pure 乾 or 坤 chart read without 乾坤无互 what that rule would give. Each
/// line ends with a newline.
std::string ReadingText(const Reading& reading, Language language);

/// The reading in one line, as a kept case holds it: how 用 stands to 体, with the book's
/// phrase ("用克体：用克体，诸事凶"), in Simplified Chinese whatever the language shown.
std::string ReadingSummary(const Reading& reading);

/// The reading by a matter, in the language shown: 事类 and its course by the matter's signs
/// with the signs seen around the cast named in it (外应 生体), each stage with its sign and
/// the matter's label, the harmers eased and the matter's own points (天时's images, 疾病's
/// remedy, 生产's boy or girl, 失物's place …). Each line ends with a newline.
std::string MatterText(const MatterReading& matter, const Reading& reading, Language language);

/// 应期 as the report shows it: the count, the state and the scaled count in its unit, the
/// candidate days and months with their pillars and reasons; marked as candidates; the branch
/// rule in force (应期地支：从本五行), 待时 when 体 waits for its season, the counts from the
/// trigram numbers, and when the matter gives no date. Each line ends with a newline.
std::string TimingText(const Timing& timing, Language language);

/// 经文: the judgement of 本卦, the moving line's text and the judgement of 变卦, each named;
/// a text the library lacks is named missing. Each line ends with a newline.
std::string TextsText(const ChartTexts& texts, Language language);

/// The plain-text report, in the language shown, in the order practitioners read: 起卦时间
/// (the lunar date alone when there is no Gregorian one), 四柱 / 旬空 / 月令, 起卦 (the
/// steps), the five hexagrams drawn as bars, 本卦 / 互卦 / 变卦 / 错卦 and 综卦 (each with its
/// symbol and King Wen number), the reading (ReadingText), 经文, 应期, 提示, 约定. Each line
/// starts with its label padded as ReportLine pads it; lines with nothing to show are left
/// out. For a pure 乾 or 坤 chart it also says what 乾坤无互 gives, or that it was applied.
/// Ends with a newline.
std::string BuildReport(const ReportFacts& facts, Language language);

}  // namespace meihua

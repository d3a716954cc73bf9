/*
 * Lays out the full text report of a reading as labelled, wrapped lines of a fixed column width.
 * BuildReport sets the thread's text face through FaceScope. It then appends, in order: the
 * moment, the pillars and 月令, the cast steps, the chart bars, the four hexagram heads, the 体用
 * reading, optional scripture texts and timing, warnings and conventions. Lines pads every label
 * to kLabelColumns and wraps text under it. Width is measured in terminal columns, where CJK
 * characters take two and hexagram symbols take whatever the face draws.
 */
#include "reading/report.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "calendar/moment_text.h"
#include "casting/casting_rules.h"
#include "casting/utf8.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"
#include "reading/chart_text.h"
#include "reading/course.h"
#include "reading/trigram_images.h"

namespace meihua {

namespace {

// Labels are padded to this width and continuation lines are indented by it, so all texts start in
// one column.
constexpr std::size_t kLabelColumns = 10;

// The face the report being built is laid out for. BuildReport sets it for the time it builds
// (ReadingText, which the command line calls on its own, keeps the terminal's), so that every
// helper pads alike without passing it along.
thread_local TextFace tFace = TextFace::Terminal;

class FaceScope {
public:
    // std::exchange saves the face in force and installs the new one. The destructor puts the old
    // face back, so nested scopes and exceptions both restore it.
    explicit FaceScope(TextFace face) : m_saved(std::exchange(tFace, face)) {}
    ~FaceScope() { tFace = m_saved; }
    FaceScope(const FaceScope&) = delete;
    FaceScope& operator=(const FaceScope&) = delete;

private:
    TextFace m_saved;
};

// Columns a character takes: one for ASCII, two for the Chinese characters (the arrows and
// signs in the texts are within a line, never padded); the symbols as the face draws them.
std::size_t ColumnsOf(char32_t c) {
    // U+4DC0..U+4DFF is the Unicode block of the hexagram symbols; every other non-ASCII character
    // counts as two columns.
    return c < 0x80 ? 1 : c >= 0x4DC0 && c <= 0x4DFF ? CellsOf(c, tFace) : 2;
}

std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        // NextCodePoint advances i past the whole UTF-8 sequence, so the loop steps by characters,
        // not bytes.
        columns += ColumnsOf(NextCodePoint(text, i));
    }
    return columns;
}

// `text` in pieces of at most `width` columns, broken between characters (after a space
// where one falls near the end, so Latin words stay whole).
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> pieces;
    std::string piece;
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::size_t w = ColumnsOf(NextCodePoint(text, i));
        // A break is made only when the piece already holds something, so a single character wider
        // than width still goes on a line of its own.
        if (used + w > width && !piece.empty()) {
            const std::size_t space = piece.rfind(' ');
            // The line breaks at the space only when the space lies past the piece's midpoint and
            // the next character is ASCII. Example with width 8: piece "abcde fg" followed by 'h'
            // pushes "abcde" and continues with "fgh".
            if (space != std::string::npos && space > piece.size() / 2 &&
                static_cast<unsigned char>(text[start]) < 0x80) {
                pieces.push_back(piece.substr(0, space));
                piece = piece.substr(space + 1);
            } else {
                pieces.push_back(piece);
                piece.clear();
            }
            // The carried-over tail already has width, so used is measured again rather than reset
            // to zero.
            used = Columns(piece);
        }
        piece.append(text, start, i - start);
        used += w;
    }
    // An empty text still yields one empty piece, so Add still prints its label line.
    if (!piece.empty() || pieces.empty()) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string PadTo(std::string text, std::size_t columns, std::size_t atLeast = 1) {
    const std::size_t used = Columns(text);
    // At least atLeast spaces are added even when the text already fills the columns. Example: 14
    // columns padded to 20 with atLeast 2 gets 6 spaces, but 19 columns gets 2 and ends at 21.
    const std::size_t pad = used + atLeast > columns ? atLeast : columns - used;
    text.append(pad, ' ');
    return text;
}

class Lines {
public:
    // A labelled line, or a continuation of the last label when `label` is empty; a text
    // wider than the report wraps under it.
    void Add(std::string_view label, const std::string& text) {
        // An empty label pads to ten spaces with no minimum, so a continuation line lines up under
        // the text above it.
        std::string head = PadTo(std::string(label), kLabelColumns, label.empty() ? 0 : 1);
        const std::size_t indent = Columns(head);
        // The text gets whatever kReportColumns leaves after the label, but never fewer than 20
        // columns.
        const std::size_t width = kReportColumns > indent + 20 ? kReportColumns - indent : 20;
        for (const std::string& piece : Wrap(text, width)) {
            m_text += head + piece + "\n";
            // Only the first piece carries the label; later pieces get spaces of the same width.
            head = std::string(indent, ' ');
        }
    }
    void AddAll(std::string_view label, const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Add(i == 0 ? label : std::string_view{}, texts[i]);
        }
    }
    void AddRaw(const std::string& text, bool newLine = true) {
        m_text += text;
        if (newLine) {
            m_text += "\n";
        }
    }
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// "兑金"
std::string TrigramText(const TrigramReading& t) {
    return std::string(TrigramName(t.trigram)) + std::string(ElementName(t.element));
}

// "本卦 泽火革 ䷰49" padded for the facts that follow it.
std::string HexagramHead(std::string_view title, const Hexagram& h) {
    // Padded to 19 columns with at least two spaces, so the facts after each hexagram head start
    // in one column whenever the head fits.
    return PadTo(std::string(title) + " " + HexagramName(h) + " " + HexagramSymbol(h) +
                     std::to_string(KingWenNumber(h)),
                 19, 2);
}

// "体互 乾金 比和", "用互 巽木 体克": the trigram, then what it does to 体.
std::string Judged(Role role, const TrigramReading& t) {
    return std::string(RoleName(role)) + " " + TrigramText(t) + " " +
           std::string(RelationVerb(t.relation));
}

// "体互 乾金 比和 吉"
std::string CourseStep(Role role, const TrigramReading& t) {
    return Judged(role, t) + " " + std::string(FavourName(FavoursTi(t.relation)));
}

const TrigramReading& ByRole(const Reading& r, Role role) {
    switch (role) {
        case Role::Ti:
            return r.ti;
        case Role::Yong:
            return r.yong;
        case Role::MutualTi:
            return r.mutualTi;
        case Role::MutualYong:
            return r.mutualYong;
        // ChangedYong falls out of the switch to the return below, as would any value outside the
        // enum.
        case Role::ChangedYong:
            break;
    }
    return r.changedYong;
}

// "2：体互 乾金、变用 艮土"
std::string Members(const Reading& r, const std::vector<Role>& roles) {
    // Starts with the count, then lists the roles with "：" before the first and "、" between the
    // rest.
    std::string text = std::to_string(roles.size());
    for (std::size_t i = 0; i < roles.size(); ++i) {
        text += (i == 0 ? "：" : "、") + std::string(RoleName(roles[i])) + " " +
                TrigramText(ByRole(r, roles[i]));
    }
    return text;
}

// What 用互 does to the matter, from the rule: fed or shared it grows, overcome it weakens.
std::string_view YongRelationPhrase(YongRelation relation) {
    switch (relation) {
        case YongRelation::ShengYong:
        case YongRelation::BiHe:
            return "：用得中间之助，其势更盛";
        case YongRelation::KeYong:
            return "：用受中间之克，其势减弱";
        // YongSheng and YongKe add no phrase; they fall through to the empty text below.
        case YongRelation::YongSheng:
        case YongRelation::YongKe:
            break;
    }
    return "";
}

std::string DateOf(GregorianDate date) { return DateText(date); }

std::string MutualFacts(const TrigramReading& ti, const TrigramReading& yong) {
    return PadTo(Judged(Role::MutualTi, ti), 20, 2) + Judged(Role::MutualYong, yong);
}

std::string Phrase(Role role, const TrigramReading& t) {
    return RelationLabel(role, t.relation) + "：" + std::string(RelationPhrase(t.relation));
}

std::string MomentLine(const ReportMoment& m) {
    if (m.gregorian.empty()) {
        return "农历 " + m.lunar;  // a date written without a Gregorian day
    }
    std::string text = "公历 " + m.gregorian;
    if (!m.solarTime.empty()) {
        text += " [" + m.solarTime + "]";
    }
    if (!m.lunar.empty()) {
        text += "   农历 " + m.lunar;
    }
    return text;
}

}  // namespace

std::vector<std::string> ReadingConventions(const ReadingOptions& options) {
    // CastConventions takes the first entry as the 月令 convention and appends the rest after its
    // own, so the month basis must stay first.
    return {options.monthBasis == MonthBasis::SolarTerm ? "月令以节气" : "月令以农历月",
            options.qianKunMutual ? "乾坤无互：用" : "乾坤无互：不用"};
}

std::string ReadingSummary(const Reading& reading) { return Phrase(Role::Yong, reading.yong); }

std::string ReadingText(const Reading& r) {
    // The course supplies the near and end verdicts, the 用互-to-用 relation and the members of each
    // party that the lines below print.
    const Course course = ReadCourse(r);
    Lines out;
    out.AddAll("体用",
               {Phrase(Role::Yong, r.yong), Phrase(Role::MutualTi, r.mutualTi),
                Phrase(Role::MutualYong, r.mutualYong), Phrase(Role::ChangedYong, r.changedYong)});
    out.AddAll("进程",
               {std::string(course.summary) + "（近 用 " + std::string(FavourName(course.near)) +
                    "，终 变用 " + std::string(FavourName(course.end)) + "；中间另列）",
                "近 " + CourseStep(Role::Yong, r.yong),
                "中 " + PadTo(CourseStep(Role::MutualTi, r.mutualTi), 20, 2) +
                    CourseStep(Role::MutualYong, r.mutualYong),
                "终 " + CourseStep(Role::ChangedYong, r.changedYong)});
    out.Add("用互对用", "用互 " + TrigramText(r.mutualYong) + " " +
                            std::string(YongRelationName(course.mutualYongToYong)) + "（用 " +
                            TrigramText(r.yong) + "）" +
                            std::string(YongRelationPhrase(course.mutualYongToYong)));
    out.Add(
        "旺衰",
        PadTo("体 " + TrigramText(r.ti) + " " + std::string(StateName(r.ti.state)), 14, 2) +
            PadTo("用 " + TrigramText(r.yong) + " " + std::string(StateName(r.yong.state)), 16, 2) +
            "体党 " + std::to_string(r.tiParty) + "  用党 " + std::to_string(r.yongParty));
    out.Add("体党", Members(r, course.tiPartyMembers));
    out.Add("用党", Members(r, course.yongPartyMembers));
    out.AddAll("类象", {"体 " + ImagesLine(r.ti.trigram), "用 " + ImagesLine(r.yong.trigram)});
    // Present only for pure 乾 or 坤 read with the option off. The line notes when that rule would
    // judge the same mutual trigrams.
    if (r.qianKunAlternative) {
        const MutualReading& alt = *r.qianKunAlternative;
        out.Add("乾坤无互",
                "若互其变卦 " + HexagramName(alt.hexagram) + "：" + MutualFacts(alt.ti, alt.yong) +
                    "   体党 " + std::to_string(alt.tiParty) + "  用党 " +
                    std::to_string(alt.yongParty) +
                    (alt.ti == r.mutualTi && alt.yong == r.mutualYong ? "（结果相同）" : ""));
    }
    return out.Take();
}

std::string TimingText(const Timing& t) {
    Lines out;
    std::string head = "起卦之数 " + std::to_string(t.count) + "，问者" +
                       std::string(AskerStateName(t.state)) + "，";
    // The state only names how the count is scaled; t.scaled arrives already computed and is not
    // calculated here.
    switch (t.state) {
        case AskerState::Walking:
            head += "减半（行则速）";
            break;
        case AskerState::Standing:
            head += "如数";
            break;
        case AskerState::Sitting:
            head += "加倍（坐则迟）";
            break;
        case AskerState::Lying:
            head += "三倍（卧则更迟）";
            break;
    }
    head += " → " + std::to_string(t.scaled) + " " + std::string(TimingUnitName(t.unit)) +
            "；以下皆为候选，非定论";
    std::vector<std::string> lines{head};
    // Favourable days are listed before unfavourable ones, each list in its own order.
    for (const auto& [name, days] :
         {std::pair<std::string_view, const std::vector<TimingDay>*>{"吉日", &t.favourableDays},
          {"凶日", &t.unfavourableDays}}) {
        for (const TimingDay& d : *days) {
            lines.push_back(std::string(name) + " " + DateOf(d.date) + " " + d.pillar + "  " +
                            d.why);
        }
    }
    for (const auto& [name, month] :
         {std::pair<std::string_view, const std::optional<TimingMonth>*>{"吉月",
                                                                         &t.favourableMonth},
          {"凶月", &t.unfavourableMonth}}) {
        // A month is listed only when one is present.
        if (*month) {
            const TimingMonth& m = **month;
            lines.push_back(std::string(name) + " " + DateOf(m.date) + " " + std::string(m.term) +
                            "起 " + m.pillar + "月  " + m.why);
        }
    }
    out.AddAll("应期", lines);
    return out.Take();
}

std::string TextsText(const ChartTexts& t) {
    // An empty text shows as （未导入）.
    const auto shown = [](const std::string& text) {
        return text.empty() ? std::string("（未导入）") : text;
    };
    Lines out;
    out.AddAll("经文", {"本卦 " + t.mainName + "：" + shown(t.main),
                        "动爻 " + t.lineName + "：" + shown(t.line),
                        "变卦 " + t.changedName + "：" + shown(t.changed)});
    return out.Take();
}

std::string BuildReport(const ReportFacts& facts) {
    // Every helper below, ReadingText included, pads by the face given here until this scope ends.
    const FaceScope face(facts.face);
    const CastResult& chart = facts.chart;
    const Reading& r = facts.reading;
    const ReportMoment& m = facts.moment;
    Lines out;

    if (!m.gregorian.empty() || !m.lunar.empty()) {
        out.Add("起卦时间", MomentLine(m));
    }

    std::string monthCommand;
    // An empty branch text leaves 月令 out of the line.
    if (!BranchText(r.monthBranch).empty()) {
        monthCommand = std::string(BranchText(r.monthBranch)) + " (" +
                       std::string(ElementName(BranchElement(r.monthBranch))) + ")";
        if (!m.monthTerm.empty()) {
            monthCommand += "  " + m.monthTerm;
        }
    }
    std::vector<std::pair<std::string_view, std::string>> parts;
    // Empty parts are dropped. The first remaining part's label heads the line, and the other
    // parts follow inline with their labels, five spaces apart; with no pillars, for example, the
    // line is labelled 旬空.
    for (auto& [label, text] : {std::pair<std::string_view, std::string>{"四柱", m.pillars},
                                {"旬空", m.voidBranches},
                                {"月令", monthCommand}}) {
        if (!text.empty()) {
            parts.emplace_back(label, text);
        }
    }
    if (!parts.empty()) {
        std::string text = parts[0].second;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            text += "     " + std::string(parts[i].first) + " " + parts[i].second;
        }
        out.Add(parts[0].first, text);
    }
    out.AddAll("起卦", facts.castSteps);
    out.AddRaw(ChartBars(chart, facts.face), false);

    // The main hexagram line names the upper and lower trigrams, so 体 and 用 are placed by the
    // position ReadChart recorded for 体.
    const bool tiAbove = r.ti.position == Position::Upper;
    const TrigramReading& upper = tiAbove ? r.ti : r.yong;
    const TrigramReading& lower = tiAbove ? r.yong : r.ti;
    out.AddRaw(HexagramHead("本卦", chart.main) + "上 " + TrigramText(upper) +
               (tiAbove ? " (体)" : " (用)") + "  下 " + TrigramText(lower) +
               (tiAbove ? " (用)" : " (体)") + "   动爻 " +
               MovingLineName(chart.main, chart.movingLine));
    // The head still shows the chart's own mutual hexagram; the one judged under 乾坤无互 is named
    // after it.
    if (r.mutualOfChanged) {
        out.AddRaw(HexagramHead("互卦", chart.mutual) + "乾坤无互，取变卦之互 " +
                   HexagramName(r.mutual) + "：" + MutualFacts(r.mutualTi, r.mutualYong));
    } else {
        out.AddRaw(HexagramHead("互卦", chart.mutual) + MutualFacts(r.mutualTi, r.mutualYong));
    }
    out.AddRaw(HexagramHead("变卦", chart.changed) + Judged(Role::ChangedYong, r.changedYong));
    out.AddRaw(HexagramHead("错卦", chart.opposite) + "综卦 " + HexagramName(chart.reversed));

    // These blocks are built by Lines, which ends each line with a newline, so AddRaw adds none.
    out.AddRaw(ReadingText(r), false);
    if (facts.texts) {
        out.AddRaw(TextsText(*facts.texts), false);
    }
    if (facts.timing) {
        out.AddRaw(TimingText(*facts.timing), false);
    }
    out.AddAll("提示", facts.warnings);
    if (!facts.conventions.empty()) {
        std::string text = facts.conventions[0];
        for (std::size_t i = 1; i < facts.conventions.size(); ++i) {
            text += " · " + facts.conventions[i];
        }
        out.Add("约定", text);
    }
    return out.Take();
}

}  // namespace meihua

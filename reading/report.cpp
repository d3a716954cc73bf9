#include "reading/report.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "casting/casting_rules.h"
#include "engine/hexagram_name.h"

namespace meihua {

namespace {

constexpr std::size_t kLabelColumns = 10;

// Columns a monospaced terminal gives the text: one for ASCII, two for anything wider (the
// Chinese characters; the arrows and signs in the texts are within a line, never padded).
std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ++columns;
        } else if ((byte & 0xC0) != 0x80) {
            columns += 2;
        }
    }
    return columns;
}

std::string PadTo(std::string text, std::size_t columns, std::size_t atLeast = 1) {
    const std::size_t used = Columns(text);
    const std::size_t pad = used + atLeast > columns ? atLeast : columns - used;
    text.append(pad, ' ');
    return text;
}

class Lines {
public:
    // A labelled line, or a continuation of the last label when `label` is empty.
    void Add(std::string_view label, const std::string& text) {
        m_text += PadTo(std::string(label), kLabelColumns, label.empty() ? 0 : 1) + text + "\n";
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

// "本卦 泽火革" padded for the facts that follow it.
std::string HexagramHead(std::string_view title, const Hexagram& h) {
    return PadTo(std::string(title) + " " + HexagramName(h), 14, 2);
}

std::string Judged(Role role, const TrigramReading& t) {
    return std::string(RoleName(role)) + " " + TrigramText(t) + " " +
           std::string(RelationName(t.relation));
}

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
    return {options.monthBasis == MonthBasis::SolarTerm ? "月令以节气" : "月令以农历月",
            options.qianKunMutual ? "乾坤无互：用" : "乾坤无互：不用"};
}

std::string ReadingSummary(const Reading& reading) { return Phrase(Role::Yong, reading.yong); }

std::string ReadingText(const Reading& r) {
    Lines out;
    out.AddAll("体用",
               {Phrase(Role::Yong, r.yong), Phrase(Role::MutualTi, r.mutualTi),
                Phrase(Role::MutualYong, r.mutualYong), Phrase(Role::ChangedYong, r.changedYong)});
    out.Add(
        "旺衰",
        PadTo("体 " + TrigramText(r.ti) + " " + std::string(StateName(r.ti.state)), 14, 2) +
            PadTo("用 " + TrigramText(r.yong) + " " + std::string(StateName(r.yong.state)), 16, 2) +
            "体党 " + std::to_string(r.tiParty) + "  用党 " + std::to_string(r.yongParty));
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

std::string BuildReport(const ReportFacts& facts) {
    const CastResult& chart = facts.chart;
    const Reading& r = facts.reading;
    const ReportMoment& m = facts.moment;
    Lines out;

    if (!m.gregorian.empty() || !m.lunar.empty()) {
        out.Add("起卦时间", MomentLine(m));
    }

    std::string monthCommand;
    if (!BranchText(r.monthBranch).empty()) {
        monthCommand = std::string(BranchText(r.monthBranch)) + " (" +
                       std::string(ElementName(BranchElement(r.monthBranch))) + ")";
        if (!m.monthTerm.empty()) {
            monthCommand += "  " + m.monthTerm;
        }
    }
    std::vector<std::pair<std::string_view, std::string>> parts;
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

    const bool tiAbove = r.ti.position == Position::Upper;
    const TrigramReading& upper = tiAbove ? r.ti : r.yong;
    const TrigramReading& lower = tiAbove ? r.yong : r.ti;
    out.AddRaw(HexagramHead("本卦", chart.main) + "上 " + TrigramText(upper) +
               (tiAbove ? " (体)" : " (用)") + "  下 " + TrigramText(lower) +
               (tiAbove ? " (用)" : " (体)") + "   动爻 " +
               MovingLineName(chart.main, chart.movingLine));
    if (r.mutualOfChanged) {
        out.AddRaw(HexagramHead("互卦", chart.mutual) + "乾坤无互，取变卦之互 " +
                   HexagramName(r.mutual) + "：" + MutualFacts(r.mutualTi, r.mutualYong));
    } else {
        out.AddRaw(HexagramHead("互卦", chart.mutual) + MutualFacts(r.mutualTi, r.mutualYong));
    }
    out.AddRaw(HexagramHead("变卦", chart.changed) + "变用 " + TrigramText(r.changedYong) + " " +
               std::string(RelationName(r.changedYong.relation)));
    out.AddRaw(HexagramHead("错卦", chart.opposite) + "综卦 " + HexagramName(chart.reversed));

    out.AddRaw(ReadingText(r), false);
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

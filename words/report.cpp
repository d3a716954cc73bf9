#include "words/report.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "calendar/branches.h"
#include "calendar/moment_text.h"
#include "casting/casting_rules.h"
#include "casting/houtian.h"
#include "casting/utf8.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"
#include "i18n/catalogue.h"
#include "words/speaking.h"
#include "words/shown_names.h"
#include "words/chart_text.h"
#include "reading/course.h"
#include "reading/timing.h"
#include "reading/trigram_images.h"

namespace meihua {

using words_internal::Speaking;
using words_internal::Spoken;

namespace {

// The labels' column: ten columns in Chinese (up to four characters), fifteen in English,
// where the longest ("Month command", "Mutual Yong") keep two spaces before their text.
std::size_t LabelColumns() { return Spoken() == Language::English ? 15 : 10; }

// The face the report being built is laid out for. BuildReport sets it for the time it builds
// (ReadingText, which the command line calls on its own, keeps the terminal's), so that every
// helper pads alike without passing it along.
thread_local TextFace tFace = TextFace::Terminal;

class FaceScope {
public:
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
    return c < 0x80 ? 1 : c >= 0x4DC0 && c <= 0x4DFF ? CellsOf(c, tFace) : 2;
}

std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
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
        if (used + w > width && !piece.empty()) {
            const std::size_t space = piece.rfind(' ');
            if (space != std::string::npos && space > piece.size() / 2 &&
                static_cast<unsigned char>(text[start]) < 0x80) {
                pieces.push_back(piece.substr(0, space));
                piece = piece.substr(space + 1);
            } else {
                pieces.push_back(piece);
                piece.clear();
            }
            used = Columns(piece);
        }
        piece.append(text, start, i - start);
        used += w;
    }
    if (!piece.empty() || pieces.empty()) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string PadTo(std::string text, std::size_t columns, std::size_t atLeast = 1) {
    const std::size_t used = Columns(text);
    const std::size_t pad = used + atLeast > columns ? atLeast : columns - used;
    text.append(pad, ' ');
    return text;
}

class Lines {
public:
    // A labelled line, or a continuation of the last label when `label` is empty; a text
    // wider than the report wraps under it.
    void Add(std::string_view label, const std::string& text) {
        std::string head = PadTo(std::string(label), LabelColumns(), label.empty() ? 0 : 1);
        const std::size_t indent = Columns(head);
        const std::size_t width = kReportColumns > indent + 20 ? kReportColumns - indent : 20;
        for (const std::string& piece : Wrap(text, width)) {
            m_text += head + piece + "\n";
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

// A width in columns for the language shown: the Chinese one, or the English one where the
// words run longer.
std::size_t Width(std::size_t chinese, std::size_t english) {
    return (Spoken() == Language::English) ? english : chinese;
}

// "兑金", "Lake (Metal)"
std::string TrigramText(const TrigramReading& t) {
    return ShownTrigramElement(t.trigram, t.element, Spoken());
}

// "本卦 泽火革 ䷰49"
std::string HexagramTitle(std::string_view title, const Hexagram& h) {
    return Tr(Spoken(), std::string(title)) + " " + ShownHexagramName(HexagramName(h), Spoken()) + " " +
           HexagramSymbol(h) + std::to_string(KingWenNumber(h));
}

// The column the facts after the hexagrams' titles start in: 19 in Chinese, where the names
// are three or four characters; in English two past the longest title of the chart.
std::size_t HeadColumns(const CastResult& chart) {
    if (!(Spoken() == Language::English)) {
        return 19;
    }
    std::size_t widest = 0;
    for (const ChartHexagram& panel : kChartHexagrams) {
        if (panel.hexagram != &CastResult::reversed) {  // named after 错卦, not on a line of its own
            widest = std::max(widest, Columns(HexagramTitle(panel.title, chart.*panel.hexagram)));
        }
    }
    return widest + 2;
}

// "本卦 泽火革 ䷰49" padded for the facts that follow it.
std::string HexagramHead(std::string_view title, const Hexagram& h, std::size_t columns) {
    return PadTo(HexagramTitle(title, h), columns, 2);
}

// "体互 乾金 比和", "用互 巽木 体克": the trigram, then what it does to 体.
std::string Judged(Role role, const TrigramReading& t) {
    return ShownRole(role, Spoken()) + " " + TrigramText(t) + " " + ShownRelationVerb(t.relation, Spoken());
}

// "体互 乾金 比和 吉"
std::string CourseStep(Role role, const TrigramReading& t) {
    return Fill(TrIn(Spoken(), "course step", "{1} {2}"),
                {Judged(role, t), ShownFavour(FavoursTi(t.relation), Spoken())});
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
        case Role::ChangedYong:
            break;
    }
    return r.changedYong;
}

// "2：体互 乾金、变用 艮土"
std::string Members(const Reading& r, const std::vector<Role>& roles) {
    std::string text = std::to_string(roles.size());
    for (std::size_t i = 0; i < roles.size(); ++i) {
        text += std::string(i == 0 ? Tr(Spoken(), "：") : Tr(Spoken(), "、")) + ShownRole(roles[i], Spoken()) + " " +
                TrigramText(ByRole(r, roles[i]));
    }
    return text;
}

// What 用互 does to the matter, from the rule: fed or shared it grows, overcome it weakens.
std::string YongRelationPhrase(YongRelation relation) {
    switch (relation) {
        case YongRelation::ShengYong:
        case YongRelation::BiHe:
            return std::string(Tr(Spoken(), "：")) + Tr(Spoken(), "用得中间之助，其势更盛");
        case YongRelation::KeYong:
            return std::string(Tr(Spoken(), "：")) + Tr(Spoken(), "用受中间之克，其势减弱");
        case YongRelation::YongSheng:
        case YongRelation::YongKe:
            break;
    }
    return "";
}

std::string DateOf(GregorianDate date) { return DateText(date); }

std::string MutualFacts(const TrigramReading& ti, const TrigramReading& yong) {
    return PadTo(Judged(Role::MutualTi, ti), Width(20, 38), 2) + Judged(Role::MutualYong, yong);
}

std::string JudgedPhrase(Role role, const TrigramReading& t) {
    return ShownRelationLabel(role, t.relation, Spoken()) + Tr(Spoken(), "：") + ShownRelationPhrase(t.relation, Spoken());
}

// "体党 2  用党 2"
std::string Parties(int tiParty, int yongParty) {
    return Fill(Tr(Spoken(), "体党 {1}  用党 {2}"), {std::to_string(tiParty), std::to_string(yongParty)});
}

std::string MomentLine(const ReportMoment& m) {
    if (m.gregorian.empty()) {
        return Fill(Tr(Spoken(), "农历 {1}"), {m.lunar});  // a date written without a Gregorian day
    }
    std::string text = Fill(Tr(Spoken(), "公历 {1}"), {m.gregorian});
    if (!m.solarTime.empty()) {
        text += " [" + m.solarTime + "]";
    }
    if (!m.lunar.empty()) {
        text += "   " + Fill(Tr(Spoken(), "农历 {1}"), {m.lunar});
    }
    return text;
}

// A branch as 应期 read it: "戌土" by its own element, "戌 乾金" by its trigram's position.
std::string ShownTimingBranch(const TimingReason& reason) {
    if (reason.trigram == 0) {
        return Fill(Tr(Spoken(), "{1}{2}"), {ShownBranch(reason.ordinal, Spoken()),
                                            ShownElementName(reason.element, Spoken())});
    }
    return ShownBranch(reason.ordinal, Spoken()) + " " +
           ShownTrigramElement(reason.trigram, reason.element, Spoken());
}

// "坤", "Earth"
std::string ShownTrigram(int trigram) { return ShownTrigramName(trigram, Spoken()); }

// A list joined by the language's enumeration comma.
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : Tr(Spoken(), "、")) + part;
    }
    return text;
}

// "乾2 离2 巽1"
std::string ShownImages(const std::array<int, 9>& counts) {
    std::string text;
    for (int t = 1; t <= 8; ++t) {
        if (const int n = counts[static_cast<std::size_t>(t)]) {
            text += (text.empty() ? "" : " ") + ShownTrigram(t) + std::to_string(n);
        }
    }
    return text;
}

// "西南", "south-west"
std::string ShownDirection(int trigram) {
    const std::optional<CompassDirection> d = DirectionOfTrigram(trigram);
    return d ? TrIn(Spoken(), "direction", std::string(d->name).c_str()) : std::string();
}

// The sign as the tables write it: +, −, ±.
std::string_view ShownSign(Sign sign) {
    return sign == Sign::Good ? "+" : sign == Sign::Bad ? "−" : "±";
}

// `why` as shown: "日干 丙火 克体；日支 戌 乾金 生体".
std::string ShownWhy(const std::vector<TimingReason>& reasons) {
    std::string text;
    for (const TimingReason& reason : reasons) {
        std::string part;
        switch (reason.source) {
            case TimingReason::Source::DayStem:
                part = Fill(Tr(Spoken(), "日干 {1}"), {Fill(Tr(Spoken(), "{1}{2}"), {ShownStem(reason.ordinal, Spoken()),
                                                                  ShownElementName(reason.element, Spoken())})});
                break;
            case TimingReason::Source::DayBranch:
                part = Fill(Tr(Spoken(), "日支 {1}"), {ShownTimingBranch(reason)});
                break;
            case TimingReason::Source::MonthBranch:
                part = Fill(Tr(Spoken(), "月建 {1}"), {ShownTimingBranch(reason)});
                break;
        }
        text += (text.empty() ? "" : Tr(Spoken(), "；")) + part + " " + ShownRelationVerb(reason.relation, Spoken());
    }
    return text;
}

}  // namespace

std::string ReportLine(std::string_view label, const std::string& text, Language language) {
    const Speaking speaking(language);
    Lines out;
    out.Add(label, text);
    return out.Take();
}

std::string ReportLines(std::string_view label, const std::vector<std::string>& texts, Language language) {
    const Speaking speaking(language);
    Lines out;
    out.AddAll(label, texts);
    return out.Take();
}

std::vector<std::string> ReadingConventions(const ReadingOptions& options, Language language) {
    const Speaking speaking(language);
    return {options.monthBasis == MonthBasis::SolarTerm ? Tr(Spoken(), "月令以节气") : Tr(Spoken(), "月令以农历月"),
            options.qianKunMutual ? Tr(Spoken(), "乾坤无互：用") : Tr(Spoken(), "乾坤无互：不用")};
}

std::string ReadingSummary(const Reading& reading) {
    // Kept with the case, so in the words of the book whatever the language.
    return RelationLabel(Role::Yong, reading.yong.relation) + "：" +
           std::string(RelationPhrase(reading.yong.relation));
}

std::string ReadingText(const Reading& r, Language language) {
    const Speaking speaking(language);
    const Course course = ReadCourse(r);
    Lines out;
    out.AddAll(Tr(Spoken(), "体用"),
               {JudgedPhrase(Role::Yong, r.yong), JudgedPhrase(Role::MutualTi, r.mutualTi),
                JudgedPhrase(Role::MutualYong, r.mutualYong), JudgedPhrase(Role::ChangedYong, r.changedYong)});
    std::vector<std::string> steps{
        Fill(Tr(Spoken(), "{1}（近 用 {2}，终 变用 {3}；中间另列）"),
             {ShownCourseSummary(course.summary, Spoken()), ShownFavour(course.near, Spoken()),
              ShownFavour(course.end, Spoken())}),
        Fill(Tr(Spoken(), "近 {1}"), {CourseStep(Role::Yong, r.yong)})};
    if ((Spoken() == Language::English)) {
        // The middle's two steps run too long for one line in English: one line each.
        steps.push_back(Fill(Tr(Spoken(), "中 {1}"), {CourseStep(Role::MutualTi, r.mutualTi)}));
        steps.push_back(Fill(Tr(Spoken(), "中 {1}"), {CourseStep(Role::MutualYong, r.mutualYong)}));
    } else {
        steps.push_back(Fill(Tr(Spoken(), "中 {1}"), {PadTo(CourseStep(Role::MutualTi, r.mutualTi), 20, 2) +
                                            CourseStep(Role::MutualYong, r.mutualYong)}));
    }
    steps.push_back(Fill(Tr(Spoken(), "终 {1}"), {CourseStep(Role::ChangedYong, r.changedYong)}));
    out.AddAll(Tr(Spoken(), "进程"), steps);
    out.Add(Tr(Spoken(), "用互对用"), Fill(Tr(Spoken(), "用互 {1} {2}（用 {3}）"),
                                 {TrigramText(r.mutualYong),
                                  ShownYongRelation(course.mutualYongToYong, Spoken()), TrigramText(r.yong)}) +
                                YongRelationPhrase(course.mutualYongToYong));
    out.Add(Tr(Spoken(), "旺衰"),
            PadTo(ShownRole(Role::Ti, Spoken()) + " " + TrigramText(r.ti) + " " + ShownState(r.ti.state, Spoken()),
                  Width(14, 24), 2) +
                PadTo(ShownRole(Role::Yong, Spoken()) + " " + TrigramText(r.yong) + " " +
                          ShownState(r.yong.state, Spoken()),
                      Width(16, 26), 2) +
                Parties(r.tiParty, r.yongParty));
    out.Add(TrIn(Spoken(), "label", "体党"), Members(r, course.tiPartyMembers));
    out.Add(TrIn(Spoken(), "label", "用党"), Members(r, course.yongPartyMembers));
    out.AddAll(Tr(Spoken(), "类象"), {ShownRole(Role::Ti, Spoken()) + " " + ShownImagesLine(r.ti.trigram, Spoken()),
                            ShownRole(Role::Yong, Spoken()) + " " + ShownImagesLine(r.yong.trigram, Spoken())});
    if (r.qianKunAlternative) {
        const MutualReading& alt = *r.qianKunAlternative;
        out.Add(Tr(Spoken(), "乾坤无互"),
                Fill(Tr(Spoken(), "若互其变卦 {1}："), {ShownHexagramName(HexagramName(alt.hexagram), Spoken())}) +
                    MutualFacts(alt.ti, alt.yong) + "   " + Parties(alt.tiParty, alt.yongParty) +
                    (alt.ti == r.mutualTi && alt.yong == r.mutualYong ? Tr(Spoken(), "（结果相同）") : ""));
    }
    return out.Take();
}

std::string MatterText(const MatterReading& m, const Reading& r, Language language) {
    const Speaking speaking(language);
    Lines out;
    const std::string matter = Tr(Spoken(), std::string(MatterName(m.matter)));
    std::string summary = m.summary.empty() ? Tr(Spoken(), "只看五卦之象，不断吉凶")
                                            : ShownCourseSummary(m.summary, Spoken());
    if (!m.omens.empty()) {
        std::vector<std::string> omens;
        for (const OmenWeight& o : m.omens) {
            omens.push_back(Fill(Tr(Spoken(), "外应 {1}（{2}）"),
                                 {ShownRelationVerb(o.relation, Spoken()), ShownTrigram(o.trigram)}));
        }
        summary += Tr(Spoken(), "；") + Joined(omens) +
                   Fill(Tr(Spoken(), "（助体 {1}，克体 {2}）"),
                        {std::to_string(m.omensFor), std::to_string(m.omensAgainst)});
    }
    out.Add(Tr(Spoken(), "事类"), matter + Tr(Spoken(), "：") + summary);
    std::vector<std::string> stages;
    for (std::size_t i = 0; i < m.stages.size(); ++i) {
        const MatterStage& s = m.stages[i];
        const auto [role, t] = StagesOf(r)[i];
        static constexpr std::array<const char*, 4> kStage{N_("近 {1}"), N_("中 {1}"), N_("中 {1}"),
                                                           N_("终 {1}")};
        stages.push_back(Fill(Tr(Spoken(), kStage[static_cast<std::size_t>(s.stage)]),
                              {Judged(role, *t) + " " + std::string(ShownSign(s.sign)) + " " +
                               TrIn(Spoken(), "matter label", std::string(s.label).c_str())}));
    }
    out.AddAll(Tr(Spoken(), "按事断"), stages);
    std::vector<std::string> eased;
    for (const EasedHarm& e : m.eased) {
        eased.push_back(Fill(Tr(Spoken(), "{1} {2} 克体，为 {3} {4} 所制，其害减"),
                             {ShownRole(e.role, Spoken()), ShownTrigram(e.trigram),
                              ShownRole(e.byRole, Spoken()), ShownTrigram(e.by)}));
    }
    out.AddAll(Tr(Spoken(), "克体得制"), eased);

    std::vector<std::string> own;
    if (m.matter == Matter::Affairs || m.matter == Matter::Household) {
        // What kind of good or trouble: each trigram producing or overcoming 体.
        for (const Fortune& f : m.fortunes) {
            own.push_back(Fill(Tr(Spoken(), "{1} {2} {3}：{4}"),
                               {ShownRole(f.role, Spoken()), ShownTrigram(f.trigram),
                                ShownRelationVerb(f.produces ? Relation::YongShengTi : Relation::YongKeTi, Spoken()),
                                Tr(Spoken(), std::string(FortuneName(f.trigram, f.produces)))}));
        }
    }
    if (m.images) {
        own.push_back(Fill(Tr(Spoken(), "五卦之象 {1}"), {ShownImages(*m.images)}));
    }
    if (m.weather) {
        const WeatherReading& w = *m.weather;
        std::vector<std::string> leading;
        for (const int t : w.leading) leading.push_back(ShownTrigram(t));
        own.push_back(Fill(Tr(Spoken(), "{1}季；主象 {2}"),
                           {Tr(Spoken(), std::string(SeasonName(w.season))), Joined(leading)}));
        for (const WeatherCheck c : w.checks) own.push_back(Tr(Spoken(), std::string(WeatherCheckName(c))));
        for (const WeatherNote n : w.notes) own.push_back(Tr(Spoken(), std::string(WeatherNoteName(n))));
        for (const WeatherNote n : w.conditions) {
            own.push_back(Fill(Tr(Spoken(), "（视前此天气）{1}"), {Tr(Spoken(), std::string(WeatherNoteName(n)))}));
        }
    }
    for (const TrigramNote& n : m.notes) {
        own.push_back(Fill(Tr(Spoken(), "{1}（{2} {3}）：{4}"),
                           {Tr(Spoken(), std::string(MatterNoteHeading(m.matter))), ShownRole(n.role, Spoken()),
                            ShownTrigram(n.trigram), Tr(Spoken(), std::string(MatterTrigramNote(m.matter, n.trigram)))}));
    }
    if (!m.years.empty()) {
        std::vector<std::string> years;
        for (const BuildingYears& y : m.years) {
            // The branches of the element as the almanacs list them: 寅卯, 巳午, 辰戌丑未, 申酉, 亥子.
            static constexpr std::array<int, 12> kListed{3, 4, 6, 7, 5, 11, 2, 8, 9, 10, 12, 1};
            std::string branches;
            for (const int b : kListed) {
                if (BranchElement(b) == y.element) {
                    branches += kBranches[static_cast<std::size_t>(b - 1)];
                }
            }
            branches = ShownStemsBranches(branches, Spoken());
            years.push_back(Fill(Tr(Spoken(), "{1}（{2}）年{3}"),
                                 {branches, ShownElementName(y.element, Spoken()),
                                  Tr(Spoken(), std::string(YearsBringName(y.bring)))}));
        }
        own.push_back(Fill(Tr(Spoken(), "流年（地支从本五行）：{1}"), {Joined(years)}));
    }
    if (m.remedy) {
        std::vector<std::string> trigrams;
        for (const int t : m.remedy->trigrams) trigrams.push_back(ShownTrigram(t));
        own.push_back(m.remedy->trigrams.empty()
                          ? std::string(Tr(Spoken(), "无生体之卦，不言药"))
                          : Fill(Tr(Spoken(), "生体之卦 {1}：{2}（书中所断，非医嘱）"),
                                 {Joined(trigrams),
                                  m.remedy->kind ? Tr(Spoken(), std::string(RemedyKindName(*m.remedy->kind)))
                                                 : Tr(Spoken(), "书未言药")}));
    }
    if (m.child) {
        own.push_back(Fill(Tr(Spoken(), "{1}（用 {2} 属{3}，本卦阳爻 {4}）"),
                           {Tr(Spoken(), std::string(ChildSexName(m.child->sex))), ShownTrigram(r.yong.trigram),
                            Tr(Spoken(), m.child->yongYang ? N_("阳") : N_("阴")), std::to_string(m.child->yangLines)}));
        if (m.child->sex == ChildSex::Even) {
            own.push_back(Tr(Spoken(), "相半：以问者身旁人数定，单男双女；无人数则只看用卦"));
        }
    }
    if (m.place) {
        own.push_back(Fill(Tr(Spoken(), "寻于变用 {1} {2}；次看用 {3} {4}"),
                           {ShownTrigram(m.place->trigram), ShownDirection(m.place->trigram),
                            ShownTrigram(m.place->secondary), ShownDirection(m.place->secondary)}));
    }
    if (m.food) {
        const FoodReading& f = *m.food;
        own.push_back(Fill(Tr(Spoken(), "食 {1}，酒 {2}"),
                           {Tr(Spoken(), f.food ? (f.foodChecked ? N_("有而受离之制") : N_("有")) : N_("无")),
                            Tr(Spoken(), f.wine ? (f.wineChecked ? N_("有而受土之制") : N_("有")) : N_("无"))}));
        if (f.fill) own.push_back(Tr(Spoken(), "坎兑生体：醉饱"));
    }
    if (m.journey) {
        own.push_back(Fill(Tr(Spoken(), "乾震 {1}，坤艮 {2}：{3}"),
                           {std::to_string(m.journey->moving), std::to_string(m.journey->still),
                            Tr(Spoken(), std::string(JourneyGoName(m.journey->go)))}));
        for (const JourneyNote n : m.journey->notes) own.push_back(Tr(Spoken(), std::string(JourneyNoteName(n))));
    }
    if (m.traveller) {
        for (const TravellerState s : m.traveller->states) {
            own.push_back(Tr(Spoken(), std::string(TravellerStateName(s))));
        }
        if (!m.traveller->dated) own.push_back(Tr(Spoken(), "无生体比和之卦：归迟，不可定期"));
    }
    if (m.term) {
        own.push_back(Fill(Tr(Spoken(), m.term->ends ? N_("全卦之数 {1}：约 {1} 年（有克体之卦）")
                                                : N_("全卦之数 {1}：无克体之卦，久过此数")),
                           {std::to_string(m.term->years)}));
    }
    out.AddAll(Tr(Spoken(), "事之要"), own);
    return out.Take();
}

std::string TimingText(const Timing& t, Language language) {
    const Speaking speaking(language);
    Lines out;
    std::string scaling;
    switch (t.state) {
        case AskerState::Walking:
            scaling = Tr(Spoken(), "减半（行则速）");
            break;
        case AskerState::Standing:
            scaling = Tr(Spoken(), "如数");
            break;
        case AskerState::Sitting:
            scaling = Tr(Spoken(), "加倍（坐则迟）");
            break;
        case AskerState::Lying:
            scaling = Tr(Spoken(), "三倍（卧则更迟）");
            break;
    }
    std::string head;
    switch (t.countFault) {
        case CountFault::None:
            head = Fill(Tr(Spoken(), "起卦之数 {1}，问者{2}，{3} → {4} {5}；以下皆为候选，非定论"),
                        {std::to_string(t.count),
                         TrIn(Spoken(), "asker", std::string(AskerStateName(t.state)).c_str()),
                         scaling, std::to_string(t.scaled),
                         TrIn(Spoken(), "timing unit", std::string(TimingUnitName(t.unit)).c_str())});
            break;
        case CountFault::NotPositive:
            head = Tr(Spoken(), "起卦之数不是正数，无从推算应期之数；以下皆为候选，非定论");
            break;
        case CountFault::TooLarge:
            head = Fill(Tr(Spoken(), "起卦之数超过 {1}，无法精确推算应期之数；以下皆为候选，非定论"),
                        {std::to_string(kLargestCount)});
            break;
    }
    std::vector<std::string> lines{head};
    lines.push_back(Tr(Spoken(), t.branchRule == BranchRule::Element
                                     ? N_("应期地支：从本五行")
                                     : N_("应期地支：从卦位（戌亥乾 丑寅艮 辰巳巽 未申坤）")));
    if (!t.dated) {
        lines.push_back(Tr(Spoken(), "此事书不以日期断；以下日期只备参考"));
    }
    if (t.wait) {
        const TimingWait& w = *t.wait;
        std::string from;
        if (w.from) {
            from = Fill(Tr(Spoken(), "（{1} {2} 起）"), {DateOf(*w.from), ShownSolarTerm(w.term, Spoken())});
        }
        lines.push_back(Fill(Tr(Spoken(), "体 {1}月{2} → 待时：{3}月{4}体得{5}；吉日自此月起算，数以月计"),
                             {ShownBranch(w.castBranch, Spoken()), ShownState(w.castState, Spoken()),
                              ShownBranch(w.branch, Spoken()), from, ShownState(w.state, Spoken())}));
    }
    if (!t.counts.empty()) {
        std::vector<std::string> counts;
        for (const TimingCount& c : t.counts) {
            static constexpr std::array<const char*, 6> kWhat{N_("吉"), N_("凶"), N_("生产"),
                                                              N_("阻"), N_("本卦"), N_("全卦")};
            const std::string what = Tr(Spoken(), kWhat[static_cast<std::size_t>(c.what)]);
            counts.push_back(c.trigram == 0
                                 ? Fill(Tr(Spoken(), "{1} {2}"), {what, std::to_string(c.number)})
                                 : Fill(Tr(Spoken(), "{1}（{2}）{3}"),
                                        {ShownTrigram(c.trigram), what, std::to_string(c.number)}));
        }
        lines.push_back(Fill(Tr(Spoken(), "卦数 {1}"), {Joined(counts)}));
    }
    for (const auto& [name, days] :
         {std::pair<const char*, const std::vector<TimingDay>*>{N_("吉日"), &t.favourableDays},
          {N_("凶日"), &t.unfavourableDays}}) {
        for (const TimingDay& d : *days) {
            lines.push_back(std::string(Tr(Spoken(), name)) + " " + DateOf(d.date) + " " +
                            ShownStemsBranches(d.pillar, Spoken()) + "  " + ShownWhy(d.reasons));
        }
    }
    for (const auto& [name, month] :
         {std::pair<const char*, const std::optional<TimingMonth>*>{N_("吉月"),
                                                                    &t.favourableMonth},
          {N_("凶月"), &t.unfavourableMonth}}) {
        if (*month) {
            const TimingMonth& m = **month;
            lines.push_back(std::string(Tr(Spoken(), name)) + " " + DateOf(m.date) + " " +
                            Fill(Tr(Spoken(), "{1}起 {2}月"),
                                 {ShownSolarTerm(m.term, Spoken()), ShownStemsBranches(m.pillar, Spoken())}) +
                            "  " + ShownWhy(m.reasons));
        }
    }
    out.AddAll(Tr(Spoken(), "应期"), lines);
    return out.Take();
}

std::string TextsText(const ChartTexts& t, Language language) {
    const Speaking speaking(language);
    const auto shown = [](const std::string& text) {
        return text.empty() ? std::string(Tr(Spoken(), "（未导入）")) : text;
    };
    // The texts name a hexagram by its short name (革, 訟), in English by its one name.
    const auto hexagram = [](const std::string& name) { return ShownShortHexagramName(name, Spoken()); };
    Lines out;
    out.AddAll(Tr(Spoken(), "经文"),
               {Fill(Tr(Spoken(), "本卦 {1}："), {hexagram(t.mainName)}) + shown(t.main),
                Fill(Tr(Spoken(), "动爻 {1}："), {ShownLineName(t.lineName, Spoken())}) + shown(t.line),
                Fill(Tr(Spoken(), "变卦 {1}："), {hexagram(t.changedName)}) + shown(t.changed)});
    return out.Take();
}

std::string BuildReport(const ReportFacts& facts, Language language) {
    const Speaking speaking(language);
    const FaceScope face(facts.face);
    const CastResult& chart = facts.chart;
    const Reading& r = facts.reading;
    const ReportMoment& m = facts.moment;
    Lines out;

    if (!m.gregorian.empty() || !m.lunar.empty()) {
        out.Add(Tr(Spoken(), "起卦时间"), MomentLine(m));
    }

    std::string monthCommand;
    if (!BranchText(r.monthBranch).empty()) {
        monthCommand = ShownBranch(r.monthBranch, Spoken()) + " (" +
                       ShownElementName(BranchElement(r.monthBranch), Spoken()) + ")";
        if (!m.monthTerm.empty()) {
            monthCommand += "  " + m.monthTerm;
        }
    }
    std::vector<std::pair<std::string, std::string>> parts;
    for (auto& [label, text] : {std::pair<std::string, std::string>{Tr(Spoken(), "四柱"), m.pillars},
                                {Tr(Spoken(), "旬空"), m.voidBranches},
                                {Tr(Spoken(), "月令"), monthCommand}}) {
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
    out.AddAll(Tr(Spoken(), "起卦"), facts.castSteps);
    out.AddRaw(ChartBars(chart, Spoken(), facts.face, [](const std::string& name) { return ShownHexagramHeading(name, Spoken()); }), false);

    const bool tiAbove = r.ti.position == Position::Upper;
    const TrigramReading& upper = tiAbove ? r.ti : r.yong;
    const TrigramReading& lower = tiAbove ? r.yong : r.ti;
    const std::string ti = ShownRole(Role::Ti, Spoken());
    const std::string yong = ShownRole(Role::Yong, Spoken());
    const std::size_t head = HeadColumns(chart);
    out.AddRaw(HexagramHead(N_("本卦"), chart.main, head) +
               Fill(Tr(Spoken(), "上 {1} ({2})  下 {3} ({4})   动爻 {5}"),
                    {TrigramText(upper), tiAbove ? ti : yong, TrigramText(lower),
                     tiAbove ? yong : ti,
                     ShownLineName(MovingLineName(chart.main, chart.movingLine), Spoken())}));
    if (r.mutualOfChanged) {
        out.AddRaw(HexagramHead(N_("互卦"), chart.mutual, head) +
                   Fill(Tr(Spoken(), "乾坤无互，取变卦之互 {1}："), {ShownHexagramName(HexagramName(r.mutual), Spoken())}) +
                   MutualFacts(r.mutualTi, r.mutualYong));
    } else {
        out.AddRaw(HexagramHead(N_("互卦"), chart.mutual, head) + MutualFacts(r.mutualTi, r.mutualYong));
    }
    out.AddRaw(HexagramHead(N_("变卦"), chart.changed, head) + Judged(Role::ChangedYong, r.changedYong));
    out.AddRaw(HexagramHead(N_("错卦"), chart.opposite, head) +
               Fill(Tr(Spoken(), "综卦 {1}"), {ShownHexagramName(HexagramName(chart.reversed), Spoken())}));

    out.AddRaw(ReadingText(r, Spoken()), false);
    if (facts.matter) {
        out.AddRaw(MatterText(*facts.matter, r, Spoken()), false);
    }
    if (facts.texts) {
        out.AddRaw(TextsText(*facts.texts, Spoken()), false);
    }
    if (facts.timing) {
        out.AddRaw(TimingText(*facts.timing, Spoken()), false);
    }
    out.AddAll(Tr(Spoken(), "提示"), facts.warnings);
    if (!facts.conventions.empty()) {
        std::string text = facts.conventions[0];
        for (std::size_t i = 1; i < facts.conventions.size(); ++i) {
            text += " · " + facts.conventions[i];
        }
        out.Add(Tr(Spoken(), "约定"), text);
    }
    return out.Take();
}

}  // namespace meihua

#include "words/warning_text.h"

#include <cstdint>

#include "calendar/moment_text.h"
#include "words/shown_names.h"

namespace meihua {

namespace {

class WarningWords {
public:
    WarningWords(const CastWarning& warning, Language language)
        : m_w(warning), m_language(language) {}

    std::string Text() const {
        std::string text;
        if (m_w.kind == "hour-edge") {
            text = Fill(T(N_("{1} 距{2}与{3}之交（{4}:00）{5}：若作{6}，")),
                        {Used(), Hour(m_w.hourBefore), Hour(m_w.hourAfter), TwoDigits(m_w.edgeHour),
                         Distance(), Hour(m_w.otherHour)});
        } else if (m_w.kind == "start-of-spring" || m_w.kind == "solar-term") {
            text = Term();
        } else if (m_w.kind == "late-zi") {
            text = LateZiText();
        } else if (m_w.kind == "term-convention") {
            const auto name = [this](TermConvention terms) {
                return terms == TermConvention::AsIssued ? T(N_("当时历法")) : T(N_("现代定气"));
            };
            const TermConvention other = m_w.terms == TermConvention::AsIssued
                                             ? TermConvention::Modern
                                             : TermConvention::AsIssued;
            text = Fill(
                T(N_("{1} 节气两说不一：此处按{2}，年柱{3}、月柱{4}；若按{5}，年柱{6}、月柱{7}，")),
                {Used(), name(m_w.terms), Pillar(m_w.yearPillar), Pillar(m_w.monthPillar),
                 name(other), Pillar(m_w.otherYearPillar), Pillar(m_w.otherMonthPillar)});
        } else if (m_w.kind == "disputed-day") {
            text = Fill(T(m_w.newMoonTable
                              ? N_("{1} 各家历表的农历不一：此处按合朔时刻为{2}，另一历表为{3}，")
                              : N_("{1} 各家历表的农历不一：此处按旧历表为{2}，另一历表为{3}，")),
                        {DateText(m_w.day), ShownLunarDate(m_w.lunar, m_language),
                         m_w.otherLunar ? ShownLunarDate(*m_w.otherLunar, m_language) : T(N_("？"))});
        }
        return text + Ending();
    }

private:
    std::string T(const char* text) const { return std::string(Translated(m_language, text)); }

    std::string Pillar(const std::string& pillar) const {
        return ShownStemsBranches(pillar, m_language);
    }

    std::string Hour(int branch) const { return ShownDoubleHour(branch, m_language); }

    /// "15:01:00" or "真太阳时 15:01:00"
    std::string Used() const {
        const std::string time = TimeText(m_w.used.time);
        return m_w.solarTime ? Fill(T(N_("真太阳时 {1}")), {time}) : time;
    }

    /// "45秒", "3分钟", "2分8秒"
    std::string Distance() const {
        const std::int64_t seconds = m_w.seconds < 0 ? -m_w.seconds : m_w.seconds;
        if (seconds < 60) {
            return Fill(T(N_("{1}秒")), {std::to_string(seconds)});
        }
        if (seconds % 60 == 0) {
            return Fill(T(N_("{1}分钟")), {std::to_string(seconds / 60)});
        }
        return Fill(T(N_("{1}分{2}秒")), {std::to_string(seconds / 60), std::to_string(seconds % 60)});
    }

    std::string Term() const {
        const std::string term = ShownSolarTerm(m_w.termName, m_language);
        std::string text = Fill(m_w.seconds >= 0 ? T(N_("{1} 距{2}（{3}）{4}：若在{2}之前"))
                                                 : T(N_("{1} 距{2}（{3}）{4}：若在{2}之后")),
                                {Used(), term, MomentText(m_w.termAt), Distance()});
        if (m_w.kind == "start-of-spring") {
            text += Fill(T(N_("，年柱为{1}而非{2}、")),
                         {Pillar(m_w.otherYearPillar), Pillar(m_w.yearPillar)});
        } else {
            text += T(N_("，"));
        }
        return text + Fill(T(N_("月柱为{1}而非{2}，")),
                           {m_w.otherMonthPillar.empty() ? T(N_("？")) : Pillar(m_w.otherMonthPillar),
                            Pillar(m_w.monthPillar)});
    }

    std::string LateZiText() const {
        const auto rule = [this](LateZi lateZi) {
            return lateZi == LateZi::SameDay ? T(N_("子时不换日")) : T(N_("子时换日"));
        };
        std::string text = Fill(T(N_("{1} 在晚子时（23时后）：此处按{2}，农历{3}、日柱{4}")),
                                {Used(), rule(m_w.lateZi), ShownLunarDate(m_w.lunar, m_language),
                                 Pillar(m_w.dayPillar)});
        if (m_w.otherLunar) {
            const LateZi other = m_w.lateZi == LateZi::SameDay ? LateZi::NextDay : LateZi::SameDay;
            text += Fill(T(N_("；若按{1}，农历{2}、日柱{3}")),
                         {rule(other), ShownLunarDate(*m_w.otherLunar, m_language),
                          Pillar(m_w.otherDayPillar)});
        }
        return text + T(N_("，"));
    }

    std::string Ending() const {
        switch (m_w.other) {
            case OtherSide::OutOfRange:
                return T(N_("另一侧在历表范围之外"));
            case OtherSide::Same:
                return T(N_("卦不变"));
            case OtherSide::SameChartOnly:
                return T(N_("卦不变，但月令与旺衰随之而变"));
            case OtherSide::Chart:
                break;
        }
        if (!m_w.alternative) {
            return T(N_("卦不变"));
        }
        const CastAlternative& alt = *m_w.alternative;
        return Fill(T(N_("另得{1}（上卦{2}、下卦{3}、动爻{4}）")),
                    {ShownHexagramName(alt.main, m_language), std::to_string(alt.upper),
                     std::to_string(alt.lower), std::to_string(alt.movingLine)});
    }

    const CastWarning& m_w;
    Language m_language;
};

}  // namespace

std::string WarningText(const CastWarning& warning, Language language) {
    return WarningWords(warning, language).Text();
}

}  // namespace meihua

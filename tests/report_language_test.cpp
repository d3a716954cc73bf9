// The report of a cast (what the window's report, its copy and its PDF show) in the language
// the program speaks, from the catalogues compiled into it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cast/cast_flow.h"
#include "words/cast_report.h"
#include "i18n/catalogue.h"
#include "words/shown_names.h"

namespace meihua {
namespace {

class ReportLanguage : public testing::Test {
protected:
    void TearDown() override { UseLanguage(Language::Simplified); }

    // The numbers 2 3 1 read at 2025-01-16 15:02, beside the edge of 未 and 申: a warning,
    // 应期, the conventions and the moment's lines all show.
    static std::string Report() {
        CastRequest r;
        r.method = CastMethod::Numbers;
        r.numbers = {"2", "3", "1"};
        r.moment = MomentInput{{2025, 1, 16}, "15", "02", "00"};
        const CastTime at{CastInstant(std::chrono::milliseconds(1'737'010'920'000)),
                          {{2025, 1, 16}, {15, 2, 0}}};
        return CastReportText(RunCast(r, at), CurrentLanguage());
    }
};

// Every line of the English report but the hexagram symbols is free of Chinese characters.
bool HasHan(const std::string& text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xE3 && lead <= 0xE9) {
            const char32_t c = ((lead & 0x0Fu) << 12) |
                               ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            if (c >= 0x3000 && !(c >= 0x4DC0 && c <= 0x4DFF)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ReportLanguage, EachLanguageReadsTheWholeReportInItsOwnWords) {
    const std::string simplified = Report();
    EXPECT_NE(simplified.find("本卦 泽火革 ䷰49"), std::string::npos) << simplified;
    EXPECT_NE(simplified.find("约定      年以立春为界"), std::string::npos) << simplified;

    UseLanguage(Language::Traditional);
    const std::string traditional = Report();
    for (const char* text : {"本卦 澤火革 ䷰49", "起卦時間  公曆 2025-01-16 15:02   農曆 甲辰年 臘月 十七 申時",
                             "月令 丑 (土)  小寒", "體用      用克體", "提示      15:02:00 距未時與申時之交",
                             "約定      年以立春為界"}) {
        EXPECT_NE(traditional.find(text), std::string::npos) << text << "\n" << traditional;
    }

    UseLanguage(Language::English);
    const std::string english = Report();
    for (const char* text :
         {"Cast at        2025-01-16 15:02   lunar Jiachen year, 12th month, day 17, Shen hour",
          "Pillars        Jiachen Dingchou Yiyou Jiashen     Void Wu Wei     Month command Chou "
          "(Earth) \n               Minor Cold (01-05 10:32), day 11 after",
          "Cast           upper number 2 → 2 ÷ 8 leaves 2 Dui (Lake) (upper)",
          // Over the bars the pinyin and the familiar name; in the lines below, the composition too.
          "Main                   Mutual                 Changed                Complement             Reversed\n"
          "Ge · Revolution        Gou · Coming to Meet   Xian · Influence",
          // The facts after the titles stand in one column, two past the longest title.
          "Main Ge · Revolution (Lake over Fire) ䷰49                  upper Dui (Lake, Metal) Ti, "
          "lower Li (Fire) Yong; moving: Nine at the beginning",
          "Mutual Gou · Coming to Meet (Heaven over Wind) ䷫44         Mutual Ti Qian (Heaven, Metal) same phase",
          "Complement Meng · Youthful Folly (Mountain over Water) ䷃4  Reversed Ding · The Cauldron (Fire over Wind)",
          "Ti/Yong        Yong overcomes Ti",
          "Warning        15:02:00 is 2 min from where the Wei hour meets the Shen hour",
          "Conventions    the year turns at Start of Spring"}) {
        EXPECT_NE(english.find(text), std::string::npos) << text << "\n" << english;
    }
    EXPECT_FALSE(HasHan(english)) << english;
}

// The reading by each matter, with its own points, the signs seen and 应期's rule, is worded
// whole in English and in Traditional characters: each worked case of the matters, with a sign
// producing 体 and one overcoming it.
TEST_F(ReportLanguage, EachMattersReadingIsWordedInTheLanguageShown) {
    const struct {
        Matter matter;
        const char* numbers;
        GregorianDate date;
    } cases[] = {{Matter::Weather, "135", {2025, 6, 20}},   {Matter::Affairs, "843", {2026, 1, 12}},
                 {Matter::Household, "564", {2025, 5, 20}}, {Matter::Building, "376", {2025, 4, 10}},
                 {Matter::Marriage, "322", {2025, 9, 15}},  {Matter::Birth, "716", {2025, 10, 25}},
                 {Matter::Food, "211", {2025, 12, 20}},     {Matter::Plan, "623", {2025, 9, 20}},
                 {Matter::Name, "131", {2026, 6, 15}},      {Matter::Money, "481", {2026, 2, 20}},
                 {Matter::Trade, "166", {2025, 8, 25}},     {Matter::Journey, "415", {2025, 10, 12}},
                 {Matter::Traveller, "342", {2026, 3, 20}}, {Matter::Audience, "284", {2025, 7, 20}},
                 {Matter::Lost, "541", {2026, 3, 8}},       {Matter::Illness, "244", {2026, 3, 25}},
                 {Matter::Lawsuit, "876", {2026, 5, 20}},   {Matter::Grave, "854", {2025, 11, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(MatterName(c.matter)));
        CastRequest r;
        r.method = CastMethod::Numbers;
        r.numbers = {std::string(1, c.numbers[0]), std::string(1, c.numbers[1]),
                     std::string(1, c.numbers[2])};
        r.moment = MomentInput{c.date, "10", "00", "00"};
        r.matter = c.matter;
        r.omens = {6, 3};
        r.timing.branchRule = c.matter == Matter::Plan ? BranchRule::Position : BranchRule::Element;
        const CastOutcome o = RunCast(r, {CastInstant(std::chrono::milliseconds(1'737'010'920'000)),
                                          {c.date, {10, 0, 0}}});
        UseLanguage(Language::English);
        const std::string english = CastReportText(o, CurrentLanguage());
        EXPECT_NE(english.find("\nMatter         "), std::string::npos) << english;
        EXPECT_FALSE(HasHan(english)) << english;
        UseLanguage(Language::Traditional);
        const std::string traditional = CastReportText(o, CurrentLanguage());
        EXPECT_NE(traditional.find("事類      "), std::string::npos) << traditional;
        EXPECT_EQ(traditional.find("应期地支"), std::string::npos) << traditional;
        EXPECT_NE(traditional.find("應期地支："), std::string::npos) << traditional;
        UseLanguage(Language::Simplified);
    }
}

// The moment a case keeps, as the journal's windows show it: a lunar date known only by its
// year's branch in the language's words, a date and time or anything else as kept.
TEST(ShownMomentUsed, ALunarMomentIsShownInTheLanguage) {
    const struct {
        Language language;
        const char* kept;
        const char* shown;
    } rows[] = {
        {Language::Simplified, "农历 辰年 腊月十七 申时", "农历 辰年 腊月十七 申时"},
        {Language::Traditional, "农历 辰年 腊月十七 申时", "農曆 辰年 臘月十七 申時"},
        {Language::English, "农历 辰年 腊月十七 申时", "lunar Chen year, 12th month, day 17, Shen hour"},
        {Language::English, "2025-01-16 15:02:00", "2025-01-16 15:02:00"},
        {Language::English, "农历 不是日期", "农历 不是日期"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kept);
        EXPECT_EQ(ShownMomentUsed(row.kept, row.language), row.shown);
    }
}

}  // namespace
}  // namespace meihua

// The language the program speaks, as the environment asks for it.

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <set>
#include <string>

#include "engine/king_wen.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "i18n/language.h"
#include "words/shown_names.h"

namespace meihua {
namespace {

struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    Language expected;
};

TEST(LanguageTest, TheEnvironmentChoosesAsGettextDoes) {
    const EnvironmentCase cases[] = {
        {{}, Language::Simplified},
        {{{"LANG", "zh_CN.UTF-8"}}, Language::Simplified},
        {{{"LANG", "zh_TW.UTF-8"}}, Language::Traditional},
        {{{"LANG", "zh_HK.UTF-8"}}, Language::Traditional},
        {{{"LANG", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "en_GB"}}, Language::English},
        {{{"LANG", "fr_FR.UTF-8"}}, Language::Simplified},  // not spoken: the source's
        // LC_ALL before LC_MESSAGES before LANG; an empty one does not count.
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, Language::Traditional},
        {{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, Language::English},
        {{{"LC_ALL", ""}, {"LANG", "zh_TW.UTF-8"}}, Language::Traditional},
        // LANGUAGE's list first, its first spoken entry winning ...
        {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "fr:en_US:zh_TW"}}, Language::English},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh-Hant"}}, Language::Traditional},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:fr"}}, Language::English},
        // ... but not under the C locale itself, while C.UTF-8 keeps it.
        {{{"LANG", "C"}, {"LANGUAGE", "en"}}, Language::Simplified},
        {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "en"}}, Language::Simplified},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_TW"}}, Language::Traditional},
    };
    for (const EnvironmentCase& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.variables) {
            shown += name + "=" + value + " ";
        }
        SCOPED_TRACE(shown);
        const Language got = LanguageOfEnvironment([&](const char* name) -> const char* {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(LanguageCode(got), LanguageCode(c.expected));
    }
}

TEST(LanguageTest, EnglishNamesAreUnicodesInTitleCase) {
    const std::pair<int, const char*> cases[] = {
        {1, "The Creative Heaven"},  {49, "Revolution"},
        {36, "Darkening of the Light"}, {18, "Work on the Decayed"},
        {3, "Difficulty at the Beginning"}, {44, "Coming to Meet"},
        {0, ""}, {65, ""},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_EQ(EnglishHexagramName(number), name) << number;
    }
    // The catalogues hold all 64 names: English as Unicode names them, Traditional as written.
    std::set<std::string> shown;
    for (int number = 1; number <= 64; ++number) {
        const std::string name(kKingWen[static_cast<std::size_t>(number - 1)].name);
        EXPECT_EQ(std::string(Translated(Language::English, name)), EnglishHexagramName(number));
        EXPECT_NE(ShownHexagramName(name, Language::Traditional), "") << name;
        shown.insert(ShownHexagramName(name, Language::English));
    }
    EXPECT_EQ(shown.size(), 64u) << "two hexagrams share an English name";
    EXPECT_EQ(ShownHexagramName("泽火革", Language::Traditional), "澤火革");
}

// English names a hexagram as a student knows it: pinyin, the familiar name and what it is made
// of, with shorter forms for narrow places; the doubled trigrams lose Unicode's added image.
TEST(LanguageTest, EnglishHexagramNamesGivePinyinMeaningAndComposition) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"泽火革", {"Ge · Revolution (Lake over Fire)", "Ge · Revolution", "Revolution", "Ge"}},
        {"乾为天", {"Qian · The Creative (Heaven over Heaven)", "Qian · The Creative", "The Creative", "Qian"}},
        {"艮为山", {"Gen · Keeping Still (Mountain over Mountain)", "Gen · Keeping Still", "Keeping Still", "Gen"}},
        {"天泽履", {"Lü · Treading (Heaven over Lake)", "Lü · Treading", "Treading", "Lü"}},
        {"风天小畜", {"Xiaoxu · Small Taming (Wind over Heaven)", "Xiaoxu · Small Taming", "Small Taming", "Xiaoxu"}},
        {"訟", {"Song · Conflict (Heaven over Water)", "Song · Conflict", "Conflict", "Song"}},
    };
    for (const auto& [name, forms] : cases) {
        EXPECT_EQ(ShownHexagramNameForms(name, Language::English), forms) << name;
    }
    EXPECT_EQ(ShownShortHexagramName("革", Language::English), "Ge · Revolution");
    EXPECT_EQ(ShownHexagramNameForms("泽火革", Language::Simplified), (std::vector<std::string>{"泽火革", "革"}));
    EXPECT_EQ(ShownHexagramNameForms("天水讼", Language::Traditional), (std::vector<std::string>{"天水訟", "訟"}));
    EXPECT_EQ(ShownTrigramName(2, Language::English), "Dui (Lake)");
    EXPECT_EQ(ShownTrigramElement(1, Element::Metal, Language::English), "Qian (Heaven, Metal)");
    EXPECT_EQ(ShownTrigramElement(3, Element::Fire, Language::English), "Li (Fire)");
    EXPECT_EQ(ShownTrigramElement(2, Element::Metal, Language::Simplified), "兑金");
}

TEST(LanguageTest, FillTakesNumbersAndTextsAsTheyCome) {
    struct Row {
        const char* what;
        std::string got;
        const char* expected;
    };
    const Row rows[] = {
        {"in order", Fill("第 {1} 行：{2}", 3, "不是有效的 JSON"), "第 3 行：不是有效的 JSON"},
        // A translation may need the values the other way round, or one of them twice.
        {"reordered", Fill("{2} for {1}", std::string("numbers"), "\"x\""), "\"x\" for numbers"},
        {"twice", Fill("--count {1}=...: \"{1}\"", "天"), "--count 天=...: \"天\""},
        // A value is put in as it is: a marker inside it is not filled again.
        {"a marker in a value", Fill("{1} and {2}", "{2}", "b"), "{2} and b"},
        {"a size and a negative number", Fill("{1} of {2}", std::size_t{64}, -5), "64 of -5"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.got, row.expected) << row.what;
    }
}

TEST(LanguageTest, FillPutsTheTextsWhereTheTranslationWantsThem) {
    EXPECT_EQ(Fill("{1}生体", {"体互"}), "体互生体");
    EXPECT_EQ(Fill("Ti overcomes {1}; {2} after {1}", {"Yong", "it"}),
                "Ti overcomes Yong; it after Yong");
    // A number without a text, and braces that hold no number, are kept as written.
    EXPECT_EQ(Fill("{1} {2} {x} {", {"a"}), "a {2} {x} {");
}

// Stems, branches and line names are spelt out in English, not looked up, so they read the
// same without the catalogues; in Chinese they are the characters themselves.
TEST(LanguageTest, EnglishSpellsStemsBranchesAndLines) {
    struct Case {
        std::string shown;
        const char* english;
        const char* chinese;
    };
    const auto cases = [] {
        return std::vector<Case>{
            {ShownStemsBranches("甲辰 丁丑 乙酉 甲申", CurrentLanguage()), "Jiachen Dingchou Yiyou Jiashen",
             "甲辰 丁丑 乙酉 甲申"},
            {ShownStemsBranches("午未", CurrentLanguage()), "Wu Wei", "午未"},  // 旬空: two branches apart
            {ShownStemsBranches("戊寅月", CurrentLanguage()), "Wuyin月", "戊寅月"},  // other characters kept
            {ShownLineName("初九", CurrentLanguage()), "Nine at the beginning", "初九"},
            {ShownLineName("六二", CurrentLanguage()), "Six in the second place", "六二"},
            {ShownLineName("九五", CurrentLanguage()), "Nine in the fifth place", "九五"},
            {ShownLineName("上六", CurrentLanguage()), "Six at the top", "上六"},
            {ShownLineName("二九", CurrentLanguage()), "二九", "二九"},  // not a line's name: passed through
            {ShownLunarMonth(12, false, CurrentLanguage()), "12th month", "腊月"},
            {ShownLunarMonth(4, true, CurrentLanguage()), "leap 4th month", "闰四月"},
            {ShownLunarMonth(11, false, CurrentLanguage()), "11th month", "冬月"},
            {ShownLunarDay(17, CurrentLanguage()), "day 17", "十七"},
            {ShownBranch(9, CurrentLanguage()), "Shen", "申"},
            {ShownStem(10, CurrentLanguage()), "Gui", "癸"},
            {ShownStem(11, CurrentLanguage()), "", ""},
        };
    };
    for (const Case& c : cases()) {
        EXPECT_EQ(c.shown, c.chinese);
    }
    UseLanguage(Language::English);
    for (const Case& c : cases()) {
        EXPECT_EQ(c.shown, c.english);
    }
    UseLanguage(Language::Simplified);
}

}  // namespace
}  // namespace meihua

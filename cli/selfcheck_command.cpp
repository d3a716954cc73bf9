#include "cli/selfcheck_command.h"

#include <cctype>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "calendar/branches.h"
#include "casting/houtian.h"
#include "engine/king_wen.h"
#include "reading/classical_cases.h"
#include "reading/reading.h"
#include "words/shown_names.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"

namespace meihua::cli {

namespace {

// "本卦" padded to eight columns, a Chinese character counting two.
std::string What(const std::string& what) {
    std::size_t columns = 0;
    for (const char c : what) {
        const auto byte = static_cast<unsigned char>(c);
        columns += byte < 0x80 ? 1 : (byte & 0xC0) != 0x80 ? 2 : 0;
    }
    return what + std::string(columns < 8 ? 8 - columns : 1, ' ');
}

// The cases' names and how the book came to their numbers (ClassicalCaseTable), marked for
// the catalogue.
[[maybe_unused]] constexpr const char* kCaseTexts[] = {
    N_("观梅占"), N_("辰年十二月十七日申时：年支 辰5 + 月 12 + 日 17，加时支 申9"),
    N_("今日动静如何"), N_("上三字声 1+4+3 = 8，下三字声 3+1+1 = 5，合 13 定动爻"),
    N_("老人有忧色"), N_("后天：老人 乾1 为上卦，巽方 巽5 为下卦，加卯时 4 定动爻"),
    NC_("checked", "数")};

// One word of a check as shown: a hexagram's name, a trigram with its element ("兑金"), a
// side, a month ("(丑月)"), or a name the catalogue knows (体, 用克体, 相 …); a number as it
// stands.
std::string ShownWord(const std::string& word) {
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) {
        return word;
    }
    if (KingWenNumberOfName(word) && word.size() > 3) {
        return ShownHexagramName(word, CurrentLanguage());
    }
    if (word == "上" || word == "下") {
        return TrIn("side", word.c_str());
    }
    if (word.size() == 6) {
        if (const std::optional<int> trigram = TrigramOfName(word.substr(0, 3))) {
            for (const Element e : {Element::Wood, Element::Fire, Element::Earth, Element::Metal,
                                    Element::Water}) {
                if (ElementName(e) == word.substr(3)) return ShownTrigramElement(*trigram, e, CurrentLanguage());
            }
        }
    }
    // "(丑月)": the month by its branch.
    if (word.size() == 8 && word.front() == '(' && word.back() == ')') {
        for (int branch = 1; branch <= 12; ++branch) {
            if (word == "(" + std::string(BranchText(branch)) + "月)") {
                return Fill(Tr("({1}月)"), ShownBranch(branch, CurrentLanguage()));
            }
        }
    }
    // The roles (体, 体互 …), the parties and the numbers have their own contexts.
    for (const char* context : {"checked", "role", "label"}) {
        const char* shown = TrIn(context, word.c_str());
        if (shown != word.c_str()) return shown;
    }
    return Tr(word);
}

// A check's words as shown, word by word.
std::string ShownWords(const std::string& text) {
    std::string shown;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        shown += (shown.empty() ? "" : " ") + ShownWord(word);
    }
    return shown;
}

}  // namespace

int SelfcheckCommand(const CommandLine& line) {
    RequireOperands(line, 0);
    bool allOk = true;
    std::size_t failed = 0;
    for (const ClassicalCase& c : ClassicalCaseTable) {
        const std::vector<CaseCheck> checks = RunClassicalCase(c);
        bool caseOk = true;
        for (const CaseCheck& check : checks) {
            caseOk = caseOk && check.ok;
            failed += check.ok ? 0 : 1;
        }
        allOk = allOk && caseOk;
        if (line.json) {
            Json rows = Json::array();
            for (const CaseCheck& check : checks) {
                rows.push_back({{"what", check.what},
                                {"expected", check.expected},
                                {"got", check.got},
                                {"ok", check.ok}});
            }
            std::cout << JsonLine(
                {{"case", c.name}, {"source", c.source}, {"ok", caseOk}, {"checks", rows}});
            continue;
        }
        std::cout << Tr(std::string(c.name)) << "  " << Tr(std::string(c.source)) << "\n";
        for (const CaseCheck& check : checks) {
            std::cout << "  " << (check.ok ? "✓ " : "✗ ") << What(ShownWords(check.what))
                      << ShownWords(check.expected);
            if (!check.ok) {
                std::cout << Fill(Tr("  (得 {1})"), ShownWords(check.got));
            }
            std::cout << "\n";
        }
    }
    if (!line.json) {
        std::cout << (allOk ? std::string(Tr("全部与书相符")) : Fill(Tr("{1} 项与书不符"), failed))
                  << "\n";
    }
    return allOk ? 0 : 1;
}

}  // namespace meihua::cli

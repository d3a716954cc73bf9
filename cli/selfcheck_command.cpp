#include "cli/selfcheck_command.h"

#include <iostream>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "reading/classical_cases.h"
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
            std::cout << "  " << (check.ok ? "✓ " : "✗ ") << What(Tr(check.what))
                      << Tr(check.expected);
            if (!check.ok) {
                std::cout << Fill(Tr("  (得 {1})"), Tr(check.got));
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

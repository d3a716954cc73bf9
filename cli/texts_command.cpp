#include "cli/texts_command.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/json_output.h"
#include "cli/shown_text.h"
#include "engine/king_wen.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "texts/texts_store.h"
#include "words/texts_report.h"

namespace meihua::cli {

namespace {

int Fail(const std::string& problem) {
    std::cerr << "meihua-cast: " << ShownLines(problem) << "\n";
    return 1;
}

int Import(const CommandLine& line) {
    RequireOperands(line, 2);
    const std::string& file = line.operands[1];
    TextsImport import;
    if (file == "-") {
        std::string bytes;
        char buffer[64 * 1024];
        while (bytes.size() <= kMaxTextsBytes &&
               std::cin.read(buffer, sizeof buffer).gcount() > 0) {
            bytes.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        }
        import = ParseTexts(bytes);
    } else {
        Phrase error;
        import = ImportTextsFile(file, error);
        if (!error.empty()) {
            return Fail(Said(error));
        }
    }
    const std::vector<Phrase> report = ImportReport(import);
    if (import.fault != TextsImport::Fault::None) {
        return Fail(Said(report.front()));
    }
    const std::filesystem::path kept = KeptTextsFile();
    Phrase error;
    if (!KeepTexts(import.library, kept, error)) {
        return Fail(Said(error));
    }
    if (line.json) {
        Json out;
        out["hexagrams"] = import.library.HexagramCount();
        out["lines"] = import.library.LineCount();
        Json& missing = out["missing"] = Json::array();
        for (const Phrase& m : import.missing) {
            missing.push_back(SourceText(m));
        }
        Json& unplaced = out["unplaced"] = Json::array();
        for (const TextsProblem& p : import.unplaced) {
            unplaced.push_back({{"line", p.line}, {"what", SourceText(p.what)}});
        }
        out["unplacedCount"] = std::max(import.unplacedCount, import.unplaced.size());
        out["commentary"] = import.commentary;
        out["file"] = kept.string();
        std::cout << JsonLine(out);
        return 0;
    }
    for (const Phrase& text : ImportReport(import, 50)) {
        std::cout << Said(text) << "\n";
    }
    std::cout << Fill(Tr("已保存到 {1}"), kept.string()) << "\n";
    return 0;
}

int Show(const CommandLine& line) {
    RequireOperands(line, 2);
    const std::string& name = line.operands[1];
    const std::optional<int> number = KingWenNumberOfName(name);
    if (!number) {
        throw UsageError{Fill(Tr("texts show：“{1}”不是卦名（革、泽火革、訟 …）"), name)};
    }
    Phrase error;
    const std::optional<TextsLibrary> kept = LoadKeptTexts(KeptTextsFile(), error);
    if (!error.empty()) {
        return Fail(Said(error));
    }
    if (!kept) {
        return Fail(Tr("尚未导入经文：先用 meihua-cast texts import FILE"));
    }
    if (line.json) {
        const std::optional<HexagramText>& t =
            kept->hexagrams[static_cast<std::size_t>(*number - 1)];
        Json out;
        out["name"] = kKingWen[static_cast<std::size_t>(*number - 1)].name;
        out["kingWen"] = *number;
        out["symbol"] = HexagramSymbol(*number);
        out["judgement"] = t ? t->judgement : std::string();
        Json& lines = out["lines"] = Json::array();
        if (t) {
            for (const std::string& text : t->lines) {
                lines.push_back(text);
            }
        }
        std::cout << JsonLine(out);
        return 0;
    }
    std::cout << ShownLines(*HexagramTextReport(*kept, name, CurrentLanguage()));
    return 0;
}

int Remove(const CommandLine& line) {
    RequireOperands(line, 1);
    Phrase error;
    const bool removed = RemoveKeptTexts(KeptTextsFile(), error);
    if (!error.empty()) {
        return Fail(Said(error));
    }
    if (line.json) {
        std::cout << JsonLine(Json{{"removed", removed}});
    } else {
        std::cout << (removed ? Tr("已删除保存的经文") : Tr("没有保存的经文")) << "\n";
    }
    return 0;
}

}  // namespace

int TextsCommand(const CommandLine& line) {
    const std::string action = line.operands.empty() ? std::string() : line.operands[0];
    if (action == "import") {
        return Import(line);
    }
    if (action == "show") {
        return Show(line);
    }
    if (action == "remove") {
        return Remove(line);
    }
    throw UsageError{action.empty()
                         ? std::string(Tr("texts 需要一个动作：import FILE、show NAME 或 remove"))
                         : Fill(Tr("texts 没有“{1}”这个动作"), action)};
}

}  // namespace meihua::cli

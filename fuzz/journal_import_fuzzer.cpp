// Any bytes as a JSON Lines file imported into the case journal. An import adds every case
// or none: a refused file names its line and leaves the journal as it was; an accepted one
// adds what it says, keeps each new case's texts as given, and its export read into an empty
// journal gives the same cases back.
//
// Two journals live in a folder of their own for the whole process, under $TMPDIR or else
// /dev/shm (memory, so the runs are not held up by the disk); between inputs every case but
// one kept case is deleted, so a file may also name an id the journal already has.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference.h"
#include "words/cast_report.h"
#include "journal/cast_case.h"
#include "journal/journal.h"

namespace {

namespace fs = std::filesystem;
using namespace meihua;
using fuzz::Check;

constexpr const char* kKeptId = "0badcafe-0000-4000-8000-000000000001";

fs::path TemporaryBase() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp == '/') {
        return tmp;
    }
    return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}

struct Journals {
    fs::path folder;
    std::optional<Journal> into;  // what the inputs are imported into
    std::optional<Journal> copy;  // an export of it read back

    Journals() : folder(TemporaryBase() / ("meihua-journal-fuzz-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        into.emplace(folder / "into.sqlite3");
        copy.emplace(folder / "copy.sqlite3");
        JournalCase kept;
        kept.id = kKeptId;
        kept.reason = "已有的记录";
        into->Add(kept);
    }
    ~Journals() {
        into.reset();
        copy.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Journals& Shared() {
    static Journals journals;
    return journals;
}

std::vector<JournalCase> ById(std::vector<JournalCase> cases) {
    std::sort(cases.begin(), cases.end(),
              [](const JournalCase& a, const JournalCase& b) { return a.id < b.id; });
    return cases;
}

void DeleteAll(Journal& journal, bool keepKept) {
    for (const JournalCase& c : journal.List()) {
        if (!keepKept || c.id != kKeptId) {
            journal.Delete(c.id);
        }
    }
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The lines an import reads: split at line feeds, a byte-order mark before the first and a
// carriage return at each end dropped, lines of nothing but blanks passed over.
std::vector<std::string> ImportedLines(std::string_view file) {
    std::vector<std::string> lines;
    bool first = true;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string line(file.substr(0, end));
        file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t\r\n") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Journals& shared = Shared();
    Journal& into = *shared.into;
    Journal& copy = *shared.copy;
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::vector<JournalCase> before = into.List();

    std::istringstream in(file);
    std::optional<ImportSummary> summary;
    try {
        summary = into.ImportJsonLines(in, "fuzz.jsonl");
    } catch (const JournalError& e) {
        Check(e.kind() == JournalError::Kind::BadImport, "a refused file is a bad import");
        Check(e.line() >= 1 && e.file() == "fuzz.jsonl", "the error names the file and a line");
        const std::string_view message = e.what();
        Check(message.find("第 " + std::to_string(e.line()) + " 行") != std::string_view::npos,
              "the message names the line");
        Check(into.List() == before, "nothing imported from a refused file");
        return 0;
    }

    // Accepted: every line read, each id new to the journal added once, the rest skipped or,
    // where they would change a frozen judgement kept before them, refused.
    const std::vector<std::string> lines = ImportedLines(file);
    Check(summary->added + summary->skipped +
                  static_cast<std::int64_t>(summary->refused.size()) ==
              static_cast<std::int64_t>(lines.size()),
          "every line added, skipped or refused");
    Check(into.Count() == static_cast<std::int64_t>(before.size()) + summary->added,
          "the journal grew by the cases added");
    std::set<std::string> seen{kKeptId};
    for (const std::string& line : lines) {
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
        const std::string id = Lower(j.at("id").get<std::string>());
        if (!seen.insert(id).second) {
            continue;
        }
        const std::optional<JournalCase> kept = into.Get(id);
        Check(kept.has_value(), "a new case is kept under its id");
        Check(kept->reason == j.at("reason").get<std::string>(), "the reason kept as given");
        const auto text = [&](const char* key) {
            return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
        };
        Check(kept->notes == text("notes") && kept->summary == text("summary") &&
                  kept->mainName == text("main"),
              "the texts kept as given");
        Check(j.contains("upper") && !j["upper"].is_null() ? kept->upper == j["upper"].get<int>()
                                                           : kept->upper == 0,
              "the numbers kept as given");
        // Opened again as the window and `journal show` open it: whatever its inputs and
        // conventions hold, a chart, and the same case when kept again.
        const CastOutcome reopened = ReopenCase(*kept);
        Check(reopened.charted, "a kept case opens to a chart");
        const bool inRange = kept->upper >= 1 && kept->upper <= 8 && kept->lower >= 1 &&
                             kept->lower <= 8 && kept->movingLine >= 1 && kept->movingLine <= 6;
        Check(!inRange || (reopened.computation.numbers.upper == kept->upper &&
                           reopened.computation.numbers.movingLine == kept->movingLine),
              "a kept case opens to its kept numbers");
        (void)CastReportText(reopened, CurrentLanguage());
    }
    Check(static_cast<std::int64_t>(seen.size()) - 1 == summary->added,
          "one case added per new id");

    // Exported and read into an empty journal: the same cases.
    std::stringstream exported;
    into.ExportJsonLines(exported);
    const ImportSummary again = copy.ImportJsonLines(exported, "export.jsonl");
    Check(again.added == into.Count() && again.skipped == 0, "the export adds every case");
    Check(ById(copy.List()) == ById(into.List()), "an export read back gives the same cases");

    DeleteAll(into, true);
    DeleteAll(copy, false);
    return 0;
}

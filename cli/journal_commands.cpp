#include "cli/journal_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <tuple>

#include "cast/case_link.h"
#include "cast/cast_methods.h"
#include "casting/houtian.h"
#include "words/cast_report.h"
#include "cli/cast_options.h"
#include "cli/export_file.h"
#include "cli/shown_text.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "words/record_text.h"
#include "words/shown_names.h"
#include "words/stats_text.h"
#include "journal/cast_case.h"
#include "words/case_record.h"
#include "journal/journal.h"
#include "journal/journal_json.h"
#include "journal/journal_stats.h"
#include "storage/kept_files.h"

namespace meihua::cli {

namespace {

// "a|b|c": the words an option takes, as its type name, which the completions offer.
template <typename Words>
std::string Choices(const Words& words) {
    std::string joined;
    for (std::string_view word : words) {
        joined += (joined.empty() ? "" : "|") + std::string(word);
    }
    return joined;
}

namespace fs = std::filesystem;

// A word the user types (a verdict, a matter, an omen's category or trigram) as the program
// lists it: in Traditional characters where it speaks them, else the Simplified key, which is
// what an English user types too.
std::string TypedWord(std::string_view key) {
    return CurrentLanguage() == Language::Traditional ? Tr(std::string(key)) : std::string(key);
}

// Takes the option's words in either script and keeps the Simplified keys: 應 → 应.
CLI::Option* EitherScript(CLI::Option* option) {
    return option->transform([](const std::string& typed) { return TypedKey(typed); });
}

// --omen CATEGORY:TRIGRAM:NOTE with the category and trigram in either script; the note as
// typed.
CLI::Option* OmenInEitherScript(CLI::Option* option) {
    return option->transform([](const std::string& typed) {
        const std::size_t first = typed.find(':');
        if (first == std::string::npos) return TypedKey(typed);
        const std::size_t second = typed.find(':', first + 1);
        const std::string trigram = typed.substr(
            first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        return TypedKey(typed.substr(0, first)) + ":" + TypedKey(trigram) +
               (second == std::string::npos ? std::string() : typed.substr(second));
    });
}

// The --omen options: CATEGORY:TRIGRAM[:NOTE], the category one of the ten, the trigram one
// of the eight.
std::vector<JournalOmen> OmensOf(const CommandLine& line) {
    std::vector<JournalOmen> omens;
    for (const std::string& text : line.omens) {
        const std::size_t first = text.find(':');
        const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
        JournalOmen o;
        o.category = text.substr(0, first);
        if (first != std::string::npos) {
            o.trigram = text.substr(first + 1, second == std::string::npos
                                                   ? std::string::npos
                                                   : second - first - 1);
        }
        if (second != std::string::npos) o.note = text.substr(second + 1);
        bool known = false;
        for (std::string_view c : kOmenCategories) known = known || c == o.category;
        if (!known || TrigramNumberOf(o.trigram) == 0) {
            throw UsageError{Fill(Tr("--omen 需要 CATEGORY:TRIGRAM:NOTE（CATEGORY 为 天时 地理 人事 时令 方卦 动物 静物 言语 声音 五色 写字 之一，TRIGRAM 为 乾 兑 离 震 巽 坎 艮 坤 之一），而非“{1}”"),
                                  text)};
        }
        omens.push_back(std::move(o));
    }
    return omens;
}

// --category: one of the classical matters.
void CheckCategory(const CommandLine& line) {
    if (!line.category || line.category->empty()) return;
    for (std::string_view c : kJournalCategories) {
        if (c == *line.category) return;
    }
    std::string all;
    for (std::string_view c : kJournalCategories) all += (all.empty() ? "" : " ") + TypedWord(c);
    throw UsageError{Fill(Tr("--category 须为 {1} 之一，而非“{2}”"), all, *line.category)};
}

// A failure to report on one line of stderr with exit status 1.
struct JournalFailure {
    std::string what;
};

fs::path JournalFile(const CommandLine& line) {
    return JournalPath(line.journal ? std::optional<fs::path>(*line.journal) : std::nullopt);
}

enum class KeptFileUse { Export, Backup };

// Refuses to write an export or a backup over a file the program keeps for the user: the
// journal (the one in use, by any name), the settings or the kept texts.
void RefuseKeptFile(const fs::path& target, const fs::path& journal, KeptFileUse use) {
    const std::string shown = Shown(target.string());
    switch (KeptFileAt(target, journal)) {
    case KeptFile::None:
        return;
    case KeptFile::Journal:
        throw JournalFailure{use == KeptFileUse::Export
            ? Fill(Tr("不能导出到 “{1}”：这是起卦记录本身，导出会毁掉其中的记录；未作任何改动。"), shown)
            : Fill(Tr("不能备份到 “{1}”：这是起卦记录本身；未作任何改动。"), shown)};
    case KeptFile::Settings:
        throw JournalFailure{Fill(Tr("不能写入 “{1}”：这是本程序的设置文件；未作任何改动。"), shown)};
    case KeptFile::Texts:
        throw JournalFailure{Fill(Tr("不能写入 “{1}”：这是你保存的经文；未作任何改动。"), shown)};
    }
}

// Opens the journal; when its modes had to be tightened, says so once on stderr.
Journal OpenJournal(const CommandLine& line, JournalAccess access = JournalAccess::ReadWrite) {
    Journal journal(JournalFile(line), access);
    if (!journal.tightened().empty()) {
        std::string names;
        for (const fs::path& p : journal.tightened()) {
            names += (names.empty() ? "" : Tr("、")) + Fill(Tr("“{1}”"), Shown(p.string()));
        }
        std::cerr << "meihua-cast: " << Fill(Tr("{1} 可被他人读取，已改为仅本人可读写"), names)
                  << "\n";
    }
    return journal;
}

// "2026-12-10 09:05:07" by the local clock.
std::string LocalTimeText(JournalTime t) {
    const std::time_t seconds = static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A text on one line: line breaks and tabs shown as spaces.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

// The blank a continued row stands under a label with: as many columns as the label takes,
// a Chinese character counting two.
std::string Indent(std::string_view label) {
    std::size_t columns = 0;
    for (const char c : label) {
        const auto byte = static_cast<unsigned char>(c);
        columns += byte < 0x80 ? 1 : byte >= 0xE0 ? 2 : (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return std::string(columns, ' ');
}

// An omen's category and trigram in the language shown: "声音 震", "sounds Thunder". The
// journal keeps the Simplified keys.
std::string OmenImage(const JournalOmen& o) {
    const std::optional<int> trigram = TrigramOfName(o.trigram);
    return Tr(o.category) + " " + (trigram ? ShownTrigramName(*trigram, CurrentLanguage()) : o.trigram);
}

std::string ListLine(const JournalCase& c) {
    std::string line = c.id + "  " + LocalTimeText(c.castAt) + "  " + ShownHexagramHeading(c.mainName, CurrentLanguage());
    if (!c.changedName.empty()) {
        line += " → " + ShownHexagramHeading(c.changedName, CurrentLanguage());
    }
    if (!c.reason.empty()) {
        line += "  " + OneLine(c.reason);
    }
    return Shown(line) + "\n";
}

// A case for a person: its id, when it was cast and by which method, the report of its
// chart cast again from what it was cast from, then the user's notes. Every text is shown
// escaped for the terminal, line by line.
std::string CaseText(const JournalCase& c) {
    std::ostringstream out;
    const auto row = [&out](const char* label, const std::string& value) {
        if (!value.empty()) {
            out << Tr(label) << "  " << Shown(value) << "\n";
        }
    };
    row(N_("编号"), c.id);
    row(N_("起卦"), LocalTimeText(c.castAt));
    const std::optional<CastMethod> method = CastMethodFromKey(c.method);
    row(N_("方法"), method ? Tr(std::string(CastMethodOf(*method).name)) : c.method);
    std::istringstream report(CastReportText(ReopenCase(c), CurrentLanguage()));
    for (std::string line; std::getline(report, line);) {
        out << Shown(line) << "\n";
    }
    // The record: omens after the first stand under the signs' label.
    for (const auto& [label, value] : CaseRecordRows(c, CurrentLanguage(), LocalTimeText)) {
        out << (label.empty() ? Indent(Tr("外应")) : label) << "  " << Shown(value) << "\n";
    }
    return out.str();
}

JournalQuery ListQuery(const CommandLine& line) {
    JournalQuery query;
    query.search = line.search;
    if (!line.limit.empty()) {
        const bool digits = line.limit.size() <= 12 &&
                            line.limit.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) {
            throw UsageError{
                Fill(Tr("--limit 需要记录条数的整数，而非“{1}”"), line.limit)};
        }
        query.limit = std::stoll(line.limit);
    }
    return query;
}

int List(const CommandLine& line) {
    RequireOperands(line, 0);
    const JournalQuery query = ListQuery(line);
    Journal journal = OpenJournal(line, JournalAccess::ReadOnly);
    for (const JournalCase& c : journal.List(query)) {
        std::cout << (line.json ? JsonLine(CaseToJson(c)) : ListLine(c));
    }
    return 0;
}

JournalCase Found(Journal& journal, const std::string& id) {
    std::optional<JournalCase> c = journal.Get(id);
    if (!c) {
        throw JournalFailure{
            Fill(Tr("{1} 中没有编号为“{2}”的记录"), journal.file().string(), id)};
    }
    return *c;
}

int Show(const CommandLine& line) {
    RequireOperands(line, 1);
    Journal journal = OpenJournal(line, JournalAccess::ReadOnly);
    const JournalCase c = Found(journal, line.operands[0]);
    std::cout << (line.json ? JsonLine(CaseToJson(c)) : CaseText(c));
    return 0;
}

int Export(const CommandLine& line) {
    RequireAtMostOperands(line, 1);
    const std::string format = line.format.empty() ? "jsonl" : line.format;  // the parser's check
    const bool csv = format == "csv";
    const bool toStdout = line.operands.empty() || line.operands[0] == "-";
    if (!toStdout) {
        RefuseKeptFile(line.operands[0], JournalFile(line), KeptFileUse::Export);
    }
    Journal journal = OpenJournal(line, JournalAccess::ReadOnly);
    const auto write = [&](std::ostream& out) {
        csv ? journal.ExportCsv(out) : journal.ExportJsonLines(out);
    };
    if (toStdout) {
        write(std::cout);
        return 0;
    }
    const fs::path file = line.operands[0];
    const std::int64_t count = journal.Count();
    try {
        WriteFileWhole(file, write);
    } catch (const ExportFileError& e) {
        throw JournalFailure{e.what()};
    }
    if (line.json) {
        std::cout << JsonLine({{"exported", count}, {"file", file.string()}, {"format", format}});
    } else {
        std::cout << Fill(Tr("已导出 {1} 条记录到 {2}"), count, file.string()) << "\n";
    }
    return 0;
}

int Import(const CommandLine& line) {
    RequireOperands(line, 1);
    const std::string& name = line.operands[0];
    Journal journal = OpenJournal(line);
    ImportSummary summary;
    if (name == "-") {
        summary = journal.ImportJsonLines(std::cin, "-");
    } else {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            throw JournalFailure{Fill(Tr("无法读取 {1}"), name)};
        }
        summary = journal.ImportJsonLines(in, name);
    }
    if (line.json) {
        Json refused = Json::array();
        for (const RefusedImport& r : summary.refused) {
            Json entry = {{"line", r.line}, {"id", r.id}};
            if (r.deleted) entry["deleted"] = true;
            refused.push_back(entry);
        }
        std::cout << JsonLine({{"added", summary.added},
                               {"skipped", summary.skipped},
                               {"refused", refused}});
    } else {
        std::cout << Fill(Tr("已导入 {1} 条记录，跳过已有的 {2} 条"), summary.added,
                          summary.skipped)
                  << "\n";
    }
    // A line refused is a failure, though the others were imported.
    for (const RefusedImport& r : summary.refused) {
        std::cout.flush();
        std::cerr << "meihua-cast: "
                  << (r.deleted ? Fill(Tr("第 {1} 行未导入：记录 {2} 在断语已定之后删除，导入只能按原断语复原它"),
                                       r.line, r.id)
                                : Fill(Tr("第 {1} 行未导入：记录 {2} 的断语已定，导入不能改写它"),
                                       r.line, r.id))
                  << "\n";
    }
    return summary.refused.empty() ? 0 : 1;
}

// Whether `text` is a day of the calendar written YYYY-MM-DD.
bool IsDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {};
    for (const auto& [at, length, part] : {std::tuple{0, 4, 0}, {5, 2, 1}, {8, 2, 2}}) {
        for (int i = at; i < at + length; ++i) {
            const char c = text[static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            parts[part] = parts[part] * 10 + (c - '0');
        }
    }
    return std::chrono::year_month_day{std::chrono::year{parts[0]},
                                       std::chrono::month{static_cast<unsigned>(parts[1])},
                                       std::chrono::day{static_cast<unsigned>(parts[2])}}
        .ok();
}

// "--window 2026-12-20..2026-12-31": the two days, either of which may be left out, the
// second not before the first.
std::pair<std::string, std::string> WindowOf(const std::string& text) {
    const std::size_t dots = text.find("..");
    const std::string from = dots == std::string::npos ? text : text.substr(0, dots);
    const std::string to = dots == std::string::npos ? std::string() : text.substr(dots + 2);
    if (dots == std::string::npos || (!from.empty() && !IsDay(from)) ||
        (!to.empty() && !IsDay(to)) || (!from.empty() && !to.empty() && to < from)) {
        throw UsageError{
            Fill(Tr("--window 需要 FROM..TO（两个日期 YYYY-MM-DD），而非“{1}”"), text)};
    }
    return {from, to};
}

// A WHEN that begins as a date is one: a day, or a day and a time after a space or "T".
// "2025-01-01junk" or "2025-13-45" would settle, or fail to settle, whether the outcome fell
// in the 应期.
void CheckOutcomeAt(const std::string& when) {
    const bool dateLike = when.size() >= 5 && std::all_of(when.begin(), when.begin() + 4,
                                                          [](char c) { return c >= '0' && c <= '9'; }) &&
                          when[4] == '-';
    if (dateLike && (!IsDay(std::string_view(when).substr(0, 10)) ||
                     (when.size() > 10 && when[10] != ' ' && when[10] != 'T'))) {
        throw UsageError{Fill(Tr("--outcome-at takes a date YYYY-MM-DD (a time may follow) or "
                                 "free text, got \"{1}\""),
                              when)};
    }
}

int Note(const CommandLine& line) {
    RequireOperands(line, 1);
    if (!line.signs && !line.outcome && !line.outcomeAt && !line.notes && !line.judgement &&
        !line.category && !line.verdict && !line.window && !line.inWindow && line.omens.empty() &&
        !line.omenClear) {
        throw UsageError{
            Tr("journal note 需要 --outcome、--outcome-at、--signs、--text、--judgement、--category、--verdict、--window、--in-window、--omen 或 --omen-clear")};
    }
    std::optional<JournalNotes::InWindow> inWindow;
    if (line.inWindow) {
        if (*line.inWindow == "yes") {
            inWindow = JournalNotes::InWindow::Yes;
        } else if (*line.inWindow == "no") {
            inWindow = JournalNotes::InWindow::No;
        } else {
            inWindow = JournalNotes::InWindow::Unknown;  // the parser took yes, no or unknown
        }
    }
    if (line.verdict && !line.verdict->empty() &&
        std::find(std::begin(kJournalVerdicts), std::end(kJournalVerdicts), *line.verdict) ==
            std::end(kJournalVerdicts)) {
        throw UsageError{Fill(Tr("--verdict takes 应, 部分应, 不应, 未验 or 作废, got \"{1}\""),
                              *line.verdict)};
    }
    if (line.outcomeAt) {
        CheckOutcomeAt(*line.outcomeAt);
    }
    const std::optional<std::pair<std::string, std::string>> window =
        line.window ? std::optional(WindowOf(*line.window)) : std::nullopt;
    std::optional<std::vector<JournalOmen>> omens;
    const std::vector<JournalOmen> given = OmensOf(line);
    Journal journal = OpenJournal(line);
    const std::string& id = line.operands[0];
    if (line.omenClear || !given.empty()) {
        // --omen adds to the signs kept; --omen-clear first forgets them.
        omens = line.omenClear ? std::vector<JournalOmen>() : Found(journal, id).omens;
        omens->insert(omens->end(), given.begin(), given.end());
    }
    const JournalNotes notes{.signs = line.signs,
                             .outcome = line.outcome,
                             .outcomeAt = line.outcomeAt,
                             .notes = line.notes,
                             .judgement = line.judgement,
                             .category = line.category,
                             .verdict = line.verdict,
                             .window = window,
                             .inWindow = inWindow,
                             .omens = omens};
    if (!journal.UpdateNotes(id, notes)) {
        Found(journal, id);  // throws, naming the id
    }
    const JournalCase c = Found(journal, id);
    std::cout << (line.json ? JsonLine(CaseToJson(c)) : CaseText(c));
    return 0;
}

// A group's key as a person reads it.
std::string GroupName(StatsBy by, const std::string& key) {
    return StatsGroupName(by, key, CurrentLanguage());
}

std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", value * 100);
    return text;
}

int Stats(const CommandLine& line) {
    RequireOperands(line, 0);
    const std::string key = line.by.empty() ? "relation" : line.by;
    const std::optional<StatsBy> by = StatsByFromKey(key);  // the parser took a known key
    Journal journal = OpenJournal(line, JournalAccess::ReadOnly);
    const JournalStats stats = journal.Stats(*by);
    if (line.json) {
        std::cout << JsonLine(StatsToJson(stats));
        return 0;
    }
    std::cout << Fill(Tr("按{1}（只计 应、部分应、不应；不足 {2} 例不计应率）"),
                      Tr(std::string(StatsByName(*by))), kMinCasesForRate)
              << "\n";
    for (const StatsGroup& g : stats.groups) {
        std::string row = Fill(Tr("{1}  n={2}  应 {3}  部分应 {4}  不应 {5}"), GroupName(*by, g.key),
                               g.n, g.hit, g.partial, g.miss);
        if (g.rate) {
            row += Fill(Tr("  应率 {1}（95% 区间 {2}–{3}）"), Percent(*g.rate),
                        Percent(g.interval->low), Percent(g.interval->high));
        } else {
            row += Tr("  例数太少，不计应率");
        }
        std::cout << Shown(row) << "\n";
    }
    std::cout << Fill(Tr("未计：未验 {1}，作废 {2}"), stats.open, stats.voided)
              << (stats.unknown > 0 ? Fill(Tr("，结论不明 {1}"), stats.unknown) : std::string())
              << "\n";
    return 0;
}

int Delete(const CommandLine& line) {
    RequireOperands(line, 1);
    Journal journal = OpenJournal(line);
    const std::string& id = line.operands[0];
    if (!journal.Delete(id)) {
        Found(journal, id);
    }
    if (line.json) {
        std::cout << JsonLine({{"deleted", id}});
    } else {
        std::cout << Fill(Tr("已删除 {1}"), id) << "\n";
    }
    return 0;
}

int Backup(const CommandLine& line) {
    RequireOperands(line, 1);
    const fs::path file = line.operands[0];
    RefuseKeptFile(file, JournalFile(line), KeptFileUse::Backup);
    Journal journal = OpenJournal(line, JournalAccess::ReadOnly);
    journal.Backup(file);
    const std::int64_t count = journal.Count();
    if (line.json) {
        std::cout << JsonLine({{"backedUp", count}, {"file", file.string()}});
    } else {
        std::cout << Fill(Tr("已备份 {1} 条记录到 {2}"), count, Shown(file.string())) << "\n";
    }
    return 0;
}

// The full-text index is checked through an INSERT that changes nothing, so the journal is
// opened for writing where it may be written; elsewhere it is checked without the index.
Journal JournalToCheck(const CommandLine& line) {
    const fs::path file = JournalFile(line);
    std::error_code error;
    if (!file.empty() && !fs::exists(fs::symlink_status(file, error))) {
        throw JournalFailure{Fill(Tr("起卦记录 “{1}” 不存在，无从检查。"), file.string())};
    }
    try {
        return OpenJournal(line);
    } catch (const JournalError& e) {
        if (e.kind() != JournalError::Kind::ReadOnly) throw;
        return OpenJournal(line, JournalAccess::ReadOnly);
    }
}

int Check(const CommandLine& line) {
    RequireOperands(line, 0);
    Journal journal = JournalToCheck(line);
    const std::optional<Phrase> damage = journal.Damage();
    const std::string name = Shown(journal.file().string());
    if (line.json) {
        Json answer = {{"file", journal.file().string()}, {"sound", !damage}};
        if (damage) {
            answer["damage"] = SourceText(*damage);
        } else {
            answer["cases"] = journal.Count();
        }
        std::cout << JsonLine(answer);
    } else if (damage) {
        std::cout << Fill(Tr("起卦记录 “{1}” 已损坏：{2}"), name, Shown(OneLine(Said(*damage)))) << "\n";
    } else {
        std::cout << Fill(Tr("起卦记录 “{1}” 完好，共 {2} 条记录"), name, journal.Count()) << "\n";
    }
    return damage ? 1 : 0;
}

}  // namespace

void AddJournalOptions(CLI::App& app, CommandLine& line) {
    app.add_flag("--save", line.save, Tr("把这次起卦记入起卦记录（仅起卦的命令）"));
    app.add_option("--reason", line.reason, Tr("所问之事，与记录一同保存（与 --save 同用）"));
    app.add_option("--judgement", line.judgement, Tr("断语：应验之前写下的判断（与 --save 同用，或由 journal note\n记下）"))
        ->type_name("TEXT");
    EitherScript(app.add_option("--category", line.category, Tr("事类：天时 人事 家宅 屋舍 婚姻 生产 饮食 求谋 求名 求财 交易\n出行 行人 谒见 失物 疾病 官讼 坟墓；按其事断卦，与 --save 同用时\n一并保存；在 journal note 中给空文字即清除")))
        ->type_name(Choices(kJournalCategories));
    OmenInEitherScript(app.add_option("--omen", line.omens, Tr("外应：十类之象（天时 地理 人事 时令 方卦 动物 静物 言语 声音\n五色 写字）代表一卦（乾 兑 离 震 巽 坎 艮 坤），对体而断，计入进程；可重复\n（与 --save 同用时保存，或由 journal note 加入）")))
        ->type_name("CATEGORY:TRIGRAM:NOTE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->expected(1);
    app.add_option("--journal", line.journal, Tr("起卦记录的文件；默认为 $MEIHUA_JOURNAL，否则为\n$XDG_DATA_HOME/meihua/journal.sqlite3（~/.local/share/...）"))->type_name("PATH");
}

void AddJournalActions(CLI::App& journal, CommandLine& line) {
    const auto action = [&](const char* name, const char* description) {
        CLI::App* sub = journal.add_subcommand(name, description);
        sub->add_option("ARGUMENTS", line.operands);
        sub->parse_complete_callback([&line, name] { line.action = name; });
        return sub;
    };
    CLI::App* list = action("list", Tr("保存的记录，新的在前"));
    list->add_option("--search", line.search, Tr("只列所问、外应、应验或备注中含有 TEXT 的记录"));
    list->add_option("--limit", line.limit, Tr("至多 N 条记录"))->type_name("N");
    action("show", Tr("一条记录及其批注"));
    OneOf(action("export", Tr("全部记录，以 JSON Lines 或 CSV 写到 FILE 或 stdout"))
              ->add_option("--format", line.format, Tr("JSON Lines（默认）或 CSV")),
          {"jsonl", "csv"});
    action("import", Tr("JSON Lines 文件中的记录"));
    CLI::App* note = action("note", Tr("记下一条记录的批注"));
    note->add_option("--signs", line.signs, Tr("起卦前后所见的外应，自由文字"));
    note->add_option("--outcome", line.outcome, Tr("应验：所发生之事"));
    note->add_option("--outcome-at", line.outcomeAt,
                     Tr("应验之时；日期 YYYY-MM-DD 也决定是否落在应期之内"))
        ->type_name("WHEN");
    note->add_option("--text", line.notes, Tr("备注"));
    // The verdicts are listed in the language's script and taken in either.
    std::vector<std::string> verdicts;
    for (std::string_view verdict : kJournalVerdicts) verdicts.push_back(TypedWord(verdict));
    EitherScript(note->add_option("--verdict", line.verdict,
                                  Tr("结论；只有 应、部分应、不应 计入 journal stats")))
        ->type_name(Choices(verdicts))
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(kJournalVerdicts),
                                                       std::end(kJournalVerdicts)))
                    .description(""));
    note->add_option("--window", line.window, Tr("应期：所选的期间，两个日期 YYYY-MM-DD"))
        ->type_name("FROM..TO");
    OneOf(note->add_option("--in-window", line.inWindow, Tr("应验日期未说明时，是否落在应期之内")),
          {"yes", "no", "unknown"});
    note->add_flag("--omen-clear", line.omenClear, Tr("清除保存的外应（在同时给的 --omen 之前）"));
    std::vector<std::string> groupings;
    for (StatsBy by : kStatsGroupings) {
        groupings.emplace_back(StatsByKey(by));
    }
    OneOf(action("stats", Tr("已验的记录按分组计数，并计应率"))
              ->add_option("--by", line.by,
                           Tr("按何分组：method、relation（默认）、state、category、warning\n"
                              "或 hexagram")),
          groupings);
    action("delete", Tr("删除一条记录"));
    action("backup", Tr("起卦记录的一致副本，写到 FILE"));
    action("check", Tr("检查起卦记录是否损坏"));
}

void CheckSaveOptions(const CommandLine& line, bool casts) {
    if (!casts && line.save) {
        throw UsageError{Fill(Tr("--save 记录的是起卦；{1} 不起卦"), line.command)};
    }
    if (casts) {
        for (const auto& [given, name] :
             {std::pair{line.reason.has_value(), "--reason"},
              std::pair{line.judgement.has_value(), "--judgement"}}) {
            const bool inLink = line.linkQuestion && std::string_view(name) == "--reason";
            if (given && !line.save && !inLink) {
                throw UsageError{Fill(Tr("{1} 只与 --save 同用时保存"), name)};
            }
        }
    } else if (line.reason && !line.save) {
        throw UsageError{Fill(Tr("{1} 只与 --save 同用时保存"), "--reason")};
    }
    CheckCategory(line);
    OmensOf(line);
}

int EmitCast(const CommandLine& line, Json chart, const std::string& text,
             const CastOutcome& outcome) {
    std::string problem;
    std::string savedLine;
    // The signs given with the cast, each judged against 体 as 用 is.
    const std::vector<JournalOmen> omens = OmensOf(line);
    if (!omens.empty()) {
        const JournalCase charted = CaseOfOutcome(outcome);
        Json signs = Json::array();
        for (const JournalOmen& o : omens) {
            const std::string relation = OmenRelation(charted, o);
            signs.push_back({{"category", o.category},
                             {"trigram", o.trigram},
                             {"note", o.note},
                             {"relation", relation.empty() ? Json() : Json(relation)}});
            savedLine += Shown(Tr("外应      ") + OmenImage(o) +
                               (relation.empty() ? "" : Fill(Tr("（{1}）"), Tr(relation))) +
                               (o.note.empty() ? "" : "  " + OneLine(o.note))) +
                         "\n";
        }
        chart["omens"] = std::move(signs);
    }
    if (line.link || line.linkQuestion || !line.linkBase.empty()) {
        CaseLinkOptions options{.withQuestion = line.linkQuestion, .base = line.linkBase};
        if (options.base.empty()) {
            options.base = kCaseLinkBase;
        }
        const std::string link = CaseLink(outcome.request, options);
        chart["link"] = link;
        savedLine += Shown(Fill(Tr("链接      {1}"), link)) + "\n";
        if (!line.linkQuestion && !outcome.request.reason.empty()) {
            savedLine += std::string(Tr("链接未带所问之事（加 --link-question 则带上）")) + "\n";
        }
    }
    if (line.save) {
        try {
            Journal journal = OpenJournal(line);
            JournalCase kept = CaseOfOutcome(outcome);
            if (line.judgement) kept.judgement = {*line.judgement, JournalNow()};
            if (line.category) kept.category = *line.category;
            kept.omens = OmensOf(line);
            const JournalCase c = journal.Add(kept);
            chart["saved"] = c.id;
            savedLine += Fill(Tr("已记录 {1}"), c.id) + "\n";
        } catch (const JournalError& e) {
            problem = Said(e.phrase());
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (line.json) {
        std::cout << JsonLine(chart);
    } else {
        std::cout << text << savedLine;
    }
    if (!problem.empty()) {
        std::cout.flush();
        std::cerr << "meihua-cast: " << Fill(Tr("本次起卦未记录：{1}"), Shown(OneLine(problem))) << "\n";
        return 1;
    }
    return 0;
}

int JournalCommand(const CommandLine& line) {
    using Action = int (*)(const CommandLine&);
    static const std::pair<const char*, Action> kActions[] = {
        {"list", List}, {"show", Show},     {"export", Export}, {"import", Import},
        {"note", Note}, {"delete", Delete}, {"backup", Backup}, {"check", Check},
        {"stats", Stats},
    };
    Action run = nullptr;
    for (const auto& [name, action] : kActions) {
        run = line.action == name ? action : run;
    }
    if (run == nullptr) {
        throw UsageError{
            line.operands.empty()
                ? std::string(Tr("journal 需要一个动作：list、show、export、import、note、stats、delete、backup 或 check"))
                : Fill(Tr("没有“{1}”这个 journal 动作：list、show、export、import、note、stats、delete、backup 或 check"),
                       line.operands[0])};
    }
    CommandLine named = line;  // usage errors name the action: "journal show needs ..."
    named.command = "journal " + line.action;
    try {
        return run(named);
    } catch (const JournalFailure& e) {
        std::cout.flush();
        std::cerr << "meihua-cast: " << Shown(OneLine(e.what)) << "\n";
    } catch (const JournalError& e) {
        // The sentence may name what a hostile file holds (a case's id, a name in it) or a
        // path as typed: escaped as any text from outside.
        std::cout.flush();
        std::cerr << "meihua-cast: " << Shown(OneLine(Said(e.phrase()))) << "\n";
    }
    return 1;
}

}  // namespace meihua::cli

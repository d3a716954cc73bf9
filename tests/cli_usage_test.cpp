// The command line of meihua-cast as a user meets it: options before or after the command,
// each command's help page, and usage errors in our words that point to that page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli_run.h"
#include "i18n/catalogue.h"

namespace {

namespace fs = std::filesystem;

// The tests that read our sentences read them in English.
const std::string kEnglish = "LANG=en_US.UTF-8";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Shown(const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& arg : args) {
        shown += arg + " ";
    }
    return shown;
}

// A journal of the test's own, so that no run touches the user's.
std::string JournalEnvironment() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("meihua_cli_usage_" + std::to_string(getpid()) + "_" + test->name());
    fs::create_directories(dir);
    return "MEIHUA_JOURNAL=" + (dir / "journal.sqlite3").string();
}

TEST(MeihuaCastUsage, OptionsBeforeTheCommandActAsAfterIt) {
    struct Row {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
        bool clockTime = false;  ///< a date alone: the time of day is the clock's
    };
    const Row rows[] = {
        {"--at DATE TIME and --longitude",
         {"--at", "2026-12-11", "15:30", "--longitude", "87.6", "numbers", "1", "2", "3"},
         {"numbers", "1", "2", "3", "--at", "2026-12-11", "15:30", "--longitude", "87.6"}},
        {"--at DATE alone ends before the command",
         {"--at", "2026-12-11", "--json", "count", "7"},
         {"--json", "count", "7", "--at", "2026-12-11"},
         true},
        {"--late-zi",
         {"--late-zi", "next-day", "--json", "time", "2026-12-11", "23:30"},
         {"--json", "time", "2026-12-11", "23:30", "--late-zi", "next-day"}},
        // The values of options are taken whatever they look like: negative degrees and offset.
        {"--longitude and --utc-offset west of Greenwich",
         {"--longitude", "-73.9", "--utc-offset", "-05:00", "calendar", "2026-12-11", "12:00"},
         {"calendar", "2026-12-11", "12:00", "--longitude", "-73.9", "--utc-offset", "-05:00"}},
        {"--month-basis and --qian-kun-mutual",
         {"--month-basis", "lunar", "--qian-kun-mutual", "--json", "numbers", "8", "8", "3", "--at",
          "2026-02-10", "12:00"},
         {"--json", "numbers", "8", "8", "3", "--at", "2026-02-10", "12:00", "--month-basis",
          "lunar", "--qian-kun-mutual"}},
        {"the characters options",
         {"--four-by-strokes", "--count", "天=5", "--add-hour", "--at", "2026-12-11", "15:30",
          "characters", "天地人和"},
         {"characters", "天地人和", "--four-by-strokes", "--count", "天=5", "--add-hour", "--at",
          "2026-12-11", "15:30"}},
        // A moment given, so that the two runs cannot fall in different seconds.
        {"--split",
         {"--split", "1,1", "--at", "2026-12-11", "15:30", "characters", "一"},
         {"characters", "一", "--split", "1,1", "--at", "2026-12-11", "15:30"}},
        {"the added number",
         {"--add-strokes", "王", "--add", "-1", "lunar", "辰年十二月十七日申时"},
         {"lunar", "辰年十二月十七日申时", "--add-strokes", "王", "--add", "-1"}},
        {"-- still ends the options",
         {"--at", "2026-12-10", "13:00", "--json", "count", "--", "--5"},
         {"--json", "count", "0", "--at", "2026-12-10", "13:00"}},
        {"an option with =",
         {"--at=2026-12-11", "--month-basis=lunar", "--json", "time"},
         {"--json", "time", "2026-12-11", "--month-basis", "lunar"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome before = RunCast(row.before);
        EXPECT_EQ(before.status, 0) << before.err;
        EXPECT_EQ(before.err, "");
        const Outcome after = RunCast(row.after);
        EXPECT_EQ(after.status, 0) << after.err;
        if (std::string(row.what) == "an option with =") {
            // "time" takes the clock's time of day with a date alone, which may tick between
            // the two runs: compare the date, and the 月令 of the lunar month.
            for (const std::string& out : {before.out, after.out}) {
                EXPECT_TRUE(Has(out, "\"date\":\"2026-12-11\",\"time\":")) << out;
                EXPECT_TRUE(Has(out, "\"monthBasis\":\"lunar\"")) << out;
            }
        } else if (row.clockTime) {
            // The clock may tick between the two runs: the time of day is left out, also
            // where a warning names it (from 23:00 the late 子 hour's warning does).
            const std::regex time("\"time\":\"[0-9:]+\"|[0-9]{2}:[0-9]{2}:[0-9]{2}");
            EXPECT_EQ(std::regex_replace(before.out, time, "\"time\":\"\""),
                      std::regex_replace(after.out, time, "\"time\":\"\""));
            EXPECT_TRUE(Has(before.out, "\"date\":\"2026-12-11\",\"time\":")) << before.out;
        } else {
            EXPECT_EQ(before.out, after.out);
        }
    }
    // The options of a journal action, before the command.
    const std::string journal = JournalEnvironment();
    const Outcome csv = RunCast({"--format", "csv", "journal", "export"}, "", {journal});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, 4), "\xEF\xBB\xBF\"") << csv.out;
}

TEST(MeihuaCastUsage, UsageErrorsAreOurSentencesPointingToTheCommandsPage) {
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        // An option a command does not take, wherever it stands.
        {{"--late-zi", "next-day", "journal", "list"},
         "journal list does not take --late-zi; see meihua-cast journal list --help"},
        {{"journal", "list", "--late-zi", "next-day"},
         "journal list does not take --late-zi; see meihua-cast journal list --help"},
        {{"--at", "2026-12-11", "calendar"},
         "calendar does not take --at; see meihua-cast calendar --help"},
        {{"calendar", "--month-basis", "lunar"},
         "calendar does not take --month-basis; see meihua-cast calendar --help"},
        {{"selfcheck", "--longitude=87.6"},
         "selfcheck does not take --longitude; see meihua-cast selfcheck --help"},
        {{"numbers", "1", "2", "3", "--split", "1,1"},
         "numbers does not take --split; see meihua-cast numbers --help"},
        {{"journal", "export", "--search", "x"},
         "journal export does not take --search; see meihua-cast journal export --help"},
        {{"--at", "2026-12-11"}, "no command given for --at; see meihua-cast --help"},
        // What CLI11 finds wrong, said our way.
        {{"numbers", "1", "2", "3", "--at"},
         "--at needs DATE [TIME]; see meihua-cast numbers --help"},
        {{"calendar", "--late-zi"},
         "--late-zi needs same-day or next-day; see meihua-cast calendar --help"},
        {{"calendar", "--longitude", ""},
         "--longitude needs DEG; see meihua-cast calendar --help"},
        // Enumerated values: the parser knows the choices.
        {{"numbers", "1", "2", "3", "--state", "running"},
         "--state needs walking, standing, sitting or lying; see meihua-cast numbers --help"},
        {{"journal", "stats", "--by", "colour"},
         "--by needs method, relation, state, category, warning or hexagram; see meihua-cast "
         "journal stats --help"},
        {{"journal", "export", "--format", "xml"},
         "--format needs jsonl or csv; see meihua-cast journal export --help"},
        {{"time", "--at", "2026-12-11", "--at", "2026-12-12", "--at", "2026-12-13"},
         "--at is given more than once; see meihua-cast time --help"},
        {{"journal", "list", "--limit", "1", "--limit", "2"},
         "--limit is given more than once; see meihua-cast journal list --help"},
        {{"numbers", "1", "2", "3", "--json=maybe"},
         "--json takes no value; see meihua-cast numbers --help"},
        // The same faults where the options stand before the command, or are the program's.
        {{"--json=maybe", "numbers", "1", "2", "3"},
         "--json takes no value; see meihua-cast numbers --help"},
        {{"--state", "running", "numbers", "1", "2", "3"},
         "--state needs walking, standing, sitting or lying; see meihua-cast numbers --help"},
        {{"numbers", "1", "2", "3", "--save", "--reason", "a", "--reason", "b"},
         "--reason is given more than once; see meihua-cast numbers --help"},
        // No command known: the full page.
        {{}, "no command given; see meihua-cast --help"},
        {{"--json"}, "no command given; see meihua-cast --help"},
        {{"cast"}, "unknown command \"cast\"; see meihua-cast --help"},
        {{"--jsn"}, "unknown option \"--jsn\"; see meihua-cast --help"},
        {{"help", "nosuch"}, "help: no command \"nosuch\"; see meihua-cast --help"},
        {{"help", "journal", "nosuch"},
         "help: journal has no action \"nosuch\"; see meihua-cast --help"},
        // The commands' own faults point to their pages too.
        {{"--jsn", "length", "3", "5"}, "unknown option \"--jsn\"; see meihua-cast length --help"},
        {{"numbers", "6", "4"}, "numbers needs 3 arguments, got 2; see meihua-cast numbers --help"},
        {{"journal", "show"},
         "journal show needs 1 arguments, got 0; see meihua-cast journal show --help"},
        {{"journal"},
         "journal needs an action: list, show, export, import, note, stats, delete, backup or check; see "
         "meihua-cast journal --help"},
        // An argument echoed in the error cannot set the terminal's title or turn the text.
        {{"texts", "show", "\x1B]0;pwned\x07"},
         "texts show: \"\\x1b]0;pwned\\x07\" names no hexagram (革, 泽火革, 訟 …); see "
         "meihua-cast texts --help"},
        {{"texts", "frob\u202E\u200B\r"},
         "texts has no action \"frob\\u202e\\u200b\\r\"; see meihua-cast texts --help"},
    };
    const std::string journal = JournalEnvironment();
    for (const Row& row : rows) {
        SCOPED_TRACE(Shown(row.args));
        const Outcome r = RunCast(row.args, "", {journal, kEnglish});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "meihua-cast: " + row.err + "\n");
    }
}

// The options a help page lists, each as a user would give it: the name, and "=x" after the
// name of one that takes a value ("  --at DATE [TIME]" has one, "  --json       one..." not).
std::set<std::string> ListedOptions(const std::string& page) {
    std::set<std::string> options;
    std::istringstream lines(page.substr(page.find("\nOptions")));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  --") && !line.starts_with("  -- ")) {
            const std::size_t end = line.find(' ', 2);
            const bool takesValue = end < line.size() - 1 && line[end + 1] != ' ';
            options.insert(line.substr(2, end - 2) + (takesValue ? "=x" : ""));
        }
    }
    return options;
}

TEST(MeihuaCastUsage, EachCommandHasItsOwnPageListingTheOptionsItTakes) {
    const Outcome full = RunCast({"--help"}, "", {kEnglish});
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(RunCast({"help"}, "", {kEnglish}).out, full.out);
    const std::set<std::string> every = ListedOptions(full.out);
    ASSERT_TRUE(every.contains("--at=x") && every.contains("--json")) << full.out;

    // Whether a command takes an option is read as meihua-cast reads its words, in-process.
    meihua::UseLanguage(meihua::Language::English);
    const std::vector<std::string> pages = {
        "numbers",      "length",         "time",           "count",        "characters",
        "houtian",      "lunar",          "calendar",       "journal",      "journal list",
        "journal show", "journal export", "journal import", "journal note", "journal delete",
        "journal stats", "journal backup", "journal check", "texts", "selfcheck", "help",
    };
    for (const std::string& name : pages) {
        SCOPED_TRACE(name);
        std::vector<std::string> command;
        std::istringstream words(name);
        for (std::string word; words >> word;) {
            command.push_back(word);
        }
        std::vector<std::string> asked = command;
        asked.push_back("--help");
        const Outcome page = RunCast(asked, "", {kEnglish});
        EXPECT_EQ(page.status, 0);
        EXPECT_EQ(page.out.find("Usage: meihua-cast " + name + " "), 0u) << page.out;
        EXPECT_NE(page.out, full.out);
        command.insert(command.begin(), "help");
        EXPECT_EQ(RunCast(command, "", {kEnglish}).out, page.out);
        command.erase(command.begin());

        // Each option of the program is on the page exactly when the command takes it.
        const std::set<std::string> listed = ListedOptions(page.out);
        std::set<std::string> options = every;
        options.insert(listed.begin(), listed.end());
        for (const std::string& option : options) {
            // --journal is the program's: every command accepts it, those without a journal
            // ignore it.
            if (option == "--help" || option == "--version" || option == "--journal=x") {
                continue;
            }
            std::vector<std::string> args = command;
            args.push_back(option);
            const std::string problem = meihua::cli::UsageProblem(args).value_or("");
            const std::string refused = name + " does not take " + option.substr(0, option.find('='));
            EXPECT_EQ(problem == refused, !listed.contains(option)) << option << ": " << problem;
        }
    }
    // The page of a journal action is its own, and --help may stand before the command.
    EXPECT_TRUE(Has(RunCast({"journal", "list", "--help"}, "", {kEnglish}).out, "  --search TEXT"));
    EXPECT_EQ(RunCast({"--help", "calendar"}).out, RunCast({"calendar", "--help"}).out);
}

}  // namespace

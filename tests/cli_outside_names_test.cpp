// What a journal's failure names (the path typed, a case's id, a name read from a damaged
// file) is shown escaped, as every text from outside: never sent to the terminal raw.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

TEST(MeihuaCastOutsideNames, AJournalsFailureShowsTheNameItGivesEscaped) {
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("meihua_cli_names_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string name = (dir / "j\x1b]0;pwned\x07.sqlite3").string();
    std::ofstream(name) << std::string(200, 'x');  // not a journal
    for (const auto& args : {std::vector<std::string>{"--journal", name, "journal", "list"},
                             std::vector<std::string>{"--journal", name, "journal", "check"},
                             std::vector<std::string>{"--journal", name, "--save", "numbers",
                                                      "1", "2", "3"}}) {
        const Outcome r = RunCast(args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\\x1b]0;pwned\\x07"), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

}  // namespace

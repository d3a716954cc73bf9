// meihua-cast's journal under faults and hostile input: exports aimed at the journal itself,
// targets that cannot be written, output that cannot be written, texts meant for the
// terminal, read-only journals and many processes making the same journal at once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct ShellOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CastSafety : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) /
                ("meihua_cli_safety_" + std::to_string(getpid()) + "_" + test->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        for (const auto& e : fs::recursive_directory_iterator(m_dir)) {
            if (e.is_directory() && !e.is_symlink())
                fs::permissions(e.path(), fs::perms::owner_all);
        }
        fs::remove_all(m_dir);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Runs `script` in bash in the test's folder, with $M the binary under test.
    ShellOutcome Shell(const std::string& script) const {
        const char* binary = std::getenv("MEIHUA_CAST");
        EXPECT_NE(binary, nullptr);
        const std::string errPath = Path(".stderr");
        const std::string command = "cd " + Quote(m_dir.string()) +
                                    " && M=" + Quote(binary ? binary : "false") + " bash -c " +
                                    Quote(script) + " 2>" + Quote(errPath);
        ShellOutcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, n);
        const int raw = pclose(pipe);
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.err = ReadFile(errPath);
        fs::remove(errPath);
        return outcome;
    }

    // meihua-cast ARGS --journal the test's journal.
    Outcome Cast(std::vector<std::string> args, const std::string& input = "") const {
        args.push_back("--journal");
        args.push_back(Path("j.sqlite3"));
        return RunCast(args, input);
    }

    std::string SaveOne(const std::string& reason = "问事") const {
        const Outcome r = Cast({"--json", "--save", "--reason", reason, "numbers", "1", "2", "3",
                                "--at", "2026-12-11", "12:00"});
        EXPECT_EQ(r.status, 0) << r.err;
        return json::parse(r.out).value("saved", "");
    }

    // The names in the test's folder, but stderr's file.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) {
            names.insert(e.path().filename().string());
        }
        names.erase(".stderr");
        return names;
    }

    fs::path m_dir;
};

unsigned Mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// An export onto the journal would leave a text file where the cases were.
TEST_F(CastSafety, ExportOntoTheJournalIsRefused) {
    SaveOne();
    ASSERT_EQ(::symlink("j.sqlite3", Path("link").c_str()), 0);
    ASSERT_EQ(::link(Path("j.sqlite3").c_str(), Path("hard").c_str()), 0);
    fs::create_directory(m_dir / "sub");
    const std::vector<std::vector<std::string>> targets = {
        {"j.sqlite3"},
        {"./j.sqlite3"},
        {"sub/../j.sqlite3"},
        {Path("j.sqlite3")},
        {"link"},
        {"hard"},
        {"j.sqlite3-wal"},
        {"j.sqlite3-shm"},
        {"j.sqlite3-journal"},
        {"--format", "csv", "j.sqlite3"},
        {"--format", "csv", "link"},
    };
    const std::string before = ReadFile(Path("j.sqlite3"));
    const std::set<std::string> names = Names();
    for (auto target : targets) {
        for (const char* action : {"export", "backup"}) {
            if (std::string(action) == "backup" && target[0] == "--format")
                target.erase(target.begin(), target.begin() + 2);
            std::string words;
            for (const std::string& w : target) words += " " + Quote(w);
            SCOPED_TRACE(action + words);
            const ShellOutcome r =
                Shell("\"$M\" --journal j.sqlite3 journal " + std::string(action) + words);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("起卦记录本身"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(target.back()), std::string::npos) << r.err;
            EXPECT_EQ(ReadFile(Path("j.sqlite3")), before);
            EXPECT_EQ(Names(), names);
        }
    }
    EXPECT_EQ(Cast({"journal", "list"}).status, 0);
}

// Nor onto the settings or the texts the user brought, which the program keeps too.
TEST_F(CastSafety, ExportOntoTheSettingsOrTheKeptTextsIsRefused) {
    SaveOne();
    fs::create_directories(m_dir / "config" / "meihua");
    fs::create_directories(m_dir / "data" / "meihua");
    const fs::path settings = m_dir / "config" / "meihua" / "settings.ini";
    const fs::path texts = m_dir / "data" / "meihua" / "texts.txt";
    std::ofstream(settings) << "[journal]\nrecordCasts=false\n";
    std::ofstream(texts) << "革\n";
    ASSERT_EQ(::symlink(settings.c_str(), Path("settings-link").c_str()), 0);
    const std::string where = "XDG_CONFIG_HOME=" + Quote(Path("config")) +
                              " XDG_DATA_HOME=" + Quote(Path("data")) + " ";
    const struct {
        std::string target;
        std::string said;
    } rows[] = {{settings.string(), "设置文件"},
                {"settings-link", "设置文件"},
                {texts.string(), "保存的经文"}};
    for (const auto& row : rows) {
        for (const char* action : {"export", "backup"}) {
            SCOPED_TRACE(std::string(action) + " " + row.target);
            const ShellOutcome r = Shell(where + "\"$M\" --journal j.sqlite3 journal " + action +
                                         " " + Quote(row.target));
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(ReadFile(settings), "[journal]\nrecordCasts=false\n");
    EXPECT_EQ(ReadFile(texts), "革\n");
}

// Where an export goes and how it ends; a failure leaves nothing behind and names the file
// the user asked for.
TEST_F(CastSafety, ExportTargets) {
    SaveOne("导出");
    fs::create_directory(m_dir / "folder");
    std::ofstream(Path("old.jsonl")) << "旧的\n";
    std::ofstream(Path("mine.jsonl.part")) << "用户自己的文件\n";
    std::ofstream(Path("elsewhere")) << "链接指向的文件\n";
    ASSERT_EQ(::symlink("elsewhere", Path("via-link.jsonl").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/full", Path("full").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", Path("null").c_str()), 0);
    std::string longest;
    for (int i = 0; i < 83; ++i) longest += "长";
    const std::string tooLong = longest + "长.jsonl";
    longest += ".jsonl";
    struct Row {
        const char* target;
        int status;
        const char* says;  ///< in stderr on failure, in stdout on success
    };
    const Row rows[] = {
        {"new.jsonl", 0, "已导出 1 条记录"},
        {"old.jsonl", 0, "已导出 1 条记录"},
        {"mine.jsonl", 0, "已导出 1 条记录"},
        // The link is replaced by the export; the file it pointed to is left alone.
        {"via-link.jsonl", 0, "已导出 1 条记录"},
        {"missing/x.jsonl", 1, "文件夹不存在"},
        {"folder", 1, "这是一个文件夹"},
        // The longest name a folder holds (255 bytes): the temporary file's must fit too.
        {longest.c_str(), 0, "已导出 1 条记录"},
        {tooLong.c_str(), 1, "文件名太长"},
        // Devices are written in place; reached through links here, so that a program that
        // renamed over its target would replace the links, never the devices.
        {"full", 1, "磁盘已满"},
        {"null", 0, "已导出 1 条记录"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.target);
        const ShellOutcome o =
            Shell("\"$M\" --journal j.sqlite3 journal export " + Quote(r.target));
        EXPECT_EQ(o.status, r.status) << o.err;
        if (r.status == 0) {
            EXPECT_NE(o.out.find(r.says), std::string::npos) << o.out;
        } else {
            EXPECT_NE(o.err.find(std::string("“") + r.target + "”"), std::string::npos) << o.err;
            EXPECT_NE(o.err.find(r.says), std::string::npos) << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        }
        for (const std::string& name : Names()) {
            EXPECT_TRUE(name == "mine.jsonl.part" || (name[0] != '.' && !name.ends_with(".part")))
                << "a temporary file is left: " << name;
        }
    }
    for (const char* name : {"new.jsonl", "old.jsonl", "via-link.jsonl"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(ReadFile(Path(name)).find("导出"), std::string::npos);
        EXPECT_FALSE(fs::is_symlink(Path(name)));
        EXPECT_EQ(Mode(Path(name)), 0600u);
    }
    EXPECT_EQ(ReadFile(Path("mine.jsonl.part")), "用户自己的文件\n");
    EXPECT_TRUE(fs::is_symlink(Path("full")) && fs::is_symlink(Path("null")));
    EXPECT_EQ(ReadFile(Path("elsewhere")), "链接指向的文件\n");
}

// An export killed half-way leaves neither a partial file nor a copy of the journal.
TEST_F(CastSafety, InterruptedExportLeavesNothingBehind) {
    std::string lines;
    for (int i = 0; i < 20000; ++i) {
        char id[48];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
        lines += json{{"id", id}, {"reason", "第" + std::to_string(i) + "件事"}}.dump() + "\n";
    }
    ASSERT_EQ(Cast({"journal", "import", "-"}, lines).status, 0);
    for (const int delayMs : {20, 100, 250}) {
        SCOPED_TRACE(delayMs);
        Shell("\"$M\" --journal j.sqlite3 journal export --format csv out.csv & pid=$!; sleep " +
              std::to_string(delayMs / 1000.0) + "; kill -TERM $pid; wait $pid");
        const std::set<std::string> names = Names();
        for (const std::string& name : names) {
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
        }
        if (names.count("out.csv") != 0) {
            // Renamed into place before the signal came: whole, the header and every case.
            const std::string csv = ReadFile(Path("out.csv"));
            std::size_t records = 0;
            for (std::size_t at = csv.find("\r\n"); at != std::string::npos;
                 at = csv.find("\r\n", at + 2)) {
                ++records;
            }
            EXPECT_EQ(records, 20001u);
            fs::remove(Path("out.csv"));
        }
    }
}

// Eight processes saving into a journal that does not exist yet, twenty times over: every
// save is kept exactly once and none is refused with a false reason.
TEST_F(CastSafety, ConcurrentFirstSavesAllLand) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string file = "round" + std::to_string(round) + ".sqlite3";
        const ShellOutcome r =
            Shell("for i in 1 2 3 4 5 6 7 8; do \"$M\" --json --save --journal " + file +
                  " numbers 1 2 3 --at 2026-12-11 12:00 > out$i 2> err$i & done; "
                  "failed=0; for job in $(jobs -p); do wait $job || failed=1; done; "
                  "cat out1 out2 out3 out4 out5 out6 out7 out8; cat err1 err2 err3 err4 err5 "
                  "err6 err7 err8 >&2; rm -f out? err?; exit $failed");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::set<std::string> saved;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            saved.insert(json::parse(line).value("saved", ""));
        }
        const Outcome list = RunCast({"--json", "journal", "list", "--journal", Path(file)});
        std::multiset<std::string> kept;
        std::istringstream listed(list.out);
        for (std::string line; std::getline(listed, line);) {
            kept.insert(json::parse(line)["id"].get<std::string>());
        }
        EXPECT_EQ(saved.size(), 8u);
        EXPECT_EQ(kept, std::multiset<std::string>(saved.begin(), saved.end()));
    }
}

// Every command's output is checked: lost output is a failure said on one line.
TEST_F(CastSafety, OutputThatCannotBeWrittenIsAFailure) {
    const std::string id = SaveOne();
    const char* const commands[] = {
        "--help",
        "--version",
        "numbers 1 2 3 --at 2026-12-11 12:00",
        "--json time 2026-12-11 12:00",
        "calendar 2026-12-11 12:00",
        "selfcheck",
        "--journal j.sqlite3 journal list",
        "--journal j.sqlite3 journal export",
        "--journal j.sqlite3 journal export --format csv",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        const ShellOutcome r = Shell(std::string("\"$M\" ") + command + " > /dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("无法写出输出"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    const ShellOutcome show = Shell("\"$M\" --journal j.sqlite3 journal show " + id + " >&-");
    EXPECT_EQ(show.status, 1);
    EXPECT_NE(show.err.find("无法写出输出"), std::string::npos) << show.err;
}

// A reader that has gone ends the program quietly, even with SIGPIPE ignored; calendar -
// stops reading its endless input.
TEST_F(CastSafety, ClosedPipeEndsQuietly) {
    const ShellOutcome calendar = Shell(
        "yes '2026-12-11 12:00:00' | (trap '' PIPE; exec timeout 20 \"$M\" calendar -) | "
        "head -n 1; "
        "echo \"${PIPESTATUS[1]}\"");
    EXPECT_NE(calendar.out.find("2026-12-11"), std::string::npos);
    EXPECT_EQ(calendar.out.substr(calendar.out.rfind('\n', calendar.out.size() - 2) + 1), "1\n")
        << "stopped by itself, not by the timeout (124)";
    EXPECT_EQ(calendar.err, "");

    // An export far larger than the pipe holds.
    std::string lines;
    for (int i = 0; i < 3000; ++i) {
        char id[48];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
        lines += json{{"id", id}, {"reason", std::string(300, 'x')}}.dump() + "\n";
    }
    ASSERT_EQ(Cast({"journal", "import", "-"}, lines).status, 0);
    const ShellOutcome exported = Shell(
        "(trap '' PIPE; exec \"$M\" --journal j.sqlite3 journal export) | head -c 100 "
        "> /dev/null; echo \"${PIPESTATUS[0]}\"");
    EXPECT_EQ(exported.out, "1\n");
    EXPECT_EQ(exported.err, "");
}

// A journal others could read is made private, and the user told once.
TEST_F(CastSafety, LooseJournalIsTightenedAndTold) {
    SaveOne();
    ASSERT_EQ(::chmod(Path("j.sqlite3").c_str(), 0644), 0);
    const Outcome first = Cast({"journal", "list"});
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.err.find("仅本人可读写"), std::string::npos) << first.err;
    EXPECT_EQ(std::count(first.err.begin(), first.err.end(), '\n'), 1) << first.err;
    EXPECT_EQ(Mode(Path("j.sqlite3")), 0600u);
    EXPECT_EQ(Cast({"journal", "list"}).err, "");
}

// Texts from someone else's export reach the terminal escaped.
TEST_F(CastSafety, ControlCharactersAreShownEscaped) {
    struct Row {
        const char* what;
        std::string reason;
        std::string shown;
    };
    const Row rows[] = {
        {"clear screen and set the title", "\x1b[2J\x1b]0;pwned\x07", "\\x1b[2J\\x1b]0;pwned\\x07"},
        {"hide the line above", "\x1b[1A\x1b[2K藏", "\\x1b[1A\\x1b[2K藏"},
        {"vertical tab and form feed", "甲\x0b乙\x0c丙", "甲\\x0b乙\\x0c丙"},
        {"next line (C1)", "甲\xc2\x85乙", "甲\\u0085乙"},
        {"a C1 escape",
         "\xc2\x9b"
         "2J",
         "\\u009b2J"},
        {"line and paragraph separators", "甲\xe2\x80\xa8乙\xe2\x80\xa9丙", "甲\\u2028乙\\u2029丙"},
        {"right-to-left override",
         "\xe2\x80\xae"
         "txt.exe",
         "\\u202etxt.exe"},
        {"isolates", "\xe2\x81\xa6甲\xe2\x81\xa9", "\\u2066甲\\u2069"},
        {"NUL", std::string("甲\0乙", 7), "甲\\x00乙"},
        {"DEL", "甲\x7f乙", "甲\\x7f乙"},
        {"a plain backslash", "a\\b", "a\\b"},
    };
    std::string lines;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        char id[48];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012zu", i);
        lines +=
            json{{"id", id}, {"reason", rows[i].reason}, {"notes", rows[i].reason}}.dump() + "\n";
    }
    ASSERT_EQ(Cast({"journal", "import", "-"}, lines).status, 0);
    const Outcome list = Cast({"journal", "list"});
    ASSERT_EQ(list.status, 0);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        char id[48];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012zu", i);
        const Outcome show = Cast({"journal", "show", id});
        ASSERT_EQ(show.status, 0);
        for (const std::string& out : {list.out, show.out}) {
            for (const unsigned char c : out) {
                EXPECT_TRUE(c >= 0x20 || c == '\n') << "raw byte " << int(c);
                EXPECT_NE(c, 0x7f);
            }
            EXPECT_EQ(out.find("\xc2\x85"), std::string::npos);
            EXPECT_EQ(out.find("\xe2\x80\xae"), std::string::npos);
            EXPECT_NE(out.find(rows[i].shown), std::string::npos) << out;
        }
    }
    // JSON keeps the text exactly, escaped by JSON's own rules.
    const Outcome json =
        Cast({"--json", "journal", "show", "00000000-0000-4000-8000-000000000000"});
    EXPECT_EQ(json::parse(json.out)["reason"], rows[0].reason);
}

// list, show and export read a journal nobody may write: a read-only file in a read-only
// folder (as another user when run as root, whom modes do not stop).
TEST_F(CastSafety, ReadOnlyJournalCanBeRead) {
    const std::string id = SaveOne("只读");
    fs::create_directory(m_dir / "ro");
    fs::rename(Path("j.sqlite3"), Path("ro/j.sqlite3"));
    ASSERT_EQ(::chmod(Path("ro/j.sqlite3").c_str(), 0400), 0);
    ASSERT_EQ(::chmod(Path("ro").c_str(), 0500), 0);
    std::string as;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Path("ro/j.sqlite3").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(Path("ro").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const std::string before = ReadFile(Path("ro/j.sqlite3"));
    const std::string run = as + "\"$M\" --journal ro/j.sqlite3 ";
    const ShellOutcome list = Shell(run + "journal list");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("只读"), std::string::npos);
    const ShellOutcome show = Shell(run + "journal show " + id);
    EXPECT_EQ(show.status, 0) << show.err;
    const ShellOutcome exported = Shell(run + "journal export");
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find(id), std::string::npos);
    // Writing is refused clearly.
    const ShellOutcome note = Shell(run + "journal note " + id + " --text 笔记");
    EXPECT_EQ(note.status, 1);
    EXPECT_NE(note.err.find("ro/j.sqlite3"), std::string::npos) << note.err;
    // An export into the read-only folder says why, naming the file asked for.
    const ShellOutcome into = Shell(run + "journal export ro/out.jsonl");
    EXPECT_EQ(into.status, 1);
    EXPECT_NE(into.err.find("“ro/out.jsonl”：没有写入权限"), std::string::npos) << into.err;
    EXPECT_EQ(ReadFile(Path("ro/j.sqlite3")), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "ro"), fs::directory_iterator()), 1);
}

// The way back after damage: a backup made earlier, checked, copied over the journal.
TEST_F(CastSafety, BackupCheckAndRestore) {
    SaveOne("甲");
    SaveOne("乙");
    const ShellOutcome backup = Shell(
        "\"$M\" --journal j.sqlite3 journal backup copy.sqlite3 && "
        "\"$M\" --journal copy.sqlite3 journal check");
    EXPECT_EQ(backup.status, 0) << backup.err;
    EXPECT_NE(backup.out.find("已备份 2 条记录到 copy.sqlite3"), std::string::npos) << backup.out;
    EXPECT_NE(backup.out.find("完好"), std::string::npos) << backup.out;

    // Damage the journal's pages, then check it and put the copy back.
    {
        std::fstream io(Path("j.sqlite3"), std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(4096 * 2);
        io << std::string(4096 * 3, '\x5a');
    }
    const ShellOutcome damaged = Shell("\"$M\" --journal j.sqlite3 journal check");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE((damaged.out + damaged.err).find("损坏"), std::string::npos)
        << damaged.out << damaged.err;
    EXPECT_EQ(std::count(damaged.out.begin(), damaged.out.end(), '\n') +
                  std::count(damaged.err.begin(), damaged.err.end(), '\n'),
              1);

    const ShellOutcome restored = Shell(
        "rm -f j.sqlite3-wal j.sqlite3-shm && cp copy.sqlite3 j.sqlite3 && "
        "\"$M\" --journal j.sqlite3 journal check && \"$M\" --journal j.sqlite3 journal list");
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_NE(restored.out.find("甲"), std::string::npos);
    EXPECT_NE(restored.out.find("乙"), std::string::npos);
}

TEST_F(CastSafety, EmptyJournalNameIsRefused) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"journal", "list"},
          std::vector<std::string>{"--save", "numbers", "1", "2", "3"}}) {
        std::vector<std::string> withName = args;
        withName.insert(withName.end(), {"--journal", ""});
        const Outcome r = RunCast(withName, "", {"HOME=" + m_dir.string(), "XDG_DATA_HOME="});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("文件名不能为空"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(m_dir / ".local")) << "the default journal is not used";
    }
}

}  // namespace

namespace {

// A journal named through a link whose file is gone is named as such, for reading and for
// writing, and nothing is made at the link's end.
TEST_F(CastSafety, ADanglingLinkJournalIsNamedNotReadAsEmpty) {
    ASSERT_EQ(::symlink("gone.sqlite3", Path("j.sqlite3").c_str()), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"journal", "list"}, {"journal", "check"},
          {"--save", "numbers", "1", "2", "3"}}) {
        SCOPED_TRACE(args[1]);
        const Outcome r = Cast(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("符号链接"), std::string::npos) << r.err;
        EXPECT_EQ(Names(), std::set<std::string>{"j.sqlite3"});
    }
}

}  // namespace

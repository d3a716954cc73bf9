// The journal keeps its word: a journal it refuses is left as it was with nothing beside it,
// a deleted case with a frozen judgement cannot come back with another, freeze times are
// checked against the judgement's, and what the check calls sound can be exported and
// imported back.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_json.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Fixture that gives each test its own new directory under /tmp and removes it afterwards, with
// helpers that build journals and cases inside it.
class TrustTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // rather than a string literal; m_dir then holds the name it created.
        char tmpl[] = "/tmp/journal-trust-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    // remove_all also deletes any side files a test left beside the journal, so one test's
    // leftovers cannot reach the next.
    void TearDown() override { fs::remove_all(m_dir); }

    // A journal of `count` cases with long reasons, so that it spans many pages.
    fs::path Filled(int count) {
        const fs::path file = m_dir / "j.sqlite3";
        // The Journal is destroyed when Filled returns, so the file is closed before a caller
        // reads its bytes.
        Journal j(file);
        for (int i = 0; i < count; ++i) {
            // Each reason carries 300 extra bytes, so 60 cases make a file well over the four
            // pages the first test requires.
            j.Add(Case("问事" + std::to_string(i) + std::string(300, 'x')));
        }
        return file;
    }

    // Only the fields a new case needs are set; id, judgement and freeze time are left to the
    // journal or to the test.
    static JournalCase Case(const std::string& reason) {
        JournalCase c;
        c.reason = reason;
        c.method = "numbers";
        c.upper = 2;
        c.lower = 3;
        c.movingLine = 1;
        c.mainName = "泽火革";
        c.momentUsed = "2026-03-01 10:00:00";
        return c;
    }

    fs::path m_dir;
};

// Only direct entries of dir are listed, so any file created beside the journal shows up as an
// extra name.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Reads the file as binary so a byte-for-byte comparison catches any rewrite, however small.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Goes around Journal to plant faults straight into the tables; an ASSERT failure here returns
// only from this helper, not from the calling test.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every damaged copy, opened both for writing and for reading, must raise JournalError, keep its
// exact bytes and gain no side file.
TEST_F(TrustTest, ARefusedJournalIsLeftAsItWasWithNothingBesideIt) {
    const std::string whole = Bytes(Filled(60));
    // SQLite stores the page size big-endian at offsets 16 and 17; for example, bytes 0x10 0x00
    // give 4096.
    const std::size_t page = (static_cast<unsigned char>(whole[16]) << 8) |
                             static_cast<unsigned char>(whole[17]);
    // With more than four pages, half the file still holds several pages, so the four cuts below
    // all differ.
    ASSERT_GT(whole.size(), 4 * page);

    struct Damaged {
        const char* what;
        std::string bytes;
    };
    std::string garbled = whole;
    // The 100-byte header stays intact, so the file still looks like SQLite and the damage only
    // shows once the schema is read.
    garbled.replace(100, 8, std::string(8, '\xff'));  // the first page's own tree
    const std::vector<Damaged> damaged = {
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"only its first page", whole.substr(0, page)},
        {"only its header", whole.substr(0, 100)},
        {"its schema garbled", garbled},
    };
    for (const Damaged& d : damaged) {
        for (const JournalAccess access : {JournalAccess::ReadWrite, JournalAccess::ReadOnly}) {
            SCOPED_TRACE(std::string(d.what) +
                         (access == JournalAccess::ReadOnly ? ", read" : ", written"));
            // A new directory each round lets Names see only what this one open produced.
            const fs::path dir = m_dir / "copy";
            fs::create_directory(dir);
            std::ofstream(dir / "j.sqlite3", std::ios::binary) << d.bytes;
            // Count is called as well, so the refusal is demanded whether it comes at open or at
            // the first read.
            EXPECT_THROW(
                {
                    Journal j(dir / "j.sqlite3", access);
                    j.Count();
                },
                JournalError);
            EXPECT_EQ(Names(dir), std::set<std::string>{"j.sqlite3"});
            EXPECT_EQ(Bytes(dir / "j.sqlite3"), d.bytes);
            // Removing the copy lets the next round's create_directory start from an empty
            // directory.
            fs::remove_all(dir);
        }
    }
}

// A journal its reader may not write: read where it is, refused for writing, and in neither
// case given side files its reader could not clean up.
TEST_F(TrustTest, AReadOnlyJournalReadByAnotherUserGainsNoSideFiles) {
    const fs::path file = Filled(3);
    ::chmod(file.c_str(), 0444);
    // Root ignores permission bits, so as root the directory and file are handed to another uid
    // that the child then becomes, making the 0444 mode bind.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(m_dir.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    // The uid change happens only in the forked child, which reports through distinct exit codes
    // (3 to 7, 0 for success) and leaves with _exit, so it never runs gtest's teardown that would
    // delete the directory.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // setgid must come before setuid, since after dropping the user id the process may no
        // longer change its group.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        int status = 0;
        try {
            // The temporary Journal is destroyed at the end of the statement, so it is closed
            // before the read-write attempt.
            if (Journal(file, JournalAccess::ReadOnly).Count() != 3) status = 4;
        } catch (...) {
            status = 5;
        }
        try {
            // Opening for writing must fail with the ReadOnly kind: success sets 6, any other
            // JournalError kind sets 7.
            Journal(file, JournalAccess::ReadWrite);
            status = 6;
        } catch (const JournalError& e) {
            if (e.kind() != JournalError::Kind::ReadOnly) status = 7;
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The directory must hold only the journal, because side files made by the other user could
    // not be cleaned up by its reader.
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"j.sqlite3"});
}

TEST_F(TrustTest, ACaseDeletedWithAFrozenJudgementComesBackOnlyAsItWas) {
    Journal j(m_dir / "j.sqlite3");
    // A judgement, then a verdict, then another judgement: the checks below expect the first text
    // to stay and the later one to become the single history entry.
    const std::string frozen = j.Add(Case("冻结的")).id;
    j.UpdateNotes(frozen, {.judgement = "三日内有信"});
    j.UpdateNotes(frozen, {.verdict = "不应"});
    j.UpdateNotes(frozen, {.judgement = "其实是十日"});
    // This case has a judgement but never a verdict, so it is never frozen.
    const std::string open = j.Add(Case("未定的")).id;
    j.UpdateNotes(open, {.judgement = "或有小损"});

    std::stringstream exported;
    j.ExportJsonLines(exported);
    std::vector<ordered_json> lines;
    for (std::string line; std::getline(exported, line);) lines.push_back(ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // Export order is not assumed; each line is picked by its id.
    const ordered_json asItWas = lines[0]["id"] == frozen ? lines[0] : lines[1];
    const ordered_json unfrozen = lines[0]["id"] == frozen ? lines[1] : lines[0];

    ASSERT_TRUE(j.Delete(frozen));
    ASSERT_TRUE(j.Delete(open));
    // Each import is a one-line file, and the summary tells how many cases were added and which
    // were refused.
    const auto import = [&](const ordered_json& line) {
        std::stringstream in(line.dump() + "\n");
        return j.ImportJsonLines(in, "edited.jsonl");
    };
    // Each forgery alters one thing about the deleted frozen case: its text, its history, its
    // freeze (cleared, with the verdict set back to 未验), or its times.
    std::vector<ordered_json> forged(4, asItWas);
    forged[0]["judgement"]["text"] = "早就说是十日";
    forged[1]["judgementHistory"] = ordered_json::array();
    forged[2]["frozenAt"] = nullptr;
    forged[2]["verdict"] = "未验";
    // Adds one hour, so a freeze at 10:00 becomes 11:00.
    const auto later = [](const ordered_json& at) {
        return FormatJournalTime(*ParseJournalTime(at.get<std::string>()) + std::chrono::hours(1));
    };
    forged[3]["frozenAt"] = later(asItWas["frozenAt"]);
    // Moving the history entry by two hours keeps it after the moved freeze, so the line's times
    // stay in order and differ only from those of the deleted case.
    forged[3]["judgementHistory"][0]["at"] = later(later(asItWas["judgementHistory"][0]["at"]));
    for (const ordered_json& line : forged) {
        SCOPED_TRACE(line.dump());
        const ImportSummary s = import(line);
        EXPECT_EQ(s.added, 0);
        ASSERT_EQ(s.refused.size(), 1u);
        EXPECT_EQ(s.refused[0].id, frozen);
        EXPECT_TRUE(s.refused[0].deleted);
        // After each refusal the deleted case must still be absent.
        EXPECT_FALSE(j.Get(frozen));
    }

    // The line as it was exported brings the case back whole, and it is guarded as before.
    EXPECT_EQ(import(asItWas).added, 1);
    const JournalCase back = *j.Get(frozen);
    EXPECT_EQ(back.judgement.text, "三日内有信");
    ASSERT_EQ(back.judgementHistory.size(), 1u);
    // The restored case serializes to exactly the exported line.
    EXPECT_EQ(CaseToJson(back), asItWas);
    // Once back, the case is guarded again: a changed judgement is refused both while it exists
    // and after it is deleted a second time.
    EXPECT_EQ(import(forged[0]).refused.size(), 1u);
    ASSERT_TRUE(j.Delete(frozen));
    EXPECT_EQ(import(forged[0]).refused.size(), 1u);

    // A judgement never frozen was never promised: its case comes back as the file has it.
    ordered_json edited = unfrozen;
    edited["judgement"]["text"] = "大吉";
    const ImportSummary s = import(edited);
    EXPECT_EQ(s.added, 1);
    EXPECT_TRUE(s.refused.empty());
}

TEST_F(TrustTest, AnImportedFreezeTimeComesAfterTheJudgementAndBeforeItsVersions) {
    JournalCase c = Case("问");
    c.id = NewCaseId();
    c.verdict = "应";
    // Timeline: judgement 03-01, frozen 03-05, version 03-06; early freezes on 02-28, before the
    // judgement, and version dates its history 03-04, before the freeze.
    c.judgement = {"三日内有信", *ParseJournalTime("2026-03-01T10:00:00.000Z")};
    c.frozenAt = *ParseJournalTime("2026-03-05T10:00:00.000Z");
    c.judgementHistory = {{"其实是十日", *ParseJournalTime("2026-03-06T10:00:00.000Z")}};
    Journal j(m_dir / "j.sqlite3");
    const auto import = [&](const JournalCase& k) {
        std::stringstream in(CaseToJson(k).dump() + "\n");
        return j.ImportJsonLines(in, "in.jsonl");
    };

    JournalCase early = c;
    early.frozenAt = *ParseJournalTime("2026-02-28T10:00:00.000Z");
    JournalCase version = c;
    version.judgementHistory[0].at = *ParseJournalTime("2026-03-04T10:00:00.000Z");
    for (const JournalCase& wrong : {early, version}) {
        try {
            import(wrong);
            ADD_FAILURE() << "imported " << CaseToJson(wrong).dump();
        } catch (const JournalError& e) {
            EXPECT_EQ(e.kind(), JournalError::Kind::BadImport);
            EXPECT_NE(std::string(e.what()).find("frozenAt"), std::string::npos) << e.what();
        }
    }
    // Neither refused import left a case behind.
    EXPECT_EQ(j.Count(), 0);

    EXPECT_EQ(import(c).added, 1);
    // Judged without a freeze time, a case is frozen when it was last changed, and never
    // before its judgement was written.
    JournalCase judged = c;
    judged.id = NewCaseId();
    judged.frozenAt.reset();
    judged.judgementHistory.clear();
    judged.updatedAt = *ParseJournalTime("2026-02-01T00:00:00.000Z");
    EXPECT_EQ(import(judged).added, 1);
    EXPECT_EQ(j.Get(judged.id)->frozenAt, judged.judgement.at);
}

// What the check passes, the export writes whole and the import reads back; what the export
// could not carry or the import would refuse, the check names.
TEST_F(TrustTest, TheCheckFailsOnWhatItsExportCouldNotImport) {
    const fs::path file = m_dir / "j.sqlite3";
    std::string id;
    {
        Journal j(file);
        JournalCase c = Case("问");
        c.omens = {{"声音", "乾", "高声"}};
        id = j.Add(c).id;
        j.UpdateNotes(id, {.judgement = "三日内有信"});
        j.UpdateNotes(id, {.verdict = "应"});
        j.UpdateNotes(id, {.judgement = "改"});
        EXPECT_EQ(j.Damage(), std::nullopt);
    }
    struct Fault {
        const char* what;
        std::string sql;
    };
    // No statement has a WHERE clause, so each one changes every row, and the journal holds only
    // the case whose id the check must name.
    const std::vector<Fault> faults = {
        {"a cast time past year 9999", "UPDATE cases SET cast_at = 253402300800000"},
        {"a history that is no array", "UPDATE cases SET judgement_history = '[{\"text\":'"},
        {"a history item that is no object", "UPDATE cases SET judgement_history = '[1]'"},
        {"a history time that is text", "UPDATE cases SET judgement_history = '[{\"text\":\"x\",\"at\":\"soon\"}]'"},
        {"signs that are no array", "UPDATE cases SET omens = '{}'"},
        {"a sign's trigram that is a number", "UPDATE cases SET omens = '[{\"category\":\"声音\",\"trigram\":1}]'"},
        {"a verdict no one gives", "UPDATE cases SET verdict = '大吉'"},
    };
    // The sound bytes are written back before each fault, so only one fault is present at a time.
    const std::string sound = Bytes(file);
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        std::ofstream(file, std::ios::binary) << sound;
        RawSql(file, f.sql);
        Journal j(file);
        const std::optional<Phrase> damage = j.Damage();
        ASSERT_TRUE(damage);
        EXPECT_NE(SourceText(*damage).find(id), std::string::npos) << SourceText(*damage);

        // The export either fails naming the case or writes a line the import refuses: it
        // never writes a history or signs the journal does not hold.
        std::stringstream out;
        try {
            j.ExportJsonLines(out);
        } catch (const JournalError& e) {
            EXPECT_NE(std::string(e.what()).find(id), std::string::npos) << e.what();
            // An export that fails while naming the case is acceptable; the import check is then
            // skipped.
            continue;
        }
        Journal other(m_dir / "other.sqlite3");
        EXPECT_THROW(other.ImportJsonLines(out, "out.jsonl"), JournalError) << out.str();
    }
}

// A large import is read while it is stored and its indexes are built at its end: a line at
// fault near its end still leaves the journal as it was, indexes and all.
TEST_F(TrustTest, ALargeImportIsWholeOrNothingAndKeepsTheIndexes) {
    const fs::path file = m_dir / "j.sqlite3";
    // Reads every index definition, sorted by name and joined with ';', through a separate
    // connection, so the comparison catches any dropped, added or altered index.
    const auto indexes = [&] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_schema "
                           "WHERE type = 'index' ORDER BY name)",
                           -1, &s, nullptr);
        sqlite3_step(s);
        std::string sql(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return sql;
    };
    Journal j(file);
    j.Add(Case("先有的"));
    const std::string before = indexes();
    ASSERT_NE(before.find("cases_for_stats"), std::string::npos);

    std::string lines;
    for (int i = 0; i < 2500; ++i) {
        JournalCase c = Case("导入的" + std::to_string(i));
        c.id = NewCaseId();
        lines += CaseToJson(c).dump() + "\n";
    }
    std::stringstream broken(lines + "{\"id\": \"not a uuid\", \"reason\": \"x\"}\n");
    try {
        j.ImportJsonLines(broken, "big.jsonl");
        ADD_FAILURE() << "imported a file with a line at fault";
    } catch (const JournalError& e) {
        EXPECT_EQ(e.kind(), JournalError::Kind::BadImport);
        EXPECT_EQ(e.line(), 2501);
    }
    // A count of one means none of the 2500 good lines stayed after the refusal.
    EXPECT_EQ(j.Count(), 1);
    EXPECT_EQ(indexes(), before);

    std::stringstream whole(lines);
    EXPECT_EQ(j.ImportJsonLines(whole, "big.jsonl").added, 2500);
    EXPECT_EQ(j.Count(), 2501);
    EXPECT_EQ(indexes(), before);
    // The last imported reason is found by search, showing the rebuilt indexes serve queries.
    EXPECT_EQ(j.Count({.search = "导入的2499"}), 1);
    EXPECT_EQ(j.Damage(), std::nullopt);
}

}  // namespace
}  // namespace meihua

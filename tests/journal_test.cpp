// The case journal on real SQLite files in a temporary folder, including other processes
// writing to the same file and a process killed in the middle of an import.

#include "journal/journal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "journal/case_conventions.h"
#include "journal/journal_json.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the whole file as raw bytes, so a test can compare a file before and after an action and
// prove nothing in it changed. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream truncates the file and writes every byte of the string, including embedded
// NULs, because the string carries its own length.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Keeps the permission bits together with the setuid, setgid and sticky bits. A comparison with
// 0600 therefore fails on a missing bit and on an extra one alike. If stat fails, the failure is
// recorded and the zero-initialised mode gives 0.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Runs raw SQL on a file, as another program (or an older or newer version) would.
void RawSql(const fs::path& file, const char* sql) {
    // ASSERT_EQ inside a void helper only returns from the helper. The calling test goes on, but
    // the failure is still recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs `body` in a child process and returns its pid; the child's exit status is 0 when the
// body returned true.
pid_t Spawn(const std::function<bool()>& body) {
    // The child leaves through _exit, so it never returns into the test runner and never runs the
    // parent's atexit handlers or static destructors. An exception from the body is printed and
    // turned into exit status 1.
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        }
        ::_exit(ok ? 0 : 1);
    }
    // Only the parent reaches this line; the child always ends inside the branch above.
    return pid;
}

// Returns the raw waitpid status. It equals 0 only when the child exited normally with code 0, so
// a child killed by a signal or exiting with 1 never compares equal to 0.
int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Gives every test a fresh private folder under /tmp and removes it afterwards, so no test sees
// another's files.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the six X characters in place and creates the folder with mode 0700.
        // That is why the template is a writable array and not a string literal.
        char tmpl[] = "/tmp/journal-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        // A test may leave a folder read-only.
        for (const auto& e : fs::recursive_directory_iterator(m_dir)) {
            // fs::permissions with a plain mask replaces the bits, so each folder becomes exactly
            // rwx for the owner. remove_all can then delete inside folders that a test left
            // read-only.
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all);
        }
        fs::remove_all(m_dir);
    }

    fs::path m_dir;
};

// Reads CSV in which every field must be quoted; a bare field fails the test.
std::vector<std::vector<std::string>> ReadQuotedCsv(const std::string& csv) {
    // Starts with one empty record and appends each field to the last record. A doubled quote
    // inside a field is one literal quote, and a bare newline inside quotes stays part of the
    // field. For example, "a","b""c" followed by CRLF gives one record {a, b"c}.
    std::vector<std::vector<std::string>> records(1);
    std::size_t i = 0;
    while (i < csv.size()) {
        // Anything other than an opening quote at a field's start is a failure. This includes
        // stray text after a closing quote that is neither a comma nor CRLF.
        if (csv[i] != '"') {
            ADD_FAILURE() << "unquoted field at " << i;
            return records;
        }
        std::string field;
        for (++i; i < csv.size(); ++i) {
            if (csv[i] == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (csv[i] == '"') {
                break;
            } else {
                field += csv[i];
            }
        }
        records.back().push_back(field);
        ++i;  // the closing quote
        // A CRLF after the closing quote ends the record. A new record is opened only when more
        // input follows, so a trailing CRLF does not leave an empty record at the end.
        if (csv.compare(i, 2, "\r\n") == 0) {
            i += 2;
            if (i < csv.size()) records.emplace_back();
        } else if (i < csv.size() && csv[i] == ',') {
            ++i;
        }
    }
    return records;
}

// Dereferences without a check, so it is only used with literal times the parser accepts.
JournalTime At(const char* iso) { return *ParseJournalTime(iso); }

// A JSON object nesting `levels` deep: {"a":[[...]]}.
std::string Nested(int levels) {
    // The outer object counts as one level and each array as one more. Nested(3) is {"a":[[]]}:
    // one object and two arrays. The argument must be at least 1.
    const auto arrays = static_cast<std::size_t>(levels - 1);
    return R"({"a":)" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
}

// A case with every field filled, in Chinese, with the characters that upset formats.
JournalCase FullCase(const std::string& reason, const char* castAt = "2026-03-01T08:15:00Z") {
    // Every call fills the same values, so two cases built from it differ only in reason and cast
    // time. The id and the created and updated times are left for the journal to fill in.
    // Full-width digits, an embedded quote and a newline test how each format escapes text.
    JournalCase c;
    c.castAt = At(castAt);
    c.momentUsed = "2026-03-01 16:15:00";
    c.method = "count";
    c.inputs = R"({"count":"１２个","date":"2026-03-01"})";
    c.reason = reason;
    c.upper = 2;
    c.lower = 3;
    c.movingLine = 1;
    c.mainName = "泽火革";
    c.mutualName = "天风姤";
    c.changedName = "泽山咸";
    c.oppositeName = "山水蒙";
    c.reversedName = "火风鼎";
    c.summary = "体用相生，\"吉\"。\n第二行";
    c.warnings = R"(["时辰在子正前后"])";
    c.conventions = R"({"yearFrom":"立春","moving":"total"})";
    return c;
}

TEST_F(JournalTest, NewFileIsPrivateAndItsMissingFoldersToo) {
    // Both folders a and b are missing, so the journal has to create two levels of folders as well
    // as the file.
    const fs::path file = m_dir / "a" / "b" / "journal.sqlite3";
    // With the umask cleared, any mode narrower than 0777 or 0666 can only come from the journal
    // itself. The old umask is restored once the journal's scope has closed.
    const mode_t old = ::umask(0);  // modes must not depend on the umask
    {
        Journal j(file);
        j.Add(FullCase("问事"));
    }
    ::umask(old);
    EXPECT_EQ(Mode(m_dir / "a"), 0700u);
    EXPECT_EQ(Mode(m_dir / "a" / "b"), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    // Reopening the file proves that the private file is still a usable journal holding the one
    // case.
    Journal again(file);
    EXPECT_EQ(again.Count(), 1);
}

TEST(JournalPathTest, OverrideThenEnvironmentThenDataHomeThenHome) {
    struct Row {
        const char* what;
        std::optional<fs::path> override;
        const char* env;
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // Each row sets the override and three environment variables. It expects JournalPath to pick,
    // in order: the override, then MEIHUA_JOURNAL when it is not empty, then an absolute
    // XDG_DATA_HOME with meihua/journal.sqlite3 added, then
    // HOME/.local/share/meihua/journal.sqlite3.
    const Row rows[] = {
        {"override wins", fs::path("/x/j.db"), "/env/j.db", "/xdg", "/home/u", "/x/j.db"},
        {"environment next", {}, "/env/j.db", "/xdg", "/home/u", "/env/j.db"},
        {"empty environment is unset", {}, "", "/xdg", "/home/u", "/xdg/meihua/journal.sqlite3"},
        {"relative data home is ignored",
         {},
         nullptr,
         "rel",
         "/home/u",
         "/home/u/.local/share/meihua/journal.sqlite3"},
        {"home when no data home",
         {},
         nullptr,
         nullptr,
         "/home/u",
         "/home/u/.local/share/meihua/journal.sqlite3"},
    };
    // A null value removes the variable instead of setting it to an empty string. The rows depend
    // on this difference.
    const auto set = [](const char* name, const char* value) {
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    // The environment belongs to the whole process. The values are saved here so the loop's
    // changes can be undone for the tests that run later.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> env = saved("MEIHUA_JOURNAL"), xdg = saved("XDG_DATA_HOME"),
                                     home = saved("HOME");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        set("MEIHUA_JOURNAL", r.env);
        set("XDG_DATA_HOME", r.xdg);
        set("HOME", r.home);
        // SCOPED_TRACE adds the row's description to any failure reported inside this iteration.
        EXPECT_EQ(JournalPath(r.override), r.expected);
    }
    set("MEIHUA_JOURNAL", env ? env->c_str() : nullptr);
    set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
}

TEST(CaseIdTest, RandomVersionFourUuids) {
    std::set<std::string> ids;
    // Each id must be a UUID with version 4 and the RFC 4122 variant, and all 100 must be
    // distinct.
    for (int i = 0; i < 100; ++i) {
        const std::string id = NewCaseId();
        ASSERT_TRUE(IsUuid(id)) << id;
        // Index 14 is the first character of the third group, which holds the version nibble.
        EXPECT_EQ(id[14], '4') << id;
        // Index 19 is the first character of the fourth group, which holds the variant. Only the
        // lowercase forms 8, 9, a and b are accepted.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST_F(JournalTest, AddGetUpdateDelete) {
    Journal j(m_dir / "j.sqlite3");
    const JournalCase added = j.Add(FullCase("问：近日出行可否？"));
    EXPECT_TRUE(IsUuid(added.id));
    // A case that has just been added has never been updated, so both of its times must be the
    // same instant.
    EXPECT_EQ(added.createdAt, added.updatedAt);

    // Stored as given, with the JSON texts in one compact form.
    JournalCase expected = FullCase("问：近日出行可否？");
    expected.id = added.id;
    expected.inputs = R"({"count":"１２个","date":"2026-03-01"})";
    expected.createdAt = added.createdAt;
    expected.updatedAt = added.updatedAt;
    // With the chart's facts the statistics need: 泽火革 moving in 1, 用 离 克 体 兑.
    EXPECT_EQ(added.relation, "用克体");
    expected.relation = added.relation;
    // state is taken from the stored case as it is, so only the caller's fields and the relation
    // checked above are compared.
    expected.state = added.state;
    EXPECT_EQ(j.Get(added.id), expected);

    std::string upper = added.id;
    // The char is cast to unsigned char before toupper, because passing a negative char value to
    // toupper is undefined behaviour.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(j.Get(upper).has_value()) << "ids match in either letter case";

    // The first update sets signs and notes and leaves the outcome fields empty. The second update
    // names only the outcome fields.
    ASSERT_TRUE(j.UpdateNotes(added.id, {.signs = "门外鹊鸣",
                                         .outcome = std::nullopt,
                                         .outcomeAt = std::nullopt,
                                         .notes = "记于午后"}));
    ASSERT_TRUE(j.UpdateNotes(added.id, {.outcome = "三日后成行", .outcomeAt = "2026-03-04"}));
    const JournalCase noted = *j.Get(added.id);
    EXPECT_EQ(noted.signs, "门外鹊鸣") << "a later note keeps the fields it does not name";
    EXPECT_EQ(noted.notes, "记于午后");
    EXPECT_EQ(noted.outcome, "三日后成行");
    EXPECT_EQ(noted.outcomeAt, "2026-03-04");
    // GE and not GT, because two updates close together may get the same timestamp.
    EXPECT_GE(noted.updatedAt, added.updatedAt);
    EXPECT_EQ(noted.reason, added.reason);

    EXPECT_TRUE(j.Delete(added.id));
    EXPECT_FALSE(j.Get(added.id).has_value());
    // A second delete of the same id returns false, and so does updating notes on a deleted case.
    EXPECT_FALSE(j.Delete(added.id));
    EXPECT_FALSE(j.UpdateNotes(added.id, {.notes = "x"}));
    EXPECT_EQ(j.Count(), 0);
}

// The asker's state and the unit chosen after the cast are the case's conventions: written
// into them beside what they held, left out again when back to the defaults, and carried by
// the export.
TEST_F(JournalTest, TimingChosenLaterIsKeptInTheCasesConventions) {
    Journal j(m_dir / "j.sqlite3");
    const JournalCase added = j.Add(FullCase("问行期"));
    // Both options differ from the defaults, so both keys must appear in the stored conventions.
    const TimingOptions lying{.state = AskerState::Lying, .unit = TimingUnit::Month};
    ASSERT_TRUE(j.UpdateNotes(added.id, {.notes = "记", .timing = lying}));
    const JournalCase chosen = *j.Get(added.id);
    // The new keys come after the ones the case already held, and those keep their order, so the
    // exact JSON text can be compared.
    EXPECT_EQ(chosen.conventions,
              R"({"yearFrom":"立春","moving":"total","askerState":"lying","timingUnit":"month"})");
    EXPECT_EQ(chosen.notes, "记");
    // Parsing with ordered_json and reading the conventions back must give the same timing
    // options, so the stored form survives a round trip.
    EXPECT_EQ(CaseConventionsFromJson(nlohmann::ordered_json::parse(chosen.conventions)).timing, lying);
    std::ostringstream line;
    j.ExportJsonLines(line);
    // The journal holds one case, so the whole export is one JSON line and can be parsed directly.
    EXPECT_EQ(nlohmann::json::parse(line.str())["conventions"]["askerState"], "lying");

    // Default options remove both keys again, and the conventions return to exactly the text they
    // had before.
    ASSERT_TRUE(j.UpdateNotes(added.id, {.timing = TimingOptions{}}));
    EXPECT_EQ(j.Get(added.id)->conventions, R"({"yearFrom":"立春","moving":"total"})");
    EXPECT_EQ(j.Get(added.id)->notes, "记") << "the other notes stay";
}

TEST_F(JournalTest, RefusesCasesItCannotKeep) {
    Journal j(m_dir / "j.sqlite3");
    const JournalCase kept = j.Add(FullCase("一"));
    struct Row {
        const char* what;
        std::function<void(JournalCase&)> spoil;
    };
    // Each row spoils one field of an otherwise valid case. Every spoiled case must be refused
    // with InvalidCase and a message that names the file.
    const Row rows[] = {
        {"an id already kept", [&](JournalCase& c) { c.id = kept.id; }},
        {"an id that is not a UUID", [](JournalCase& c) { c.id = "case-1"; }},
        {"an upper number above 8", [](JournalCase& c) { c.upper = 9; }},
        {"a moving line above 6", [](JournalCase& c) { c.movingLine = 7; }},
        {"inputs that are not JSON", [](JournalCase& c) { c.inputs = "{count: 12"; }},
        {"warnings that are not an array", [](JournalCase& c) { c.warnings = "{}"; }},
        {"a reason that is not UTF-8", [](JournalCase& c) { c.reason = "\xC0\xB1"; }},
        {"inputs nested too deep", [](JournalCase& c) { c.inputs = Nested(kMaxJsonNesting + 1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        JournalCase c = FullCase("二");
        r.spoil(c);
        try {
            j.Add(c);
            ADD_FAILURE() << "added";
        } catch (const JournalError& e) {
            EXPECT_EQ(e.kind(), JournalError::Kind::InvalidCase);
            EXPECT_NE(std::string(e.what()).find("j.sqlite3"), std::string::npos) << e.what();
        }
    }
    // The count is still one and the kept case is unchanged, so no refused Add left a row behind
    // or replaced the case with the same id.
    EXPECT_EQ(j.Count(), 1);
    EXPECT_EQ(j.Get(kept.id)->reason, "一");
}

TEST_F(JournalTest, ListsNewestFirstInPages) {
    Journal j(m_dir / "j.sqlite3");
    std::vector<std::string> ids;  // oldest first
    for (int day = 1; day <= 5; ++day) {
        // Days 1 to 5 fit the single-digit form after the "0", which produces 2026-01-01 to
        // 2026-01-05.
        const std::string iso = "2026-01-0" + std::to_string(day) + "T00:00:00Z";
        ids.push_back(j.Add(FullCase("事" + std::to_string(day), iso.c_str())).id);
    }
    // Same cast time: the one stored later comes first.
    ids.push_back(j.Add(FullCase("事6", "2026-01-05T00:00:00Z")).id);

    const auto idsOf = [](const std::vector<JournalCase>& cases) {
        std::vector<std::string> out;
        for (const JournalCase& c : cases) out.push_back(c.id);
        return out;
    };
    // Newest cast time first. The two cases cast on 2026-01-05 are ordered by storing order, with
    // the later one first.
    EXPECT_EQ(idsOf(j.List()),
              (std::vector<std::string>{ids[5], ids[4], ids[3], ids[2], ids[1], ids[0]}));
    // An offset of 1 skips ids[5], and a limit of 2 then takes the next two cases.
    EXPECT_EQ(idsOf(j.List({.limit = 2, .offset = 1})), (std::vector<std::string>{ids[4], ids[3]}));
    EXPECT_EQ(j.Count({.limit = 2}), 6) << "a count ignores the page";
}

TEST_F(JournalTest, SearchesReasonAndNotesByAnyLengthOfChineseText) {
    Journal j(m_dir / "j.sqlite3");
    JournalCase trip = FullCase("问明日出行是否顺利", "2026-02-01T00:00:00Z");
    JournalCase illness = FullCase("问母亲病情", "2026-02-10T00:00:00Z");
    // illness is the only case whose main hexagram is not 泽火革. Its reversed name is 泽火革, so it
    // matches the five-hexagram search but not the main-only search.
    illness.mainName = "火风鼎";
    illness.mutualName = "泽天夬";
    illness.changedName = "火天大有";
    illness.oppositeName = "水雷屯";
    illness.reversedName = "泽火革";
    JournalCase deal = FullCase("Sign the LEASE? 100% sure", "2026-03-01T00:00:00Z");
    const std::string a = j.Add(trip).id;
    const std::string b = j.Add(illness).id;
    const std::string c = j.Add(deal).id;
    // Notes are added only to b. Text found in b's signs or outcome shows that those fields are
    // searched, and not only the reason.
    j.UpdateNotes(b, {.signs = "见白犬过门", .outcome = "病愈出院"});

    struct Row {
        const char* what;
        JournalQuery query;
        std::set<std::string> expected;
    };
    // Worked case for "all filters together": a has 火风鼎 as its reversed name but was cast before
    // 2026-02-05, and c's reason has no 问. That leaves only b.
    const Row rows[] = {
        {"one character", {.search = "病"}, {b}},
        {"two characters", {.search = "出行"}, {a}},
        {"two characters across the reason and the outcome", {.search = "出"}, {a, b}},
        {"three characters in the signs", {.search = "白犬过"}, {b}},
        {"many characters in the outcome", {.search = "病愈出院"}, {b}},
        {"text no case holds", {.search = "婚姻大事"}, {}},
        {"surrounding spaces are ignored", {.search = "  出行  "}, {a}},
        {"ASCII in either case, long", {.search = "lease"}, {c}},
        {"ASCII in either case, short", {.search = "SI"}, {c}},
        {"a percent sign is a plain character", {.search = "0%"}, {c}},
        {"a quote is a plain character", {.search = "\"病"}, {}},
        {"any of the five hexagrams", {.hexagram = "泽火革"}, {a, b, c}},
        {"the main hexagram only", {.hexagram = "泽火革", .mainHexagramOnly = true}, {a, c}},
        {"a date range, start kept and end left out",
         {.castFrom = At("2026-02-01T00:00:00Z"), .castUntil = At("2026-03-01T00:00:00Z")},
         {a, b}},
        {"all filters together",
         {.search = "问", .hexagram = "火风鼎", .castFrom = At("2026-02-05T00:00:00Z")},
         {b}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::set<std::string> found;
        for (const JournalCase& x : j.List(r.query)) found.insert(x.id);
        EXPECT_EQ(found, r.expected);
        // Count must agree with List for every query, so the two methods share the same filters.
        EXPECT_EQ(j.Count(r.query), static_cast<std::int64_t>(r.expected.size()));
    }

    // The index follows changes to notes and deletions.
    j.UpdateNotes(b, {.outcome = "仍在治疗"});
    EXPECT_EQ(j.Count({.search = "病愈出院"}), 0);
    EXPECT_EQ(j.Count({.search = "仍在治疗"}), 1);
    j.Delete(b);
    EXPECT_EQ(j.Count({.search = "白犬过"}), 0);
}

// A text most cases hold and one few hold are paged through differently (walking the cases
// newest first, or looking up each match); both must give the same pages as a plain list.
TEST_F(JournalTest, PagesOfSearchResultsComeNewestFirst) {
    Journal j(m_dir / "j.sqlite3");
    std::vector<std::string> common, rare, shortText;  // newest first
    for (int i = 0; i < 60; ++i) {
        // Cast times out of storing order, as after an import of older cases.
        const int minute = (i * 37) % 60;
        const std::string iso = "2026-05-01T10:" + std::string(minute < 10 ? "0" : "") +
                                std::to_string(minute) + ":00Z";
        // i = 3, 13, …, 53 gives six rare cases and fifty-four common ones.
        const bool isRare = i % 10 == 3;
        const std::string id =
            j.Add(FullCase(isRare ? "问升职加薪之事" : "问家宅平安与否", iso.c_str())).id;
        (isRare ? rare : common).push_back(id);
        if (isRare) shortText.push_back(id);
    }
    // Takes its own copy of the ids and keeps them in the order of the unfiltered List. Search
    // pages must reproduce exactly that order.
    const auto newestFirst = [&](std::vector<std::string> ids) {
        std::vector<std::string> all;
        for (const JournalCase& c : j.List()) all.push_back(c.id);
        std::vector<std::string> sorted;
        for (const std::string& id : all) {
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) sorted.push_back(id);
        }
        return sorted;
    };
    struct Row {
        const char* what;
        std::string search;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"many matches", "家宅平安", newestFirst(common)},
        {"few matches", "升职加薪", newestFirst(rare)},
        {"a short text", "升职", newestFirst(shortText)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> paged;
        // Fetches pages of four until a page comes back short. For the six rare cases, the pages
        // hold 4 and then 2. For the fifty-four common ones, there are thirteen full pages and
        // then one of 2.
        for (std::int64_t offset = 0;; offset += 4) {
            const auto page = j.List({.search = r.search, .limit = 4, .offset = offset});
            for (const JournalCase& c : page) paged.push_back(c.id);
            if (page.size() < 4) break;
        }
        EXPECT_EQ(paged, r.expected);
        EXPECT_EQ(j.Count({.search = r.search}), static_cast<std::int64_t>(r.expected.size()));
    }
}

TEST_F(JournalTest, ExportThenImportGivesTheSameCasesFieldForField) {
    std::vector<JournalCase> original;
    {
        Journal j(m_dir / "from.sqlite3");
        // The milliseconds in the cast time must survive export and import.
        j.Add(FullCase("问财", "2026-01-01T00:00:00.123Z"));
        JournalCase bare;  // only what the journal fills in itself
        bare.reason = "";
        j.Add(bare);
        JournalCase deep = FullCase("嵌套");  // as deep as a case may nest
        // At exactly the nesting limit, so the case is accepted, unlike the one refused in
        // RefusesCasesItCannotKeep.
        deep.conventions = Nested(kMaxJsonNesting);
        j.Add(deep);
        const std::string id = j.Add(FullCase("问\"合同\"，\n能否签？", "2026-01-02T00:00:00Z")).id;
        // Fills every notes field at once: a window, two omens, and text with a CRLF and a tab.
        j.UpdateNotes(id, {.signs = "电话铃响三声",
                           .outcome = "签成",
                           .outcomeAt = "2026-01-09",
                           .notes = "第一行\r\n第二行\t制表",
                           .judgement = "七日内可签",
                           .category = "交易",
                           .window = std::pair{"2026-01-03", "2026-01-10"},
                           .omens = std::vector<JournalOmen>{{"声音", "乾", "铃响"},
                                                             {"五色", "离", ""}}});
        j.UpdateNotes(id, {.verdict = "部分应"});
        j.UpdateNotes(id, {.judgement = "后来改的断语"});  // a version beside the frozen one
        original = j.List();
        const JournalCase noted = *j.Get(id);
        ASSERT_EQ(noted.judgementHistory.size(), 1u);
        // Asserts that the derived fields are present, so the round-trip comparison below covers
        // them as well.
        ASSERT_TRUE(noted.frozenAt && noted.inWindow && *noted.inWindow);
    }
    std::stringstream lines;
    // The first journal was closed when its scope ended. A temporary journal reopens the file just
    // to export it.
    Journal(m_dir / "from.sqlite3").ExportJsonLines(lines);

    Journal to(m_dir / "to.sqlite3");
    const ImportSummary first = to.ImportJsonLines(lines, "cases.jsonl");
    EXPECT_EQ(first.added, 4);
    EXPECT_EQ(first.skipped, 0);
    // Field-for-field equality with the cases listed before export, including ids, times and
    // derived fields.
    EXPECT_EQ(to.List(), original);

    // A second import of the same file adds nothing.
    lines.clear();
    lines.seekg(0);
    const ImportSummary second = to.ImportJsonLines(lines, "cases.jsonl");
    EXPECT_EQ(second.added, 0);
    // Each line's id is already in the journal, so every line is skipped and none is added a
    // second time.
    EXPECT_EQ(second.skipped, 4);
    EXPECT_EQ(to.Count(), 4);
}

TEST_F(JournalTest, CsvOpensInASpreadsheet) {
    Journal j(m_dir / "j.sqlite3");
    JournalCase c = FullCase("问\"合同\"，\n能否签？");
    // A fixed id lets the start of the row be written out byte for byte.
    c.id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    j.Add(c);
    std::stringstream out;
    j.ExportCsv(out);
    const std::string csv = out.str();

    // The header begins with the UTF-8 byte-order mark and ends with CRLF. Every name is quoted,
    // and there are 31 of them.
    const std::string header =
        "\xEF\xBB\xBF\"id\",\"castAt\",\"momentUsed\",\"method\",\"inputs\",\"reason\","
        "\"upper\",\"lower\",\"movingLine\",\"main\",\"mutual\",\"changed\",\"opposite\","
        "\"reversed\",\"summary\",\"warnings\",\"conventions\",\"signs\",\"outcome\","
        "\"outcomeAt\",\"notes\",\"createdAt\",\"updatedAt\",\"judgement\","
        "\"judgementHistory\",\"frozenAt\",\"category\",\"verdict\",\"window\",\"inWindow\","
        "\"omens\"\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    const std::string row = csv.substr(header.size());
    // rfind with position 0 is a starts-with check. Embedded quotes are doubled, the newline in
    // the reason stays raw inside its quotes, and the cast time is written with milliseconds.
    EXPECT_EQ(row.rfind("\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"2026-03-01T08:15:00.000Z\","
                        "\"2026-03-01 16:15:00\",\"count\",\"{\"\"count\"\":\"\"１２个\"\","
                        "\"\"date\"\":\"\"2026-03-01\"\"}\",\"问\"\"合同\"\"，\n能否签？\","
                        "\"2\",\"3\",\"1\",\"泽火革\"",
                        0),
              0u)
        << row;
    EXPECT_EQ(row.substr(row.size() - 2), "\r\n");

    // Read back as a spreadsheet would: every field quoted, 23 to a record.
    const std::vector<std::vector<std::string>> records = ReadQuotedCsv(csv.substr(3));
    // Two records, the header and one case, even though the reason contains a newline.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.size(), 31u);
    }
    // By header order, column 5 is reason, column 14 is summary and column 17 is signs.
    EXPECT_EQ(records[1][5], c.reason);
    EXPECT_EQ(records[1][14], c.summary);
}

// Texts that may come from someone else's export: a spreadsheet must show them, not run them.
TEST_F(JournalTest, CsvCellsNeverRunAsFormulas) {
    struct Row {
        const char* what;
        std::string reason;
        std::string cell;
    };
    // A cell whose first character is =, @, +, -, a tab or a carriage return gets an apostrophe in
    // front. A = later in the text is left alone. A NUL becomes the Unicode replacement character.
    const Row rows[] = {
        {"a sum", "=1+1", "'=1+1"},
        {"a link", "=HYPERLINK(\"http://x/\"&A1,\"点这里\")",
         "'=HYPERLINK(\"http://x/\"&A1,\"点这里\")"},
        {"an at sign", "@SUM(1,2)", "'@SUM(1,2)"},
        {"a plus", "+1", "'+1"},
        {"a minus", "-2+3", "'-2+3"},
        {"a tab first", "\t=1", "'\t=1"},
        {"a carriage return first", "\r=1", "'\r=1"},
        {"an equals sign later", "问=答", "问=答"},
        {"a NUL", std::string("甲\0乙", 7), "甲\xEF\xBF\xBD乙"},
    };
    Journal j(m_dir / "j.sqlite3");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        JournalCase c = FullCase(r.reason);
        c.signs = r.reason;
        j.Add(c);
        std::stringstream out;
        // Every row shares FullCase's cast time, so the newest-first order puts the case stored
        // last at the top. A limit of 1 therefore exports exactly this row's case.
        j.ExportCsv(out, {.limit = 1});
        const std::string csv = out.str();
        // No raw NUL byte may appear anywhere in the output.
        EXPECT_EQ(csv.find('\0'), std::string::npos);
        const auto records = ReadQuotedCsv(csv.substr(3));
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1][5], r.cell);
        EXPECT_EQ(records[1][17], r.cell);
    }
}

TEST_F(JournalTest, DamagedImportNamesTheLineAndImportsNothing) {
    Journal j(m_dir / "j.sqlite3");
    j.Add(FullCase("已有"));
    // good1 is a full exported line. Its case is deleted right away, so importing that line would
    // add a new case.
    const std::string good1 = CaseToJson(j.Add(FullCase("甲"))).dump();
    j.Delete(nlohmann::json::parse(good1)["id"].get<std::string>());
    // good2 has only the id and reason fields, so those two are enough for a line to be accepted.
    const std::string good2 = R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","reason":"乙"})";

    struct Row {
        const char* what;
        std::string third;  // the third line of the file; the first two are good
        std::string fault;
    };
    const Row rows[] = {
        {"cut-off JSON", good2.substr(0, 30), "不是有效的 JSON"},
        {"a CSV line", "\"id\",\"reason\"", "不是有效的 JSON"},
        {"an array", R"(["id","reason"])", "不是 JSON 对象"},
        {"no id", R"({"reason":"丙"})", "缺少字段 id"},
        {"no reason", R"({"id":"9b2e6679-7425-40de-944b-e07fc1f90ae7"})", "缺少字段 reason"},
        {"an id that is not a UUID", R"({"id":"12","reason":"丙"})", "id 不是 UUID"},
        {"a number out of range",
         R"({"id":"9b2e6679-7425-40de-944b-e07fc1f90ae7","reason":"丙","movingLine":7})",
         "movingLine"},
        {"a bad time",
         R"({"id":"9b2e6679-7425-40de-944b-e07fc1f90ae7","reason":"丙","castAt":"昨天"})",
         "castAt"},
        {"invalid UTF-8", "{\"id\":\"9b2e6679-7425-40de-944b-e07fc1f90ae7\",\"reason\":\"\xC0\"}",
         "不是有效的 JSON"},
        // Deep enough to overflow the stack of a writer that recurses once per level.
        {"values nested too deep",
         R"({"id":"9b2e6679-7425-40de-944b-e07fc1f90ae7","reason":"丙","inputs":)" +
             Nested(200000) + "}",
         "嵌套"},
        // An endless source (/dev/zero) is one endless line: refused at its bound.
        {"a line longer than any case", std::string((std::size_t{16} << 20) + 1, '\0'),
         "超过 16 MiB"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The bad line is always the third. The fourth line repeats good2, so the error has to
        // stop the import before the end of the file.
        std::stringstream file(good1 + "\n" + good2 + "\n" + r.third + "\n" + good2 + "\n");
        try {
            j.ImportJsonLines(file, "/home/u/old.jsonl");
            ADD_FAILURE() << "imported";
        } catch (const JournalError& e) {
            EXPECT_EQ(e.kind(), JournalError::Kind::BadImport);
            // line() reports the failing line's number as a separate value, apart from the message
            // text.
            EXPECT_EQ(e.line(), 3);
            const std::string message = e.what();
            EXPECT_NE(message.find("/home/u/old.jsonl"), std::string::npos) << message;
            EXPECT_NE(message.find("第 3 行"), std::string::npos) << message;
            EXPECT_NE(message.find(r.fault), std::string::npos) << message;
        }
        // Only the case added before the loop remains. The first two good lines, already read,
        // were not kept either.
        EXPECT_EQ(j.Count(), 1) << "nothing imported";
    }
}

// Opening, for writing or for reading, refuses these files and leaves them as they were:
// the same bytes, no side files beside them, still in their own journal mode.
TEST_F(JournalTest, RefusesFilesThatAreNotItsOwnAndLeavesThemAlone) {
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> make;
        JournalError::Kind kind;
        const char* says;
    };
    const Row rows[] = {
        {"a text file", [](const fs::path& f) { WriteBytes(f, "id,reason\n1,问事\n"); },
         JournalError::Kind::NotAJournal, "不是 SQLite 数据库"},
        {"a short binary file",
         [](const fs::path& f) { WriteBytes(f, std::string("SQLite\0", 7)); },
         JournalError::Kind::NotAJournal, "不是 SQLite 数据库"},
        {"another program's database",
         [](const fs::path& f) { RawSql(f, "CREATE TABLE songs(title TEXT);"); },
         JournalError::Kind::NotAJournal, "其他程序"},
        {"another program's database with an id of its own",
         [](const fs::path& f) { RawSql(f, "PRAGMA application_id = 7; CREATE TABLE t(x);"); },
         JournalError::Kind::NotAJournal, "其他程序"},
        // SQLite would make side files beside it and fold them back in on closing.
        {"another program's database in write-ahead mode",
         [](const fs::path& f) {
             // A file in write-ahead mode, where closing a connection would fold the log back into
             // the file.
             RawSql(f, "PRAGMA journal_mode = WAL; PRAGMA application_id = 7; CREATE TABLE t(x);");
         },
         JournalError::Kind::NotAJournal, "其他程序"},
        // Most programs set no application id.
        {"another program's database in write-ahead mode without an id",
         [](const fs::path& f) { RawSql(f, "PRAGMA journal_mode = WAL; CREATE TABLE t(x);"); },
         JournalError::Kind::NotAJournal, "其他程序"},
        // Our mark, no version, and a table of the same name as ours: not made by us.
        {"our mark on a database with tables of its own",
         [](const fs::path& f) {
             // Carries the journal's own application id on a file with a different schema.
             RawSql(f, "PRAGMA application_id = 1296583217; CREATE TABLE cases(x);");
         },
         JournalError::Kind::NotAJournal, "无法识别"},
        {"a negative version",
         [](const fs::path& f) {
             // A real journal is made first. Switching it to DELETE mode folds the write-ahead log
             // in and removes the side files, so the file is complete on its own before its
             // version is changed.
             Journal(f).Add(FullCase("负"));
             RawSql(f, "PRAGMA journal_mode = DELETE; PRAGMA user_version = -1;");
         },
         JournalError::Kind::NotAJournal, "-1"},
        {"a journal from a newer version",
         [](const fs::path& f) {
             Journal(f).Add(FullCase("新版"));
             RawSql(f, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 99;");
         },
         JournalError::Kind::NewerSchema, "99"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); },
         JournalError::Kind::NotAJournal, "不是普通文件"},
        // Opening it for reading would wait for a writer that never comes.
        {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         JournalError::Kind::NotAJournal, "不是普通文件"},
    };
    // Each row is tried once for writing and once for reading, in separate folders so the files do
    // not collide.
    for (const JournalAccess access : {JournalAccess::ReadWrite, JournalAccess::ReadOnly}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) +
                         (access == JournalAccess::ReadOnly ? " (read-only)" : ""));
            const fs::path dir = m_dir / (access == JournalAccess::ReadOnly ? "ro" : "rw");
            fs::create_directories(dir);
            const fs::path file = dir / (std::string(r.what) + ".sqlite3");
            r.make(file);
            // A folder or pipe is not read for the byte comparison. Reading a pipe would block.
            const bool regular = fs::is_regular_file(file);
            const std::string before = regular ? ReadBytes(file) : std::string();
            try {
                Journal j(file, access);
                ADD_FAILURE() << "opened";
            } catch (const JournalError& e) {
                EXPECT_EQ(e.kind(), r.kind) << e.what();
                // The message must contain the full path and the row's phrase.
                EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
            }
            if (regular) {
                EXPECT_EQ(ReadBytes(file), before);
            }
            // None of SQLite's side files may be left beside the refused file.
            for (const char* side : {"-wal", "-shm", "-journal"}) {
                EXPECT_FALSE(fs::exists(file.string() + side)) << side;
            }
        }
    }
}

// Another program's database left by a crash with its newest pages still in the write-ahead
// log: refused without folding the log into the file (which closing would do) or touching
// either.
TEST_F(JournalTest, RefusesAnotherProgramsDatabaseWithAPendingLog) {
    const fs::path file = m_dir / "other.db";
    const pid_t crashed = Spawn([&] {
        sqlite3* other = nullptr;
        // wal_autocheckpoint = 0 keeps the insert's pages in the log and out of the main file.
        const bool ok = sqlite3_open(file.c_str(), &other) == SQLITE_OK &&
                        sqlite3_exec(other,
                                     "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                     "CREATE TABLE t(x); INSERT INTO t VALUES ('甲');",
                                     nullptr, nullptr, nullptr) == SQLITE_OK;
        ::_exit(ok ? 0 : 1);  // without closing, as a crash would
        return ok;
    });
    ASSERT_EQ(Wait(crashed), 0);
    const std::string db = ReadBytes(file);
    const std::string wal = ReadBytes(file.string() + "-wal");
    // A log that is not empty shows that pages are still pending when the journal opens the file.
    ASSERT_FALSE(wal.empty());
    for (const JournalAccess access : {JournalAccess::ReadWrite, JournalAccess::ReadOnly}) {
        try {
            Journal j(file, access);
            ADD_FAILURE() << "opened";
        } catch (const JournalError& e) {
            EXPECT_EQ(e.kind(), JournalError::Kind::NotAJournal) << e.what();
        }
        // Both the file and its log keep their bytes after each refused open, in read-write mode
        // and in read-only mode.
        EXPECT_EQ(ReadBytes(file), db);
        EXPECT_EQ(ReadBytes(file.string() + "-wal"), wal);
    }
}

// Opening for reading makes nothing: a journal that does not exist yet reads as empty.
TEST_F(JournalTest, ReadingAJournalNotMadeYetMakesNothing) {
    const fs::path file = m_dir / "none" / "journal.sqlite3";
    Journal j(file, JournalAccess::ReadOnly);
    EXPECT_EQ(j.Count(), 0);
    EXPECT_TRUE(j.List().empty());
    EXPECT_FALSE(j.Get("00000000-0000-4000-8000-000000000000"));
    // Not even the missing parent folder is created.
    EXPECT_FALSE(fs::exists(m_dir / "none"));
    // An empty path is refused in both modes.
    EXPECT_THROW(Journal(fs::path(), JournalAccess::ReadOnly), JournalError);
    EXPECT_THROW(Journal{fs::path()}, JournalError);  // braces: not read as a declaration
}

// A journal made readable by others before it was made private, side files included.
TEST_F(JournalTest, LooseModesAreTightened) {
    const fs::path file = m_dir / "j.sqlite3";
    Journal writer(file);
    writer.Add(FullCase("问事"));
    // Writing left the -wal and -shm files beside the journal, so there are three files to loosen.
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    ::chmod(file.c_str(), 0644);
    ::chmod((file.string() + "-wal").c_str(), 0664);
    ::chmod((file.string() + "-shm").c_str(), 0644);
    ::chmod(m_dir.c_str(), 0755);  // not the default journal's folder: left as the user made it
    // Reopening tightens the file and both side files to 0600. It leaves the user's folder at
    // 0755.
    const Journal again(file);
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Mode(file.string() + "-wal"), 0600u);
    EXPECT_EQ(Mode(file.string() + "-shm"), 0600u);
    EXPECT_EQ(Mode(m_dir), 0755u);
    // Three entries, one for each of the file, the log and the shared-memory file.
    EXPECT_EQ(again.tightened().size(), 3u);
    // The next opening finds nothing left to tighten and reports an empty list.
    EXPECT_TRUE(Journal(file).tightened().empty()) << "told once";

    // The default journal's folder is the program's own, and is made private too.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> xdg = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    fs::create_directories(m_dir / "data" / "meihua");
    ::chmod((m_dir / "data" / "meihua").c_str(), 0755);
    const fs::path defaultFile = m_dir / "data" / "meihua" / "journal.sqlite3";
    Journal(defaultFile).Add(FullCase("默认"));
    ::chmod(defaultFile.c_str(), 0640);
    ::chmod((m_dir / "data" / "meihua").c_str(), 0755);
    // Even a read-only opening tightens the default journal and its folder.
    EXPECT_FALSE(Journal(defaultFile, JournalAccess::ReadOnly).tightened().empty());
    EXPECT_EQ(Mode(defaultFile), 0600u);
    EXPECT_EQ(Mode(m_dir / "data" / "meihua"), 0700u);
    // Restores the saved variable for the tests that run later.
    xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

// Each kind of damage the check must find, and a sound journal it must pass.
TEST_F(JournalTest, CheckFindsDamage) {
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* says;  ///< nullptr: sound
    };
    const Row rows[] = {
        {"sound", [](const fs::path&) {}, nullptr},
        {"a search row lost",
         [](const fs::path& f) {
             // Removes the search row of the oldest case, so cases and case_search no longer have
             // the same rows.
             RawSql(f, "DELETE FROM case_search WHERE seq = (SELECT min(seq) FROM cases);");
         },
         "搜索表"},
        {"the full-text index out of step",
         [](const fs::path& f) {
             // With the update trigger dropped, the reason changes but the full-text index keeps
             // the old text.
             RawSql(f, "DROP TRIGGER cases_text_update; UPDATE cases SET reason = '改过';");
         },
         "全文索引"},
        {"pages overwritten",
         [](const fs::path& f) {
             // Overwrites 12,288 bytes starting at byte 8,192 with one repeated filler byte.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(4096 * 2);
             io << std::string(4096 * 3, '\x5a');
         },
         "损坏"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const fs::path file = m_dir / (std::string(r.what) + ".sqlite3");
        {
            Journal j(file);
            // Fifty cases make the file large enough to cover the region that the damage rows
            // overwrite.
            for (int i = 0; i < 50; ++i) j.Add(FullCase("问事" + std::to_string(i)));
        }
        // DELETE mode folds the log into the main file and stops using a log. Damage made directly
        // to the file is then what the next opening reads.
        RawSql(file, "PRAGMA journal_mode = DELETE;");
        r.damage(file);
        try {
            // The journal is built inside the try, so damage that already fails the opening lands
            // in the catch and not in the comparison.
            const std::optional<std::string> damage = [&]() -> std::optional<std::string> {
                const std::optional<Phrase> found = Journal(file).Damage();
                return found ? std::optional(SourceText(*found)) : std::nullopt;
            }();
            if (r.says == nullptr) {
                EXPECT_FALSE(damage) << *damage;
            } else {
                ASSERT_TRUE(damage);
                EXPECT_NE(damage->find(r.says), std::string::npos) << *damage;
            }
        } catch (const JournalError& e) {
            // Damage that stops the journal from opening at all is told on opening.
            EXPECT_NE(r.says, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find("损坏"), std::string::npos) << e.what();
        }
    }
}

// The copy is a whole journal of its own, made while another process writes, and never
// made over the journal itself.
TEST_F(JournalTest, BackupIsAWholeJournal) {
    const fs::path file = m_dir / "j.sqlite3";
    Journal j(file);
    // 200 old cases are stored before the backup starts. The child adds 200 new ones while the
    // copy is being made.
    for (int i = 0; i < 200; ++i) j.Add(FullCase("旧" + std::to_string(i)));
    const pid_t writer = Spawn([&] {
        Journal other(file);
        for (int i = 0; i < 200; ++i) other.Add(FullCase("新" + std::to_string(i)));
        return true;
    });
    const fs::path copy = m_dir / "copy.sqlite3";
    j.Backup(copy);
    EXPECT_EQ(Wait(writer), 0);
    // The copy is private and has no log beside it, so it is a single file that stands on its own.
    EXPECT_EQ(Mode(copy), 0600u);
    EXPECT_FALSE(fs::exists(copy.string() + "-wal"));
    Journal restored(copy, JournalAccess::ReadOnly);
    EXPECT_FALSE(restored.Damage());
    const std::int64_t kept = restored.Count();
    // Depending on how far the writer had got, the copy holds between 200 and 400 cases, and all
    // 200 old ones are always among them.
    EXPECT_GE(kept, 200);
    EXPECT_LE(kept, 400);
    EXPECT_EQ(restored.Count({.search = "旧"}), 200);

    const std::string before = ReadBytes(file);
    // Each refused target must raise an error: the journal itself, a hard link to it, a folder
    // that does not exist, and a symlink to /dev/null.
    EXPECT_THROW(j.Backup(file), JournalError);
    ASSERT_EQ(::link(file.c_str(), (m_dir / "hard").c_str()), 0);
    EXPECT_THROW(j.Backup(m_dir / "hard"), JournalError);
    EXPECT_THROW(j.Backup(m_dir / "missing" / "x"), JournalError);
    // Through a link, so that a program that renamed over it would replace the link only.
    ASSERT_EQ(::symlink("/dev/null", (m_dir / "null").c_str()), 0);
    EXPECT_THROW(j.Backup(m_dir / "null"), JournalError);
    // The writer has finished, so all 400 cases are in the journal, untouched by the refused
    // backups.
    EXPECT_EQ(j.Count(), 400);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.insert(e.path().filename());
    // Only the journal, its side files, the copy and the two links remain. No other file was left
    // behind.
    EXPECT_EQ(names, (std::set<std::string>{"j.sqlite3", "j.sqlite3-wal", "j.sqlite3-shm",
                                            "copy.sqlite3", "hard", "null"}));
}

// Root may write anywhere, so the refusal is tried as an unprivileged user when run as root.
TEST_F(JournalTest, ReadOnlyFolderIsAClearError) {
    const fs::path existing = m_dir / "ro" / "journal.sqlite3";
    Journal(existing).Add(FullCase("旧"));
    const std::string before = ReadBytes(existing);
    // Read and search permission without write permission, so no file can be created in the
    // folder.
    fs::permissions(m_dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() == 0) {
        // m_dir was made 0700 for root. Handing it to the unprivileged user lets that user reach
        // the ro folder inside.
        ASSERT_EQ(::chown(m_dir.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((m_dir / "ro").c_str(), 65534, 65534), 0);
    }

    const pid_t pid = Spawn([&] {
        // The group is set before the user, because once the process has dropped its uid it may no
        // longer change its gid.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
        bool ok = true;
        for (const fs::path& file :
             {existing, m_dir / "ro" / "new.sqlite3", m_dir / "ro" / "sub" / "journal.sqlite3"}) {
            try {
                Journal j(file);
                std::fprintf(stderr, "opened %s\n", file.c_str());
                ok = false;
            } catch (const JournalError& e) {
                // Either of the two kinds counts as clear, as long as the message names the path.
                const bool clear = (e.kind() == JournalError::Kind::ReadOnly ||
                                    e.kind() == JournalError::Kind::CannotCreate) &&
                                   std::string(e.what()).find(file.string()) != std::string::npos;
                if (!clear) std::fprintf(stderr, "unclear: %s\n", e.what());
                ok = ok && clear;
            }
        }
        return ok;
    });
    EXPECT_EQ(Wait(pid), 0);
    // The existing journal keeps its bytes, and neither the new file nor the subfolder appears.
    EXPECT_EQ(ReadBytes(existing), before);
    EXPECT_FALSE(fs::exists(m_dir / "ro" / "new.sqlite3"));
    EXPECT_FALSE(fs::exists(m_dir / "ro" / "sub"));
}

TEST_F(JournalTest, TwoProcessesWritingAtOnceLoseNothing) {
    const fs::path file = m_dir / "j.sqlite3";
    Journal{file};  // created beforehand, as the window would have done
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        // Each child stores 100 cases tagged with its own number. The searches below count each
        // child's cases separately.
        writers.push_back(Spawn([&, w] {
            Journal j(file);
            for (int i = 0; i < 100; ++i) {
                j.Add(FullCase("进程" + std::to_string(w) + "之" + std::to_string(i)));
            }
            return true;
        }));
    }
    for (pid_t pid : writers) {
        EXPECT_EQ(Wait(pid), 0);
    }
    Journal j(file);
    // 200 cases in total, 100 from each writer, so neither writer lost a case to the other.
    EXPECT_EQ(j.Count(), 200);
    EXPECT_EQ(j.Count({.search = "进程0之"}), 100);
    EXPECT_EQ(j.Count({.search = "进程1之"}), 100);
}

// Another connection's write lock is waited for as long as the journal was told, then the
// action fails as one that may pass (the window tries it again), and the journal is whole.
TEST_F(JournalTest, AnotherWritersLockIsWaitedForUpToTheBusyTimeout) {
    const fs::path file = m_dir / "j.sqlite3";
    Journal j(file, JournalAccess::ReadWrite, 50ms);
    j.Add(FullCase("先"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and holds it until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        j.Add(FullCase("锁中"));
        ADD_FAILURE() << "stored under another writer's lock";
    } catch (const JournalError& e) {
        // After waiting 50 ms, the Add fails as Failed, not with any other kind.
        EXPECT_EQ(e.kind(), JournalError::Kind::Failed) << e.what();
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    j.Add(FullCase("后"));
    // Two cases: the refused Add left nothing behind, and the journal accepts writes again once
    // the lock is released.
    EXPECT_EQ(j.Count(), 2);
}

// A second journal opened and closed in the same process (the window's journal thread beside
// another reader) leaves the first one's locks alone: another process writing meanwhile does
// not take the file for unused and delete the write-ahead log under it.
TEST_F(JournalTest, ASecondOpeningInTheSameProcessKeepsTheFirstOnesLocks) {
    const fs::path file = m_dir / "j.sqlite3";
    Journal first(file);
    first.Add(FullCase("先"));
    { Journal(file).Count(); }
    // Another program (a fresh process: a forked one would share this one's view of its
    // locks) reads the journal and closes it, as the last one it would fold the log back in
    // and delete it.
    const std::string reader =
        "python3 -c \"import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); "
        "c.execute('SELECT count(*) FROM cases').fetchone(); c.close()\" '" +
        file.string() + "'";
    // Needs python3 on the PATH. std::system returns 0 only when the command exits with 0.
    ASSERT_EQ(std::system(reader.c_str()), 0);
    // The log still exists, so the outside reader saw the first journal still holding its lock and
    // did not delete the log.
    EXPECT_TRUE(fs::exists(file.string() + "-wal"));
    EXPECT_EQ(first.Count(), 1);
    first.Add(FullCase("后"));
    EXPECT_EQ(Journal(file).Count(), 2);
}

TEST_F(JournalTest, ProcessKilledDuringALargeImportLeavesAWholeJournal) {
    const fs::path file = m_dir / "j.sqlite3";
    {
        Journal j(file);
        for (int i = 0; i < 10; ++i) j.Add(FullCase("原有" + std::to_string(i)));
    }
    // 30,000 lines, each with 200 bytes of notes, make the import's single transaction large
    // enough to spill pages into the log.
    constexpr int kImported = 30000;
    const fs::path source = m_dir / "big.jsonl";
    {
        std::ofstream out(source);
        for (int i = 0; i < kImported; ++i) {
            JournalCase c = FullCase("导入的第" + std::to_string(i) + "件事");
            c.id = NewCaseId();
            // Every line carries its own created and updated times, set to the cast time.
            c.createdAt = c.updatedAt = c.castAt;
            c.notes = std::string(200, 'n');
            out << CaseToJson(c).dump() << '\n';
        }
    }

    const pid_t pid = Spawn([&] {
        Journal j(file);
        std::ifstream in(source);
        j.ImportJsonLines(in, source);
        return true;
    });
    // Pages spill into the write-ahead log while the import's transaction is still open. The
    // import is killed then, or ends by itself, however long a loaded machine takes: the
    // journal is never opened beside an import still running.
    const fs::path wal = file.string() + "-wal";
    bool killed = false;
    // Polls every 2 ms without blocking. The import is killed once the log grows past 4u << 20,
    // which is 4,194,304 bytes.
    while (::waitpid(pid, nullptr, WNOHANG) != pid) {
        std::error_code ec;
        if (fs::file_size(wal, ec) > 4u << 20) {
            ::kill(pid, SIGKILL);
            killed = true;
            Wait(pid);
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
    // Records in the test's output whether this run actually killed the import.
    RecordProperty("killed", killed ? "yes" : "no");

    Journal j(file);
    const std::int64_t count = j.Count();
    // All or nothing: either the 10 original cases alone, or those plus every imported line.
    EXPECT_TRUE(count == 10 || count == 10 + kImported) << count;
    if (killed) {
        EXPECT_EQ(count, 10) << "killed before the commit";
    }
    EXPECT_EQ(j.Count({.search = "原有"}), 10);
    // The full-text index holds exactly the imported cases that the table holds.
    EXPECT_EQ(j.Count({.search = "导入的第"}), count - 10) << "the text index is whole too";

    // The file is sound and takes new cases.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // integrity_check returns a single row with the text ok when the database is sound.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(db);
    j.Add(FullCase("之后"));
    EXPECT_EQ(j.Count(), count + 1);
}

TEST(JournalTimeTest, ReadsIsoTextAndRefusesTheRest) {
    struct Row {
        const char* text;
        const char* expected;  // as formatted back, or nullptr when refused
    };
    // Fractions are cut to milliseconds, so .123456789 becomes .123. A time with no zone is read
    // as UTC. An offset is subtracted: +08:00 moves 08:15 to 00:15, and -01:30 moves 00:15 to
    // 01:45.
    const Row rows[] = {
        {"2026-03-01T08:15:00Z", "2026-03-01T08:15:00.000Z"},
        {"2026-03-01T08:15:00.5Z", "2026-03-01T08:15:00.500Z"},
        {"2026-03-01T08:15:00.123456789", "2026-03-01T08:15:00.123Z"},
        {"2026-03-01T08:15:00+08:00", "2026-03-01T00:15:00.000Z"},
        {"2026-03-01T00:15:00-01:30", "2026-03-01T01:45:00.000Z"},
        {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
        {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00.000Z"},
        {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
        // Offsets that carry the time out of the years UTC text can be written in.
        {"0000-01-01T00:00:00+00:01", nullptr},
        {"9999-12-31T23:59:59-00:01", nullptr},
        {"2026-02-29T00:00:00Z", nullptr},
        {"2026-03-01T24:00:00Z", nullptr},
        {"2026-03-01 08:15:00Z", nullptr},
        {"2026-03-01T08:15:00.Z", nullptr},
        {"2026-03-01T08:15:00Zjunk", nullptr},
        {"", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const auto t = ParseJournalTime(r.text);
        if (r.expected == nullptr) {
            EXPECT_FALSE(t.has_value());
        } else {
            ASSERT_TRUE(t.has_value());
            // Accepted times are compared as they are formatted back, always with milliseconds and
            // Z.
            EXPECT_EQ(FormatJournalTime(*t), r.expected);
        }
    }
}

}  // namespace
}  // namespace meihua

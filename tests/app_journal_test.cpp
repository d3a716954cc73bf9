// The window's casts in the case journal, on a real SQLite file in the run's own data folder,
// and the journal window over it.
#include <QAbstractItemModel>
#include <QApplication>
#include <QStandardPaths>
#include <QHelpEvent>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

#include "words/warning_text.h"
#include "app/case_journal.h"
#include "app/forms/form_names.h"
#include "app/settings.h"
#include "app/widgets/draw_panel_widget.h"
#include "app/widgets/journal_model.h"
#include "app/widgets/stats_views.h"
#include "app/windows/journal_window.h"
#include "app/windows/report_window.h"
#include "app/widgets/chart_paper.h"
#include "app_test_support.h"
#include "cli_run.h"
#include "engine/hexagram_name.h"
#include "journal/case_conventions.h"
#include "journal/cast_case.h"
#include "journal/journal.h"

namespace meihua {
namespace {

using test::ModalWatcher;
using test::WindowFixture;

namespace fs = std::filesystem;

// Each test starts from no journal at all, as in a fresh home.
fs::path FreshJournal() {
    const fs::path file = JournalPath();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(file.string() + suffix);
    }
    return file;
}

void CastByLength(WindowFixture& f, const char* first, const char* second, const QString& reason) {
    f.Click(form::kLengthRadio);
    for (const auto& [edit, text] :
         {std::pair{form::kFirstLengthEdit, first}, {form::kSecondLengthEdit, second}}) {
        f.Get<QLineEdit>(edit).clear();
        QTest::keyClicks(&f.Get<QLineEdit>(edit), text);
    }
    f.Get<QLineEdit>(form::kReasonEdit).setText(reason);
    f.Click(form::kCastButton);
    EXPECT_TRUE(test::SettleJournal(*f.window));
}

QWidget* OpenJournalWindow(WindowFixture& f) {
    f.window->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(f.window.get());
    QTest::keyClick(f.window.get(), Qt::Key_H, Qt::ControlModifier);
    auto* window = f.window->findChild<QWidget*>(QStringLiteral("起卦记录"));
    if (window != nullptr) {
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window);
    }
    EXPECT_TRUE(test::SettleJournal(*f.window));
    return window;
}

template <typename T>
T& In(QWidget* window, const char16_t* name) {
    T* child = window->findChild<T*>(QString::fromUtf16(name));
    if (child == nullptr) {
        ADD_FAILURE() << "no " << QString::fromUtf16(name).toStdString();
        std::abort();
    }
    return *child;
}

// The main window that owns a journal window.
MainWindow& Owner(QWidget* window) { return *dynamic_cast<MainWindow*>(window->parentWidget()); }

QStringList Column(QWidget* window, int column) {
    EXPECT_TRUE(test::SettleJournal(Owner(window)));
    const QAbstractItemModel& model = *In<QTableView>(window, u"起卦列表").model();
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts << model.index(row, column).data().toString();
    }
    return texts;
}

void Choose(QWidget* window, int row) {
    EXPECT_TRUE(test::SettleJournal(Owner(window)));
    auto& table = In<QTableView>(window, u"起卦列表");
    table.setFocus();
    table.setCurrentIndex(table.model()->index(row, 0));
}

QString Names(const WindowFixture& f) {
    return f.Get<QLabel>(form::kMainNameLabel).text() + u' ' +
           f.Get<QLabel>(form::kChangedNameLabel).text();
}

// A group name of a megabyte (an imported matter) is elided in its column, the others'
// rows staying on the page, and shown whole in the row's tooltip.
TEST(AppJournalTest, ALongGroupNameIsElidedWithTheFullNameInItsTooltip) {
    RateBars bars;
    const std::string longName(1 << 20, 'x');
    JournalStats stats;
    stats.by = StatsBy::Category;
    stats.groups = {StatsGroup{.key = longName, .n = 1, .hit = 1},
                    StatsGroup{.key = "人事", .n = 1, .miss = 1}};
    bars.SetStats(stats);
    bars.resize(bars.sizeHint());
    EXPECT_LT(bars.sizeHint().width(), 1000);
    bars.show();
    const QPoint inFirstRow = bars.GroupRect(0).center();
    QHelpEvent help(QEvent::ToolTip, inFirstRow, bars.mapToGlobal(inFirstRow));
    QApplication::sendEvent(&bars, &help);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("xxxxxxxx")));
    QToolTip::hideText();
}

TEST(AppJournalTest, CastsAreKeptAndListedNewestFirstWithTheirReasons) {
    FreshJournal();
    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("第一问出行"));
    CastByLength(f, "4", "2", QStringLiteral("第二问求财"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    EXPECT_TRUE(journal->isVisible());
    EXPECT_FALSE(journal->isModal());
    // The window stays open and follows the next cast.
    CastByLength(f, "6", "1", QStringLiteral("第三问考试"));
    EXPECT_EQ(Column(journal, JournalModel::ReasonColumn),
              QStringList({"第三问考试", "第二问求财", "第一问出行"}));
    EXPECT_EQ(Column(journal, JournalModel::ChartColumn).last(), QStringLiteral("火风鼎 → 火山旅"));
    EXPECT_EQ(Column(journal, JournalModel::MethodColumn).first(), QStringLiteral("长度"));
    EXPECT_EQ(In<QLabel>(journal, u"状态").text(), QStringLiteral("共 3 条"));

    // The store holds the same, newest first, with the inputs as typed.
    Journal store(JournalPath());
    const std::vector<JournalCase> cases = store.List();
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].reason, "第三问考试");
    EXPECT_EQ(cases[2].mainName, "火风鼎");
    EXPECT_EQ(cases[2].movingLine, 2);
    EXPECT_TRUE(cases[2].momentUsed.ends_with(" 09:05:07")) << cases[2].momentUsed;
    // The second length and the time's seconds are kept apart.
    EXPECT_NE(cases[2].inputs.find(R"("second":"07")"), std::string::npos) << cases[2].inputs;
    EXPECT_NE(cases[2].inputs.find(R"("firstLength":"3")"), std::string::npos);
    EXPECT_NE(cases[2].inputs.find(R"("secondLength":"5")"), std::string::npos);
}

// A case another program stores while the journal window is open shows in its list within a
// few seconds, and the case the user chose stays chosen.
TEST(AppJournalTest, TheListFollowsCasesAnotherProgramStores) {
    const fs::path file = FreshJournal();
    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("窗口所起"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(Column(journal, JournalModel::ReasonColumn), QStringList{QStringLiteral("窗口所起")});
    Choose(journal, 0);

    const Outcome saved = ::RunCast({"--save", "--journal", file.string(), "--reason", "命令行所起",
                                     "numbers", "1", "2", "3", "--at", "2030-01-01", "12:00"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const QAbstractItemModel& model = *In<QTableView>(journal, u"起卦列表").model();
    QElapsedTimer clock;
    clock.start();
    while (model.rowCount() < 2 && clock.elapsed() < 3000) {
        QTest::qWait(20);
    }
    EXPECT_EQ(Column(journal, JournalModel::ReasonColumn),
              (QStringList{QStringLiteral("命令行所起"), QStringLiteral("窗口所起")}));
    EXPECT_EQ(In<QTableView>(journal, u"起卦列表").currentIndex().row(), 1);  // still chosen
}

TEST(AppJournalTest, OpeningACaseRedrawsItsChartInTheMainWindow) {
    FreshJournal();
    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("鼎"));
    const QImage mainPanel = f.Get<DrawPanel>(form::kMainPanel).canvas();
    const QImage changedPanel = f.Get<DrawPanel>(form::kChangedPanel).canvas();
    CastByLength(f, "4", "2", QStringLiteral("另一卦"));
    ASSERT_NE(Names(f), QStringLiteral("火风鼎 火山旅"));

    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    Choose(journal, 1);
    QTest::keyClick(&In<QTableView>(journal, u"起卦列表"), Qt::Key_Return);
    EXPECT_EQ(Names(f), QStringLiteral("火风鼎 火山旅"));
    EXPECT_EQ(f.Get<DrawPanel>(form::kMainPanel).canvas(), mainPanel);
    EXPECT_EQ(f.Get<DrawPanel>(form::kChangedPanel).canvas(), changedPanel);
    ASSERT_TRUE(f.window->LastCast().has_value());
    EXPECT_EQ(f.window->LastCast()->request.reason, "鼎");
    EXPECT_EQ(f.window->LastCast()->request.firstLength, "3");
}

// A case kept by meihua-cast opens in the window with its inputs, and counts again as cast.
TEST(AppJournalTest, CasesKeptOnTheCommandLineOpenInTheWindow) {
    const fs::path file = FreshJournal();
    const auto save = [&file](std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "--save", "--journal", file.string()});
        const Outcome r = ::RunCast(args);  // the command line's, from cli_run.h
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out, nullptr, false);
    };
    // Tone 2 for 今 (a 平 tone) changes the sums; 申时 joins the moving line.
    const nlohmann::json characters = save({"characters", "今日动静如何", "--count", "今=2",
                                            "--add-hour", "--at", "2026-12-11", "15:30:20"});
    const nlohmann::json time = save({"time", "2026-12-11", "15:30"});
    // Two minutes before 巳时: the numbers given outright do not change across the edge.
    const nlohmann::json numbers = save({"numbers", "6", "4", "5", "--at", "2026-12-11", "08:58"});
    ASSERT_TRUE(characters.is_object() && time.is_object() && numbers.is_object());

    WindowFixture f;
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    const auto open = [&](int row) {
        Choose(journal, row);
        QTest::keyClick(&In<QTableView>(journal, u"起卦列表"), Qt::Key_Return);
        const std::optional<CastOutcome> r = f.window->LastCast();
        EXPECT_TRUE(r.has_value());
        return r.value_or(CastOutcome{});
    };
    const auto names = [](const nlohmann::json& chart) {
        return QString::fromStdString(chart["hexagrams"]["main"]["name"].get<std::string>() + " " +
                                      chart["hexagrams"]["changed"]["name"].get<std::string>());
    };

    const CastOutcome byNumbers = open(0);  // newest first
    EXPECT_EQ(Names(f), names(numbers));
    ASSERT_EQ(byNumbers.warnings.size(), 1u);
    EXPECT_FALSE(byNumbers.warnings[0].alternative.has_value()) << WarningText(byNumbers.warnings[0], Language::Simplified);
    EXPECT_TRUE(ReportText(byNumbers).contains(QStringLiteral("上数 6 → 6 ÷ 8 余 6 坎 (上)")))
        << ReportText(byNumbers).toStdString();

    const CastOutcome byTime = open(1);
    EXPECT_EQ(Names(f), names(time));
    EXPECT_EQ(byTime.request.method, CastMethod::Time);
    EXPECT_EQ(byTime.request.moment->date, (GregorianDate{2026, 12, 11}));
    EXPECT_EQ(byTime.request.moment->hour + ":" + byTime.request.moment->minute + ":" +
                  byTime.request.moment->second,
              "15:30:00");
    // The moment is read again: the report counts the numbers from it.
    EXPECT_TRUE(ReportText(byTime).contains(QStringLiteral("年支")))
        << ReportText(byTime).toStdString();

    const CastOutcome byCharacters = open(2);
    EXPECT_EQ(Names(f), names(characters));
    EXPECT_EQ(byCharacters.request.method, CastMethod::Characters);
    EXPECT_EQ(byCharacters.request.text, "今日动静如何");
    EXPECT_EQ(byCharacters.request.moment->second, "20");
    EXPECT_TRUE(byCharacters.request.characters.addHour);
    ASSERT_EQ(byCharacters.request.characters.corrections.size(), 1u);
    ASSERT_TRUE(byCharacters.characters.has_value());
    // Counted again with the correction and the hour, the text gives the kept numbers.
    EXPECT_EQ(byCharacters.characters->numbers,
              (CastNumbers{.upper = characters["upper"].get<int>(),
                           .lower = characters["lower"].get<int>(),
                           .movingLine = characters["movingLine"].get<int>()}));
    EXPECT_TRUE(ReportText(byCharacters).contains(QStringLiteral("声调 今上2 日入4")))
        << ReportText(byCharacters).toStdString();
}

// An imported case may hold inputs and conventions of any kind: it still opens, its chart as
// kept, what cannot be read left at its default.
TEST(AppJournalTest, ACaseWithMembersOfTheWrongKindStillOpens) {
    JournalCase c;
    c.method = "time";
    c.upper = 2;
    c.lower = 3;
    c.movingLine = 1;
    c.inputs = R"({"date":20261211,"hour":9,"counted":"x","split":[1,"a"],"corrections":[7]})";
    c.conventions = R"({"lateZi":1,"trueSolarTime":"yes","longitude":"east","monthBasis":[]})";
    const CastOutcome r = ReopenCase(c);
    EXPECT_EQ(HexagramName(r.chart.main), "泽火革");
    EXPECT_EQ(r.request.conventions.lateZi, LateZi::SameDay);
    EXPECT_FALSE(r.request.conventions.longitude.has_value());
}

// Each note is written to the file as its edit is finished, not when the window closes.
TEST(AppJournalTest, NotesAreSavedAsEachEditIsFinished) {
    FreshJournal();
    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("问病"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    Choose(journal, 0);
    const std::string id = Journal(JournalPath()).List().front().id;

    auto& signs = In<QLineEdit>(journal, u"外应");
    ASSERT_TRUE(signs.isEnabled());
    signs.setFocus();
    signs.setText(QStringLiteral("门外鹊鸣"));
    QTest::keyClick(&signs, Qt::Key_Return);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    EXPECT_EQ(Journal(JournalPath()).Get(id)->signs, "门外鹊鸣");

    auto& outcome = In<QLineEdit>(journal, u"应验");
    outcome.setFocus();
    outcome.setText(QStringLiteral("三日后痊愈"));
    auto& notes = In<QPlainTextEdit>(journal, u"笔记");
    notes.setFocus();  // leaving the outcome finishes it
    notes.setPlainText(QStringLiteral("体用相生"));
    signs.setFocus();  // leaving the notes finishes them
    ASSERT_TRUE(test::SettleJournal(*f.window));
    const JournalCase stored = *Journal(JournalPath()).Get(id);
    EXPECT_EQ(stored.outcome, "三日后痊愈");
    EXPECT_EQ(stored.notes, "体用相生");
    EXPECT_EQ(stored.signs, "门外鹊鸣");
    EXPECT_EQ(Column(journal, JournalModel::OutcomeColumn), QStringList({"三日后痊愈"}));
}

TEST(AppJournalTest, SearchHexagramAndDateFiltersNarrowTheList) {
    FreshJournal();
    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("问父亲病情"));  // 火风鼎
    CastByLength(f, "4", "2", QStringLiteral("问出行"));
    CastByLength(f, "6", "1", QStringLiteral("父亲出行平安否"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    auto& search = In<QLineEdit>(journal, u"搜索框");
    auto& hexagram = In<QComboBox>(journal, u"卦名筛选");

    struct Row {
        const char* what;
        QString search;
        QString hexagram;
        QStringList reasons;
    };
    const Row rows[] = {
        {"two characters", "父亲", "", {"父亲出行平安否", "问父亲病情"}},
        {"three characters and more", "出行平安", "", {"父亲出行平安否"}},
        {"one character", "病", "", {"问父亲病情"}},
        {"a hexagram", "", "火风鼎", {"问父亲病情"}},
        {"both", "父亲", "火风鼎", {"问父亲病情"}},
        {"nothing found", "婚事", "", {}},
        {"no filter", "", "", {"父亲出行平安否", "问出行", "问父亲病情"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hexagram.setEditText(row.hexagram);
        search.setText(row.search);
        QTest::keyClick(&search, Qt::Key_Return);  // or the pause after typing
        EXPECT_EQ(Column(journal, JournalModel::ReasonColumn), row.reasons);
    }

    // The clock of the cast reads 2024-02-10: a range that leaves that day out lists nothing.
    In<QDateEdit>(journal, u"起始日期").setDate(QDate(2024, 2, 11));
    EXPECT_TRUE(Column(journal, JournalModel::ReasonColumn).isEmpty());
    In<QDateEdit>(journal, u"起始日期").setDate(QDate(2024, 2, 10));
    In<QDateEdit>(journal, u"截止日期").setDate(QDate(2024, 2, 10));
    EXPECT_EQ(Column(journal, JournalModel::ReasonColumn).size(), 3);
}

TEST(AppJournalTest, ADeletionIsAskedFirst) {
    FreshJournal();
    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("留下"));
    CastByLength(f, "4", "2", QStringLiteral("删去"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    for (const auto& [answer, remaining] :
         {std::pair{QMessageBox::No, QStringList({"删去", "留下"})},
          std::pair{QMessageBox::Yes, QStringList({"留下"})}}) {
        Choose(journal, 0);
        QString question;
        ModalWatcher watcher([&, answer = answer](QDialog& d) {
            auto* box = qobject_cast<QMessageBox*>(&d);
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(answer)->click();
        });
        In<QPushButton>(journal, u"删除按钮").click();
        EXPECT_EQ(watcher.opened(), 1);
        EXPECT_TRUE(question.contains(QStringLiteral("删去")));
        EXPECT_EQ(Column(journal, JournalModel::ReasonColumn), remaining);
        EXPECT_EQ(Journal(JournalPath()).Count(), remaining.size());
    }
}

// A journal that cannot be opened: said once, in the window, without stopping a cast; the
// file keeps every byte.
TEST(AppJournalTest, AFileThatIsNotAJournalIsNamedOnceAndLeftAlone) {
    const fs::path file = FreshJournal();
    fs::create_directories(file.parent_path());
    const std::string bytes = "not a database, but the user's own notes\n";
    std::ofstream(file, std::ios::binary) << bytes;

    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("一"));
    CastByLength(f, "4", "2", QStringLiteral("二"));
    EXPECT_EQ(Names(f), QStringLiteral("雷泽归妹 火泽睽"));
    CastByLength(f, "6", "1", QStringLiteral("三"));
    const QList<QMessageBox*> messages =
        f.window->findChildren<QMessageBox*>(QStringLiteral("起卦记录问题"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages.front()->isModal());
    EXPECT_TRUE(messages.front()->text().contains(QString::fromStdString(file.string())));

    const QString sentence = messages.front()->text();

    // Read and closed, it does not come back with the next cast.
    messages.front()->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CastByLength(f, "3", "5", QStringLiteral("四"));
    EXPECT_EQ(Names(f), QStringLiteral("火风鼎 火山旅"));
    EXPECT_TRUE(f.window->findChildren<QMessageBox*>(QStringLiteral("起卦记录问题")).isEmpty());
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(In<QLabel>(journal, u"状态").text(), sentence);

    QFile kept(QString::fromStdString(file.string()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), bytes);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

// A journal's name is the user's, but may hold what a terminal or the window would act on:
// the message names it escaped, as the command line does.
TEST(AppJournalTest, AJournalNamedWithControlsIsNamedEscaped) {
    const fs::path file = FreshJournal().parent_path() / "j\x1b]0;pwned\x07\u202etxt.sqlite3";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "not a database\n";
    const char* before = std::getenv("MEIHUA_JOURNAL");
    const std::string kept = before ? before : "";
    ::setenv("MEIHUA_JOURNAL", file.c_str(), 1);
    {
        WindowFixture f;
        CastByLength(f, "3", "5", QStringLiteral("一"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->journal().problem().isEmpty(), 8000);
        const QString problem = f.window->journal().problem();
        EXPECT_TRUE(problem.contains(QStringLiteral("j\\x1b]0;pwned\\x07\\u202etxt.sqlite3")))
            << problem.toStdString();
        EXPECT_FALSE(problem.contains(QChar(0x1b)) || problem.contains(QChar(0x202e)));
    }
    if (before) {
        ::setenv("MEIHUA_JOURNAL", kept.c_str(), 1);
    } else {
        ::unsetenv("MEIHUA_JOURNAL");
    }
    fs::remove(file);
}

TEST(AppJournalTest, NothingIsKeptWhenRecordingIsTurnedOff) {
    const fs::path file = FreshJournal();
    AppSettings settings;
    settings.recordCasts = false;
    ASSERT_TRUE(SaveSettings(settings));
    {
        WindowFixture f;
        CastByLength(f, "3", "5", QStringLiteral("不记"));
        EXPECT_EQ(Names(f), QStringLiteral("火风鼎 火山旅"));
    }
    ASSERT_TRUE(SaveSettings(AppSettings{}));
    EXPECT_EQ(Journal(file).Count(), 0);
}

// Another program holds the journal's write lock until Release(): a process of its own
// (Python's sqlite3), started once it holds it. Every cast and note meanwhile waits for it.
class JournalLock {
public:
    explicit JournalLock(const fs::path& file) {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral("-c"),
                         QStringLiteral("import sqlite3, sys\n"
                                        "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                        "c.execute('BEGIN IMMEDIATE')\n"
                                        "print('locked', flush=True)\n"
                                        "sys.stdin.readline()\n"
                                        "c.execute('COMMIT')\n"),
                         QString::fromStdString(file.string())});
        m_locked = m_process.waitForReadyRead(10000) && m_process.readLine().startsWith("locked");
    }
    ~JournalLock() { Release(); }
    bool locked() const { return m_locked; }
    // Ends the other program's transaction; true once it has let the lock go.
    bool Release() {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(30000) && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    bool m_locked = false;
};

// Holds the window's journal thread in a job of its own until Open(). It lets go by itself
// after 30 seconds, so that a window that waits for its journal fails the test (Open() is
// then false) instead of hanging it.
class JournalThreadGate {
public:
    explicit JournalThreadGate(CaseJournal& journal) {
        journal.Post([state = m_state](Journal&) {
            state->entered.release();
            state->waitedOut = !state->open.tryAcquire(1, 30000);
        });
        m_holding = m_state->entered.tryAcquire(1, 10000);
    }
    ~JournalThreadGate() { Open(); }
    bool holding() const { return m_holding; }
    // Lets the thread go on; false when it had gone on by itself.
    bool Open() {
        if (std::exchange(m_holding, false)) {
            m_state->open.release();
            return !m_state->waitedOut;
        }
        return false;
    }

private:
    struct State {
        QSemaphore entered;
        QSemaphore open;
        std::atomic<bool> waitedOut = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    bool m_holding = false;
};

// The window never waits on the journal: while the journal's thread is held up, both casts
// show; under another program's write lock the window says they wait, and both are stored
// once the lock is gone.
TEST(AppJournalTest, CastsUnderAnotherProgramsLockShowAtOnceAndAreStoredAfter) {
    const fs::path file = FreshJournal();
    WindowFixture f;
    f.window->journal().SetBusyTimeout(std::chrono::milliseconds(200));
    CastByLength(f, "3", "5", QStringLiteral("先"));  // the journal exists
    JournalLock lock(file);
    ASSERT_TRUE(lock.locked());

    JournalThreadGate gate(f.window->journal());
    ASSERT_TRUE(gate.holding());
    for (const auto& [first, second, names] :
         {std::tuple{"4", "2", QStringLiteral("雷泽归妹 火泽睽")},
          std::tuple{"6", "1", QStringLiteral("水天需 水风井")}}) {
        f.Click(form::kLengthRadio);
        f.Get<QLineEdit>(form::kFirstLengthEdit).setText(QString::fromLatin1(first));
        f.Get<QLineEdit>(form::kSecondLengthEdit).setText(QString::fromLatin1(second));
        f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("锁中"));
        f.Click(form::kCastButton);
        EXPECT_EQ(Names(f), names);
    }
    EXPECT_EQ(f.window->journal().unrecorded(), 2);
    EXPECT_TRUE(gate.Open()) << "the window waited for its journal's thread";

    // While the lock holds, the window says the casts wait.
    QToolButton* waiting = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (waiting = f.window->findChild<QToolButton*>(QStringLiteral("未记录"))) != nullptr &&
            waiting->isVisible(),
        7000);
    EXPECT_TRUE(waiting->text().startsWith(QStringLiteral("2 条")))
        << waiting->text().toStdString();
    EXPECT_EQ(f.window->journal().unrecorded(), 2);

    // Once it is gone both are stored, and the window says so no more.
    ASSERT_TRUE(lock.Release());
    QTRY_COMPARE_WITH_TIMEOUT(f.window->journal().unrecorded(), 0, 15000);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_TRUE(f.window->journal().problem().isEmpty());
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(Column(journal, JournalModel::ReasonColumn), QStringList({"锁中", "锁中", "先"}));
}

// Notes typed while the journal cannot take them stay in their boxes, marked unsaved, when
// another case is chosen, and are stored once it can.
TEST(AppJournalTest, NotesTypedUnderALockAreKeptAndStoredAfter) {
    const fs::path file = FreshJournal();
    WindowFixture f;
    f.window->journal().SetBusyTimeout(std::chrono::milliseconds(200));
    CastByLength(f, "3", "5", QStringLiteral("甲"));
    CastByLength(f, "4", "2", QStringLiteral("乙"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    Choose(journal, 0);
    auto& notes = In<QPlainTextEdit>(journal, u"笔记");
    {
        JournalLock lock(file);
        ASSERT_TRUE(lock.locked());
        notes.setFocus();
        notes.setPlainText(QStringLiteral("锁中所记"));
        Choose(journal, 1);  // the save waits on the lock; the choice does not
        EXPECT_TRUE(notes.toPlainText().isEmpty());
        // The save fails, and the window says why.
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->journal().problem().isEmpty(), 8000);
        EXPECT_EQ(In<QLabel>(journal, u"状态").text(), f.window->journal().problem());
        auto& table = In<QTableView>(journal, u"起卦列表");
        table.setCurrentIndex(table.model()->index(0, 0));  // back to it: the edits are there
        EXPECT_EQ(notes.toPlainText(), QStringLiteral("锁中所记"));
        EXPECT_TRUE(notes.property("unsaved").toBool());
        ASSERT_TRUE(lock.Release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(dynamic_cast<JournalWindow*>(journal)->unsavedNotes(), 0, 15000);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    EXPECT_FALSE(notes.property("unsaved").toBool());
    EXPECT_EQ(Journal(file).List().front().notes, "锁中所记");
}

// Notes still being typed when the program ends are stored.
TEST(AppJournalTest, NotesBeingTypedWhenTheProgramEndsAreStored) {
    const fs::path file = FreshJournal();
    {
        WindowFixture f;
        CastByLength(f, "3", "5", QStringLiteral("末"));
        QWidget* journal = OpenJournalWindow(f);
        ASSERT_NE(journal, nullptr);
        Choose(journal, 0);
        auto& notes = In<QPlainTextEdit>(journal, u"笔记");
        notes.setFocus();
        notes.setPlainText(QStringLiteral("未离开笔记框"));
    }
    const std::vector<JournalCase> kept = Journal(file).List();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].notes, "未离开笔记框");
}

// Sets the chosen case's verdict as a user picks it from the list.
void SetVerdict(QWidget* journal, int row, const QString& verdict) {
    Choose(journal, row);
    auto& box = In<QComboBox>(journal, u"结论");
    ASSERT_TRUE(box.isEnabled());
    box.setCurrentIndex(box.findText(verdict));
    emit box.activated(box.currentIndex());
    ASSERT_TRUE(test::SettleJournal(Owner(journal)));
}

TEST(AppJournalTest, VerdictsShowInTheStatisticsAndADayOrABarFiltersTheList) {
    FreshJournal();
    // Casts of today, so that they fall on the heat map of the last year.
    WindowFixture f(QDateTime(QDate::currentDate(), QTime(9, 5, 7)));
    CastByLength(f, "3", "5", QStringLiteral("问病"));
    CastByLength(f, "4", "2", QStringLiteral("问出行"));
    CastByLength(f, "6", "1", QStringLiteral("问财"));
    CastByLength(f, "2", "7", QStringLiteral("问失物"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    SetVerdict(journal, 0, QStringLiteral("应"));
    SetVerdict(journal, 1, QStringLiteral("不应"));
    SetVerdict(journal, 2, QStringLiteral("作废"));
    std::map<std::string, std::int64_t> judged;  // by relation
    for (const JournalCase& c : Journal(JournalPath()).List()) {
        if (IsJudgedVerdict(c.verdict)) ++judged[c.relation];
    }

    auto& tabs = In<QTabWidget>(journal, u"记录与统计");
    tabs.setCurrentIndex(1);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    auto& bars = In<RateBars>(journal, u"应率");
    const JournalStats& stats = bars.stats();
    EXPECT_EQ(stats.by, StatsBy::Relation);
    EXPECT_EQ(stats.groups.size(), 5u);
    EXPECT_EQ(stats.open, 1);
    EXPECT_EQ(stats.voided, 1);
    std::int64_t hits = 0, misses = 0;
    int withCases = -1;
    for (int i = 0; i < static_cast<int>(stats.groups.size()); ++i) {
        const StatsGroup& g = stats.groups[static_cast<std::size_t>(i)];
        hits += g.hit;
        misses += g.miss;
        EXPECT_FALSE(g.rate) << "two cases show no rate";
        EXPECT_EQ(g.n, judged.contains(g.key) ? judged[g.key] : 0) << g.key;
        if (g.n > 0) withCases = i;
    }
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(misses, 1);
    EXPECT_NE(In<QLabel>(journal, u"统计说明").text().indexOf(QStringLiteral("作废 1 条")), -1);

    // A bar lists its judged cases.
    ASSERT_GE(withCases, 0);
    QTest::mouseClick(&bars, Qt::LeftButton, {}, bars.GroupRect(withCases).center());
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(Column(journal, JournalModel::VerdictColumn).size(),
              stats.groups[static_cast<std::size_t>(withCases)].n);
    for (const QString& verdict : Column(journal, JournalModel::VerdictColumn)) {
        EXPECT_TRUE(verdict == QStringLiteral("应") || verdict == QStringLiteral("不应"));
    }
    In<QPushButton>(journal, u"分组筛选清除").click();
    EXPECT_EQ(Column(journal, JournalModel::ReasonColumn).size(), 4);

    // A day on the heat map lists the cases cast for that day.
    tabs.setCurrentIndex(1);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    auto& heat = In<CastHeatMap>(journal, u"起卦日历");
    const QDate today = QDate::currentDate();
    EXPECT_EQ(heat.counts().at(today), 4);
    QTest::mouseClick(&heat, Qt::LeftButton, {}, heat.DayRect(today.addDays(-1)).center());
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_TRUE(Column(journal, JournalModel::ReasonColumn).isEmpty());
    tabs.setCurrentIndex(1);
    QTest::mouseClick(&heat, Qt::LeftButton, {}, heat.DayRect(today).center());
    EXPECT_EQ(Column(journal, JournalModel::ReasonColumn).size(), 4);
    EXPECT_EQ(In<QDateEdit>(journal, u"起始日期").date(), today);

    // 不限 clears each end again.
    In<QPushButton>(journal, u"起始日期不限").click();
    In<QPushButton>(journal, u"截止日期不限").click();
    EXPECT_EQ(In<QDateEdit>(journal, u"截止日期").text(), QStringLiteral("不限"));
    // Its popup then opens at today's month, not at the "no limit" day.
    auto& until = In<QDateEdit>(journal, u"截止日期");
    QStyleOptionComboBox arrow;
    arrow.initFrom(&until);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    QTest::mouseClick(&until, Qt::LeftButton, {},
                      until.style()
                          ->subControlRect(QStyle::CC_ComboBox, &arrow,
                                           QStyle::SC_ComboBoxArrow, &until)
                          .center());
    QCalendarWidget* calendar = until.calendarWidget();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 2000));
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_EQ(until.text(), QStringLiteral("不限"));
}

TEST(AppJournalTest, TheJudgementIsFrozenByTheVerdictAndSignsAreAListJudgedAgainstTi) {
    FreshJournal();
    WindowFixture f;
    CastByLength(f, "3", "5", QStringLiteral("问病"));
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    Choose(journal, 0);
    const std::string id = Journal(JournalPath()).List().front().id;

    auto& judgement = In<QLineEdit>(journal, u"断语");
    judgement.setFocus();
    judgement.setText(QStringLiteral("七日可愈"));
    QTest::keyClick(&judgement, Qt::Key_Return);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    SetVerdict(journal, 0, QStringLiteral("部分应"));
    judgement.setFocus();
    judgement.setText(QStringLiteral("十日可愈"));
    QTest::keyClick(&judgement, Qt::Key_Return);
    ASSERT_TRUE(test::SettleJournal(*f.window));

    // The signs' editor: two added, one removed.
    for (const auto& [category, trigram, note] :
         {std::tuple{"声音", "乾", "鹊鸣"}, std::tuple{"五色", "坤", "黄衣"}}) {
        In<QComboBox>(journal, u"外应类别").setCurrentText(QString::fromUtf8(category));
        In<QComboBox>(journal, u"外应之卦").setCurrentText(QString::fromUtf8(trigram));
        In<QLineEdit>(journal, u"外应记述").setText(QString::fromUtf8(note));
        In<QPushButton>(journal, u"外应添加").click();
        ASSERT_TRUE(test::SettleJournal(*f.window));
    }
    auto& list = In<QListWidget>(journal, u"外应列表");
    ASSERT_EQ(list.count(), 2);
    list.setCurrentRow(0);
    In<QPushButton>(journal, u"外应移除").click();
    ASSERT_TRUE(test::SettleJournal(*f.window));

    const JournalCase c = *Journal(JournalPath()).Get(id);
    EXPECT_EQ(c.judgement.text, "七日可愈");
    ASSERT_EQ(c.judgementHistory.size(), 1u);
    EXPECT_EQ(c.judgementHistory[0].text, "十日可愈");
    EXPECT_EQ(c.verdict, "部分应");
    ASSERT_EQ(c.omens.size(), 1u);
    EXPECT_EQ(c.omens[0], (JournalOmen{"五色", "坤", "黄衣"}));
    EXPECT_NE(list.item(0)->text().indexOf(QString::fromStdString(OmenRelation(c, c.omens[0]))),
              -1);
    EXPECT_NE(In<QLabel>(journal, u"断语说明").text().indexOf(QStringLiteral("封存的断语")), -1);
    // With the frozen judgement explained below, the list still shows eight rows.
    QApplication::processEvents();
    auto& table = In<QTableView>(journal, u"起卦列表");
    EXPECT_GE(table.viewport()->height(), 8 * table.verticalHeader()->defaultSectionSize())
        << table.viewport()->height();
}

// What is written of the case shown in the journal (a sign, the judgement, the verdict) ends
// its report at once, and the main window's copy, print and PDF read the same report.
TEST(AppJournalTest, TheRecordOfTheCaseShownEndsItsReportEverywhere) {
    FreshJournal();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("问病.pdf"));
    WindowFixture f;
    f.window = std::make_unique<MainWindow>(
        f.table, MainWindowHooks{.now = [&f] { return f.clock; },
                                 .confirmEmptyReason = [] { return true; },
                                 .choosePdfPath = [&pdf] { return pdf; }});
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    CastByLength(f, "3", "5", QStringLiteral("问病"));
    QTest::keyClick(f.window.get(), Qt::Key_I, Qt::ControlModifier);
    auto* report = f.window->findChild<ReportWindow*>(QStringLiteral("卦象详解"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Text().indexOf(QStringLiteral("七日可愈")), -1);
    QWidget* journal = OpenJournalWindow(f);
    ASSERT_NE(journal, nullptr);
    Choose(journal, 0);
    auto& judgement = In<QLineEdit>(journal, u"断语");
    judgement.setFocus();
    judgement.setText(QStringLiteral("七日可愈"));
    QTest::keyClick(&judgement, Qt::Key_Return);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    In<QComboBox>(journal, u"外应类别").setCurrentText(QStringLiteral("声音"));
    In<QComboBox>(journal, u"外应之卦").setCurrentText(QStringLiteral("乾"));
    In<QLineEdit>(journal, u"外应记述").setText(QStringLiteral("鹊鸣"));
    In<QPushButton>(journal, u"外应添加").click();
    ASSERT_TRUE(test::SettleJournal(*f.window));

    const QString text = report->Text();
    EXPECT_NE(text.indexOf(QStringLiteral("断语")), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("七日可愈")), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("声音 乾")), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("鹊鸣")), -1) << text.toStdString();
    QApplication::clipboard()->clear();
    journal->close();
    report->close();
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.Get<QWidget>(form::kCastButton).setFocus();
    QTest::keyClick(&f.Get<QWidget>(form::kCastButton), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    QTest::keyClick(&f.Get<QWidget>(form::kCastButton), Qt::Key_E, Qt::ControlModifier);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                  QStringLiteral("-")});
    if (pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0) {
        const QString paper = QString::fromUtf8(pdftotext.readAllStandardOutput());
        EXPECT_TRUE(paper.contains(QStringLiteral("鹊鸣")) && paper.contains(QStringLiteral("七日可愈")))
            << paper.toStdString();
    } else {
        ADD_FAILURE() << "pdftotext (poppler-utils) did not read " << pdf.toStdString();
    }
    // A new cast has no record yet.
    CastByLength(f, "2", "4", QStringLiteral("问财"));
    EXPECT_EQ(report->Text().indexOf(QStringLiteral("七日可愈")), -1);
}

// 事类 chosen below the report reads the chart shown by that matter and is kept with its case;
// the casts that follow are read by it, and the case reopens with the matter's reading.
TEST(AppJournalTest, AMatterChosenInTheReportIsKeptWithItsCase) {
    FreshJournal();
    WindowFixture f;
    CastByLength(f, "2", "4", QStringLiteral("问病"));  // 泽雷随, 用 兑 克 体 震
    QTest::keyClick(f.window.get(), Qt::Key_I, Qt::ControlModifier);
    auto* report = f.window->findChild<ReportWindow*>(QStringLiteral("卦象详解"));
    ASSERT_NE(report, nullptr);
    auto& matter = In<QComboBox>(report, u"事类");
    EXPECT_FALSE(report->Text().contains(QStringLiteral("按事断")));
    matter.setCurrentIndex(matter.findData(static_cast<int>(Matter::Illness)));
    EXPECT_TRUE(report->Text().contains(QStringLiteral("事类      疾病：")));
    EXPECT_TRUE(report->Text().contains(QStringLiteral("近 用 兑金 克体 − 虽药无功")));
    ASSERT_TRUE(test::SettleJournal(*f.window));
    const JournalCase kept = Journal(JournalPath()).List().front();
    EXPECT_EQ(kept.category, "疾病");

    CastByLength(f, "3", "5", QStringLiteral("再问"));
    ASSERT_TRUE(f.window->LastCast().has_value());
    EXPECT_EQ(f.window->LastCast()->request.matter, Matter::Illness);
    matter.setCurrentIndex(0);  // （未分）: the general reading again
    EXPECT_FALSE(report->Text().contains(QStringLiteral("按事断")));
    f.window->OpenCase(kept);
    EXPECT_EQ(matter.currentData().toInt(), static_cast<int>(Matter::Illness));
    EXPECT_TRUE(report->Text().contains(QStringLiteral("虽药无功")));
}

// The report's line that names the asker's state: its 应期.
QString TimingLine(const QString& report) {
    for (const QString& line : report.split(u'\n')) {
        if (line.contains(QStringLiteral("问者"))) return line;
    }
    return {};
}

// 问者 and 单位 chosen in the report are the case's conventions: the journal keeps them, and
// the case reopened from it reads its 应期 by them; the copy says what the report says.
// Chosen, with the matter, while the cast itself still waits for another program's lock,
// they are kept once it goes.
TEST(AppJournalTest, TheTimingChosenInTheReportIsKeptWithItsCase) {
    const fs::path file = FreshJournal();
    WindowFixture f;
    f.window->journal().SetBusyTimeout(std::chrono::milliseconds(200));
    CastByLength(f, "2", "4", QStringLiteral("先"));  // the journal exists
    std::optional<JournalLock> lock(file);
    ASSERT_TRUE(lock->locked());
    CastByLength(f, "3", "5", QStringLiteral("问归期"));
    QTest::keyClick(f.window.get(), Qt::Key_I, Qt::ControlModifier);
    auto* report = f.window->findChild<ReportWindow*>(QStringLiteral("卦象详解"));
    ASSERT_NE(report, nullptr);
    auto& state = In<QComboBox>(report, u"问者");
    auto& unit = In<QComboBox>(report, u"应期单位");
    auto& matter = In<QComboBox>(report, u"事类");
    state.setCurrentIndex(state.findData(static_cast<int>(AskerState::Lying)));
    unit.setCurrentIndex(unit.findData(static_cast<int>(TimingUnit::Month)));
    matter.setCurrentIndex(matter.findData(static_cast<int>(Matter::Journey)));
    const QString chosen = TimingLine(report->Text());
    EXPECT_TRUE(chosen.contains(QStringLiteral("问者卧")) && chosen.contains(QStringLiteral("月")))
        << chosen.toStdString();
    QApplication::clipboard()->clear();
    QTest::keyClick(f.window.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(TimingLine(QApplication::clipboard()->text()), chosen);
    // The PDF the window exports says it too (its words as a reader copies them).
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("卦.pdf"));
        ASSERT_TRUE(SaveChartPdf(*f.window->LastCast(), pdf));
        const std::optional<QByteArray> read = test::RunTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(TimingLine(QString::fromUtf8(*read)).simplified(), chosen.simplified());
    }
    ASSERT_TRUE(lock->Release());
    lock.reset();
    QTRY_COMPARE_WITH_TIMEOUT(f.window->journal().unrecorded() + f.window->journal().unsavedNoteCases(),
                              0, 15000);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    const JournalCase kept = Journal(file).List().front();
    EXPECT_EQ(kept.reason, "问归期");
    EXPECT_EQ(kept.category, "出行");
    EXPECT_EQ(CaseConventionsFromJson(nlohmann::ordered_json::parse(kept.conventions)).timing,
              (TimingOptions{.state = AskerState::Lying, .unit = TimingUnit::Month}));

    // Another case shown, then the kept one reopened: its report reads by its own choice.
    CastByLength(f, "4", "2", QStringLiteral("另问"));
    state.setCurrentIndex(state.findData(static_cast<int>(AskerState::Walking)));
    ASSERT_TRUE(test::SettleJournal(*f.window));
    f.window->OpenCase(kept);
    EXPECT_EQ(TimingLine(report->Text()), chosen);
    EXPECT_EQ(state.currentData().toInt(), static_cast<int>(AskerState::Lying));
}

// What the user gives the journal waits in one queue: under another program's write lock a
// cast and a note typed in the journal window make one question as the program is asked to
// end. 否 keeps both, and both are stored once the lock goes; 是 ends it within two seconds,
// with the journal's own busy timeout.
TEST(AppJournalTest, QuittingUnderALockAsksOnceForTheCastsAndNotesWaiting) {
    const fs::path file = FreshJournal();
    auto f = std::make_unique<WindowFixture>();
    CastByLength(*f, "3", "5", QStringLiteral("甲"));
    QWidget* journal = OpenJournalWindow(*f);
    ASSERT_NE(journal, nullptr);
    Choose(journal, 0);
    auto& notes = In<QPlainTextEdit>(journal, u"笔记");
    const auto typeNote = [&](const QString& text) {
        journal->activateWindow();
        notes.setFocus();
        notes.setPlainText(text);
    };
    const auto escape = [&](QMessageBox::StandardButton answer) {
        QString asked;
        test::ModalWatcher watcher([&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box == nullptr) return;
            asked = box->text();
            box->button(answer)->click();
        });
        f->window->activateWindow();
        QTest::keyClick(f->window.get(), Qt::Key_Escape);
        EXPECT_EQ(watcher.opened(), 1);
        return asked;
    };
    {
        JournalLock lock(file);
        ASSERT_TRUE(lock.locked());
        typeNote(QStringLiteral("锁中所记"));
        f->Get<QLineEdit>(form::kFirstLengthEdit).setText(QStringLiteral("4"));
        f->Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("乙"));
        f->Click(form::kCastButton);
        const QString asked = escape(QMessageBox::No);
        EXPECT_TRUE(asked.startsWith(QStringLiteral("2 项尚未写入起卦记录（起卦 1 条，笔记 1 条）")))
            << asked.toStdString();
        EXPECT_TRUE(f->window->isVisible());
        ASSERT_TRUE(lock.Release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(f->window->journal().unrecorded() + f->window->journal().unsavedNoteCases(),
                              0, 15000);
    ASSERT_TRUE(test::SettleJournal(*f->window));
    const std::vector<JournalCase> kept = Journal(file).List();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].reason, "乙");
    EXPECT_EQ(kept[1].notes, "锁中所记");
    EXPECT_FALSE(notes.property("unsaved").toBool());

    JournalLock lock(file);
    ASSERT_TRUE(lock.locked());
    typeNote(QStringLiteral("再记"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(escape(QMessageBox::Yes).startsWith(QStringLiteral("1 项")));
    EXPECT_FALSE(f->window->isVisible());
    f.reset();  // the program ends
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_TRUE(lock.Release());
    EXPECT_EQ(Journal(file).Count(), 2) << "the journal is whole";
}

}  // namespace
}  // namespace meihua

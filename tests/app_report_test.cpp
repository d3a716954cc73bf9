// The windows that follow the chart: the report (卦象详解), copying it, saving the chart as
// a picture, the settings and the warning sign.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <unistd.h>

#include "words/warning_text.h"
#include "app/forms/form_names.h"
#include "app/settings.h"
#include "app/widgets/chart_image.h"
#include "app/widgets/cn_calendar.h"
#include "app/window_language.h"
#include "app/windows/report_window.h"
#include "app/windows/settings_window.h"
#include "app_test_support.h"
#include "render/hexagram_panels.h"
#include "journal/journal.h"
#include "storage/kept_files.h"

namespace meihua {
namespace {

using test::ModalWatcher;
using test::WindowFixture;

void SetMoment(WindowFixture& f, GregorianDate date, int hour, int minute) {
    ASSERT_TRUE(f.Get<CnCalendar>(form::kDateBox).SetDate(date));
    f.Get<QComboBox>(form::kHourList).setCurrentIndex(hour);
    f.Get<QComboBox>(form::kMinuteList).setCurrentIndex(minute);
    f.Get<QComboBox>(form::kSecondList).setCurrentIndex(0);
}

// Casts by the time method at `date hour:minute` with `reason`, by clicks.
void CastAt(WindowFixture& f, GregorianDate date, int hour, int minute,
            const QString& reason = QStringLiteral("观梅")) {
    SetMoment(f, date, hour, minute);
    auto& edit = f.Get<QLineEdit>(form::kReasonEdit);
    edit.clear();
    edit.insert(reason);
    f.Click(form::kCastButton);
}

// 观梅: 2025-01-16 15:30 is 甲辰年腊月十七, 申时.
void CastGuanMei(WindowFixture& f) { CastAt(f, {2025, 1, 16}, 15, 30); }

void PressInWindow(QWidget& window, int key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr && focus->window() == &window ? focus : &window,
                    static_cast<Qt::Key>(key), modifiers);
}

ReportWindow* FindReport(const WindowFixture& f) {
    return f.window->findChild<ReportWindow*>(QStringLiteral("卦象详解"));
}

QString ReportText(const WindowFixture& f) {
    ReportWindow* report = FindReport(f);
    return report != nullptr ? report->Text() : QString();
}

// The lines a practitioner looks for in the report of 观梅, in their order.
void ExpectGuanMeiReport(const QString& report) {
    const QStringList lines = {
        "占测缘由  观梅",
        "起卦时间  公历 2025-01-16 15:30   农历 甲辰年 腊月 十七 申时",
        "四柱      甲辰 丁丑 乙酉 甲申     旬空 午未     月令 丑 (土)  小寒 (01-05 10:32) 后第 11 "
        "天",
        "起卦      年支 辰5 + 月 12 + 日 17 = 34 → 34 ÷ 8 余 2 兑 (上)",
        // The bars as the command line draws them, so that a copied report shows the chart.
        "泽火革      天风姤      泽山咸      山水蒙      火风鼎",
        "━━━━━━━ ◎   ━━━ ━━━     ━━━ ━━━     ━━━ ━━━     ━━━ ━━━",
        "本卦 泽火革 ䷰49    上 兑金 (体)  下 离火 (用)   动爻 初九",
        "体用      用克体：用克体，诸事凶",
        "          体互比和：体用比和，百事顺遂",
        "          变卦生体：用生体，有进益之喜",
        "进程      先凶后吉",
        "旺衰      体 兑金 相    用 离火 休",
        "应期      起卦之数",
        "约定      年以立春为界 · 月令以节气 · 晚子时不换日 · 真太阳时：不用 · 乾坤无互：不用",
    };
    qsizetype from = 0;
    for (const QString& line : lines) {
        const qsizetype at = report.indexOf(line, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\nin\n"
                         << report.toStdString();
        from = at < 0 ? from : at + line.size();
    }
}

TEST(AppReportTest, CtrlIOpensTheReportWhichFollowsEveryNewChart) {
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    EXPECT_EQ(FindReport(f), nullptr);  // not made before it is asked for

    PressInWindow(*f.window, Qt::Key_I, Qt::ControlModifier);
    ReportWindow* report = FindReport(f);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(report->isModal());
    EXPECT_EQ(report->windowTitle(), QStringLiteral("卦象详解"));
    EXPECT_TRUE(report->Text().startsWith(QStringLiteral("尚未起卦")));
    auto* text = report->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());

    // The report stays open while the main window casts, and shows each new chart.
    CastGuanMei(f);
    ExpectGuanMeiReport(report->Text());
    CastAt(f, {2025, 1, 16}, 17, 30, QStringLiteral("再占"));
    EXPECT_TRUE(report->Text().contains(QStringLiteral("占测缘由  再占")));
    EXPECT_TRUE(report->Text().contains(QStringLiteral("酉时")));

    // A case shown from elsewhere is followed too, and Ctrl+I brings up the same window.
    CastOutcome shown = *f.window->LastCast();
    CastGuanMei(f);
    const CastOutcome guanMei = *f.window->LastCast();
    f.window->ShowCase(shown);
    EXPECT_TRUE(report->Text().contains(QStringLiteral("占测缘由  再占")));
    f.window->ShowCase(guanMei);
    ExpectGuanMeiReport(report->Text());
    report->close();
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    PressInWindow(*f.window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(FindReport(f), report);
    EXPECT_TRUE(report->isVisible());
}

// Han characters (CJK Unified Ideographs and their extension A) in `text`.
bool HasHan(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) {
            return true;
        }
    }
    return false;
}

// A chart cast in one language is worded whole in the next: its steps and its warnings are
// facts of the cast, not texts of the moment it was cast in.
TEST(AppReportTest, AChartCastBeforeAChangeOfLanguageIsReportedWhollyInTheNewOne) {
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    CastAt(f, {2025, 1, 16}, 15, 2, QStringLiteral("观梅"));  // beside the edge of 未 and 申
    PressInWindow(*f.window, Qt::Key_I, Qt::ControlModifier);
    ReportWindow* report = FindReport(f);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->Text().contains(QStringLiteral("年支 辰5")));

    ApplyLanguage(Language::English);
    QApplication::processEvents();
    const QString english = report->Text();
    ApplyLanguage(Language::Simplified);
    QApplication::processEvents();
    for (const QString& line : english.split(u'\n')) {
        if (!line.contains(QStringLiteral("观梅"))) {  // the reason, as the user typed it
            EXPECT_FALSE(HasHan(line)) << line.toStdString();
        }
    }
    EXPECT_TRUE(english.contains(QStringLiteral("Chen"))) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Shen hour"))) << english.toStdString();
    EXPECT_TRUE(report->Text().contains(QStringLiteral("年支 辰5")));
}

TEST(AppReportTest, DoubleClickOnAnyPanelOpensTheReport) {
    for (QStringView panel : {form::kMainPanel, form::kReversedPanel}) {
        SCOPED_TRACE(panel.toString().toStdString());
        WindowFixture f;
        CastGuanMei(f);
        QWidget& widget = f.Get<QWidget>(panel);
        QTest::mouseDClick(&widget, Qt::LeftButton, {}, widget.rect().center());
        ASSERT_NE(FindReport(f), nullptr);
        EXPECT_TRUE(FindReport(f)->isVisible());
        ExpectGuanMeiReport(ReportText(f));
    }
}

// The main window runs modal, as the program opens it; the report must still take input.
TEST(AppReportTest, TheReportWorksBesideTheModalMainWindowAndCopiesAllOrTheSelection) {
    WindowFixture f;
    f.window->hide();
    f.window->setModal(true);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    CastGuanMei(f);
    PressInWindow(*f.window, Qt::Key_I, Qt::ControlModifier);
    ReportWindow* report = FindReport(f);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));

    QApplication::clipboard()->clear();
    auto* copy = report->findChild<QPushButton*>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->text(), QStringLiteral("复制报告"));
    QTest::mouseClick(report->windowHandle(), Qt::LeftButton, {},
                      copy->mapTo(report, copy->rect().center()));
    EXPECT_EQ(QApplication::clipboard()->text(), report->Text());

    // Its own Ctrl+C: everything when nothing is selected, else the selection.
    auto* text = report->findChild<QPlainTextEdit*>();
    text->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), report->Text());
    QTextCursor cursor = text->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), report->Text().section(u'\n', 0, 1) + u'\n');
}

TEST(AppReportTest, CtrlCInTheMainWindowCopiesTheReportButAnEditBoxKeepsItsOwn) {
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    CastGuanMei(f);
    QApplication::clipboard()->clear();
    f.Get<QWidget>(form::kCastButton).setFocus();
    PressInWindow(*f.window, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    ExpectGuanMeiReport(copied);
    EXPECT_EQ(FindReport(f), nullptr);  // copying needs no window

    auto& reason = f.Get<QLineEdit>(form::kReasonEdit);
    reason.setFocus();
    reason.selectAll();
    PressInWindow(*f.window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("观梅"));

    // With nothing selected there, the box has nothing of its own to copy: the window's
    // command runs from it, as every other shortcut of the window does.
    reason.deselect();
    QApplication::clipboard()->clear();
    PressInWindow(*f.window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), copied);
}

TEST(AppReportTest, CtrlSSavesThePictureOfTheChartWithItsBarsAndSaysWhenItCannot) {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("卦图"));  // the suffix is added
    WindowFixture f;
    f.window = std::make_unique<MainWindow>(
        f.table, MainWindowHooks{.now = [&f] { return f.clock; },
                                 .confirmEmptyReason = [] { return true; },
                                 .chooseImagePath = [&path] { return path; }});
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    CastGuanMei(f);
    PressInWindow(*f.window, Qt::Key_S, Qt::ControlModifier);

    const QImage image(path + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    QWidget& area = f.Get<QWidget>(form::kChartArea);
    EXPECT_EQ(image.size(), QSize(area.width() + 2 * kChartImageMargin,
                                  kChartImageHeader + area.height() + kChartImageMargin));
    // 泽火革's bottom line is yang: a solid bar across the main panel; its second line is
    // yin, with background in the gap.
    QWidget& main = f.Get<QWidget>(form::kMainPanel);
    const QPoint origin =
        QPoint(kChartImageMargin, kChartImageHeader) + main.pos() + main.contentsRect().topLeft();
    EXPECT_EQ(image.pixelColor(origin + QPoint(60, BarTop(1) + 8)), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(origin + QPoint(64, BarTop(2) + 8)), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(origin + QPoint(30, BarTop(2) + 8)), QColor(255, 0, 0));

    // A folder that does not exist: a message in Chinese, and no file claimed.
    path = folder.filePath(QStringLiteral("没有这个文件夹/卦图.png"));
    QString message;
    ModalWatcher watcher([&message](QDialog& box) {
        if (auto* m = qobject_cast<QMessageBox*>(&box)) {
            message = m->text();
        }
    });
    PressInWindow(*f.window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(watcher.opened(), 1);
    EXPECT_TRUE(message.startsWith(QStringLiteral("卦图未能保存"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("没有这个文件夹"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The picture and the PDF are never saved over the journal, by its name, a link to it or
// another name of the same file, nor over the settings: the file is left as it was and the
// message names it.
TEST(AppReportTest, SavesRefuseTheFilesTheProgramKeeps) {
    QTemporaryDir folder;
    QString path;
    WindowFixture f;
    f.window = std::make_unique<MainWindow>(
        f.table, MainWindowHooks{.now = [&f] { return f.clock; },
                                 .confirmEmptyReason = [] { return true; },
                                 .chooseImagePath = [&path] { return path; },
                                 .choosePdfPath = [&path] { return path; }});
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    CastGuanMei(f);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    const QString journal = QString::fromStdString(JournalPath().string());
    ASSERT_TRUE(QFileInfo(journal).isFile());
    const QString settings = QString::fromStdString(UserSettingsFile().string());
    QDir().mkpath(QFileInfo(settings).path());
    QFile keep(settings);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("[journal]\nrecordCasts=true\n");
    keep.close();
    const QString link = folder.filePath(QStringLiteral("link.png"));
    const QString hard = folder.filePath(QStringLiteral("hard.pdf"));
    ASSERT_TRUE(QFile::link(journal, link));
    ASSERT_EQ(::link(journal.toLocal8Bit().constData(), hard.toLocal8Bit().constData()), 0);

    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Row {
        const char* what;
        QString target;
        QString kept;
        Qt::Key key;
    };
    const Row rows[] = {
        {"the journal by name, as a PDF", journal, journal, Qt::Key_E},
        {"its -wal side file, as a PDF", journal + QStringLiteral("-wal"), journal, Qt::Key_E},
        {"a link to the journal, as a picture", link, journal, Qt::Key_S},
        {"another name of the journal, as a PDF", hard, journal, Qt::Key_E},
        {"the settings, as a PDF", settings, settings, Qt::Key_E},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        path = row.target;
        const QByteArray before = bytes(row.kept);
        QString message;
        ModalWatcher watcher([&message](QDialog& box) {
            if (auto* m = qobject_cast<QMessageBox*>(&box)) {
                message = m->text();
            }
        });
        f.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
        PressInWindow(*f.window, row.key, Qt::ControlModifier);
        EXPECT_EQ(watcher.opened(), 1);
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(row.target))) << message.toStdString();
        EXPECT_EQ(bytes(row.kept), before);
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(journal + QStringLiteral("-wal.pdf")));
}

// Sets the settings window's controls by the user's means and confirms.
void ChangeSettings(WindowFixture& f, const std::function<void(SettingsWindow&)>& change) {
    PressInWindow(*f.window, Qt::Key_Comma, Qt::ControlModifier);
    auto* settings = f.window->findChild<SettingsWindow*>(QStringLiteral("设置"));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isVisible());
    change(*settings);
    auto* buttons = settings->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
}

template <typename T>
T& Control(SettingsWindow& window, const char16_t* name) {
    T* control = window.findChild<T*>(QString::fromUtf16(name));
    EXPECT_NE(control, nullptr) << QString::fromUtf16(name).toStdString();
    return *control;
}

int LunarDay(const WindowFixture& f) { return f.window->LastCast()->computation.facts->lunar.day; }

// 确定 writes what was changed in the window, not what it read when it opened: a
// recordCasts=false written by hand while the window was open stays, and holds for this run.
TEST(AppReportTest, ConfirmingSettingsKeepsAnEditMadeOutsideMeanwhile) {
    QFile::remove(SettingsPath());
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    ChangeSettings(f, [](SettingsWindow& s) {
        QDir().mkpath(QFileInfo(SettingsPath()).path());
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[journal]\nrecordCasts=false\n");
        file.close();
        Control<QComboBox>(s, u"晚子时").setCurrentIndex(1);
    });
    const AppSettings kept = LoadSettings();
    EXPECT_FALSE(kept.recordCasts);
    EXPECT_TRUE(kept.lateZiNextDay);
    PressInWindow(*f.window, Qt::Key_Comma, Qt::ControlModifier);
    auto* settings = f.window->findChild<SettingsWindow*>(QStringLiteral("设置"));
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(Control<QCheckBox>(*settings, u"记录起卦").isChecked());
    settings->reject();
    QFile::remove(SettingsPath());
}

TEST(AppReportTest, SettingsApplyToTheNextCastAndToTheNextRun) {
    QFile::remove(SettingsPath());
    {
        WindowFixture f;
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
        CastAt(f, {2025, 1, 16}, 23, 30);
        EXPECT_EQ(LunarDay(f), 17);  // 晚子时 keeps its day by default
        ChangeSettings(f, [](SettingsWindow& s) {
            Control<QComboBox>(s, u"晚子时").setCurrentIndex(1);
            Control<QCheckBox>(s, u"真太阳时").setChecked(true);
            auto& city = Control<QComboBox>(s, u"城市");
            city.setCurrentIndex(city.findText(QStringLiteral("乌鲁木齐"), Qt::MatchStartsWith));
            emit city.activated(city.currentIndex());
        });
        // The next cast, without a restart.
        CastAt(f, {2025, 1, 16}, 23, 58);
        ASSERT_TRUE(f.window->LastCast()->computation.facts->solarTime);
    }
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    CastAt(f, {2025, 1, 16}, 15, 30);
    const CastOutcome& cast = *f.window->LastCast();
    ASSERT_TRUE(cast.computation.facts->solarTime);
    PressInWindow(*f.window, Qt::Key_C, Qt::ControlModifier);
    const QString report = QApplication::clipboard()->text();
    EXPECT_TRUE(report.contains(QStringLiteral("真太阳时 "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("东经 87.6°"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("晚子时换日"))) << report.toStdString();
    // And the window shows what is kept.
    PressInWindow(*f.window, Qt::Key_Comma, Qt::ControlModifier);
    auto* settings = f.window->findChild<SettingsWindow*>(QStringLiteral("设置"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Control<QComboBox>(*settings, u"城市").currentText(),
              QStringLiteral("乌鲁木齐 87.6°"));
    EXPECT_TRUE(Control<QCheckBox>(*settings, u"真太阳时").isChecked());
    settings->reject();
    QFile::remove(SettingsPath());
}

TEST(AppReportTest, ADamagedSettingsFileCastsAsTheDefaults) {
    QDir().mkpath(QFileInfo(SettingsPath()).path());
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    static constexpr char kDamaged[] = "[cast]\nlateZiNextDay=\xff\xfe\ntrueSolarTime=yes\x00[[";
    file.write(kDamaged, sizeof kDamaged - 1);  // the NUL inside is part of the damage
    file.close();
    WindowFixture f;
    CastAt(f, {2025, 1, 16}, 23, 30);
    EXPECT_EQ(LunarDay(f), 17);
    EXPECT_FALSE(f.window->LastCast()->computation.facts->solarTime);
    EXPECT_EQ(f.window->CastSettings(), AppSettings{});
    QFile::remove(SettingsPath());
}

TEST(AppReportTest, LateZiNextDaySetInTheWindowMovesA2330CastToTheNextDay) {
    QFile::remove(SettingsPath());
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    CastAt(f, {2025, 1, 16}, 23, 30);
    const QString sameDay = f.Get<QLabel>(form::kMainNameLabel).text();
    ChangeSettings(f,
                   [](SettingsWindow& s) { Control<QComboBox>(s, u"晚子时").setCurrentIndex(1); });
    CastAt(f, {2025, 1, 16}, 23, 30);
    EXPECT_EQ(LunarDay(f), 18);
    EXPECT_NE(f.Get<QLabel>(form::kMainNameLabel).text(), sameDay);
    QFile::remove(SettingsPath());
}

// The hour joins a characters cast only when added: then the hour's edge names the other
// chart, the text counted again in the next double hour; else the chart stays.
TEST(AppReportTest, ACharactersCastAtAnHourEdgeChangesOnlyWithTheHourAdded) {
    for (const bool addHour : {true, false}) {
        SCOPED_TRACE(addHour);
        CastRequest request;
        request.method = CastMethod::Characters;
        request.moment =
            MomentInput{{2026, 12, 11}, "08", "58", "00"};  // 辰时, two minutes before 巳时
        request.text = "今日动静如何";
        request.characters.addHour = addHour;
        const CastOutcome r = RunCast(request, ClockNow());
        ASSERT_TRUE(r.charted);
        const CastNumbers n = r.computation.numbers;
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_EQ(r.warnings[0].kind, "hour-edge");
        if (addHour) {
            ASSERT_TRUE(r.warnings[0].alternative.has_value()) << WarningText(r.warnings[0], Language::Simplified);
            EXPECT_EQ(r.warnings[0].alternative->upper, n.upper);
            EXPECT_EQ(r.warnings[0].alternative->movingLine, n.movingLine % 6 + 1);
        } else {
            EXPECT_FALSE(r.warnings[0].alternative.has_value());
            EXPECT_TRUE(WarningText(r.warnings[0], Language::Simplified).ends_with("卦不变")) << WarningText(r.warnings[0], Language::Simplified);
        }
    }
}

TEST(AppReportTest, TheWarningSignShowsNearABoundaryOnlyAndMovesNoControl) {
    WindowFixture f;
    CastAt(f, {2026, 12, 11}, 15, 1);
    auto* sign = f.window->findChild<QLabel*>(QStringLiteral("提示标记"));
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isVisible());
    EXPECT_TRUE(sign->toolTip().contains(QStringLiteral("未时与申时")))
        << sign->toolTip().toStdString();
    // It stands in free space: inside the window, over no control of the form.
    EXPECT_TRUE(f.window->rect().contains(sign->geometry()));
    for (QWidget* control : f.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != sign && control->isVisible()) {
            EXPECT_FALSE(control->geometry().intersects(sign->geometry()))
                << control->objectName().toStdString();
        }
    }
    // Clicking it opens the report, which lists the warnings in full.
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, sign->geometry().center());
    ASSERT_NE(FindReport(f), nullptr);
    EXPECT_TRUE(ReportText(f).contains(QStringLiteral("提示      ")));

    CastAt(f, {2026, 12, 11}, 15, 30);
    EXPECT_FALSE(sign->isVisible());
    EXPECT_FALSE(ReportText(f).contains(QStringLiteral("提示      ")));
}

// A made-up text of 革 and 咸, as a user might bring one (no real text is kept here).
QString WriteMadeUpText(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("经文.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("泽火革\n革：假卦辞甲。\n初九：假爻辞甲一。\n\n澤山咸\n假卦辞乙。\n")
                   .toUtf8());
    return path;
}

TEST(AppReadingTest, SettingsImportTheTextsTheReportShowsThemAndRemoveForgetsThem) {
    QTemporaryDir folder;
    const QString path = WriteMadeUpText(folder);
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    PressInWindow(*f.window, Qt::Key_Comma, Qt::ControlModifier);
    auto* settings = f.window->findChild<SettingsWindow*>(QStringLiteral("设置"));
    ASSERT_NE(settings, nullptr);
    settings->SetTextsFileChooser([&path] { return path; });
    EXPECT_EQ(Control<QLabel>(*settings, u"经文状态").text(), QStringLiteral("尚未导入经文。"));

    QString said;
    {
        ModalWatcher watcher([&said](QDialog& box) {
            if (auto* m = qobject_cast<QMessageBox*>(&box)) {
                said = m->text();
            }
        });
        QTest::mouseClick(&Control<QPushButton>(*settings, u"导入经文"), Qt::LeftButton);
        EXPECT_EQ(watcher.opened(), 1);
    }
    EXPECT_TRUE(said.contains(QStringLiteral("2 卦，1 爻"))) << said.toStdString();
    EXPECT_EQ(Control<QLabel>(*settings, u"经文状态").text(),
              QStringLiteral("已导入：2 卦，1 爻。"));
    settings->close();
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));

    CastGuanMei(f);
    PressInWindow(*f.window, Qt::Key_I, Qt::ControlModifier);
    ReportWindow* report = FindReport(f);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(
        report->Text().contains(QStringLiteral("经文      本卦 革：假卦辞甲。\n"
                                               "          动爻 初九：假爻辞甲一。\n"
                                               "          变卦 咸：假卦辞乙。\n")))
        << report->Text().toStdString();

    // Removed, or imported again, the texts leave or reach the open report at once.
    settings->show();
    QTest::mouseClick(&Control<QPushButton>(*settings, u"删除经文"), Qt::LeftButton);
    EXPECT_EQ(Control<QLabel>(*settings, u"经文状态").text(), QStringLiteral("尚未导入经文。"));
    EXPECT_FALSE(report->Text().contains(QStringLiteral("经文      ")));
    {
        ModalWatcher watcher([](QDialog&) {});
        QTest::mouseClick(&Control<QPushButton>(*settings, u"导入经文"), Qt::LeftButton);
    }
    EXPECT_TRUE(report->Text().contains(QStringLiteral("经文      本卦 革：假卦辞甲。\n")))
        << report->Text().toStdString();
    QTest::mouseClick(&Control<QPushButton>(*settings, u"删除经文"), Qt::LeftButton);
    CastGuanMei(f);
    EXPECT_FALSE(report->Text().contains(QStringLiteral("经文      ")));
}

TEST(AppReadingTest, TheAskersStateAndTheUnitRecountTheTiming) {
    WindowFixture f;
    CastGuanMei(f);
    PressInWindow(*f.window, Qt::Key_I, Qt::ControlModifier);
    ReportWindow* report = FindReport(f);
    ASSERT_NE(report, nullptr);
    // 观梅 by the time rule: 34 + 申9 = 43, standing by default.
    EXPECT_TRUE(report->Text().contains(QStringLiteral("起卦之数 43，问者立，如数 → 43 日")))
        << report->Text().toStdString();
    auto* state = report->findChild<QComboBox*>(QStringLiteral("问者"));
    auto* unit = report->findChild<QComboBox*>(QStringLiteral("应期单位"));
    ASSERT_TRUE(state != nullptr && unit != nullptr);
    // Every list is wide enough for its longest item: （未分）, not （未分.
    // Measured by the text field the style leaves beside the arrow, and by the items' advance:
    // a full-width bracket's blank half counts.
    for (const QComboBox* list : report->findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.rect = list->rect();
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_GE(field.width(), list->fontMetrics().horizontalAdvance(list->itemText(i)))
                << list->objectName().toStdString() << ": " << list->itemText(i).toStdString();
        }
    }
    state->setFocus();
    QTest::keyClick(state, Qt::Key_Up);  // 立 → 行
    unit->setCurrentIndex(1);
    EXPECT_TRUE(report->Text().contains(QStringLiteral("问者行，减半（行则速） → 22 月")))
        << report->Text().toStdString();
    // The choice is the case's: the main window's copy, print and PDF read it too.
    EXPECT_EQ(f.window->LastCast()->request.timing.state, AskerState::Walking);
    EXPECT_EQ(f.window->LastCast()->request.timing.unit, TimingUnit::Month);
    QApplication::clipboard()->clear();
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.Get<QWidget>(form::kCastButton).setFocus();
    PressInWindow(*f.window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), report->Text());
    // The choice stays for the next chart, and the lists show the case's own when it is shown.
    CastGuanMei(f);
    EXPECT_TRUE(report->Text().contains(QStringLiteral("→ 22 月")));
    EXPECT_EQ(f.window->LastCast()->request.timing.unit, TimingUnit::Month);
    EXPECT_EQ(unit->currentIndex(), 1);
}

TEST(AppReadingTest, TheSavedPictureMarksTiAndYong) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("卦图.png"));
    WindowFixture f;
    f.window = std::make_unique<MainWindow>(
        f.table, MainWindowHooks{.now = [&f] { return f.clock; },
                                 .confirmEmptyReason = [] { return true; },
                                 .chooseImagePath = [&path] { return path; }});
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    CastGuanMei(f);
    PressInWindow(*f.window, Qt::Key_S, Qt::ControlModifier);
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    QWidget& main = f.Get<QWidget>(form::kMainPanel);
    const QPoint origin =
        QPoint(kChartImageMargin, kChartImageHeader) + main.pos() + main.contentsRect().topLeft();
    const CastOutcome& cast = *f.window->LastCast();
    // 体 兑 above beside line 5, 用 离 below beside line 2: each mark's colour in its box.
    for (const bool ti : {true, false}) {
        SCOPED_TRACE(ti ? "体" : "用");
        const QRect box = TiYongMarkBox(cast, ti).translated(origin);
        EXPECT_EQ(box.top() - origin.y(), BarTop(ti ? 5 : 2));
        int marked = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                marked += image.pixelColor(x, y) == kTiYongMarkColour ? 1 : 0;
            }
        }
        EXPECT_GT(marked, 5);
    }
    // Beside the bars of line 4, between the two marks, nothing of their colour.
    const QRect between =
        QRect(kMarkLeft, BarTop(4), kPanelWidth - kMarkLeft, kBarHeight).translated(origin);
    for (int y = between.top(); y <= between.bottom(); ++y) {
        for (int x = between.left(); x <= between.right(); ++x) {
            ASSERT_NE(image.pixelColor(x, y), kTiYongMarkColour) << x << "," << y;
        }
    }
}
}  // namespace
}  // namespace meihua

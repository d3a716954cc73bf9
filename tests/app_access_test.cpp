// The windows for a screen reader and the keyboard: every control named, the chart panels
// read out, a cast made with the keyboard alone, the focus shown, Esc; and the chart on paper.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QAbstractSpinBox>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <span>
#include <utility>

#include "app/forms/form_names.h"
#include "app/widgets/chart_paper.h"
#include "app/widgets/cn_calendar.h"
#include "app/widgets/focus_mark.h"
#include "app/windows/report_window.h"
#include "app_test_support.h"
#include "engine/hexagram_name.h"

namespace meihua {
namespace {

using test::ModalWatcher;
using test::WindowFixture;

// The roles a user acts on: each needs a name a screen reader can say.
bool IsInteractive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::PageTab:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
            return true;
        default:
            return false;
    }
}

// The visible interactive controls of `window` that have no accessible name, as
// "objectName (role)", found by walking the accessibility tree as a screen reader does.
QStringList UnnamedControls(QWidget& window) {
    QStringList unnamed;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node == nullptr || node->state().invisible) {
            return;
        }
        if (IsInteractive(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* object = node->object();
            unnamed << QStringLiteral("%1 (%2)").arg(
                object != nullptr ? object->objectName() : QStringLiteral("?"),
                QString::number(node->role(), 16));
        }
        for (int i = 0; i < node->childCount(); ++i) {
            walk(node->child(i));
        }
    };
    walk(QAccessible::queryAccessibleInterface(&window));
    return unnamed;
}

QAction* ChartAction(const WindowFixture& f, const QString& text) {
    for (QAction* action : f.Get<QWidget>(form::kChartArea).actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

void CastGuanMei(WindowFixture& f, const QString& reason = QStringLiteral("观梅")) {
    // 观梅: 2025-01-16 15:30 is 甲辰年腊月十七, 申时: 泽火革, 初九 moving.
    ASSERT_TRUE(f.Get<CnCalendar>(form::kDateBox).SetDate({2025, 1, 16}));
    f.Get<QComboBox>(form::kHourList).setCurrentIndex(15);
    f.Get<QComboBox>(form::kMinuteList).setCurrentIndex(30);
    f.Get<QLineEdit>(form::kReasonEdit).setText(reason);
    f.Click(form::kCastButton);
    ASSERT_TRUE(f.window->LastCast().has_value());
}

// The chart's commands that open a window, and the window's object name.
const std::array<std::pair<QString, QString>, 4> kOpened = {{
    {QStringLiteral("卦象详解"), QStringLiteral("卦象详解")},
    {QStringLiteral("起卦记录"), QStringLiteral("起卦记录")},
    {QStringLiteral("设置…"), QStringLiteral("设置")},
    {QStringLiteral("其他起卦…"), QStringLiteral("其他起卦")},
}};

void PressTab(Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab, modifiers);
}

TEST(AppAccessTest, ThePanelsSayTheHexagramTheMovingLineAndTiAndYong) {
    // 兑 over 离 with line 1 moving: 体 is the still upper trigram.
    const auto names = ChartPanelNames(DeriveHexagrams(2, 3, 1));
    EXPECT_EQ(names[0], QStringLiteral("本卦 泽火革，初九动，体 兑金，用 离火"));
    EXPECT_EQ(names[1], QStringLiteral("互卦 天风姤，体互 乾金，用互 巽木"));
    EXPECT_EQ(names[2], QStringLiteral("变卦 泽山咸，变用 艮土"));
    EXPECT_EQ(names[3], QStringLiteral("错卦 山水蒙"));
    // Line 4 moving: 体 is the lower trigram.
    EXPECT_EQ(ChartPanelNames(DeriveHexagrams(2, 3, 4))[0],
              QStringLiteral("本卦 泽火革，九四动，体 离火，用 兑金"));

    WindowFixture f;
    const QString blank = QAccessible::queryAccessibleInterface(&f.Get<QWidget>(form::kMainPanel))
                              ->text(QAccessible::Name);
    EXPECT_EQ(blank, QStringLiteral("本卦"));
    CastGuanMei(f);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&f.Get<QWidget>(form::kMainPanel))
                  ->text(QAccessible::Name),
              QStringLiteral("本卦 泽火革，初九动，体 兑金，用 离火"));
}

// Every window a user can open, with what it holds after a cast.
TEST(AppAccessTest, EveryControlOfEveryWindowHasAName) {
    WindowFixture f;
    EXPECT_EQ(UnnamedControls(*f.window), QStringList());
    // The inputs of every method enabled in turn: a disabled box is still read out.
    for (QStringView radio : {form::kCountRadio, form::kCharactersRadio, form::kLengthRadio}) {
        f.Click(radio);
        EXPECT_EQ(UnnamedControls(*f.window), QStringList()) << radio.toString().toStdString();
    }
    f.Click(form::kTimeRadio);
    CastGuanMei(f);
    ASSERT_TRUE(test::SettleJournal(*f.window));

    for (const auto& [command, window] : kOpened) {
        QAction* action = ChartAction(f, command);
        ASSERT_NE(action, nullptr) << command.toStdString();
        action->trigger();
        QWidget* opened = f.window->findChild<QWidget*>(window);
        ASSERT_NE(opened, nullptr) << command.toStdString();
        ASSERT_TRUE(opened->isVisible());
        test::SettleJournal(*f.window);
        EXPECT_EQ(UnnamedControls(*opened), QStringList()) << command.toStdString();
        opened->close();
    }

    // The modal windows: any question the characters cast asks, its correction, and the
    // print preview.
    QStringList modalUnnamed;
    ModalWatcher watcher([&](QDialog& dialog) { modalUnnamed << UnnamedControls(dialog); });
    f.Click(form::kCharactersRadio);
    f.Get<QLineEdit>(form::kCharactersEdit).setText(QStringLiteral("梅花"));
    f.Click(form::kCastButton);
    const int asked = watcher.opened();
    ChartAction(f, QStringLiteral("校正字数…"))->trigger();
    ChartAction(f, QStringLiteral("打印…"))->trigger();
    EXPECT_EQ(watcher.opened(), asked + 2);
    EXPECT_EQ(modalUnnamed, QStringList());
}

// The controls of `window` Tab should stop at: shown, enabled and taking Tab, but for the
// parts of a control that stands for them (a combo box's line), and of each group of radio
// buttons only the checked one, which the arrows move within.
QSet<QWidget*> TabStops(QWidget& window) {
    QSet<QWidget*> stops;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->window() != &window) {
            continue;
        }
        bool inside = false;  // part of another stop, which takes the focus for it
        for (QWidget* up = w->parentWidget(); up != nullptr && up != &window; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) != nullptr || qobject_cast<QAbstractSpinBox*>(up) != nullptr) {
                inside = true;
            }
        }
        // Of an exclusive group, Tab stops at the checked button, or at one when none is.
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button != nullptr && button->group() != nullptr && button->group()->exclusive()) {
            QAbstractButton* checked = button->group()->checkedButton();
            if (button != (checked != nullptr ? checked : button->group()->buttons().front())) {
                continue;
            }
        } else if (auto* radio = qobject_cast<QRadioButton*>(w);
                   radio != nullptr && radio->autoExclusive() && !radio->isChecked()) {
            continue;
        }
        if (!inside) {
            stops.insert(w);
        }
    }
    // A stop that holds others (a tab widget, the calendar's date box) passes the focus in.
    for (QWidget* w : QSet<QWidget*>(stops)) {
        for (QWidget* up = w->parentWidget(); up != nullptr && up != &window; up = up->parentWidget()) {
            stops.remove(up);
        }
    }
    return stops;
}

// The stop of `window` that holds the focus: the focused control or the one it is part of.
QWidget* FocusedStop(const QSet<QWidget*>& stops) {
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (stops.contains(w)) {
            return w;
        }
    }
    return QApplication::focusWidget();
}

// Tab, then Shift+Tab, from the first control of `window` round to it again: every stop is
// reached both ways, and the focus never stays put or leaves the window.
void ExpectTabReachesEveryControl(QWidget& window) {
    SCOPED_TRACE(window.objectName().toStdString());
    const QSet<QWidget*> stops = TabStops(window);
    ASSERT_FALSE(stops.isEmpty());
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() != &window) {
            (*stops.begin())->setFocus(Qt::TabFocusReason);
        }
        QSet<QWidget*> reached;
        int stayed = 0;
        for (int press = 0; press < 4 * stops.size() + 20 && reached.size() < stops.size(); ++press) {
            QWidget* before = FocusedStop(stops);
            ASSERT_NE(before, nullptr);
            if (stops.contains(before)) {
                reached.insert(before);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            QWidget* after = FocusedStop(stops);
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->window(), &window);
            // A date box moves through its parts first; nothing else keeps the focus.
            stayed = after == before ? stayed + 1 : 0;
            ASSERT_LT(stayed, 4) << "Tab stays in " << after->objectName().toStdString();
        }
        QStringList missed;
        for (QWidget* w : stops) {
            if (!reached.contains(w)) {
                missed << w->objectName() + u' ' + QString::fromUtf8(w->metaObject()->className()) +
                              QStringLiteral(" in ") + w->parentWidget()->objectName() + u' ' + (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString());
            }
        }
        EXPECT_EQ(missed.join(u", ").toStdString(), "") << (modifiers ? "Shift+Tab" : "Tab");
    }
}

// Every window a user opens can be walked with Tab and Shift+Tab, no control out of reach.
TEST(AppAccessTest, TabReachesEveryControlOfEveryWindowBothWays) {
    WindowFixture f;
    CastGuanMei(f);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    ExpectTabReachesEveryControl(*f.window);
    for (const auto& [command, name] : kOpened) {
        ChartAction(f, command)->trigger();
        QWidget* opened = f.window->findChild<QWidget*>(name);
        ASSERT_NE(opened, nullptr) << command.toStdString();
        test::SettleJournal(*f.window);
        ExpectTabReachesEveryControl(*opened);
        opened->close();
    }
}

// Tab from the start to the reason, type it, Enter: the chart of that moment is drawn.
TEST(AppAccessTest, AKeyboardAloneCastsFromTheReasonBoxAndFromTheCastButton) {
    WindowFixture f(QDateTime(QDate(2025, 1, 16), QTime(15, 30, 0)));
    auto& reason = f.Get<QLineEdit>(form::kReasonEdit);
    for (int presses = 0; presses < 40 && !reason.hasFocus(); ++presses) {
        PressTab();
    }
    ASSERT_TRUE(reason.hasFocus());
    QTest::keyClicks(&reason, QStringLiteral("abc"));
    QTest::keyClick(&reason, Qt::Key_Return);
    ASSERT_TRUE(f.window->LastCast().has_value());
    EXPECT_EQ(f.window->LastCast()->request.reason, "abc");
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), QStringLiteral("泽火革"));
    EXPECT_EQ(f.questions, 0);

    // The next stop after the reason is 占测; Enter there casts again.
    QTest::keyClick(&reason, Qt::Key_Backspace);
    PressTab();
    ASSERT_TRUE(f.Get<QWidget>(form::kCastButton).hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(f.window->LastCast()->request.reason, "ab");
    test::SettleJournal(*f.window);
}

// Tab goes through the form row by row, left to right, framing each control it stops at.
TEST(AppAccessTest, TabFollowsTheFormsRowsLeftToRight) {
    WindowFixture f;
    for (QStringView radio :
         {form::kTimeRadio, form::kCountRadio, form::kCharactersRadio, form::kLengthRadio}) {
        f.Click(radio);
        f.Get<QWidget>(radio).setFocus(Qt::OtherFocusReason);
        QList<QWidget*> stops{QApplication::focusWidget()};
        for (int i = 0; i < 40; ++i) {
            PressTab();
            if (QApplication::focusWidget() == stops.front()) {
                break;
            }
            // Every stop is framed, whatever kind of control it is.
            const FocusMark* mark = qApp->findChild<FocusMark*>();
            ASSERT_NE(mark->marked(), nullptr);
            EXPECT_TRUE(mark->marked() == QApplication::focusWidget() ||
                        mark->marked()->isAncestorOf(QApplication::focusWidget()));
            // The date box takes Tab from its year to its month and day first.
            if (QApplication::focusWidget() != stops.back()) {
                stops << QApplication::focusWidget();
            }
        }
        ASSERT_EQ(QApplication::focusWidget(), stops.front()) << "Tab comes round";
        // Rows are 28 pixels apart in the form; within a row, left to right.
        const auto place = [&f](QWidget* w) {
            const QPoint at = w->mapTo(f.window.get(), QPoint(0, w->height() / 2));
            return std::pair(at.y() / 14, at.x());
        };
        QStringList names;
        for (QWidget* w : stops) {
            names << w->objectName();
        }
        // From the method's radio box to the end, then round to the top.
        const auto first =
            std::min_element(stops.begin(), stops.end(),
                             [&](QWidget* a, QWidget* b) { return place(a) < place(b); });
        std::rotate(stops.begin(), first, stops.end());
        for (int i = 1; i < stops.size(); ++i) {
            EXPECT_LT(place(stops[i - 1]), place(stops[i])) << names.join(u' ').toStdString();
        }
        EXPECT_TRUE(stops.contains(&f.Get<QWidget>(form::kReasonEdit)));
        EXPECT_TRUE(stops.contains(&f.Get<QWidget>(form::kCastButton)));
    }
}

// The frame shows where the keyboard is, and nowhere changes the window otherwise.
TEST(AppAccessTest, TheFocusIsFramedOnceTheKeyboardMovesIt) {
    WindowFixture f;
    FocusMark* mark = qApp->findChild<FocusMark*>();
    ASSERT_NE(mark, nullptr);
    f.Click(form::kTimeRadio);  // the mouse last, as a window opened with it
    ASSERT_TRUE(f.Get<QWidget>(form::kTimeRadio).hasFocus());
    const QImage untouched = f.window->grab().toImage();
    EXPECT_EQ(mark->marked(), nullptr);
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    const QRect left(before->mapTo(f.window.get(), QPoint(0, 0)), before->size());

    PressTab();
    QWidget* framed = mark->marked();
    ASSERT_NE(framed, nullptr);
    EXPECT_TRUE(framed == QApplication::focusWidget() ||
                framed->focusProxy() == QApplication::focusWidget());
    const QImage marked = f.window->grab().toImage();
    const QRect frame = f.window->findChild<QWidget*>(QStringLiteral("焦点框"))->geometry();
    EXPECT_TRUE(frame.contains(QRect(framed->mapTo(f.window.get(), QPoint(0, 0)), framed->size())));
    // The frame's edge stands out at least 3:1 from what it is drawn over (the blue form's
    // background: the highlight colour does not); outside it and the control that lost the
    // focus, not a pixel changes.
    const QPoint edge = frame.topLeft() + QPoint(0, frame.height() / 2);
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double a = luminance(marked.pixelColor(edge)), b = luminance(untouched.pixelColor(edge));
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0)
        << marked.pixelColor(edge).name().toStdString() << " on " << untouched.pixelColor(edge).name().toStdString();
    int changedOutside = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixelColor(x, y) != untouched.pixelColor(x, y) && !frame.contains(x, y) &&
                !left.adjusted(-3, -3, 3, 3).contains(x, y)) {
                ++changedOutside;
            }
        }
    }
    EXPECT_EQ(changedOutside, 0);

    // The mouse takes the frame away.
    f.Click(form::kReasonEdit);
    EXPECT_EQ(mark->marked(), nullptr);
    EXPECT_FALSE(f.window->findChild<QWidget*>(QStringLiteral("焦点框"))->isVisible());
}

TEST(AppAccessTest, EscClosesTheReportJournalAndSettingsAndAsksBeforeEndingWithCastsWaiting) {
    WindowFixture f;
    for (const auto& [command, name] : std::span(kOpened).first(3)) {
        ChartAction(f, command)->trigger();
        QWidget* opened = f.window->findChild<QWidget*>(name);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(opened->isVisible());
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == opened ? focus : opened,
                        Qt::Key_Escape);
        EXPECT_FALSE(opened->isVisible()) << command.toStdString();
    }

    // A cast still held by the journal: Esc asks, and No keeps the window.
    int asked = 0;
    int waitingSaid = 0;
    bool quit = false;
    MainWindowHooks hooks{.now = [] { return QDateTime(QDate(2024, 2, 10), QTime(9, 5, 7)); },
                          .confirmEmptyReason = [] { return true; },
                          .confirmQuit =
                              [&](int waiting) {
                                  ++asked;
                                  waitingSaid = waiting;
                                  return quit;
                              }};
    TrigramTable table;
    MainWindow window(table, hooks);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.form().Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("问"));
    QTest::keyClick(&window.form().Get<QLineEdit>(form::kReasonEdit), Qt::Key_Return);
    ASSERT_EQ(window.journal().unrecorded(), 1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(waitingSaid, 1);
    EXPECT_TRUE(window.isVisible());

    // Nothing waiting: Esc ends it without a question, as the form always did.
    ASSERT_TRUE(test::SettleJournal(window));
    ASSERT_EQ(window.journal().unrecorded(), 0);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window.isVisible());
}

// Each line with its runs of spaces made one, and no empty lines: what survives any layout.
QStringList Lines(const QString& text) {
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        line = line.simplified();
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

// The PDF's text, as a reader copies or searches it, is the report: no character taken for
// a Kangxi radical, nothing of the drawn chart mixed in.
TEST(AppAccessTest, TheExportedPdfsTextIsTheReport) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("卦.pdf"));
    TrigramTable table;
    MainWindow window(table, {.now = [] { return QDateTime(QDate(2025, 1, 16), QTime(15, 30, 0)); },
                              .confirmEmptyReason = [] { return true; },
                              .choosePdfPath = [&] { return path; }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.form().Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("水用金爻山"));
    QTest::keyClick(&window.form().Get<QLineEdit>(form::kReasonEdit), Qt::Key_Return);
    ASSERT_TRUE(window.LastCast().has_value());
    // Ctrl+E from the reason box, where casting with Enter leaves the focus: the box does
    // not keep the key as "end of line".
    QTest::keyClick(&window.form().Get<QLineEdit>(form::kReasonEdit), Qt::Key_E,
                    Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(path));

    const std::optional<QByteArray> text = test::RunTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                      QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!text) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: scripts/install-deps";
    }
    const QString extracted = QString::fromUtf8(*text);
    for (QChar c : extracted) {
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            << "a radical in the PDF's text: " << QString(c).toStdString();
    }
    // The bars and the moving line's mark are painted, not written.
    QString report = ReportText(window.LastCast());
    report.remove(u'━').remove(u'◎');
    EXPECT_EQ(Lines(extracted).join(u'\n').toStdString(), Lines(report).join(u'\n').toStdString());

    // The first page has the chart: the main panel's red bars and yellow ground.
    const std::optional<QByteArray> page = test::RunTool(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path});
    ASSERT_TRUE(page.has_value());
    const QImage image = QImage::fromData(*page, "PNG");
    ASSERT_FALSE(image.isNull());
    int red = 0;
    int yellow = 0;
    for (int y = 0; y < image.height() / 3; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c == QColor(255, 0, 0) ? 1 : 0;
            yellow += c == QColor(255, 255, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(yellow, 100);
    test::SettleJournal(window);
}

TEST(AppAccessTest, APdfThatCannotBeWrittenLeavesNoFileAndSaysSo) {
    WindowFixture f;
    CastGuanMei(f);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("没有/卦.pdf"));
    EXPECT_FALSE(SaveChartPdf(*f.window->LastCast(), path));
    EXPECT_FALSE(QFile::exists(path));
    test::SettleJournal(*f.window);
}

}  // namespace
}  // namespace meihua

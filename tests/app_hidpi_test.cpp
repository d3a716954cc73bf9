// The windows on a screen of twice the density: the draw panel's bars stay crisp,
// pixel-exact in device pixels, and every secondary window fits the screen it opens on. This
// suite has its own main, because the scale and the screens are fixed before the application
// starts: two screens of 2560 x 2000 and 1280 x 1000 pixels, 1280 x 1000 and 640 x 500 at
// twice the density. On the small one even the main window's fixed form does not fit; the
// secondary windows still do, scrolling what they hold where they must.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/forms/form_builder.h"
#include "app/forms/form_names.h"
#include "app/forms/forms.h"
#include "app/widgets/draw_panel_widget.h"
#include "app/widgets/window_size.h"
#include "app/window_language.h"
#include "app/windows/application.h"
#include "app_test_support.h"

namespace meihua {
namespace {

TEST(AppHiDpiTest, BarsCoverWholeDevicePixelsAtTwiceTheDensity) {
    QWidget window;
    QFont font = InterfaceFont();
    font.setPixelSize(16);
    auto* panel = new DrawPanel({.background = QColor(255, 255, 0),
                                 .fill = QColor(255, 0, 0),
                                 .text = QColor(255, 0, 0),
                                 .font = font},
                                &window);
    panel->setGeometry(0, 0, 140, 150);
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(panel->devicePixelRatio(), 2);
    // The picture is kept at the screen's resolution, not enlarged from a smaller one.
    EXPECT_EQ(panel->canvas().size(), QSize(272, 292));
    panel->FillRect(10, 7, 115, 23);
    panel->WriteTextAt(120, 7, "◎");

    // The picture as it reaches the screen, in device pixels: the bar's edges fall between
    // pixels, with no blended colour on either side.
    const QImage shown = panel->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(280, 300));
    const int x0 = 2 * (2 + 10), x1 = 2 * (2 + 115), y0 = 2 * (2 + 7), y1 = 2 * (2 + 23);
    EXPECT_EQ(shown.pixelColor(x0, y0), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(x1 - 1, y1 - 1), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(x0 - 1, y0), QColor(255, 255, 0));
    EXPECT_EQ(shown.pixelColor(x1, y0), QColor(255, 255, 0));
    EXPECT_EQ(shown.pixelColor(x0, y0 - 1), QColor(255, 255, 0));
    EXPECT_EQ(shown.pixelColor(x0, y1), QColor(255, 255, 0));
    EXPECT_EQ(panel->PixelAt(114, 22), QColor(255, 0, 0));
    EXPECT_EQ(panel->PixelAt(115, 22), QColor(255, 255, 0));
}

// The window icon has a picture of its own for such a screen, not the 32-pixel one enlarged.
TEST(AppHiDpiTest, TheWindowIconIsDrawnAtTwiceTheDensity) {
    const QPixmap icon = WindowIcon(form::MainWindowForm().icon).pixmap(QSize(32, 32));
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.devicePixelRatio(), 2);
}

// Whether `window` with its frame fits `screen`'s available area (and lies on it, where the
// main window it opens over does too), and is no smaller than its contents need.
void ExpectFits(QWidget& window, const QScreen& screen, const std::string& what) {
    const QRect room = screen.availableGeometry();
    EXPECT_LE(window.width() + kWindowFrameAllowance.width(), room.width()) << what;
    EXPECT_LE(window.height() + kWindowFrameAllowance.height(), room.height()) << what;
    const QWidget* main = window.parentWidget();
    if (main != nullptr && room.contains(main->frameGeometry())) {
        EXPECT_TRUE(room.contains(window.frameGeometry())) << what;
    }
    const QSize needed = window.minimumSizeHint();
    EXPECT_GE(window.width(), needed.width()) << what;
    EXPECT_GE(window.height(), needed.height()) << what;
}

// At twice the density as at once, each panel's English name fits its label, or is a
// shorter form of the whole name its tooltip holds: all 64 hexagrams.
TEST(AppHiDpiTest, EnglishHexagramNamesFitTheirPanelsAtTwiceTheDensity) {
    ApplyLanguage(Language::English);
    {
        test::WindowFixture f;
        ASSERT_EQ(f.window->devicePixelRatio(), 2);
        QSet<QString> shown;
        test::CastEachOfTheSixtyFour(f, [&] {
            const auto& label = f.Get<QLabel>(form::kMainNameLabel);
            EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width())
                << label.text().toStdString();
            EXPECT_TRUE(label.toolTip().isEmpty() || label.toolTip().contains(label.text()))
                << label.toolTip().toStdString();
            shown.insert(label.text());
        });
        EXPECT_EQ(shown.size(), 64);
        test::SettleJournal(*f.window);
    }
    ApplyLanguage(Language::Simplified);
}

TEST(AppHiDpiTest, EverySecondaryWindowFitsTheScreenItOpensOn) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[0]->availableGeometry().size(), QSize(1280, 1000));
    ASSERT_EQ(screens[1]->availableGeometry().size(), QSize(640, 500));
    for (QScreen* screen : screens) {
        SCOPED_TRACE(screen->name().toStdString());
        test::WindowFixture f;
        f.window->hide();
        f.window->setScreen(screen);
        f.window->move(screen->availableGeometry().topLeft() + QPoint(10, 10));
        f.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
        ASSERT_EQ(f.window->screen(), screen);
        f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("问"));
        f.Click(form::kCastButton);
        ASSERT_TRUE(test::SettleJournal(*f.window));

        const QList<QAction*> actions = f.Get<QWidget>(form::kChartArea).actions();
        for (QAction* action : actions) {
            const std::string what = action->text().toStdString();
            if (action->text() == QStringLiteral("卦象详解") ||
                action->text() == QStringLiteral("起卦记录") ||
                action->text() == QStringLiteral("设置…") ||
                action->text() == QStringLiteral("其他起卦…")) {
                action->trigger();
                QWidget* opened = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w != f.window.get() && w->isVisible() && w->isWindow() &&
                        w->parentWidget() == f.window.get()) {
                        opened = w;
                    }
                }
                ASSERT_NE(opened, nullptr) << what;
                ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
                ExpectFits(*opened, *screen, what);
                opened->close();
            } else if (action->text() == QStringLiteral("打印…")) {
                test::ModalWatcher watcher(
                    [&](QDialog& dialog) { ExpectFits(dialog, *screen, what); });
                action->trigger();
                EXPECT_EQ(watcher.opened(), 1) << what;
            }
        }
        // The correction of a cast by characters, a modal window of its own.
        f.Click(form::kCharactersRadio);
        f.Get<QLineEdit>(form::kCharactersEdit).setText(QStringLiteral("梅花"));
        f.Click(form::kCastButton);
        test::ModalWatcher watcher([&](QDialog& dialog) {
            ExpectFits(dialog, *screen, dialog.objectName().toStdString());
        });
        for (QAction* action : actions) {
            if (action->text() == QStringLiteral("校正字数…")) {
                action->trigger();
            }
        }
        EXPECT_GE(watcher.opened(), 1);
        test::SettleJournal(*f.window);
    }
}

}  // namespace
}  // namespace meihua

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QFile screens(home.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly) || screens.write(R"({"screens": [
            {"name": "large", "x": 0, "y": 0, "width": 2560, "height": 2000,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "small", "x": 2560, "y": 0, "width": 1280, "height": 1000,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        return 1;
    }
    screens.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toUtf8());
    qputenv("QT_SCALE_FACTOR", "2");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    meihua::SetUpApplication(app);
    const int failed = RUN_ALL_TESTS();
    return failed;
}

// Opens every window of the program on a real display with the accessibility bus, and has
// atspi_walk.py read each one over AT-SPI while it is shown: the modeless windows all at
// once, then each modal one in turn. Its exit status is the walker's worst. Run by
// atspi_test.sh under dbus-run-session and xvfb-run.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/forms/form_names.h"
#include "app/windows/about_window.h"
#include "app/windows/application.h"
#include "app/windows/main_window.h"

namespace {

int g_worst = 0;
QString g_python;
QString g_walker;

// Runs the walker over the windows named, keeping the event loop going so that the program
// answers the walker's questions.
void Walk(const QStringList& windows) {
    QProcess walker;
    walker.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&walker, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&walker, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    walker.start(
        g_python,
        QStringList{g_walker, QString::number(QCoreApplication::applicationPid())} + windows);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status =
        walker.state() == QProcess::NotRunning && walker.exitStatus() == QProcess::NormalExit
            ? walker.exitCode()
            : 3;
    g_worst = std::max(g_worst, status);
}

QAction* ChartAction(meihua::MainWindow& window, const QString& text) {
    for (QAction* action : window.form().Get<QWidget>(meihua::form::kChartArea).actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    std::fprintf(stderr, "atspi probe: no command %s\n", qPrintable(text));
    std::exit(3);
}

// Triggers `action`, which opens a modal window, and walks the program while it is open.
void WalkModal(QAction* action, const QStringList& windows) {
    QTimer::singleShot(300, [windows] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        Walk(windows);
        if (auto* dialog = qobject_cast<QDialog*>(modal.data())) {
            dialog->reject();
        } else if (modal) {
            modal->close();
        }
    });
    action->trigger();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_atspi_probe PYTHON ATSPI_WALK_PY\n");
        return 3;
    }
    g_python = QString::fromLocal8Bit(argv[1]);
    g_walker = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    meihua::SetUpApplication(app);

    meihua::TrigramTable table;
    meihua::MainWindow window(table, {.confirmEmptyReason = [] { return true; },
                                      .confirmQuit = [](int) { return true; }});
    window.show();
    auto& reason = window.form().Get<QLineEdit>(meihua::form::kReasonEdit);
    reason.setText(QStringLiteral("问"));
    Q_EMIT reason.returnPressed();

    const QStringList modeless = {QStringLiteral("卦象详解"), QStringLiteral("起卦记录"),
                                  QStringLiteral("设置"), QStringLiteral("其他起卦")};
    for (const QString& command : {QStringLiteral("卦象详解"), QStringLiteral("起卦记录"),
                                   QStringLiteral("设置…"), QStringLiteral("其他起卦…")}) {
        ChartAction(window, command)->trigger();
    }
    // The main panel says its hexagram, moving line, 体 and 用 over the bus too.
    const QString mainPanel = meihua::ChartPanelNames(window.LastCast()->ShownChart())[0];
    Walk(QStringList{QStringLiteral("--expect"), mainPanel, window.windowTitle()} + modeless);

    // The modal windows, one at a time: the about window, printing, and the characters'
    // correction after a cast by characters.
    WalkModal(ChartAction(window, QStringLiteral("打印…")), {QStringLiteral("打印预览")});
    window.form().Get<QRadioButton>(meihua::form::kCharactersRadio).click();
    window.form().Get<QLineEdit>(meihua::form::kCharactersEdit).setText(QStringLiteral("梅花"));
    Q_EMIT reason.returnPressed();
    WalkModal(ChartAction(window, QStringLiteral("校正字数…")), {QStringLiteral("校正字数")});
    auto* about = new QAction(&window);
    QObject::connect(about, &QAction::triggered, [] { meihua::OpenAboutWindow(); });
    WalkModal(about, {QStringLiteral("关于")});
    return g_worst;
}

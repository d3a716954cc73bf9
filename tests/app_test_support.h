#pragma once

// Helpers shared by the window tests: a main window on a fixed clock, and ways to reach and
// drive its controls by their form names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/forms/form_names.h"
#include "app/windows/main_window.h"

namespace meihua::test {

/// A main window, shown, whose clock reads `clock` and whose empty-reason question is
/// answered by `answer` (and counted), or with `realQuestion` by the real message box.
struct WindowFixture {
    explicit WindowFixture(QDateTime now = QDateTime(QDate(2024, 2, 10), QTime(9, 5, 7)),
                           bool realQuestion = false)
        : clock(now) {
        MainWindowHooks hooks{.now = [this] { return clock; }};
        if (!realQuestion) {
            hooks.confirmEmptyReason = [this] {
                ++questions;
                return answer;
            };
        }
        window = std::make_unique<MainWindow>(table, std::move(hooks));
        window->show();
        window->activateWindow();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get());
    }

    template <typename T>
    T& Get(QStringView name) const {
        return window->form().Get<T>(name);
    }

    /// Clicks the middle of a control as the window system would deliver it: to the window,
    /// so that a modal window or a disabled control stops it as it stops the user.
    void Click(QStringView name) const {
        QWidget& widget = Get<QWidget>(name);
        const QPoint at = widget.mapTo(window.get(), widget.rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }

    TrigramTable table;
    QDateTime clock;
    bool answer = true;
    int questions = 0;
    std::unique_ptr<MainWindow> window;
};

/// Runs `tool` (a poppler tool, zbarimg) to its end; its standard output, or nothing when it
/// is not installed.
inline std::optional<QByteArray> RunTool(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

/// Casts each of the 64 hexagrams as the main one (by two lengths, 1..8 each) and calls
/// `shown` after each cast.
inline void CastEachOfTheSixtyFour(WindowFixture& f, const std::function<void()>& shown) {
    f.Click(form::kLengthRadio);
    f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("question"));
    for (int upper = 1; upper <= 8; ++upper) {
        for (int lower = 1; lower <= 8; ++lower) {
            f.Get<QLineEdit>(form::kFirstLengthEdit).setText(QString::number(upper));
            f.Get<QLineEdit>(form::kSecondLengthEdit).setText(QString::number(lower));
            f.Click(form::kCastButton);
            shown();
        }
    }
}

/// Lets the window's journal finish what it was given (its thread answers through the event
/// loop): every answer shown, and every cast stored or, when the journal fails, waiting with
/// the failure said, within `timeoutMs`. False when it had not by then.
inline bool SettleJournal(MainWindow& window, int timeoutMs = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const CaseJournal& journal = window.journal();
        if (journal.idle() && (journal.unrecorded() == 0 || !journal.problem().isEmpty())) {
            QApplication::processEvents();  // the answers just posted
            if (window.journal().idle()) {
                return true;
            }
        }
        QTest::qWait(2);
    }
    return false;
}

/// Watches, while it lives, for modal windows to open. Inside each one's nested event loop
/// it runs `whileOpen`, then closes the window if `whileOpen` left it open.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QDialog&)> whileOpen)
        : m_whileOpen(std::move(whileOpen)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
        m_timer.start();
    }

    /// How many modal windows opened since the watcher was made.
    int opened() const { return m_opened; }

private:
    void Poll() {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || m_busy) {
            return;
        }
        m_busy = true;
        ++m_opened;
        QPointer<QDialog> guard(modal);
        m_whileOpen(*modal);
        if (guard && guard->isVisible()) {
            guard->reject();
        }
        m_busy = false;
    }

    std::function<void(QDialog&)> m_whileOpen;
    QTimer m_timer;
    int m_opened = 0;
    bool m_busy = false;
};

}  // namespace meihua::test

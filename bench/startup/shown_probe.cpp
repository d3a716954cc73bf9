// Preloaded (LD_PRELOAD) into a Qt program by bench/startup/offscreen: ends the program with
// status 0 as soon as its first top-level window has been exposed and painted, so that the
// program's running time is its start-up and its peak memory is what it held when shown.
// Neither program is changed or built differently for it.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstExpose : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isTopLevel()) {
                m_seen = true;
                // After this event is handled: the window's first paint is done by then.
                QTimer::singleShot(0, [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void WatchForTheFirstWindow() {
    QCoreApplication::instance()->installEventFilter(new FirstExpose);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstWindow)

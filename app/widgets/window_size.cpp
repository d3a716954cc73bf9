#include "app/widgets/window_size.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace meihua {

QSize RoomOnScreen(const QWidget& window) {
    // A window not shown yet opens over the window it belongs to, on that one's screen.
    const QWidget* owner =
        window.parentWidget() != nullptr ? window.parentWidget()->window() : &window;
    const QScreen* screen = owner->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    return (screen->availableGeometry().size() - kWindowFrameAllowance).expandedTo(QSize(1, 1));
}

void FitToScreen(QWidget& window, QSize preferred) {
    const QSize room = RoomOnScreen(window);
    QLayout* layout = window.layout();
    if (layout != nullptr) {
        const QSize needed = layout->totalMinimumSize();
        if (needed.width() > room.width() || needed.height() > room.height()) {
            // The contents move, with their layout, into a scroll area that fills the window.
            auto* contents = new QWidget;
            contents->setLayout(layout);
            auto* scroll = new QScrollArea(&window);
            scroll->setObjectName(QStringLiteral("滚动区"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setWidget(contents);
            auto* outer = new QVBoxLayout(&window);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->addWidget(scroll);
        }
    }
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(preferred.boundedTo(room));
}

}  // namespace meihua

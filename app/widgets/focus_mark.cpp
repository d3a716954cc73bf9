#include "app/widgets/focus_mark.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace meihua {

namespace {

constexpr int kOutset = 2;  // the frame lies this far outside the control, and as wide

// The widget the user sees as the control: a compound control hands its focus to a part.
QWidget* ShownControl(QWidget* focused) {
    QWidget* control = focused;
    while (!control->isWindow() && control->parentWidget() != nullptr &&
           control->parentWidget()->focusProxy() == control) {
        control = control->parentWidget();
    }
    return control;
}

bool IsNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

}  // namespace

/// The frame itself: a child of the control's window, over its siblings, transparent to the
/// mouse and drawing nothing but its outline.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("焦点框"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kOutset);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(rect()).adjusted(kOutset / 2.0, kOutset / 2.0, -kOutset / 2.0, -kOutset / 2.0));
    }
};

FocusMark* FocusMark::Install(QApplication& app) {
    auto* mark = new FocusMark(&app);
    app.installEventFilter(mark);
    return mark;
}

QWidget* FocusMark::marked() const {
    return m_frame != nullptr && m_frame->isVisible() ? m_target.data() : nullptr;
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (!m_keyboard && IsNavigationKey(static_cast<QKeyEvent*>(event)->key())) {
                m_keyboard = true;
                if (QWidget* focused = QApplication::focusWidget()) {
                    Mark(focused);
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_keyboard) {
                m_keyboard = false;
                Unmark();
            }
            break;
        case QEvent::FocusIn: {
            if (!watched->isWidgetType()) {
                break;
            }
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::ShortcutFocusReason) {
                m_keyboard = true;
            } else if (reason == Qt::MouseFocusReason) {
                m_keyboard = false;
            }
            if (m_keyboard) {
                Mark(static_cast<QWidget*>(watched));
            }
            break;
        }
        case QEvent::FocusOut:
            if (watched->isWidgetType() && m_target != nullptr &&
                ShownControl(static_cast<QWidget*>(watched)) == m_target) {
                Unmark();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::Show:
        case QEvent::EnabledChange:
            if (watched == m_target && m_frame != nullptr && m_frame->isVisible()) {
                Mark(m_target);
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusMark::Mark(QWidget* focused) {
    QWidget* control = ShownControl(focused);
    QWidget* window = control->window();
    if (control == window || !control->isVisible()) {
        Unmark();
        return;
    }
    if (m_frame == nullptr || m_frame->parentWidget() != window) {
        delete m_frame;
        m_frame = new FocusFrame(window);
    }
    m_target = control;
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    m_frame->setGeometry(area.adjusted(-kOutset, -kOutset, kOutset, kOutset));
    m_frame->raise();
    m_frame->show();
    m_frame->update();
}

void FocusMark::Unmark() {
    if (m_frame != nullptr) {
        m_frame->hide();
    }
    m_target = nullptr;
}

}  // namespace meihua

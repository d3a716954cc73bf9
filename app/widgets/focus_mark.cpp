#include "app/widgets/focus_mark.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace meihua {

namespace {

constexpr int kOutset = 2;  // the frame lies this far outside the control, and as wide

// The widget the user sees as the control: a compound control hands its focus to a part. A
// button is a control of its own, even where a row of them hands the row's focus to it.
QWidget* ShownControl(QWidget* focused) {
    QWidget* control = focused;
    while (!control->isWindow() && qobject_cast<QAbstractButton*>(control) == nullptr &&
           control->parentWidget() != nullptr &&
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

// The relative luminance of a colour, and the contrast of two, as the accessibility
// guidelines define them: from 1:1 (the same) to 21:1 (black on white).
double Luminance(const QColor& colour) {
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour the frame is drawn on: that of the nearest ancestor that paints its background.
QColor BackgroundAround(const QWidget* control) {
    for (const QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(QPalette::Active, w->backgroundRole());
        }
    }
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

// The highlight colour where it stands out at least 3:1 from what is around the control (the
// blue forms' highlight does not), else black or white, whichever stands out more.
QColor FrameColour(const QWidget* control) {
    const QColor around = BackgroundAround(control);
    const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
    if (Contrast(highlight, around) >= 3.0) {
        return highlight;
    }
    return Contrast(Qt::black, around) >= Contrast(Qt::white, around) ? QColor(Qt::black) : QColor(Qt::white);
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

    void SetColour(const QColor& colour) { m_colour = colour; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(m_colour, kOutset);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(rect()).adjusted(kOutset / 2.0, kOutset / 2.0, -kOutset / 2.0, -kOutset / 2.0));
    }

private:
    QColor m_colour = Qt::black;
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
    m_frame->SetColour(FrameColour(control));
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

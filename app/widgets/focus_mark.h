#pragma once

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

namespace meihua {

class FocusFrame;

/// Frames the control that has the keyboard focus, in every window of the program, once the
/// keyboard is used to move about (Tab, Shift+Tab, the arrow keys, a shortcut) and until the
/// mouse is: a window used with the mouse looks exactly as it does without the mark. The frame
/// is drawn over the window, around the control, so no control changes its own look.
class FocusMark : public QObject {
    Q_OBJECT

public:
    /// Watches `app` for focus changes from now on; the mark lives as long as `app`.
    static FocusMark* Install(QApplication& app);

    /// The control framed now, or nothing while no frame is shown.
    QWidget* marked() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusMark(QObject* parent) : QObject(parent) {}
    void Mark(QWidget* focused);
    void Unmark();

    bool m_keyboard = false;  ///< the keyboard moved the focus last, not the mouse
    QPointer<QWidget> m_target;
    QPointer<FocusFrame> m_frame;
};

}  // namespace meihua

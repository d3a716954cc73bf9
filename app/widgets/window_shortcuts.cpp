#include "app/widgets/window_shortcuts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace meihua {
namespace {

bool HasSelectedText(const QObject* edit) {
    if (const auto* line = qobject_cast<const QLineEdit*>(edit)) {
        return line->hasSelectedText();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(edit)) {
        return plain->textCursor().hasSelection();
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(edit)) {
        return rich->textCursor().hasSelection();
    }
    return false;
}

// Watches the edit boxes of one window: a key that one of the window's actions has as its
// shortcut is not taken by the edit box, so the action runs.
class ShortcutPass : public QObject {
public:
    explicit ShortcutPass(QWidget& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) {
            return false;
        }
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : m_window.actions()) {
            if (!action->isEnabled() || action->shortcut() != pressed) {
                continue;
            }
            if (QKeySequence(QKeySequence::Copy) == pressed && HasSelectedText(watched)) {
                return false;
            }
            event->ignore();  // not overridden: the shortcut goes to the action
            return true;
        }
        return false;
    }

private:
    QWidget& m_window;
};

}  // namespace

void LetShortcutsPassEditBoxes(QWidget& window) {
    auto* pass = new ShortcutPass(window);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) != nullptr ||
            qobject_cast<QPlainTextEdit*>(child) != nullptr ||
            qobject_cast<QTextEdit*>(child) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(child) != nullptr) {
            child->installEventFilter(pass);
        }
    }
}

}  // namespace meihua

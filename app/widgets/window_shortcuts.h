#pragma once

class QWidget;

namespace meihua {

/// Lets the shortcuts of `window`'s own actions work while one of its edit boxes has the
/// focus. An edit box otherwise keeps keys such as Ctrl+E (end of line) for itself, and the
/// window's command never runs. Copy stays the edit box's while it has text selected. Call
/// once the window's edit boxes and actions are made.
void LetShortcutsPassEditBoxes(QWidget& window);

}  // namespace meihua

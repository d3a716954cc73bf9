#pragma once

#include <QSize>

class QWidget;

namespace meihua {

/// Room a window manager takes around a window's client area: its frame and title bar.
inline constexpr QSize kWindowFrameAllowance(16, 48);

/// Sizes a secondary window to `preferred` logical pixels, or less where the screen it opens
/// on has less room: the whole window, frame and title bar included, stays inside the
/// screen's available area at any scale. Contents laid out to need more room than that are
/// put in a scroll area, so that none is cut off.
void FitToScreen(QWidget& window, QSize preferred);

/// The room a window's client area has on the screen `window` opens on.
QSize RoomOnScreen(const QWidget& window);

}  // namespace meihua

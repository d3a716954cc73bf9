#pragma once

// Text from outside (a journal's texts, a path, an argument) made safe to show: a control
// character in it would move a terminal's cursor, clear the screen, set the window's title
// or turn the text around, and a zero-width one would hide what it says.

#include <string>
#include <string_view>

namespace meihua {

/// Which of the harmless controls stay as they are.
struct ShownKeeps {
    bool lineFeeds = false;  ///< \n kept, for sentences of several lines
    bool tabs = false;       ///< \t kept
};

/// `text` with every character that the rule for text from outside (UnsafeKindOf) refuses
/// written as an escape: C0 and DEL as \n, \r, \t or \xHH (NUL and ESC included), C1
/// controls, bidirectional and zero-width characters and the line and paragraph separators
/// as \uHHHH, and bytes that are not UTF-8 as \xHH; line feeds and tabs as `keeps` says.
/// Everything else, backslashes included, is kept as it is.
std::string ShownOutside(std::string_view text, ShownKeeps keeps = {});

}  // namespace meihua

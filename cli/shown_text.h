#pragma once

// Text from the journal made safe to print on a terminal: a case's texts may come from
// anyone's export, and a control character in them would move the cursor, clear the screen,
// set the window's title or turn the text around.

#include <string>
#include <string_view>

namespace meihua::cli {

/// `text` with every control character written as an escape: C0 and DEL as \n, \r, \t or
/// \xHH (NUL and ESC included), C1 controls, the line and paragraph separators
/// (U+2028/2029) and the bidirectional controls as \uHHHH, and bytes that are not UTF-8 as
/// \xHH. Everything else, backslashes included, is kept as it is.
std::string Shown(std::string_view text);

}  // namespace meihua::cli

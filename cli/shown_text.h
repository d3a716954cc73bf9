#pragma once

// Text from the journal made safe to print on a terminal: a case's texts may come from
// anyone's export, and a control character in them would move the cursor, clear the screen,
// set the window's title or turn the text around.

#include <string>
#include <string_view>

#include "i18n/phrase.h"

namespace meihua::cli {

/// `phrase`, a sentence of the core, in the language the command line speaks.
std::string Said(const Phrase& phrase);

/// `text` as ShownOutside (words/shown_outside.h) writes it, line ends and tabs escaped too.
std::string Shown(std::string_view text);

/// `text` as Shown writes it, its line feeds kept: for sentences of several lines that hold
/// text from outside (a kept text, an argument echoed in an error).
std::string ShownLines(std::string_view text);

}  // namespace meihua::cli

#pragma once

// The kept texts of one hexagram, for a person.

#include <optional>
#include <string>
#include <string_view>

#include "i18n/language.h"
#include "texts/hexagram_texts.h"

namespace meihua {

/// The library's text of one hexagram named as the user writes it: the name with symbol and
/// number, the judgement and the labelled lines, each line ending in a newline; nothing for a
/// name no hexagram has. A hexagram the library lacks gives its heading and "（未导入）".
std::optional<std::string> HexagramTextReport(const TextsLibrary& library, std::string_view name,
                                              Language language);

}  // namespace meihua

#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "characters/han_table_types.h"

namespace meihua {

/// What the Han table knows of one unified ideograph.
struct HanFacts {
    int strokes = 0;  ///< strokes as written (Unihan kTotalStrokes)
    int tone = 0;     ///< tone class: 1 平, 2 上, 3 去, 4 入; 0 when not known
    han::Side radicalSide = han::Side::Unknown;  ///< Unknown: the left/right split is not known
    int radicalStrokes = 0;        ///< strokes of the radical on that side, 0 when Unknown
    std::string_view radicalForm;  ///< the radical as it stands there (扌, 寸, ...), UTF-8
};

/// The facts of a unified ideograph, or nothing for any other code point (compatibility
/// ideographs included: map them with ToUnifiedIdeograph first). A binary search over
/// constant data; nothing is built or allocated.
std::optional<HanFacts> LookUpHan(char32_t cp);

/// The traditional forms of `cp`, the most frequent first (the one to take when nobody
/// chooses): one (动: 動) or several where the simplified character merged several (发: 發 髮;
/// 后: 後 后, the character itself being a traditional form too). Empty when the character
/// is its own only traditional form or not a Han character.
std::vector<char32_t> TraditionalForms(char32_t cp);

/// The unified ideograph a compatibility ideograph stands for (U+F900..U+FAFF and
/// U+2F800..U+2FA1F), as NFC gives it; every other code point comes back unchanged.
char32_t ToUnifiedIdeograph(char32_t cp);

}  // namespace meihua

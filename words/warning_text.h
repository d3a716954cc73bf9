#pragma once

#include <string>

#include "casting/cast_warnings.h"
#include "i18n/catalogue.h"

namespace meihua {

/// A warning as one sentence in `language`: the boundary, how far the moment is from it, what
/// would change and the other chart, or that the chart stays the same. In Simplified Chinese
/// it is the sentence the JSON and the journal keep as the warning's "message".
std::string WarningText(const CastWarning& warning, Language language);

}  // namespace meihua

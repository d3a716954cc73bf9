#pragma once

// Why a cast could not be made, in the language shown.

#include <string>

#include "cast/case_link.h"
#include "cast/cast_flow.h"
#include "i18n/language.h"

namespace meihua {

/// The sentence that says `refusal` in `language`: the image or direction typed and what may
/// be typed instead, or what is wrong with the lunar date. Empty for no refusal.
std::string RefusalText(const CastRefusal& refusal, Language language);

/// The sentence that says why a case link gives no case, in `language`. Empty for none.
std::string CaseLinkFaultText(CaseLinkFault fault, Language language);

/// The calendar's first and last day, "-0103-02-22 至 2100-12-31".
std::string CalendarRangeText(Language language);

}  // namespace meihua

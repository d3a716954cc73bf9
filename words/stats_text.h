#pragma once

// The names of the groups the journal's statistics count by, in the language shown.

#include <string>

#include "i18n/language.h"
#include "journal/journal_stats.h"

namespace meihua {

/// The group `key` of a statistic by `by` as a person reads it: a matter, a relation, a
/// state, a method or a hexagram named in `language`; "（未分事类）" or "（无）" for the
/// cases without one; "有边界提示" or "无边界提示" by warning. A key of another kind (an
/// imported one) stands as it is.
std::string StatsGroupName(StatsBy by, const std::string& key, Language language);

}  // namespace meihua

#pragma once

// The ways a chart can be cast, named once for the window, the command line, the journal
// and the JSON they write.

#include <array>
#include <optional>
#include <string_view>

#include "casting/casting_rules.h"

namespace meihua {

/// What a method makes of the moment of a cast.
enum class MomentUse {
    Counted,     ///< its branches enter the numbers (time, count; characters with the hour)
    ReadingOnly  ///< the numbers come from elsewhere; the moment gives 月令 and the warnings
};

struct CastMethodInfo {
    CastMethod method;
    std::string_view key;   ///< in JSON and the journal: "time", "count", ... never translated
    std::string_view name;  ///< the name a user reads: 时间, 物数, 汉字, 长度, 数字
    MomentUse moment;
};

/// Every method, in the order the window offers them.
inline constexpr std::array<CastMethodInfo, 5> kCastMethods{{
    {CastMethod::Time, "time", "时间", MomentUse::Counted},
    {CastMethod::Count, "count", "物数", MomentUse::Counted},
    {CastMethod::Characters, "characters", "汉字", MomentUse::Counted},
    {CastMethod::Length, "length", "长度", MomentUse::ReadingOnly},
    {CastMethod::Numbers, "numbers", "数字", MomentUse::ReadingOnly},
}};

/// The entry of `method` in kCastMethods.
const CastMethodInfo& CastMethodOf(CastMethod method);

/// The method of a key ("time" ...), or nothing for a key no method has.
std::optional<CastMethod> CastMethodFromKey(std::string_view key);

}  // namespace meihua

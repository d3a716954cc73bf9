#pragma once

// The ways a chart can be cast, named once for the window, the command line, the journal
// and the JSON they write.

#include <array>
#include <optional>
#include <string_view>

#include "casting/casting_rules.h"
#include "i18n/catalogue.h"

namespace meihua {

/// What a method makes of the moment of a cast.
enum class MomentUse {
    Counted,     ///< its branches enter the numbers (time, count, houtian, lunar; characters
                 ///< with the hour)
    ReadingOnly  ///< the numbers come from elsewhere; the moment gives 月令 and the warnings
};

struct CastMethodInfo {
    CastMethod method;
    std::string_view key;  ///< in JSON and the journal: "time", "count", ... never translated
    std::string_view name;  ///< the name a user reads: 时间, 物数, 汉字, 长度, 数字, 后天, 农历
    MomentUse moment;
};

/// Every method: the window's main form offers the first four, its dialog of other ways the
/// last two. Only 后天 is a 后天 cast; every other one is 先天.
inline constexpr std::array<CastMethodInfo, 7> kCastMethods{{
    {CastMethod::Time, "time", N_("时间"), MomentUse::Counted},
    {CastMethod::Count, "count", N_("物数"), MomentUse::Counted},
    {CastMethod::Characters, "characters", N_("汉字"), MomentUse::Counted},
    {CastMethod::Length, "length", N_("长度"), MomentUse::ReadingOnly},
    {CastMethod::Numbers, "numbers", N_("数字"), MomentUse::ReadingOnly},
    {CastMethod::Houtian, "houtian", N_("后天"), MomentUse::Counted},
    {CastMethod::Lunar, "lunar", N_("农历"), MomentUse::Counted},
}};

/// The entry of `method` in kCastMethods.
const CastMethodInfo& CastMethodOf(CastMethod method);

/// The method of a key ("time" ...), or nothing for a key no method has.
std::optional<CastMethod> CastMethodFromKey(std::string_view key);

}  // namespace meihua

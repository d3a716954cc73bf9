#include "cast/cast_methods.h"

namespace meihua {

const CastMethodInfo& CastMethodOf(CastMethod method) {
    for (const CastMethodInfo& info : kCastMethods) {
        if (info.method == method) {
            return info;
        }
    }
    return kCastMethods.front();  // not reached: every method has its entry
}

std::optional<CastMethod> CastMethodFromKey(std::string_view key) {
    for (const CastMethodInfo& info : kCastMethods) {
        if (info.key == key) {
            return info.method;
        }
    }
    return std::nullopt;
}

}  // namespace meihua

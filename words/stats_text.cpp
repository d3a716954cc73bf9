#include "words/stats_text.h"

#include "cast/cast_methods.h"
#include "i18n/catalogue.h"
#include "words/shown_names.h"

namespace meihua {

std::string StatsGroupName(StatsBy by, const std::string& key, Language language) {
    if (key.empty()) {
        return Tr(language, by == StatsBy::Category ? N_("（未分事类）") : N_("（无）"));
    }
    if (by == StatsBy::Warning) {
        return Tr(language, key == kWarnedKey ? N_("有边界提示") : N_("无边界提示"));
    }
    if (by == StatsBy::Method) {
        if (const std::optional<CastMethod> m = CastMethodFromKey(key)) {
            return Tr(language, CastMethodOf(*m).name);
        }
    }
    if (by == StatsBy::Hexagram) {
        return ShownHexagramHeading(key, language);
    }
    if (by == StatsBy::Relation || by == StatsBy::State || by == StatsBy::Category) {
        return Tr(language, key);
    }
    return key;
}

}  // namespace meihua

#include "characters/characters_warnings.h"

#include <optional>

#include "calendar/moment_facts.h"

namespace meihua {

namespace {

std::optional<CastNumbers> CastAt(std::string_view text, const CharactersOptions& options,
                                  CalendarMoment moment, const CalendarConventions& conventions) {
    const std::optional<MomentFacts> facts = ComputeMomentFacts(moment, conventions);
    if (!facts) {
        return std::nullopt;
    }
    const CharactersCast cast = CharactersCastNumbers(text, facts->hourNumber, options);
    return cast.error == CharactersError::None ? std::optional(cast.numbers) : std::nullopt;
}

}  // namespace

std::vector<CastWarning> CharactersCastWarnings(std::string_view text,
                                                const CharactersOptions& options,
                                                CalendarMoment moment,
                                                const CalendarConventions& conventions) {
    const std::optional<CastNumbers> numbers = CastAt(text, options, moment, conventions);
    if (!numbers) {
        return MomentWarnings(moment, conventions);
    }
    const CastRecast recast = [text, &options](CalendarMoment other,
                                               const CalendarConventions& otherConventions) {
        return CastAt(text, options, other, otherConventions);
    };
    return MomentWarnings(moment, conventions, *numbers, recast);
}

}  // namespace meihua

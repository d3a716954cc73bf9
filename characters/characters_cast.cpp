/*
 * Turns a text's Han characters into the three cast numbers. ReadHan decodes the text and looks
 * each character up, and CorrectionFits checks every user correction before any counting. Then
 * each character gets its form, strokes and tone with the matching corrections laid over them, the
 * values are summed into a front and a back part, and Reduce brings the sums to 1..8 and 1..6.
 * CountStrokes reuses the reading and the choice of traditional form without corrections.
 * CountRevisions compares two finished casts.
 */
#include "characters/characters_cast.h"

#include "casting/utf8.h"
#include "characters/han_data.h"

namespace meihua {

namespace {

// This is the bound for a stroke count given by a correction or a split. It is also the top of a
// correction's `count` under every rule but Tones.
constexpr int kMaxCorrectedStrokes = 200;

struct Han {
    char32_t cp;
    HanFacts facts;
};

// Only these are dropped silently: ASCII space, tab through carriage return, and the ideographic
// space U+3000. Anything else that is not Han goes into `ignored`.
bool IsWhiteSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x3000; }

std::string Utf8(char32_t cp) {
    std::string s;
    AppendUtf8(s, cp);
    return s;
}

// The one Han character `text` holds, after NFC, or nothing.
std::optional<char32_t> SingleHan(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t pos = 0;
    const char32_t cp = ToUnifiedIdeograph(NextCodePoint(text, pos));
    // The whole text must decode to exactly one code point. So "發財", or a character followed by
    // any other code point, gives nothing.
    if (pos != text.size() || !LookUpHan(cp)) {
        return std::nullopt;
    }
    return cp;
}

// The Han characters of `text` and what is left out; stops keeping characters past the limit
// but goes on counting them.
std::vector<Han> ReadHan(std::string_view text, std::string& ignored, int& count) {
    std::vector<Han> found;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = ToUnifiedIdeograph(NextCodePoint(text, pos));
        if (const std::optional<HanFacts> facts = LookUpHan(cp)) {
            // The count goes on past kMaxCastCharacters so the caller can say how many there were,
            // while `found` holds at most that many.
            if (++count <= kMaxCastCharacters) {
                found.push_back({cp, *facts});
            }
        } else if (!IsWhiteSpace(cp)) {
            // A malformed byte shows in `ignored` as U+FFFD.
            AppendUtf8(ignored, cp == kNotACharacter ? 0xFFFD : cp);
        }
    }
    return found;
}

bool CorrectionFits(const CharacterCorrection& c, const std::vector<Han>& found,
                    CharactersRule rule) {
    // An index past the counted characters refuses the correction, e.g. index 3 for a text of two
    // Han characters.
    if (c.index >= static_cast<int>(found.size())) {
        return false;
    }
    // A correction by character must name one Han character that occurs in the text.
    if (c.index < 0) {
        const std::optional<char32_t> cp = SingleHan(c.character);
        if (!cp) {
            return false;
        }
        bool present = false;
        for (const Han& h : found) {
            present = present || h.cp == *cp;
        }
        if (!present) {
            return false;
        }
    }
    // Under the Tones rule `count` is a tone class, so its range narrows to 1..4.
    const int maxCount = rule == CharactersRule::Tones ? 4 : kMaxCorrectedStrokes;
    return (!c.strokes || (*c.strokes >= 1 && *c.strokes <= kMaxCorrectedStrokes)) &&
           (!c.count || (*c.count >= 1 && *c.count <= maxCount)) &&
           (!c.tone || (*c.tone >= 1 && *c.tone <= 4)) && (!c.form || SingleHan(*c.form));
}

bool Applies(const CharacterCorrection& c, int index, char32_t cp) {
    // A negative index matches every occurrence by code point.
    return c.index >= 0 ? c.index == index : SingleHan(c.character) == cp;
}

// The remainder of a positive sum, 0 read as the modulus (坤 8, line 6).
int Reduce(int sum, int modulus) {
    const int r = sum % modulus;
    return r == 0 ? modulus : r;
}

}  // namespace

std::string_view ToneClassName(int tone) {
    static constexpr std::string_view kNames[] = {"平", "上", "去", "入"};
    return tone >= 1 && tone <= 4 ? kNames[tone - 1] : std::string_view();
}

// 1 gives Split; 2..3 give Strokes; 4 gives Strokes with fourByStrokes, else Tones; 5..10 give
// Tones; 11..100 give CharacterCount.
std::optional<CharactersRule> CharactersRuleFor(int count, bool fourByStrokes) {
    if (count < 1 || count > kMaxCastCharacters) {
        return std::nullopt;
    }
    if (count == 1) {
        return CharactersRule::Split;
    }
    if (count <= 3 || (count == 4 && fourByStrokes)) {
        return CharactersRule::Strokes;
    }
    return count <= 10 ? CharactersRule::Tones : CharactersRule::CharacterCount;
}

CharactersCast CharactersCastNumbers(std::string_view text, int hourNumber,
                                     const CharactersOptions& options) {
    CharactersCast cast;
    const std::vector<Han> found = ReadHan(text, cast.ignored, cast.hanCount);
    // Both limits are checked on hanCount, which counts past 100 while `found` stops there, before
    // `found` is indexed as n entries.
    if (cast.hanCount == 0) {
        cast.error = CharactersError::NoHanCharacter;
        return cast;
    }
    if (cast.hanCount > kMaxCastCharacters) {
        cast.error = CharactersError::TooManyCharacters;
        return cast;
    }
    const int n = cast.hanCount;
    // The dereference holds because n now lies in 1..kMaxCastCharacters.
    const CharactersRule rule = *CharactersRuleFor(n, options.fourByStrokes);
    // The first correction that does not fit stops the cast, with its index in badCorrection.
    for (std::size_t i = 0; i < options.corrections.size(); ++i) {
        if (!CorrectionFits(options.corrections[i], found, rule)) {
            cast.error = CharactersError::BadCorrection;
            cast.badCorrection = static_cast<int>(i);
            return cast;
        }
    }
    // A split fits only a text of one Han character, with both counts in 1..200. badCorrection
    // stays -1 for it.
    if (options.split && (found.size() != 1 || options.split->left < 1 ||
                          options.split->right < 1 || options.split->left > kMaxCorrectedStrokes ||
                          options.split->right > kMaxCorrectedStrokes)) {
        cast.error = CharactersError::BadCorrection;
        return cast;
    }

    cast.rule = rule;
    // A choice among traditional forms is worth naming only when strokes are summed. Under Tones
    // and CharacterCount the form does not change the sums.
    const bool strokesCount = rule == CharactersRule::Split || rule == CharactersRule::Strokes;
    std::optional<HanFacts> singleForm;  // the counted form's facts, for the split

    for (int i = 0; i < n; ++i) {
        const Han& h = found[static_cast<std::size_t>(i)];
        CountedCharacter counted;
        counted.character = Utf8(h.cp);
        counted.tone = h.facts.tone;
        char32_t form = h.cp;
        std::optional<int> strokes;
        std::optional<char32_t> chosenForm;
        // Corrections apply in order, so a later one that sets the same value wins. Within one
        // correction `count` is read last, so it overrides its `tone` or `strokes`.
        for (const CharacterCorrection& c : options.corrections) {
            if (Applies(c, i, h.cp)) {
                counted.corrected = true;
                strokes = c.strokes ? c.strokes : strokes;
                counted.tone = c.tone ? *c.tone : counted.tone;
                if (c.count && rule == CharactersRule::Tones) {
                    counted.tone = *c.count;
                } else if (c.count) {
                    strokes = c.count;
                }
                chosenForm = c.form ? SingleHan(*c.form) : chosenForm;
            }
        }
        // A form chosen by a correction replaces the traditional lookup. Several traditional forms
        // do not stop the cast: the first counts and the ambiguity lists them all.
        if (chosenForm) {
            form = *chosenForm;
        } else if (options.strokeBasis == StrokeBasis::Traditional) {
            const std::vector<char32_t> forms = TraditionalForms(h.cp);
            if (!forms.empty()) {
                form = forms.front();
            }
            if (forms.size() > 1 && strokesCount) {
                Ambiguity a{.index = i, .kind = AmbiguityKind::TraditionalForm, .choices = {}};
                for (const char32_t f : forms) {
                    a.choices.push_back(Utf8(f));
                }
                cast.ambiguities.push_back(std::move(a));
            }
        }
        // The strokes come from the counted form's facts, with the written character's facts used
        // when the form is not found. The tone always stays the written character's or the
        // corrected one.
        const HanFacts formFacts = form == h.cp ? h.facts : LookUpHan(form).value_or(h.facts);
        counted.form = Utf8(form);
        counted.strokes = strokes.value_or(formFacts.strokes);
        // A tone of 0 means unknown, and only the Tones rule needs the tone.
        if (rule == CharactersRule::Tones && counted.tone == 0) {
            cast.ambiguities.push_back({.index = i, .kind = AmbiguityKind::Tone, .choices = {}});
        }
        if (n == 1) {
            singleForm = formFacts;
        }
        cast.characters.push_back(std::move(counted));
    }

    // front = ⌊n/2⌋. For 5 characters the upper sum takes characters 0..1 and the lower sum takes
    // 2..4.
    const int front = n / 2;
    for (int i = 0; i < n; ++i) {
        const CountedCharacter& c = cast.characters[static_cast<std::size_t>(i)];
        // The value stays 1 under Split and CharacterCount, so those sums count characters.
        // Split's sums are replaced below.
        int value = 1;
        if (rule == CharactersRule::Strokes) {
            value = c.strokes;
        } else if (rule == CharactersRule::Tones) {
            value = c.tone;
        }
        (i < front ? cast.upperSum : cast.lowerSum) += value;
    }

    // The user's split wins. Otherwise the radical's side decides: for 12 strokes with a 3-stroke
    // radical on the left, the split is left 3 and right 9. An unknown side, or a radical taking
    // every stroke, becomes an ambiguity.
    if (rule == CharactersRule::Split) {
        const int total = cast.characters.front().strokes;
        const int radical = singleForm->radicalStrokes;
        if (options.split) {
            cast.split = options.split;
        } else if (singleForm->radicalSide != han::Side::Unknown && total - radical >= 1) {
            const bool left = singleForm->radicalSide == han::Side::Left;
            cast.split = SplitCounts{.left = left ? radical : total - radical,
                                     .right = left ? total - radical : radical};
        } else {
            cast.ambiguities.push_back({.index = 0, .kind = AmbiguityKind::Split, .choices = {}});
        }
        if (cast.split) {
            cast.upperSum = cast.split->left;
            cast.lowerSum = cast.split->right;
        }
    }

    // Any ambiguity but TraditionalForm ends the cast with both sums zeroed and the numbers left
    // at 0.
    for (const Ambiguity& a : cast.ambiguities) {
        if (a.kind != AmbiguityKind::TraditionalForm) {
            cast.error = CharactersError::ValueUnknown;
            cast.upperSum = cast.lowerSum = 0;
            return cast;
        }
    }
    // CharacterCount moves by n itself. For 12 characters the sums are 6 and 6, and the moving
    // line is Reduce(12, 6) = 6. Split moves by all strokes, left plus right.
    cast.movingSum = rule == CharactersRule::CharacterCount ? n : cast.upperSum + cast.lowerSum;
    // An hour number outside 1..12 adds nothing.
    if (options.addHour && hourNumber >= 1 && hourNumber <= 12) {
        cast.movingSum += hourNumber;
    }
    cast.numbers = {.upper = Reduce(cast.upperSum, 8),
                    .lower = Reduce(cast.lowerSum, 8),
                    .movingLine = Reduce(cast.movingSum, 6)};
    return cast;
}

// No rule is chosen and no limit is an error. Past 100 characters, hanCount still counts while
// `characters` and `total` stop.
StrokeCount CountStrokes(std::string_view text, StrokeBasis basis) {
    StrokeCount count;
    const std::vector<Han> found = ReadHan(text, count.ignored, count.hanCount);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Han& h = found[i];
        char32_t form = h.cp;
        if (basis == StrokeBasis::Traditional) {
            const std::vector<char32_t> forms = TraditionalForms(h.cp);
            form = forms.empty() ? h.cp : forms.front();
            if (forms.size() > 1) {
                Ambiguity a{.index = static_cast<int>(i),
                            .kind = AmbiguityKind::TraditionalForm,
                            .choices = {}};
                for (const char32_t f : forms) {
                    a.choices.push_back(Utf8(f));
                }
                count.ambiguities.push_back(std::move(a));
            }
        }
        const HanFacts facts = form == h.cp ? h.facts : LookUpHan(form).value_or(h.facts);
        count.characters.push_back({.character = Utf8(h.cp),
                                    .form = Utf8(form),
                                    .strokes = facts.strokes,
                                    .tone = h.facts.tone,
                                    .corrected = false});
        count.total += facts.strokes;
    }
    return count;
}

std::vector<CountRevision> CountRevisions(const CharactersCast& before,
                                          const CharactersCast& after) {
    std::vector<CountRevision> revisions;
    // Revisions compare only two successful casts with the same rule and the same number of
    // characters.
    if (before.error != CharactersError::None || after.error != CharactersError::None ||
        before.characters.size() != after.characters.size() || before.rule != after.rule) {
        return revisions;
    }
    const bool tones = after.rule == CharactersRule::Tones;
    // "發12", or "平1" under the tones rule.
    const auto counted = [tones](const CountedCharacter& c) {
        return tones ? std::string(ToneClassName(c.tone)) + std::to_string(c.tone)
                     : c.form + std::to_string(c.strokes);
    };
    for (std::size_t i = 0; i < after.characters.size(); ++i) {
        const CountedCharacter& was = before.characters[i];
        const CountedCharacter& is = after.characters[i];
        // A different character at any position means a different text, so nothing is returned,
        // not even the revisions already found.
        if (was.character != is.character) {
            return {};
        }
        if (counted(was) != counted(is)) {
            revisions.push_back({static_cast<int>(i), is.character, counted(was), counted(is)});
        }
    }
    // The split's revision, with index -1, comes after the characters' and only when both casts
    // have a split.
    if (before.split && after.split && before.split != after.split) {
        const auto split = [](const SplitCounts& s) {
            return "左" + std::to_string(s.left) + " 右" + std::to_string(s.right);
        };
        revisions.push_back({-1, {}, split(*before.split), split(*after.split)});
    }
    return revisions;
}

}  // namespace meihua

// Any bytes as a cast by characters: the text and the options, held against the counting
// rules. The leading bytes choose the options, the rest is the text; missing bytes read 0.
//   byte 0   bit 0 strokes as written, bit 1 four characters by strokes, bit 2 add the hour,
//            bit 3 a split is given, bits 4-5 the number of corrections (0..3)
//   byte 1   the hour number, byte mod 16 - 1 (-1..14: some out of range)
//   split    two bytes, left and right, each byte - 2 (-2..253: some out of range)
//   each correction, six bytes:
//            what it sets (bit 0 strokes, 1 tone, 2 count, 3 form, 4 a character rather
//            than an index), the index or the character (the code point at that place of
//            the text), strokes, tone (byte mod 8), count, form (a code point of the text)
// Before the first input every code point goes through the Han table's look-ups once.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "characters/characters_cast.h"
#include "characters/han_data.h"
#include "fuzz/reference.h"

namespace {

using namespace meihua;
using fuzz::Check;

constexpr char32_t kMalformed = 0xFFFFFFFF;

bool InCompatibilityBlock(char32_t cp) {
    return (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x2F800 && cp <= 0x2FA1F);
}

// The look-ups answer every code point, and beyond, within their ranges.
void CheckCodePoint(char32_t cp) {
    const char32_t unified = ToUnifiedIdeograph(cp);
    const std::optional<HanFacts> facts = LookUpHan(cp);
    if (!InCompatibilityBlock(cp)) {
        Check(unified == cp, "only compatibility ideographs map to another");
    } else if (unified != cp) {
        Check(!InCompatibilityBlock(unified) && LookUpHan(unified).has_value(),
              "a compatibility ideograph maps to a known unified one");
        Check(!facts, "no facts for a compatibility ideograph");
    }
    if (facts) {
        Check(unified == cp, "a unified ideograph maps to itself");
        Check(facts->strokes >= 1 && facts->strokes <= 127, "strokes 1..127");
        Check(facts->tone >= 0 && facts->tone <= 4, "tone class 0..4");
        if (facts->radicalSide == han::Side::Unknown) {
            Check(facts->radicalStrokes == 0 && facts->radicalForm.empty(),
                  "no radical without a side");
        } else {
            Check(facts->radicalStrokes >= 1 && !facts->radicalForm.empty(),
                  "a radical on a side has strokes and a form");
        }
    }
    for (const char32_t form : TraditionalForms(cp)) {
        Check(facts.has_value() && LookUpHan(form).has_value(),
              "traditional forms only of and to known characters");
    }
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    int Byte() { return pos < size ? data[pos++] : 0; }
};

// The text as code points, a malformed byte as kMalformed, by the strict reference decoder.
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto decoded = fuzz::DecodeStrict(text, pos);
        out.push_back(decoded ? decoded->first : kMalformed);
        pos += decoded ? decoded->second : 1;
    }
    return out;
}

// The UTF-8 text of the code point at `place` of the text, or a stray byte when none.
std::string TextCodePoint(const std::vector<char32_t>& cps, int place) {
    if (cps.empty() || cps[static_cast<std::size_t>(place) % cps.size()] == kMalformed) {
        return "\xFF";
    }
    return fuzz::EncodeUtf8(cps[static_cast<std::size_t>(place) % cps.size()]);
}

// The one Han character a correction names, unified, or nothing.
std::optional<char32_t> OneHan(std::string_view text) {
    const std::vector<char32_t> cps = Decode(text);
    if (cps.size() != 1 || cps[0] == kMalformed) {
        return std::nullopt;
    }
    const char32_t unified = ToUnifiedIdeograph(cps[0]);
    return LookUpHan(unified) ? std::optional(unified) : std::nullopt;
}

bool IsSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x3000; }

int Reduce(int sum, int modulus) { return sum % modulus == 0 ? modulus : sum % modulus; }

// What one counted character should give.
struct Expected {
    char32_t form = 0;
    int strokes = 0;
    int tone = 0;
    bool corrected = false;
    bool formChosen = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        CheckCodePoint(cp);
    }
    for (const char32_t cp : {char32_t{0x110000}, char32_t{0x7FFFFFFF}, kMalformed}) {
        CheckCodePoint(cp);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const int flags = in.Byte();
    const int hour = in.Byte() % 16 - 1;
    CharactersOptions options;
    options.strokeBasis = (flags & 1) != 0 ? StrokeBasis::AsWritten : StrokeBasis::Traditional;
    options.fourByStrokes = (flags & 2) != 0;
    options.addHour = (flags & 4) != 0;
    if ((flags & 8) != 0) {
        const int left = in.Byte() - 2;
        options.split = SplitCounts{.left = left, .right = in.Byte() - 2};
    }
    std::vector<std::uint8_t> fields(6 * static_cast<std::size_t>(flags >> 4 & 3));
    for (std::uint8_t& field : fields) {
        field = static_cast<std::uint8_t>(in.Byte());
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + in.pos, size - in.pos);
    const std::vector<char32_t> cps = Decode(text);
    for (std::size_t at = 0; at < fields.size(); at += 6) {
        const int what = fields[at];
        CharacterCorrection c;
        if ((what & 16) != 0) {
            c.character = TextCodePoint(cps, fields[at + 1]);
        } else {
            c.index = fields[at + 1];
        }
        if ((what & 1) != 0) c.strokes = fields[at + 2];
        if ((what & 2) != 0) c.tone = fields[at + 3] % 8;
        if ((what & 4) != 0) c.count = fields[at + 4];
        if ((what & 8) != 0) c.form = TextCodePoint(cps, fields[at + 5]);
        options.corrections.push_back(std::move(c));
    }
    // The first four bytes as any 32-bit value, past the code points checked at the start.
    std::uint32_t raw = 0;
    for (std::size_t i = 0; i < 4 && i < size; ++i) {
        raw = raw << 8 | data[i];
    }
    CheckCodePoint(raw);

    const CharactersCast cast = CharactersCastNumbers(text, hour, options);

    // The Han characters and what is left out, by the reference decoder.
    std::vector<char32_t> han;
    std::string ignored;
    for (const char32_t cp : cps) {
        const char32_t unified = cp == kMalformed ? cp : ToUnifiedIdeograph(cp);
        if (cp != kMalformed && LookUpHan(unified)) {
            han.push_back(unified);
        } else if (!IsSpace(cp)) {
            ignored += fuzz::EncodeUtf8(cp == kMalformed ? 0xFFFD : unified);
        }
    }
    const int n = static_cast<int>(han.size());
    Check(cast.hanCount == n, "every Han character counted");
    Check(cast.ignored == ignored, "the ignored text is the non-Han text without white space");

    const bool failed = cast.error != CharactersError::None;
    Check(!failed || cast.numbers == CastNumbers{}, "no numbers on an error");
    if (n == 0 || n > kMaxCastCharacters) {
        Check(cast.error ==
                  (n == 0 ? CharactersError::NoHanCharacter : CharactersError::TooManyCharacters),
              "no Han character or too many is an error");
        Check(cast.characters.empty(), "no characters listed for that error");
        return 0;
    }

    const CharactersRule rule = n == 1 ? CharactersRule::Split
                                : n <= 3 || (n == 4 && options.fourByStrokes)
                                    ? CharactersRule::Strokes
                                : n <= 10 ? CharactersRule::Tones
                                          : CharactersRule::CharacterCount;
    const int countLimit = rule == CharactersRule::Tones ? 4 : 200;
    const auto fits = [&](const CharacterCorrection& c) {
        if (c.index >= n) return false;
        if (c.index < 0) {
            const std::optional<char32_t> cp = OneHan(c.character);
            if (!cp) return false;
            bool present = false;
            for (const char32_t h : han) present = present || h == *cp;
            if (!present) return false;
        }
        return (!c.strokes || (*c.strokes >= 1 && *c.strokes <= 200)) &&
               (!c.tone || (*c.tone >= 1 && *c.tone <= 4)) &&
               (!c.count || (*c.count >= 1 && *c.count <= countLimit)) &&
               (!c.form || OneHan(*c.form));
    };
    bool anyBad = false;
    for (const CharacterCorrection& c : options.corrections) anyBad = anyBad || !fits(c);
    const bool badSplit =
        options.split && (n != 1 || options.split->left < 1 || options.split->right < 1 ||
                          options.split->left > 200 || options.split->right > 200);
    Check((cast.error == CharactersError::BadCorrection) == (anyBad || badSplit),
          "a correction or split that does not fit, and only that, is refused");
    if (cast.error == CharactersError::BadCorrection) {
        const int bad = cast.badCorrection;
        Check(bad >= -1 && bad < static_cast<int>(options.corrections.size()),
              "the refused correction is one given");
        Check(bad >= 0 ? !fits(options.corrections[static_cast<std::size_t>(bad)]) : badSplit,
              "the refused correction does not fit");
        return 0;
    }
    Check(cast.rule == rule, "the rule follows the count of characters");
    Check(cast.characters.size() == han.size(), "one counted entry per Han character");

    // Each character against the table and the corrections, later corrections winning.
    std::vector<Ambiguity> ambiguities;
    std::vector<Expected> expected(han.size());
    const bool strokesCount = rule == CharactersRule::Split || rule == CharactersRule::Strokes;
    for (int i = 0; i < n; ++i) {
        const char32_t cp = han[static_cast<std::size_t>(i)];
        Expected& e = expected[static_cast<std::size_t>(i)];
        e.form = cp;
        e.tone = LookUpHan(cp)->tone;
        std::optional<int> strokes;
        for (const CharacterCorrection& c : options.corrections) {
            if (c.index >= 0 ? c.index != i : OneHan(c.character) != cp) continue;
            e.corrected = true;
            if (c.strokes) strokes = c.strokes;
            if (c.tone) e.tone = *c.tone;
            if (c.count && rule == CharactersRule::Tones) {
                e.tone = *c.count;
            } else if (c.count) {
                strokes = c.count;
            }
            if (c.form) e.form = *OneHan(*c.form), e.formChosen = true;
        }
        if (!e.formChosen && options.strokeBasis == StrokeBasis::Traditional) {
            const std::vector<char32_t> forms = TraditionalForms(cp);
            if (!forms.empty()) e.form = forms.front();
            if (forms.size() > 1 && strokesCount) {
                Ambiguity a{.index = i, .kind = AmbiguityKind::TraditionalForm, .choices = {}};
                for (const char32_t f : forms) a.choices.push_back(fuzz::EncodeUtf8(f));
                ambiguities.push_back(a);
            }
        }
        e.strokes = strokes.value_or(LookUpHan(e.form)->strokes);
        if (rule == CharactersRule::Tones && e.tone == 0) {
            ambiguities.push_back({.index = i, .kind = AmbiguityKind::Tone, .choices = {}});
        }
        const CountedCharacter& got = cast.characters[static_cast<std::size_t>(i)];
        Check(got.character == fuzz::EncodeUtf8(cp) && got.form == fuzz::EncodeUtf8(e.form),
              "the character and the form counted");
        Check(got.strokes == e.strokes && got.strokes >= 1, "the strokes counted");
        Check(got.tone == e.tone && got.corrected == e.corrected, "the tone counted");
    }

    // One character: the left part upper, the right part lower.
    std::optional<SplitCounts> split = options.split;
    if (rule == CharactersRule::Split && !split) {
        const HanFacts facts = *LookUpHan(expected[0].form);
        const int total = expected[0].strokes;
        const int radical = facts.radicalStrokes;
        if (facts.radicalSide != han::Side::Unknown && total > radical) {
            const bool left = facts.radicalSide == han::Side::Left;
            split = SplitCounts{.left = left ? radical : total - radical,
                                .right = left ? total - radical : radical};
        } else {
            ambiguities.push_back({.index = 0, .kind = AmbiguityKind::Split, .choices = {}});
        }
    }
    Check(cast.ambiguities == ambiguities, "the ambiguities, by character");

    bool unknown = false;
    for (const Ambiguity& a : ambiguities)
        unknown = unknown || a.kind != AmbiguityKind::TraditionalForm;
    Check(cast.error == (unknown ? CharactersError::ValueUnknown : CharactersError::None),
          "an unknown tone or split, and only that, leaves the numbers unknown");
    if (unknown) {
        return 0;
    }

    // The sums by the rules table, then their remainders.
    int upper = 0;
    int lower = 0;
    for (int i = 0; i < n; ++i) {
        const Expected& e = expected[static_cast<std::size_t>(i)];
        const int value = rule == CharactersRule::Strokes ? e.strokes
                          : rule == CharactersRule::Tones ? e.tone
                                                          : 1;
        (i < n / 2 ? upper : lower) += value;
    }
    if (rule == CharactersRule::Split) {
        Check(cast.split == split, "the split the cast used");
        upper = split->left;
        lower = split->right;
    }
    int moving = rule == CharactersRule::CharacterCount ? n : upper + lower;
    if (options.addHour && hour >= 1 && hour <= 12) moving += hour;
    Check(cast.upperSum == upper && cast.lowerSum == lower && cast.movingSum == moving,
          "the sums by the rules table");
    Check(cast.numbers == CastNumbers{.upper = Reduce(upper, 8),
                                      .lower = Reduce(lower, 8),
                                      .movingLine = Reduce(moving, 6)},
          "the numbers are the sums' remainders");
    Check(cast.numbers.upper >= 1 && cast.numbers.upper <= 8 && cast.numbers.lower >= 1 &&
              cast.numbers.lower <= 8 && cast.numbers.movingLine >= 1 &&
              cast.numbers.movingLine <= 6,
          "trigrams 1..8, moving line 1..6");
    return 0;
}

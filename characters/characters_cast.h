#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casting/casting_rules.h"

namespace meihua {

/// Whose strokes count: the traditional form, as the classical practice counts, or the
/// character as it was written.
enum class StrokeBasis { Traditional, AsWritten };

/// What the rule counts; the number n of Han characters decides it.
enum class CharactersRule {
    Split,           ///< n = 1: left part's strokes upper, right part's lower, all of them moving
    Strokes,         ///< n = 2, 3, and 4 when counted by strokes: each part's strokes
    Tones,           ///< n = 4..10: each part's tone classes (平 1, 上 2, 去 3, 入 4)
    CharacterCount,  ///< n = 11..100: the number of characters in each part, n moving
};

inline constexpr int kMaxCastCharacters = 100;

/// The rule for `count` Han characters, or nothing outside 1..kMaxCastCharacters.
std::optional<CharactersRule> CharactersRuleFor(int count, bool fourByStrokes);

/// The tone class's name: 平 for 1, 上 2, 去 3, 入 4; empty for any other number.
std::string_view ToneClassName(int tone);

/// A user's correction of what one character counts. It applies to the character at `index`
/// among the counted Han characters (0 first) when index >= 0, otherwise to every occurrence
/// of `character`.
struct CharacterCorrection {
    std::string character;  ///< one Han character, UTF-8; used when index < 0
    int index = -1;
    std::optional<int> strokes;  ///< strokes to count instead, 1..200
    std::optional<int> tone;     ///< tone class to count instead, 1..4
    /// What the rule counts for this character: its tone class (1..4) under the Tones rule,
    /// its strokes (1..200) otherwise; for callers that take one number per character.
    std::optional<int> count;
    std::optional<std::string> form;  ///< the form whose strokes count: one Han character
                                      ///< (a traditional form, or the character itself)
};

/// The strokes of the left and the right part of one character.
struct SplitCounts {
    int left = 0;
    int right = 0;

    friend bool operator==(const SplitCounts&, const SplitCounts&) = default;
};

/// A count the user changed after the chart was drawn (校正字数): what it was and what it
/// became, as the steps write a count ("發12", "平1", "左6 右6").
struct CountRevision {
    int index = -1;         ///< the counted character, 0 first; -1 for the split of one
    std::string character;  ///< the character as written; empty for the split
    std::string from;
    std::string to;

    friend bool operator==(const CountRevision&, const CountRevision&) = default;
};

struct CharactersOptions {
    StrokeBasis strokeBasis = StrokeBasis::Traditional;
    bool fourByStrokes = false;  ///< four characters counted by strokes instead of tones
    bool addHour = false;        ///< the hour's branch number joins the moving-line sum
    std::vector<CharacterCorrection> corrections;
    std::optional<SplitCounts> split;  ///< for a text of one character: its two parts' counts
    /// What the user changed after seeing the chart, oldest first; the counting does not
    /// read it, the report and the journal say it.
    std::vector<CountRevision> revisions;
};

/// What one counted Han character gave.
struct CountedCharacter {
    std::string character;   ///< the character, after NFC, UTF-8
    std::string form;        ///< whose strokes count: a traditional form or the character
    int strokes = 0;         ///< strokes of `form`, or the corrected count
    int tone = 0;            ///< tone class 1 平, 2 上, 3 去, 4 入; 0 when not known
    bool corrected = false;  ///< a correction set its strokes, tone or form
};

/// Something the rule could not decide on its own. The window asks the user and casts again
/// with the answer as a correction or a split. A caller that cannot ask (the command line)
/// keeps the first traditional form, naming the choice it made, and reports ValueUnknown as
/// an error that says which option settles it.
enum class AmbiguityKind {
    TraditionalForm,  ///< several traditional forms: `choices` lists them, the first counted;
                      ///< a correction with `form` settles it
    Split,            ///< the split of the one character is not known: options.split settles it
    Tone,             ///< the tone is not known: a correction with `tone` settles it
};

struct Ambiguity {
    int index = 0;  ///< which counted character, 0 first
    AmbiguityKind kind = AmbiguityKind::TraditionalForm;
    std::vector<std::string> choices;  ///< the traditional forms, UTF-8; empty for the others

    friend bool operator==(const Ambiguity&, const Ambiguity&) = default;
};

enum class CharactersError {
    None,
    NoHanCharacter,     ///< the text has no Han character
    TooManyCharacters,  ///< more than kMaxCastCharacters Han characters (hanCount says how many)
    BadCorrection,      ///< badCorrection names the correction that does not fit
    ValueUnknown,       ///< a split or tone the rule needs is not known: see ambiguities
};

/// The outcome of casting by characters: the numbers and what each character counted, so the
/// user can check them.
struct CharactersCast {
    CharactersError error = CharactersError::None;
    /// With BadCorrection: the index into options.corrections, or -1 for options.split.
    int badCorrection = -1;
    int hanCount = 0;  ///< the Han characters in the text
    std::optional<CharactersRule> rule;
    std::vector<CountedCharacter> characters;  ///< in text order; empty for the first three errors
    std::optional<SplitCounts> split;          ///< one character: the two counts the cast used
    std::string ignored;  ///< the non-Han text left out, in order, without white space
    int upperSum = 0;     ///< the sums before their remainders; movingSum holds the hour
    int lowerSum = 0;     ///< when it was added
    int movingSum = 0;
    CastNumbers numbers;  ///< upper and lower 1..8, movingLine 1..6; all 0 unless error is None
    std::vector<Ambiguity> ambiguities;  ///< by character, a TraditionalForm one also with None
};

/// Casts by characters from `text` (UTF-8) and the hour's branch number (子 1 .. 亥 12).
/// Compatibility ideographs count as their unified forms; every other non-Han character,
/// malformed UTF-8 included (as U+FFFD), is left out and listed in `ignored`. The count n of
/// Han characters picks the rule (CharactersRuleFor); the front part takes the first ⌊n/2⌋
/// characters, so an odd count gives the back part one more. Trigram = sum mod 8 and moving
/// line = sum mod 6, a remainder of 0 counting 8 and 6. With options.addHour, an hour number
/// in 1..12 joins the moving-line sum (anything else adds 0). Where several traditional forms
/// exist the first counts and an ambiguity names them all; a split or a tone that is needed
/// and unknown gives ValueUnknown. Never throws on any text or option.
CharactersCast CharactersCastNumbers(std::string_view text, int hourNumber,
                                     const CharactersOptions& options = {});

/// The strokes of a text's Han characters, each counted as the strokes rule counts it.
struct StrokeCount {
    std::vector<CountedCharacter> characters;  ///< in text order, at most kMaxCastCharacters
    std::vector<Ambiguity> ambiguities;        ///< the characters with several traditional forms
    std::string ignored;                       ///< the non-Han text left out, as for a cast
    int hanCount = 0;                          ///< the Han characters in the text
    int total = 0;                             ///< the strokes of `characters`, added up
};

/// Counts the strokes of each Han character of `text` under `basis`, without corrections:
/// under the traditional basis the first traditional form counts, and a character with
/// several is named among the ambiguities. What is not Han is left out as a cast leaves it
/// out. For 起卦加数, where a surname's strokes join a time cast.
StrokeCount CountStrokes(std::string_view text, StrokeBasis basis = StrokeBasis::Traditional);

/// What differs between two casts of the same text, as revisions from `before` to `after`:
/// each character whose counted form or count changed (its strokes, or its tone under the
/// tones rule), then the split of one character. Empty when either cast failed or they
/// counted different texts.
std::vector<CountRevision> CountRevisions(const CharactersCast& before,
                                          const CharactersCast& after);

}  // namespace meihua

#pragma once

// The texts of the 周易 that a user brings: the program ships none. A plain UTF-8 text in the
// common layout is read into a library of the sixty-four hexagrams, each with its judgement
// (卦辞) and its line texts (爻辞), and written back in that layout to be kept.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/phrase.h"
#include "casting/outside_text.h"
#include "engine/cast_result.h"

namespace meihua {

/// The largest text an import reads. The 周易 with its commentaries is well under a megabyte.
inline constexpr std::size_t kMaxTextsBytes = 8 * 1024 * 1024;

/// What one hexagram's text holds; an empty text is one the file did not give.
struct HexagramText {
    std::string judgement;
    /// lines[0..5]: 初 .. 上; lines[6]: 用九 for 乾, 用六 for 坤.
    std::array<std::string, 7> lines;

    friend bool operator==(const HexagramText&, const HexagramText&) = default;
};

/// The texts kept, by King Wen number - 1.
struct TextsLibrary {
    std::array<std::optional<HexagramText>, 64> hexagrams;

    /// The hexagrams that have a heading in the text.
    int HexagramCount() const;
    /// The line texts given, 用九 and 用六 included (386 for a whole text).
    int LineCount() const;

    friend bool operator==(const TextsLibrary&, const TextsLibrary&) = default;
};

/// A line of the file that could not be placed, by its number (1 = the first line).
struct TextsProblem {
    int line = 0;
    Phrase what;  ///< why it could not be placed
};

/// Where a text that is NotText first breaks the rule for text from outside.
struct NotTextAt {
    int line = 0;               ///< 1 = the first line
    UnsafeCharacter character;  ///< its offset counted from the start of the file
};

/// How many of the lines that could not be placed an import keeps, each named; the rest
/// are only counted, so a file of millions of stray lines costs no more than its bytes.
inline constexpr std::size_t kMaxUnplacedKept = 1000;

/// What an import made of a file.
struct TextsImport {
    enum class Fault { None, NotText, TooLarge, NothingFound };
    Fault fault = Fault::None;
    std::optional<NotTextAt> notText;  ///< for NotText
    TextsLibrary library;
    std::vector<TextsProblem> unplaced;  ///< in the file's order, the first kMaxUnplacedKept
    std::size_t unplacedCount = 0;       ///< every line that could not be placed
    std::vector<Phrase> missing;         ///< "蒙：缺 六三、上九", "缺 2 卦：屯 蒙"
    int commentary = 0;                  ///< lines of commentary (彖曰, 象曰 …) left out
};

/// Reads a text in the common layout. A heading names the hexagram, by its short or full
/// name in simplified or traditional characters ("革", "泽火革", "澤火革", "第四十九卦 革",
/// "䷰ 革卦"); the first text after it is the judgement, also when written "革：已日乃孚…"
/// on the heading's line or the next; the lines follow, labelled 初九/六二/…/上六 and 用九/
/// 用六 with "：" or a space after the label. A label that the hexagram's lines do not have
/// (六二 where line 2 is yang) is not placed. A line that follows another without a blank line
/// between continues it; commentary (彖曰, 象曰, 文言 and their bracketed forms) is left out
/// and counted. A hexagram given twice keeps its first text. Lines end at LF, CR LF or a lone
/// CR. A text that breaks the rule for text from outside (FirstUnsafe: bytes that are not
/// UTF-8, a control character other than a tab, NUL and ESC included, a bidirectional or
/// zero-width character, a line or paragraph separator) is NotText; more than kMaxTextsBytes
/// TooLarge; a text with no hexagram NothingFound.
TextsImport ParseTexts(std::string_view bytes);

/// The library in the layout ParseTexts reads: each hexagram a heading with its short name,
/// its judgement, then its labelled lines, a blank line between hexagrams.
std::string WriteTexts(const TextsLibrary& library);

/// What an import found, for a person: "64 卦，386 爻", then what is missing and what could not
/// be placed (by line number, at most `shown` of them, then how many more), one a line. For a
/// fault, the one sentence that says what is wrong.
std::vector<Phrase> ImportReport(const TextsImport& import, std::size_t shown = 20);

/// The label of line 1..6 of a hexagram whose line is yang or not ("初九", "六二"), and of
/// position 7 ("用九" for 乾, "用六" for 坤, given by `yang`).
std::string LineLabel(int position, bool yang);

/// The label of line 1..6 of the hexagram of King Wen number `kingWenNumber`, and of position 7
/// for 乾 and 坤.
std::string LineLabelOf(int kingWenNumber, int position);

/// The texts that bear on a chart: the judgement of 本卦 and of 变卦, and the moving line's
/// text of 本卦, each with its name; an empty text where the library has none.
struct ChartTexts {
    std::string mainName;  ///< "革"
    std::string main;
    std::string lineName;  ///< "初九"
    std::string line;
    std::string changedName;
    std::string changed;
};

/// The texts of `chart` in `library`; nothing when the library holds none of them.
std::optional<ChartTexts> TextsForChart(const TextsLibrary& library, const CastResult& chart);

/// The King Wen number of a hexagram named as the user writes it: its short or full name in
/// either script, with 卦 or its symbol; nothing for a name no hexagram has.
std::optional<int> HexagramNumberNamed(std::string_view name);

}  // namespace meihua

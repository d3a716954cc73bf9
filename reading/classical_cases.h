#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "casting/casting_rules.h"

namespace meihua {

/// What the book gives for one judged trigram: its name, its element and its relation to 体.
struct ExpectedTrigram {
    std::string_view trigram;   ///< "兑"
    std::string_view element;   ///< "金"
    std::string_view relation;  ///< "用克体"; empty for 体 itself
};

/// A case worked in the classical text, with every fact of its chart and reading written out
/// by hand, so that the program can re-cast it and be compared with the book.
struct ClassicalCase {
    std::string_view name;    ///< "观梅占"
    std::string_view source;  ///< how the book came to its numbers, for a reader
    /// The rule the book cast with: Time takes inputs {year branch, lunar month, lunar day,
    /// hour branch}; Length takes the two sums the book formed {upper sum, lower sum}, which
    /// are cast exactly like two lengths (their sum by 6 gives the moving line); Houtian takes
    /// {the image's trigram, the direction's trigram, hour branch}.
    CastMethod method = CastMethod::Time;
    std::array<int, 4> inputs{};
    int upper = 0;  ///< the numbers the book arrives at, normalised
    int lower = 0;
    int movingLine = 0;
    int monthBranch = 0;  ///< 月令 as the book has it, 0 when it names none
    std::string_view main, changed, mutual;
    ExpectedTrigram ti, yong, mutualTi, mutualYong, changedYong;
    std::string_view tiPosition;          ///< "上" or "下"
    std::string_view tiState, yongState;  ///< 旺衰; empty when the book names no month
    int tiParty = 0, yongParty = 0;
};

/// The cases: 观梅占, 今日动静如何 and 老人有忧色.
extern const std::array<ClassicalCase, 3> ClassicalCaseTable;

/// One comparison of a case: what was checked, what the book says, what the program got.
struct CaseCheck {
    std::string what;  ///< "本卦", "用", "体 旺衰" …
    std::string expected;
    std::string got;
    bool ok = false;
};

/// Re-casts `c` from its inputs by its rule, derives the chart, reads it in the case's month
/// (with the default options) and compares each fact with the book, one row per fact, in
/// the order 数, 本卦, 变卦, 互卦, 体, 用, 体互, 用互, 变用, 体 旺衰, 用 旺衰, 体党 用党. The
/// 旺衰 rows are left out when the case names no month. Never throws for a case whose
/// method is Time, Length or Houtian; any other method gives one failed row.
std::vector<CaseCheck> RunClassicalCase(const ClassicalCase& c);

}  // namespace meihua

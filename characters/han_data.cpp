#include "characters/han_data.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "characters/han_tables.h"

namespace meihua {

namespace {

using han::Pair;

template <std::size_t N>
constexpr bool PairsSorted(const Pair (&pairs)[N], bool strictly) {
    for (std::size_t i = 1; i < N; ++i) {
        if (pairs[i].from < pairs[i - 1].from || (strictly && pairs[i].from == pairs[i - 1].from)) {
            return false;
        }
    }
    return true;
}

constexpr bool BlocksConsistent() {
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < std::size(han::kHanBlocks); ++i) {
        const han::Block& b = han::kHanBlocks[i];
        if (b.first > b.last || b.offset != offset ||
            (i > 0 && b.first <= han::kHanBlocks[i - 1].last + 1)) {
            return false;
        }
        offset += b.last - b.first + 1;
    }
    return offset == std::size(han::kHanStrokes) && offset == std::size(han::kHanTones) &&
           offset == std::size(han::kHanSideRows);
}

constexpr bool RecordsInRange() {
    for (std::size_t i = 0; i < std::size(han::kHanStrokes); ++i) {
        if (han::kHanStrokes[i] == 0 || han::kHanTones[i] > 4 ||
            han::kHanSideRows[i] >= std::size(han::kRadicalSides)) {
            return false;
        }
    }
    return true;
}

/// The place of `cp` in the byte planes, or -1 when the table has no entry for it.
constexpr std::ptrdiff_t FindRecord(char32_t cp) {
    const auto* end = std::end(han::kHanBlocks);
    const auto* block =
        std::upper_bound(std::begin(han::kHanBlocks), end, cp,
                         [](char32_t c, const han::Block& b) { return c < b.first; });
    if (block == std::begin(han::kHanBlocks) || cp > (--block)->last) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(block->offset + (cp - block->first));
}

constexpr const Pair* FindPair(const Pair* first, const Pair* last, char32_t cp) {
    const Pair* p =
        std::lower_bound(first, last, cp, [](const Pair& x, char32_t c) { return x.from < c; });
    return p != last && p->from == cp ? p : nullptr;
}

static_assert(BlocksConsistent(), "the blocks must be ordered, apart and cover every record");
static_assert(RecordsInRange(),
              "every record needs strokes, a tone class 0..4 and a known side row");
static_assert(PairsSorted(han::kTraditionalForms, false), "traditional forms sorted by character");
static_assert(PairsSorted(han::kCompatibilityForms, true),
              "one unified form per compatibility ideograph");
static_assert(std::size(han::kHanStrokes) > 90000, "every unified ideograph has a record");
// Known answers tie the planes to the generator: 一 has one stroke; 對 has 14 with the
// radical 寸 on the right; 日 (Cantonese jat6) is 入.
static_assert(han::kHanStrokes[FindRecord(U'一')] == 1);
static_assert(han::kHanStrokes[FindRecord(U'對')] == 14);
static_assert(han::kRadicalSides[han::kHanSideRows[FindRecord(U'對')]].side == han::Side::Right);
static_assert(han::kHanTones[FindRecord(U'日')] == 4);
static_assert(FindRecord(0xF900) == -1 && FindRecord(U'a') == -1);

}  // namespace

std::optional<HanFacts> LookUpHan(char32_t cp) {
    const std::ptrdiff_t record = FindRecord(cp);
    if (record < 0) {
        return std::nullopt;
    }
    const han::RadicalSide& side = han::kRadicalSides[han::kHanSideRows[record]];
    return HanFacts{.strokes = han::kHanStrokes[record],
                    .tone = han::kHanTones[record],
                    .radicalSide = side.side,
                    .radicalStrokes = side.strokes,
                    .radicalForm = side.form};
}

std::vector<char32_t> TraditionalForms(char32_t cp) {
    const auto* first = std::begin(han::kTraditionalForms);
    const auto* last = std::end(han::kTraditionalForms);
    std::vector<char32_t> forms;
    for (const Pair* p = FindPair(first, last, cp); p != nullptr && p != last && p->from == cp;
         ++p) {
        forms.push_back(p->to);
    }
    return forms;
}

char32_t ToUnifiedIdeograph(char32_t cp) {
    const auto* first = std::begin(han::kCompatibilityForms);
    const auto* last = std::end(han::kCompatibilityForms);
    const Pair* p = FindPair(first, last, cp);
    return p != nullptr ? p->to : cp;
}

}  // namespace meihua

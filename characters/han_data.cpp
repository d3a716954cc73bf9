#include "characters/han_data.h"

#include <algorithm>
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
    return offset == std::size(han::kHanRecords);
}

constexpr bool RecordsInRange() {
    for (const std::uint16_t r : han::kHanRecords) {
        if (han::RecordStrokes(r) == 0 || han::RecordTone(r) > 4 ||
            han::RecordSideRow(r) >= static_cast<int>(std::size(han::kRadicalSides))) {
            return false;
        }
    }
    return true;
}

constexpr const std::uint16_t* FindRecord(char32_t cp) {
    const auto* end = std::end(han::kHanBlocks);
    const auto* block =
        std::upper_bound(std::begin(han::kHanBlocks), end, cp,
                         [](char32_t c, const han::Block& b) { return c < b.first; });
    if (block == std::begin(han::kHanBlocks) || cp > (--block)->last) {
        return nullptr;
    }
    return &han::kHanRecords[block->offset + (cp - block->first)];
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
static_assert(std::size(han::kHanRecords) > 90000, "every unified ideograph has a record");
// Known answers tie the record layout to the generator: 一 has one stroke; 對 has 14 with
// the radical 寸 on the right; 日 (Cantonese jat6) is 入.
static_assert(han::RecordStrokes(*FindRecord(U'一')) == 1);
static_assert(han::RecordStrokes(*FindRecord(U'對')) == 14);
static_assert(han::kRadicalSides[han::RecordSideRow(*FindRecord(U'對'))].side == han::Side::Right);
static_assert(han::RecordTone(*FindRecord(U'日')) == 4);
static_assert(FindRecord(0xF900) == nullptr && FindRecord(U'a') == nullptr);

}  // namespace

std::optional<HanFacts> LookUpHan(char32_t cp) {
    const std::uint16_t* record = FindRecord(cp);
    if (record == nullptr) {
        return std::nullopt;
    }
    const han::RadicalSide& side = han::kRadicalSides[han::RecordSideRow(*record)];
    return HanFacts{.strokes = han::RecordStrokes(*record),
                    .tone = han::RecordTone(*record),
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

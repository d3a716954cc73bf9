/*
 * Judges a cast chart by the five elements. Each trigram and month branch maps to an element, and
 * the producing and overcoming cycles give each trigram's relation to 体 and each element's
 * strength in the month. ReadChart picks 体 and 用 from the moving line. It judges 用, the changed
 * hexagram's trigram on 用's side and the mutual hexagram's two trigrams against 体, then counts
 * them into 体党 and 用党. The name functions turn the resulting enums into printed texts by indexing
 * arrays laid out in each enum's order.
 */
#include "reading/reading.h"

#include <array>
#include <stdexcept>

#include "i18n/catalogue.h"

namespace meihua {

namespace {

// 乾 1 .. 坤 8.
constexpr std::array<Element, kTrigramCount> kTrigramElements{
    Element::Metal, Element::Metal, Element::Fire,  Element::Wood,
    Element::Wood,  Element::Water, Element::Earth, Element::Earth};

// 子 1 .. 亥 12.
constexpr std::array<Element, 12> kBranchElements{
    Element::Water, Element::Earth, Element::Wood,  Element::Wood,  Element::Earth, Element::Fire,
    Element::Fire,  Element::Earth, Element::Metal, Element::Metal, Element::Earth, Element::Water};

// The producing cycle in order: each element produces the next, and overcomes the one after.
constexpr std::array<Element, 5> kCycle{Element::Wood, Element::Fire, Element::Earth,
                                        Element::Metal, Element::Water};

// Produces and Overcomes do arithmetic on this index, so the enum's order must follow the
// producing cycle; the assertion checks two of its places.
int CycleIndex(Element e) { return static_cast<int>(e); }
static_assert(kCycle[2] == Element::Earth && kCycle[4] == Element::Water,
              "the enum follows the producing cycle");

void Require(bool ok, const char* what, int value, const char* range) {
    if (!ok) {
        throw std::invalid_argument(std::string(what) + " " + std::to_string(value) +
                                    " is outside " + range);
    }
}

TrigramReading Judge(int trigram, Position position, Element ti, int monthBranch) {
    const Element element = TrigramElement(trigram);
    return {.trigram = trigram,
            .element = element,
            .position = position,
            .relation = RelationToTi(ti, element),
            .state = ElementState(element, monthBranch)};
}

Position Other(Position p) { return p == Position::Upper ? Position::Lower : Position::Upper; }

MutualReading JudgeMutual(const Hexagram& mutual, Position tiSide, Element ti, int monthBranch,
                          const TrigramReading& yong, const TrigramReading& changedYong) {
    MutualReading m;
    m.hexagram = mutual;
    m.ti = Judge(TrigramAt(mutual, tiSide), tiSide, ti, monthBranch);
    m.yong = Judge(TrigramAt(mutual, Other(tiSide)), Other(tiSide), ti, monthBranch);
    for (const Relation relation :
         {yong.relation, m.ti.relation, m.yong.relation, changedYong.relation}) {
        // Each of the four relations adds one to exactly one side, so tiParty + yongParty is
        // always 4. The conditional expression picks which member gets incremented.
        ++(SupportsTi(relation) ? m.tiParty : m.yongParty);
    }
    return m;
}

// The mutual hexagram of any hexagram, through the engine's own derivation.
Hexagram MutualOf(const Hexagram& h) {
    // Only the mutual field of the derivation is kept; the 1 fills the moving-line argument.
    return DeriveHexagrams(TrigramAt(h, Position::Upper), TrigramAt(h, Position::Lower), 1).mutual;
}

}  // namespace

Element TrigramElement(int trigram) {
    if (!IsTrigramNumber(trigram)) {
        throw std::out_of_range("trigram number " + std::to_string(trigram) + " is outside 1..8");
    }
    return kTrigramElements[static_cast<std::size_t>(trigram - 1)];
}

Element BranchElement(int branch) {
    if (branch < 1 || branch > 12) {
        throw std::out_of_range("branch " + std::to_string(branch) + " is outside 1..12");
    }
    return kBranchElements[static_cast<std::size_t>(branch - 1)];
}

// Tests for offset 1 along the cycle: Water (4) + 1 wraps to 0, Wood, so 水生木.
bool Produces(Element a, Element b) { return (CycleIndex(a) + 1) % 5 == CycleIndex(b); }

// Tests for offset 2 along the cycle: Metal (3) + 2 wraps to 0, Wood, so 金克木.
bool Overcomes(Element a, Element b) { return (CycleIndex(a) + 2) % 5 == CycleIndex(b); }

Relation RelationToTi(Element ti, Element other) {
    if (ti == other) {
        return Relation::BiHe;
    }
    // For two distinct elements, the cycle offset from ti to other is 1..4. Offset 4 is tested
    // here and offsets 1 and 2 below, which leaves offset 3 for the final return.
    if (Produces(other, ti)) {
        return Relation::YongShengTi;
    }
    if (Produces(ti, other)) {
        return Relation::TiShengYong;
    }
    if (Overcomes(ti, other)) {
        return Relation::TiKeYong;
    }
    return Relation::YongKeTi;  // the only pair left: other overcomes 体
}

bool SupportsTi(Relation relation) {
    return relation == Relation::BiHe || relation == Relation::YongShengTi;
}

State ElementState(Element element, int monthBranch) {
    // 旺相休囚死 are the element's five relations to the month's element, read as 体 to 用.
    switch (RelationToTi(element, BranchElement(monthBranch))) {
        // Example: Wood in 子 (Water) is produced by the month and is 相, in 寅 (Wood) it is 旺, and
        // in 申 (Metal) it is overcome and 死.
        case Relation::BiHe:
            return State::Wang;
        case Relation::YongShengTi:
            return State::Xiang;
        case Relation::TiShengYong:
            return State::Xiu;
        case Relation::TiKeYong:
            return State::Qiu;
        case Relation::YongKeTi:
            break;
    }
    return State::Si;
}

int LunarMonthBranch(int lunarMonth) {
    // Any other number, including 0, gives 0, which lies outside the 1..12 that ReadChart
    // requires.
    if (lunarMonth < 1 || lunarMonth > 12) {
        return 0;
    }
    return (lunarMonth + 1) % 12 + 1;  // 正月 → 寅 3, 十一月 → 子 1, 十二月 → 丑 2
}

int TrigramAt(const Hexagram& hexagram, Position position) {
    const int base = position == Position::Upper ? 4 : 1;
    const TrigramRecord lines{hexagram.Get(base + 2), hexagram.Get(base + 1), hexagram.Get(base)};
    // The table is built anew on each call and searched linearly over its eight records; a triple
    // that matches none ends in the throw below.
    TrigramTable table;
    FillTrigramTable(table);
    for (int n = 1; n <= kTrigramCount; ++n) {
        if (table.Record(n) == lines) {
            return n;
        }
    }
    throw std::invalid_argument("the hexagram holds a line value other than 0 or 1");
}

Reading ReadChart(const CastResult& chart, int monthBranch, const ReadingOptions& options) {
    // Every range is checked before any lookup, so bad input fails with invalid_argument naming
    // the value, not with out_of_range from TrigramElement or BranchElement.
    Require(monthBranch >= 1 && monthBranch <= 12, "month branch", monthBranch, "1..12");
    Require(IsTrigramNumber(chart.upper), "upper trigram", chart.upper, "1..8");
    Require(IsTrigramNumber(chart.lower), "lower trigram", chart.lower, "1..8");
    Require(IsLineNumber(chart.movingLine), "moving line", chart.movingLine, "1..6");

    const bool lowerMoves = chart.movingLine <= 3;
    const Position tiSide = lowerMoves ? Position::Upper : Position::Lower;
    const Position yongSide = Other(tiSide);
    const int tiTrigram = lowerMoves ? chart.upper : chart.lower;
    const int yongTrigram = lowerMoves ? chart.lower : chart.upper;
    const Element tiElement = TrigramElement(tiTrigram);

    Reading r;
    r.monthBranch = monthBranch;
    r.monthBasis = options.monthBasis;
    r.ti = Judge(tiTrigram, tiSide, tiElement, monthBranch);
    r.yong = Judge(yongTrigram, yongSide, tiElement, monthBranch);
    // 变用 is read from the changed hexagram at the same position as 用 and judged against the
    // element of 体 from the main hexagram.
    r.changedYong = Judge(TrigramAt(chart.changed, yongSide), yongSide, tiElement, monthBranch);

    // Pure 乾 or pure 坤 is the case that the qianKunMutual option covers.
    const bool pureQianKun =
        chart.upper == chart.lower && (chart.upper == static_cast<int>(Trigram::Qian) ||
                                       chart.upper == static_cast<int>(Trigram::Kun));
    const MutualReading plain =
        JudgeMutual(chart.mutual, tiSide, tiElement, monthBranch, r.yong, r.changedYong);
    // The mutual of the changed hexagram is computed for pure 乾 or 坤 whether or not the option is
    // on, so that with the option off it can still be kept as qianKunAlternative.
    std::optional<MutualReading> ofChanged;
    if (pureQianKun) {
        ofChanged = JudgeMutual(MutualOf(chart.changed), tiSide, tiElement, monthBranch, r.yong,
                                r.changedYong);
    }

    r.mutualOfChanged = pureQianKun && options.qianKunMutual;
    // mutualOfChanged is true only when pureQianKun is, so ofChanged is always set whenever it is
    // dereferenced here.
    const MutualReading& used = r.mutualOfChanged ? *ofChanged : plain;
    r.mutual = used.hexagram;
    r.mutualTi = used.ti;
    r.mutualYong = used.yong;
    r.tiParty = used.tiParty;
    r.yongParty = used.yongParty;
    if (pureQianKun && !options.qianKunMutual) {
        r.qianKunAlternative = ofChanged;
    }
    return r;
}

std::string_view ElementName(Element element) {
    // Indexed by the Element value, so the names must stay in the enum's order: 木 火 土 金 水.
    static constexpr std::array<std::string_view, 5> kNames{N_("木"), N_("火"), N_("土"), N_("金"),
                                                            N_("水")};
    return kNames[static_cast<std::size_t>(element)];
}

std::string_view RelationName(Relation relation) {
    // These names follow the order of the Relation enum, as do the phrases below.
    static constexpr std::array<std::string_view, 5> kNames{N_("用生体"), N_("比和"), N_("体克用"),
                                                            N_("体生用"), N_("用克体")};
    return kNames[static_cast<std::size_t>(relation)];
}

std::string_view RelationPhrase(Relation relation) {
    static constexpr std::array<std::string_view, 5> kPhrases{
        N_("用生体，有进益之喜"), N_("体用比和，百事顺遂"), N_("体克用，诸事吉"),
        N_("体生用，有耗失之患"), N_("用克体，诸事凶")};
    return kPhrases[static_cast<std::size_t>(relation)];
}

std::string RelationLabel(Role role, Relation relation) {
    if (role == Role::Ti || role == Role::Yong) {
        return std::string(RelationName(relation));
    }
    // The changed 用 is named 变卦 in these labels, not 变用. YongKeTi gives 变卦克体 and TiShengYong gives
    // 体生变卦, while MutualYong with YongKeTi gives 用互克体.
    const std::string who = role == Role::ChangedYong ? "变卦" : std::string(RoleName(role));
    switch (relation) {
        case Relation::YongShengTi:
            return who + "生体";
        case Relation::BiHe:
            return who + "比和";
        case Relation::TiKeYong:
            return "体克" + who;
        case Relation::TiShengYong:
            return "体生" + who;
        case Relation::YongKeTi:
            return who + "克体";
    }
    // Reached only for a value outside the enum.
    return {};
}

std::string_view RoleName(Role role) {
    static constexpr std::array<std::string_view, 5> kNames{NC_("role", "体"), NC_("role", "用"),
                                                            NC_("role", "体互"), NC_("role", "用互"),
                                                            NC_("role", "变用")};
    return kNames[static_cast<std::size_t>(role)];
}

std::string_view StateName(State state) {
    static constexpr std::array<std::string_view, 5> kNames{NC_("state", "旺"), NC_("state", "相"),
                                                            NC_("state", "休"), NC_("state", "囚"),
                                                            NC_("state", "死")};
    return kNames[static_cast<std::size_t>(state)];
}

std::string_view PositionKey(Position position) {
    return position == Position::Upper ? "upper" : "lower";
}

std::string_view PositionName(Position position) {
    return position == Position::Upper ? "上" : "下";
}

std::string_view MonthBasisKey(MonthBasis basis) {
    return basis == MonthBasis::SolarTerm ? "solar-term" : "lunar";
}

std::optional<MonthBasis> ParseMonthBasis(std::string_view key) {
    if (key == "solar-term") {
        return MonthBasis::SolarTerm;
    }
    if (key == "lunar") {
        return MonthBasis::Lunar;
    }
    return std::nullopt;
}

std::string MovingLineName(const Hexagram& main, int movingLine) {
    if (!IsLineNumber(movingLine)) {
        return {};
    }
    static constexpr std::array<std::string_view, 6> kPlaces{"初", "二", "三", "四", "五", "上"};
    const std::string place(kPlaces[static_cast<std::size_t>(movingLine - 1)]);
    const std::string kind = main.Get(movingLine) == kYang ? "九" : "六";
    if (movingLine == 1 || movingLine == kLineCount) {
        return place + kind;
    }
    return kind + place;
}

int MonthCommandBranch(const MomentFacts& facts, MonthBasis basis) {
    return basis == MonthBasis::Lunar ? LunarMonthBranch(facts.lunar.month) : facts.monthNumber;
}

}  // namespace meihua

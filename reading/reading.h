#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/moment_facts.h"
#include "engine/cast_result.h"

namespace meihua {

/// The five elements (五行).
enum class Element { Wood, Fire, Earth, Metal, Water };

/// How a trigram stands towards 体, named from 体's side.
enum class Relation {
    YongShengTi,  ///< 用生体: its element produces 体's
    BiHe,         ///< 比和: the same element
    TiKeYong,     ///< 体克用: 体's element overcomes its
    TiShengYong,  ///< 体生用: 体's element produces its
    YongKeTi      ///< 用克体: its element overcomes 体's
};

/// The strength of an element in the month (旺衰).
enum class State {
    Wang,   ///< 旺: the month's own element
    Xiang,  ///< 相: the month produces it
    Xiu,    ///< 休: it produces the month
    Qiu,    ///< 囚: it overcomes the month
    Si      ///< 死: the month overcomes it
};

/// The trigrams of a chart that are judged against 体.
enum class Role {
    Ti,          ///< 体: the still trigram of the main hexagram
    Yong,        ///< 用: the moving trigram of the main hexagram
    MutualTi,    ///< 体互: the mutual hexagram's trigram on 体's side
    MutualYong,  ///< 用互: the mutual hexagram's other trigram
    ChangedYong  ///< 变用: the changed hexagram's trigram on 用's side
};

enum class Position { Upper, Lower };

/// Which month gives 月令: the solar-term month (寅 from 立春, 卯 from 惊蛰 … 丑 from 小寒) or
/// the lunar month (正月 寅 … 十二月 丑).
enum class MonthBasis { SolarTerm, Lunar };

struct ReadingOptions {
    MonthBasis monthBasis = MonthBasis::SolarTerm;
    /// 乾坤无互，互其变卦: for 乾为天 and 坤为地 judge the mutual hexagram of the changed one.
    bool qianKunMutual = false;
};

/// One judged trigram.
struct TrigramReading {
    int trigram = 0;  ///< Former Heaven number 1..8
    Element element = Element::Wood;
    Position position = Position::Upper;  ///< its place in its own hexagram
    Relation relation = Relation::BiHe;   ///< towards 体 (比和 for 体 itself)
    State state = State::Wang;            ///< its element in the month

    friend bool operator==(const TrigramReading&, const TrigramReading&) = default;
};

/// The mutual trigrams of one mutual hexagram and the party counts they lead to.
struct MutualReading {
    Hexagram hexagram;  ///< the mutual hexagram judged
    TrigramReading ti;
    TrigramReading yong;
    int tiParty = 0;
    int yongParty = 0;

    friend bool operator==(const MutualReading&, const MutualReading&) = default;
};

/// The reading of a chart in a month.
///
/// 体党 and 用党 count the four trigrams judged against 体 (用, 体互, 用互, 变用; 体 itself is
/// not counted) by element: a trigram of 体's element or one producing it (比和, 用生体) is
/// of 体党, every other one (体克用, 体生用, 用克体) of 用党. The two always add up to 4.
struct Reading {
    int monthBranch = 0;  ///< 月令, branch ordinal 1..12 (子 .. 亥)
    MonthBasis monthBasis = MonthBasis::SolarTerm;
    TrigramReading ti;
    TrigramReading yong;
    TrigramReading mutualTi;
    TrigramReading mutualYong;
    TrigramReading changedYong;
    int tiParty = 0;
    int yongParty = 0;
    Hexagram mutual;  ///< the mutual hexagram that was judged
    /// True when 乾坤无互 was applied: `mutual` is then the mutual hexagram of the changed one.
    bool mutualOfChanged = false;
    /// For 乾为天 or 坤为地 read with the 乾坤无互 option off: what that rule would give. It
    /// differs from the reading only for moving lines 2..5.
    std::optional<MutualReading> qianKunAlternative;
};

/// The element of trigram 1..8 (乾兑 金, 离 火, 震巽 木, 坎 水, 艮坤 土); throws
/// std::out_of_range outside 1..8.
Element TrigramElement(int trigram);

/// The element of branch 1..12 as 月令: 寅卯 木, 巳午 火, 申酉 金, 亥子 水, 辰戌丑未 土;
/// throws std::out_of_range outside 1..12.
Element BranchElement(int branch);

/// True when `a` produces `b` (木生火, 火生土, 土生金, 金生水, 水生木).
bool Produces(Element a, Element b);

/// True when `a` overcomes `b` (木克土, 土克水, 水克火, 火克金, 金克木).
bool Overcomes(Element a, Element b);

/// The relation to 体 of a trigram of element `other`, 体 being of element `ti`.
Relation RelationToTi(Element ti, Element other);

/// True for the relations that put a trigram in 体党 (比和, 用生体).
bool SupportsTi(Relation relation);

/// The state of `element` in the month of branch 1..12; throws std::out_of_range outside.
State ElementState(Element element, int monthBranch);

/// The branch of lunar month 1..12 (正月 寅 3 … 十月 亥 12, 冬月 子 1, 腊月 丑 2), or 0 for
/// any other number. A leap month takes the branch of the month it repeats.
int LunarMonthBranch(int lunarMonth);

/// The branch 1..12 of 月令 for a moment: the month pillar's branch under the solar-term
/// basis, the lunar month's branch (正月 寅 … 腊月 丑) under the lunar one.
int MonthCommandBranch(const MomentFacts& facts, MonthBasis basis);

/// The trigram number 1..8 that `hexagram` holds at `position`.
int TrigramAt(const Hexagram& hexagram, Position position);

/// Reads `chart` in the month of `monthBranch` (1..12, 子 .. 亥, from the basis the caller
/// chose; `options.monthBasis` is only recorded). 体 is the upper trigram when the moving line
/// is in 1..3 and the lower one when it is in 4..6. Throws std::invalid_argument, naming the
/// value, when monthBranch lies outside 1..12 or the chart's numbers outside their ranges.
Reading ReadChart(const CastResult& chart, int monthBranch, const ReadingOptions& options = {});

/// "金", "木", "水", "火", "土".
std::string_view ElementName(Element element);

/// "用生体", "比和", "体克用", "体生用", "用克体".
std::string_view RelationName(Relation relation);

/// The book's phrase for a relation, e.g. "用克体，诸事凶"; a phrase, never a score.
std::string_view RelationPhrase(Relation relation);

/// The relation named for the role that holds it: 用 and 体 take the plain names; 体互,
/// 用互 and 变用 put themselves in 用's place: 体互比和, 用互克体, 变卦生体, 体克用互,
/// 体生变卦 ….
std::string RelationLabel(Role role, Relation relation);

/// "体", "用", "体互", "用互", "变用".
std::string_view RoleName(Role role);

/// "旺", "相", "休", "囚", "死".
std::string_view StateName(State state);

/// "upper" or "lower", for machine-readable output.
std::string_view PositionKey(Position position);

/// "上" or "下".
std::string_view PositionName(Position position);

/// "solar-term" or "lunar".
std::string_view MonthBasisKey(MonthBasis basis);

/// The basis named by "solar-term" or "lunar", or nothing for any other text.
std::optional<MonthBasis> ParseMonthBasis(std::string_view key);

/// The classical name of line `movingLine` of `main`: 初九 / 初六, 九二 / 六二 … 上九 / 上六
/// (九 for a yang line, 六 for a yin one); an empty text for a line outside 1..6.
std::string MovingLineName(const Hexagram& main, int movingLine);

}  // namespace meihua

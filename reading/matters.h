#pragma once

// Readings by matter (事类): the book reads the same chart differently for each of eighteen
// kinds of question. These are facts only (enumerations and records); words/ turns them
// into sentences.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/cast_result.h"
#include "reading/reading.h"
#include "reading/timing.h"

namespace meihua {

/// The eighteen matters, in the book's order.
enum class Matter {
    Weather,    ///< 天时
    Affairs,    ///< 人事
    Household,  ///< 家宅
    Building,   ///< 屋舍
    Marriage,   ///< 婚姻
    Birth,      ///< 生产
    Food,       ///< 饮食
    Plan,       ///< 求谋
    Name,       ///< 求名
    Money,      ///< 求财
    Trade,      ///< 交易
    Journey,    ///< 出行
    Traveller,  ///< 行人
    Audience,   ///< 谒见
    Lost,       ///< 失物
    Illness,    ///< 疾病
    Lawsuit,    ///< 官讼
    Grave       ///< 坟墓
};

inline constexpr std::array<Matter, 18> kMatters{
    Matter::Weather, Matter::Affairs, Matter::Household, Matter::Building, Matter::Marriage,
    Matter::Birth,   Matter::Food,    Matter::Plan,      Matter::Name,     Matter::Money,
    Matter::Trade,   Matter::Journey, Matter::Traveller, Matter::Audience, Matter::Lost,
    Matter::Illness, Matter::Lawsuit, Matter::Grave};

/// "天时" … "坟墓": the key the journal and the JSON use.
std::string_view MatterName(Matter matter);

/// The matter named by its Simplified key, or nothing for any other text (an empty one too).
std::optional<Matter> ParseMatter(std::string_view name);

/// How a relation bodes in a matter: favourable, unfavourable, or coming about late or only in
/// part.
enum class Sign { Good, Bad, Partial };

/// "+", "-", "±".
std::string_view SignKey(Sign sign);

/// True for the signs a favourable outcome carries (+ and ±).
inline bool Favourable(Sign sign) { return sign != Sign::Bad; }

/// What a relation to 体 means in a matter: its sign and the book's short label ("即愈").
struct MatterMeaning {
    Sign sign = Sign::Good;
    std::string_view label;
};

/// The meaning of `relation` in `matter`. 天时 reads no relations: it gives the general sign
/// and an empty label.
MatterMeaning MeaningIn(Matter matter, Relation relation);

/// The four stages of the matter judged against 体: 近 用, 中 体互 and 用互, 终 变用.
enum class Stage { Near, MiddleTi, MiddleYong, End };

/// "near", "middleTi", "middleYong", "end".
std::string_view StageKey(Stage stage);

struct MatterStage {
    Stage stage = Stage::Near;
    int trigram = 0;
    Relation relation = Relation::BiHe;
    Sign sign = Sign::Good;
    std::string_view label;
};

/// A trigram that overcomes 体, checked by another trigram of the chart that overcomes it.
struct EasedHarm {
    Role role = Role::Yong;  ///< where the harmer stands
    int trigram = 0;
    Role byRole = Role::Yong;  ///< the trigram that checks it
    int by = 0;
};

/// What kind of good or trouble a trigram brings that produces or overcomes 体.
struct Fortune {
    Role role = Role::Yong;
    int trigram = 0;
    bool produces = true;  ///< false: it overcomes 体
};

/// A sign seen around the cast (外应), judged against 体.
struct OmenWeight {
    int trigram = 0;
    Relation relation = Relation::BiHe;
};

/// 天时: the season of the month.
enum class Season { Spring, Summer, Autumn, Winter };

/// 天时: one of the book's checks between the counted elements.
enum class WeatherCheck {
    NoWind,        ///< 乾兑 outnumber 震巽: no wind or thunder
    WindByTurns,   ///< 乾兑 and 震巽 equal: both, by turns
    NoRain,        ///< 坤艮 outnumber 坎: no rain
    RainByTurns,   ///< equal
    NoSun,         ///< 坎 outnumbers 离: no sun
    SunByTurns     ///< equal
};

/// 天时: the notes of the season, of pairs present together and of the main hexagram.
enum class WeatherNote {
    Drought,           ///< summer, 离 many, no 坎
    Snow,              ///< winter 坎
    ColdRainSnow,      ///< winter, 坎 many, no 离
    Frost,             ///< winter 乾: frost, ice, hail
    Thunder,           ///< 震 in spring or summer
    Gusts,             ///< 震 in autumn or winter
    UnseasonalThunder, ///< 震 many and unchecked in autumn or winter
    ThunderLightning,  ///< 离 with 震
    WindAndRain,       ///< 坎 with 巽
    DustWind,          ///< 艮 with 巽
    ClearAndRain,      ///< 乾 with 坤
    Unsettled,         ///< 坤 with 艮
    SunRainByTurns,    ///< 坎 and 离 both many
    Hazy,              ///< 泰, 需
    Dark,              ///< 否, 比
    DryClear,          ///< 离为火
    ColdWet,           ///< 坎为水
    Changeable,        ///< 既济, 未济
    DeepWinterSnow,    ///< 中孚, 大过
    RainFog,           ///< 蹇
    Rain,              ///< 蒙
    FrostSnow,         ///< 节
    GaleForBoats,      ///< 升, 观
    DuskRainDawnClear, ///< 旅
    Rainbow,           ///< 井, 家人
    AfterRainClearing, ///< if it has rained long: 艮 or 乾
    AfterDryRain,      ///< if it has been dry long: 坤
    DrySpellGoesOn     ///< when asking for rain: neither 坎 nor 兑
};

struct WeatherReading {
    Season season = Season::Spring;
    std::vector<int> leading;  ///< the most numerous trigram(s)
    std::vector<WeatherCheck> checks;
    std::vector<WeatherNote> notes;       ///< season, pairs and the main hexagram's own
    std::vector<WeatherNote> conditions;  ///< lines that depend on the weather before
};

/// 疾病: the kind of remedy named by the trigram that produces 体.
enum class RemedyKind { Warming, Cooling, WarmingTonic };

struct Remedy {
    std::vector<int> trigrams;         ///< the trigrams producing 体, nearest stage first
    std::optional<RemedyKind> kind;    ///< from the nearest that names one
};

/// 生产: boy, girl, or half and half (then `leaning` is 用's sex).
enum class ChildSex { Boy, Girl, Even };

struct ChildReading {
    ChildSex sex = ChildSex::Even;
    bool yongYang = false;  ///< 用 is a father's or a son's trigram
    int yangLines = 0;      ///< of the main hexagram
};

/// 失物: where to look.
struct LostPlace {
    int trigram = 0;    ///< 变用
    int secondary = 0;  ///< 用, its direction a second hint
};

/// 饮食: what the five trigrams say of the table.
struct FoodReading {
    bool wine = false;         ///< 坎 present
    bool food = false;         ///< 兑 present
    bool wineChecked = false;  ///< 坤 or 艮 stop the wine
    bool foodChecked = false;  ///< 离 stops the food
    bool fill = false;         ///< 坎 or 兑 produces 体
};

/// 出行: whether the trip happens, by 乾+震 against 坤+艮, and the trigrams' warnings.
enum class JourneyGo { Goes, Stays, Undecided };
enum class JourneyNote { ByWater, ByLand, Theft, Quarrels };

struct JourneyReading {
    JourneyGo go = JourneyGo::Undecided;
    int moving = 0;  ///< 乾 + 震
    int still = 0;   ///< 坤 + 艮
    std::vector<JourneyNote> notes;
};

/// 行人: how the traveller fares, and whether a return can be dated.
enum class TravellerState { Well, Trouble, Restless, HeldUp, Hardship, Disputes, Late, Gone };

struct TravellerReading {
    std::vector<TravellerState> states;
    bool dated = true;
};

/// 屋舍, 坟墓: the whole chart's number as a term of years.
struct Term {
    int years = 0;
    bool ends = false;  ///< a trigram overcomes 体, so the term marks the end
};

/// A trigram of the chart whose image the matter reads: the home (家宅), the building (屋舍),
/// the partner (婚姻), the birth (生产), the dishes (饮食), the post (求名), the person met
/// (谒见), the place (失物), the illness (疾病), the site (坟墓). MatterTrigramNote names it.
struct TrigramNote {
    Role role = Role::Yong;  ///< 用, or 变用 where the matter reads the changed trigram
    int trigram = 0;
};

/// 屋舍: what years of an element bring, by their element's relation to 体.
enum class YearsBring { Gains, Contentment, Losses, Expenses };

struct BuildingYears {
    Element element = Element::Wood;
    YearsBring bring = YearsBring::Gains;
};

/// The reading of a chart for one matter.
struct MatterReading {
    Matter matter = Matter::Affairs;
    std::vector<MatterStage> stages;  ///< empty for 天时
    /// 始终吉 / 先吉后凶 / 先凶后吉 / 始终凶 by the matter's signs (± counts as favourable);
    /// empty for 天时, which reads images, never 吉/凶.
    std::string_view summary;
    std::vector<OmenWeight> omens;  ///< 外应, in the order given
    int omensFor = 0;               ///< 外应 producing 体 or sharing its element
    int omensAgainst = 0;           ///< 外应 overcoming 体
    std::vector<EasedHarm> eased;
    std::vector<Fortune> fortunes;  ///< producing or overcoming 体, nearest first
    /// The five trigrams (本 two, 互 two, 变用) counted, by trigram 1..8 (index 0 unused);
    /// filled for 天时, 饮食, 出行 and 行人.
    std::optional<std::array<int, 9>> images;
    std::optional<WeatherReading> weather;
    std::optional<Remedy> remedy;
    std::optional<ChildReading> child;
    std::optional<LostPlace> place;
    std::optional<FoodReading> food;
    std::optional<JourneyReading> journey;
    std::optional<TravellerReading> traveller;
    std::optional<Term> term;
    std::vector<TrigramNote> notes;   ///< the trigrams the matter reads an image of
    std::vector<BuildingYears> years;  ///< 屋舍: producing, own, overcoming, produced element
};

/// Reads `reading` (of `chart`) for `matter`, with the signs seen around the cast (their
/// trigrams 1..8; others are skipped).
MatterReading ReadMatter(Matter matter, const Reading& reading, const CastResult& chart,
                         const std::vector<int>& omenTrigrams = {});

/// What 应期 works with for a reading: without a matter the general plan (体's own element and
/// the one producing it favourable, the overcoming one not) with the counts of the good and the
/// bad trigram, the pair and the whole chart. With a matter, its own rules: good news is timed
/// by the nearest trigram producing 体 (failing that one of its element, failing that 体;
/// 求名 with nothing overcoming 体 takes 体), a birth by 用, recovery by 体 and the producing
/// trigrams, money by those producing 体 or overcome by it; the bad by the trigrams in the
/// chart that overcome 体 (and, for money, those 体 produces). A producing and an overcoming
/// trigram together hold the good up by the overcoming one's number of days, except where
/// the matter dates by its own rule (生产, 疾病, 行人). A favourable end waits on 体's season
/// (except 生产 and 天时). 天时, 婚姻, 坟墓 and a 行人 with no helping trigram give no date.
TimingPlan PlanTiming(const Reading& reading, const MatterReading* matter);

/// The trigram's five stages in the order 用, 体互, 用互, 变用, for the rules that look for the
/// nearest.
std::array<std::pair<Role, const TrigramReading*>, 4> StagesOf(const Reading& reading);

// Names the words layer shows (Simplified keys, marked for the catalogue).
std::string_view SeasonName(Season season);
std::string_view WeatherCheckName(WeatherCheck check);
std::string_view WeatherNoteName(WeatherNote note);
std::string_view RemedyKindName(RemedyKind kind);
std::string_view ChildSexName(ChildSex sex);  ///< "男", "女", "相半"
std::string_view JourneyGoName(JourneyGo go);
std::string_view JourneyNoteName(JourneyNote note);
std::string_view TravellerStateName(TravellerState state);
/// What kind of good (produces) or trouble a trigram 1..8 brings to 体, as a short text key.
std::string_view FortuneName(int trigram, bool produces);
/// The matter's image of trigram 1..8 ("高，多言而喜，肤白" for 兑 as the partner), and what
/// such images describe ("对方之貌"); empty where the matter reads none.
std::string_view MatterTrigramNote(Matter matter, int trigram);
std::string_view MatterNoteHeading(Matter matter);
std::string_view YearsBringName(YearsBring bring);  ///< "进益", "安乐", "损失", "耗费"

}  // namespace meihua

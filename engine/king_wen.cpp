#include "engine/king_wen.h"

#include "engine/hexagram_name.h"
#include "i18n/catalogue.h"
#include "engine/unicode_hexagrams.h"  // generated

namespace meihua {

namespace {

constexpr std::array<KingWenEntry, 64> kTable{{
    {N_("乾为天"), "乾", "乾", "THE CREATIVE HEAVEN"},
    {N_("坤为地"), "坤", "坤", "THE RECEPTIVE EARTH"},
    {N_("水雷屯"), "屯", "屯", "DIFFICULTY AT THE BEGINNING"},
    {N_("山水蒙"), "蒙", "蒙", "YOUTHFUL FOLLY"},
    {N_("水天需"), "需", "需", "WAITING"},
    {N_("天水讼"), "讼", "訟", "CONFLICT"},
    {N_("地水师"), "师", "師", "THE ARMY"},
    {N_("水地比"), "比", "比", "HOLDING TOGETHER"},
    {N_("风天小畜"), "小畜", "小畜", "SMALL TAMING"},
    {N_("天泽履"), "履", "履", "TREADING"},
    {N_("地天泰"), "泰", "泰", "PEACE"},
    {N_("天地否"), "否", "否", "STANDSTILL"},
    {N_("天火同人"), "同人", "同人", "FELLOWSHIP"},
    {N_("火天大有"), "大有", "大有", "GREAT POSSESSION"},
    {N_("地山谦"), "谦", "謙", "MODESTY"},
    {N_("雷地豫"), "豫", "豫", "ENTHUSIASM"},
    {N_("泽雷随"), "随", "隨", "FOLLOWING"},
    {N_("山风蛊"), "蛊", "蠱", "WORK ON THE DECAYED"},
    {N_("地泽临"), "临", "臨", "APPROACH"},
    {N_("风地观"), "观", "觀", "CONTEMPLATION"},
    {N_("火雷噬嗑"), "噬嗑", "噬嗑", "BITING THROUGH"},
    {N_("山火贲"), "贲", "賁", "GRACE"},
    {N_("山地剥"), "剥", "剝", "SPLITTING APART"},
    {N_("地雷复"), "复", "復", "RETURN"},
    {N_("天雷无妄"), "无妄", "無妄", "INNOCENCE"},
    {N_("山天大畜"), "大畜", "大畜", "GREAT TAMING"},
    {N_("山雷颐"), "颐", "頤", "MOUTH CORNERS"},
    {N_("泽风大过"), "大过", "大過", "GREAT PREPONDERANCE"},
    {N_("坎为水"), "坎", "坎", "THE ABYSMAL WATER"},
    {N_("离为火"), "离", "離", "THE CLINGING FIRE"},
    {N_("泽山咸"), "咸", "咸", "INFLUENCE"},
    {N_("雷风恒"), "恒", "恆", "DURATION"},
    {N_("天山遁"), "遁", "遯", "RETREAT"},
    {N_("雷天大壮"), "大壮", "大壯", "GREAT POWER"},
    {N_("火地晋"), "晋", "晉", "PROGRESS"},
    {N_("地火明夷"), "明夷", "明夷", "DARKENING OF THE LIGHT"},
    {N_("风火家人"), "家人", "家人", "THE FAMILY"},
    {N_("火泽睽"), "睽", "睽", "OPPOSITION"},
    {N_("水山蹇"), "蹇", "蹇", "OBSTRUCTION"},
    {N_("雷水解"), "解", "解", "DELIVERANCE"},
    {N_("山泽损"), "损", "損", "DECREASE"},
    {N_("风雷益"), "益", "益", "INCREASE"},
    {N_("泽天夬"), "夬", "夬", "BREAKTHROUGH"},
    {N_("天风姤"), "姤", "姤", "COMING TO MEET"},
    {N_("泽地萃"), "萃", "萃", "GATHERING TOGETHER"},
    {N_("地风升"), "升", "升", "PUSHING UPWARD"},
    {N_("泽水困"), "困", "困", "OPPRESSION"},
    {N_("水风井"), "井", "井", "THE WELL"},
    {N_("泽火革"), "革", "革", "REVOLUTION"},
    {N_("火风鼎"), "鼎", "鼎", "THE CAULDRON"},
    {N_("震为雷"), "震", "震", "THE AROUSING THUNDER"},
    {N_("艮为山"), "艮", "艮", "THE KEEPING STILL MOUNTAIN"},
    {N_("风山渐"), "渐", "漸", "DEVELOPMENT"},
    {N_("雷泽归妹"), "归妹", "歸妹", "THE MARRYING MAIDEN"},
    {N_("雷火丰"), "丰", "豐", "ABUNDANCE"},
    {N_("火山旅"), "旅", "旅", "THE WANDERER"},
    {N_("巽为风"), "巽", "巽", "THE GENTLE WIND"},
    {N_("兑为泽"), "兑", "兌", "THE JOYOUS LAKE"},
    {N_("风水涣"), "涣", "渙", "DISPERSION"},
    {N_("水泽节"), "节", "節", "LIMITATION"},
    {N_("风泽中孚"), "中孚", "中孚", "INNER TRUTH"},
    {N_("雷山小过"), "小过", "小過", "SMALL PREPONDERANCE"},
    {N_("水火既济"), "既济", "既濟", "AFTER COMPLETION"},
    {N_("火水未济"), "未济", "未濟", "BEFORE COMPLETION"},
}};

// Our numbering agrees with Unicode's symbols, name by name.
constexpr bool AgreesWithUnicode() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (generated::kUnicodeHexagrams[i].codePoint != 0x4DC0 + i ||
            generated::kUnicodeHexagrams[i].name != kTable[i].unicodeName) {
            return false;
        }
    }
    return true;
}
static_assert(AgreesWithUnicode(),
              "the King Wen table disagrees with the names of UnicodeData.txt");

std::string Utf8(char32_t c) {
    std::string out;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

}  // namespace

const std::array<KingWenEntry, 64> kKingWen = kTable;

int KingWenNumber(const Hexagram& hexagram) {
    return KingWenNumberOfName(HexagramName(hexagram)).value_or(0);
}

std::optional<int> KingWenNumberOfName(std::string_view name) {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        const KingWenEntry& e = kTable[i];
        if (name == e.name || name == e.shortName || name == e.traditional) {
            return static_cast<int>(i) + 1;
        }
    }
    // A full name in Traditional characters (澤火革) is read as its Simplified key.
    const std::string key = TypedKey(name);
    for (std::size_t i = 0; key != name && i < kTable.size(); ++i) {
        if (key == kTable[i].name) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

std::string HexagramSymbol(int kingWenNumber) {
    if (kingWenNumber < 1 || kingWenNumber > 64) {
        return {};
    }
    return Utf8(
        generated::kUnicodeHexagrams[static_cast<std::size_t>(kingWenNumber - 1)].codePoint);
}

std::string HexagramSymbol(const Hexagram& hexagram) {
    return HexagramSymbol(KingWenNumber(hexagram));
}

}  // namespace meihua

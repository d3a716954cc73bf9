#include "engine/king_wen.h"

#include "engine/hexagram_name.h"
#include "engine/unicode_hexagrams.h"  // generated

namespace meihua {

namespace {

constexpr std::array<KingWenEntry, 64> kTable{{
    {"乾为天", "乾", "乾", "THE CREATIVE HEAVEN"},
    {"坤为地", "坤", "坤", "THE RECEPTIVE EARTH"},
    {"水雷屯", "屯", "屯", "DIFFICULTY AT THE BEGINNING"},
    {"山水蒙", "蒙", "蒙", "YOUTHFUL FOLLY"},
    {"水天需", "需", "需", "WAITING"},
    {"天水讼", "讼", "訟", "CONFLICT"},
    {"地水师", "师", "師", "THE ARMY"},
    {"水地比", "比", "比", "HOLDING TOGETHER"},
    {"风天小畜", "小畜", "小畜", "SMALL TAMING"},
    {"天泽履", "履", "履", "TREADING"},
    {"地天泰", "泰", "泰", "PEACE"},
    {"天地否", "否", "否", "STANDSTILL"},
    {"天火同人", "同人", "同人", "FELLOWSHIP"},
    {"火天大有", "大有", "大有", "GREAT POSSESSION"},
    {"地山谦", "谦", "謙", "MODESTY"},
    {"雷地豫", "豫", "豫", "ENTHUSIASM"},
    {"泽雷随", "随", "隨", "FOLLOWING"},
    {"山风蛊", "蛊", "蠱", "WORK ON THE DECAYED"},
    {"地泽临", "临", "臨", "APPROACH"},
    {"风地观", "观", "觀", "CONTEMPLATION"},
    {"火雷噬嗑", "噬嗑", "噬嗑", "BITING THROUGH"},
    {"山火贲", "贲", "賁", "GRACE"},
    {"山地剥", "剥", "剝", "SPLITTING APART"},
    {"地雷复", "复", "復", "RETURN"},
    {"天雷无妄", "无妄", "無妄", "INNOCENCE"},
    {"山天大畜", "大畜", "大畜", "GREAT TAMING"},
    {"山雷颐", "颐", "頤", "MOUTH CORNERS"},
    {"泽风大过", "大过", "大過", "GREAT PREPONDERANCE"},
    {"坎为水", "坎", "坎", "THE ABYSMAL WATER"},
    {"离为火", "离", "離", "THE CLINGING FIRE"},
    {"泽山咸", "咸", "咸", "INFLUENCE"},
    {"雷风恒", "恒", "恆", "DURATION"},
    {"天山遁", "遁", "遯", "RETREAT"},
    {"雷天大壮", "大壮", "大壯", "GREAT POWER"},
    {"火地晋", "晋", "晉", "PROGRESS"},
    {"地火明夷", "明夷", "明夷", "DARKENING OF THE LIGHT"},
    {"风火家人", "家人", "家人", "THE FAMILY"},
    {"火泽睽", "睽", "睽", "OPPOSITION"},
    {"水山蹇", "蹇", "蹇", "OBSTRUCTION"},
    {"雷水解", "解", "解", "DELIVERANCE"},
    {"山泽损", "损", "損", "DECREASE"},
    {"风雷益", "益", "益", "INCREASE"},
    {"泽天夬", "夬", "夬", "BREAKTHROUGH"},
    {"天风姤", "姤", "姤", "COMING TO MEET"},
    {"泽地萃", "萃", "萃", "GATHERING TOGETHER"},
    {"地风升", "升", "升", "PUSHING UPWARD"},
    {"泽水困", "困", "困", "OPPRESSION"},
    {"水风井", "井", "井", "THE WELL"},
    {"泽火革", "革", "革", "REVOLUTION"},
    {"火风鼎", "鼎", "鼎", "THE CAULDRON"},
    {"震为雷", "震", "震", "THE AROUSING THUNDER"},
    {"艮为山", "艮", "艮", "THE KEEPING STILL MOUNTAIN"},
    {"风山渐", "渐", "漸", "DEVELOPMENT"},
    {"雷泽归妹", "归妹", "歸妹", "THE MARRYING MAIDEN"},
    {"雷火丰", "丰", "豐", "ABUNDANCE"},
    {"火山旅", "旅", "旅", "THE WANDERER"},
    {"巽为风", "巽", "巽", "THE GENTLE WIND"},
    {"兑为泽", "兑", "兌", "THE JOYOUS LAKE"},
    {"风水涣", "涣", "渙", "DISPERSION"},
    {"水泽节", "节", "節", "LIMITATION"},
    {"风泽中孚", "中孚", "中孚", "INNER TRUTH"},
    {"雷山小过", "小过", "小過", "SMALL PREPONDERANCE"},
    {"水火既济", "既济", "既濟", "AFTER COMPLETION"},
    {"火水未济", "未济", "未濟", "BEFORE COMPLETION"},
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

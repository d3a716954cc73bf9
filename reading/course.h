#pragma once

#include <string_view>
#include <vector>

#include "reading/reading.h"

namespace meihua {

/// How 用互 stands towards 用, named from 用's side.
enum class YongRelation {
    ShengYong,  ///< 生用: it produces 用 (the matter is fed from the middle)
    BiHe,       ///< 比和: the same element
    KeYong,     ///< 克用: it overcomes 用
    YongSheng,  ///< 用生: 用 produces it
    YongKe      ///< 用克: 用 overcomes it
};

/// The course of the matter in time order: 近 (用), 中 (体互 and 用互), 终 (变用), each
/// favourable to 体 or not, and the members of 体党 and 用党.
struct Course {
    bool near = false;        ///< 用 favours 体
    bool middleTi = false;    ///< 体互 favours 体
    bool middleYong = false;  ///< 用互 favours 体
    bool end = false;         ///< 变用 favours 体
    /// 先吉后凶, 先凶后吉, 始终吉 or 始终凶: from 近 and 终 alone; the middle stands beside it.
    std::string_view summary;
    YongRelation mutualYongToYong = YongRelation::BiHe;
    /// The roles counted in each party, in the order 用, 体互, 用互, 变用.
    std::vector<Role> tiPartyMembers;
    std::vector<Role> yongPartyMembers;
};

/// True for the relations that favour 体: 用生体, 比和, 体克用 (吉); 体生用 (a drain) and
/// 用克体 are unfavourable (凶).
bool FavoursTi(Relation relation);

/// The course of a reading. The parties follow the trigrams the reading judged (under
/// 乾坤无互 the changed hexagram's mutual ones), so their sizes are reading.tiParty and
/// reading.yongParty.
Course ReadCourse(const Reading& reading);

/// "吉" or "凶".
std::string_view FavourName(bool favourable);

/// "生用", "比和", "克用", "用生", "用克".
std::string_view YongRelationName(YongRelation relation);

/// A relation to 体 as a trigram's own verb, the way a sign or a mutual trigram is labelled
/// beside its name: "生体", "比和", "体克", "体生", "克体" (体互 震木 克体).
std::string_view RelationVerb(Relation relation);

}  // namespace meihua

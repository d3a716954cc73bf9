#include "reading/course.h"

#include <array>

#include "i18n/catalogue.h"

namespace meihua {

bool FavoursTi(Relation relation) {
    return relation == Relation::YongShengTi || relation == Relation::BiHe ||
           relation == Relation::TiKeYong;
}

Course ReadCourse(const Reading& r) {
    Course c;
    c.near = FavoursTi(r.yong.relation);
    c.middleTi = FavoursTi(r.mutualTi.relation);
    c.middleYong = FavoursTi(r.mutualYong.relation);
    c.end = FavoursTi(r.changedYong.relation);
    c.summary = c.near ? (c.end ? N_("始终吉") : N_("先吉后凶"))
                       : (c.end ? N_("先凶后吉") : N_("始终凶"));

    // 用互 read as 体 reads 用, with 用 in 体's place.
    switch (RelationToTi(r.yong.element, r.mutualYong.element)) {
        case Relation::YongShengTi:
            c.mutualYongToYong = YongRelation::ShengYong;
            break;
        case Relation::BiHe:
            c.mutualYongToYong = YongRelation::BiHe;
            break;
        case Relation::TiKeYong:
            c.mutualYongToYong = YongRelation::YongKe;
            break;
        case Relation::TiShengYong:
            c.mutualYongToYong = YongRelation::YongSheng;
            break;
        case Relation::YongKeTi:
            c.mutualYongToYong = YongRelation::KeYong;
            break;
    }

    const std::array<std::pair<Role, const TrigramReading*>, 4> counted{{
        {Role::Yong, &r.yong},
        {Role::MutualTi, &r.mutualTi},
        {Role::MutualYong, &r.mutualYong},
        {Role::ChangedYong, &r.changedYong},
    }};
    for (const auto& [role, trigram] : counted) {
        (SupportsTi(trigram->relation) ? c.tiPartyMembers : c.yongPartyMembers).push_back(role);
    }
    return c;
}

std::string_view FavourName(bool favourable) { return favourable ? N_("吉") : N_("凶"); }

std::string_view YongRelationName(YongRelation relation) {
    static constexpr std::array<std::string_view, 5> kNames{
        NC_("to yong", "生用"), NC_("to yong", "比和"), NC_("to yong", "克用"),
        NC_("to yong", "用生"), NC_("to yong", "用克")};
    return kNames[static_cast<std::size_t>(relation)];
}

std::string_view RelationVerb(Relation relation) {
    static constexpr std::array<std::string_view, 5> kVerbs{
        NC_("verb", "生体"), NC_("verb", "比和"), NC_("verb", "体克"), NC_("verb", "体生"),
        NC_("verb", "克体")};
    return kVerbs[static_cast<std::size_t>(relation)];
}

}  // namespace meihua

#include "reading/classical_cases.h"

#include "engine/cast_result.h"
#include "engine/hexagram_name.h"
#include "reading/reading.h"

namespace meihua {

const std::array<ClassicalCase, 3> ClassicalCaseTable{{
    {.name = "观梅占",
     .source = "辰年十二月十七日申时：年支 辰5 + 月 12 + 日 17，加时支 申9",
     .method = CastMethod::Time,
     .inputs = {5, 12, 17, 9},
     .upper = 2,
     .lower = 3,
     .movingLine = 1,
     .monthBranch = 2,  // 丑: 十二月, after 小寒
     .main = "泽火革",
     .changed = "泽山咸",
     .mutual = "天风姤",
     .ti = {"兑", "金", ""},
     .yong = {"离", "火", "用克体"},
     .mutualTi = {"乾", "金", "比和"},
     .mutualYong = {"巽", "木", "体克用"},
     .changedYong = {"艮", "土", "用生体"},
     .tiPosition = "上",
     .tiState = "相",
     .yongState = "休",
     .tiParty = 2,
     .yongParty = 2},
    {.name = "今日动静如何",
     .source = "上三字声 1+4+3 = 8，下三字声 3+1+1 = 5，合 13 定动爻",
     .method = CastMethod::Length,
     .inputs = {8, 5, 0, 0},
     .upper = 8,
     .lower = 5,
     .movingLine = 1,
     .monthBranch = 0,
     .main = "地风升",
     .changed = "地天泰",
     .mutual = "雷泽归妹",
     .ti = {"坤", "土", ""},
     .yong = {"巽", "木", "用克体"},
     .mutualTi = {"震", "木", "用克体"},
     .mutualYong = {"兑", "金", "体生用"},
     .changedYong = {"乾", "金", "体生用"},
     .tiPosition = "上",
     .tiState = "",
     .yongState = "",
     .tiParty = 0,
     .yongParty = 4},
    // 后天: an old man walking towards the south-east with a worried face, at the hour 卯.
    {.name = "老人有忧色",
     .source = "后天：老人 乾1 为上卦，巽方 巽5 为下卦，加卯时 4 定动爻",
     .method = CastMethod::Houtian,
     .inputs = {1, 5, 4, 0},
     .upper = 1,
     .lower = 5,
     .movingLine = 4,
     .monthBranch = 0,
     .main = "天风姤",
     .changed = "巽为风",
     .mutual = "乾为天",
     .ti = {"巽", "木", ""},
     .yong = {"乾", "金", "用克体"},
     .mutualTi = {"乾", "金", "用克体"},
     .mutualYong = {"乾", "金", "用克体"},
     .changedYong = {"巽", "木", "比和"},
     .tiPosition = "下",
     .tiState = "",
     .yongState = "",
     .tiParty = 1,
     .yongParty = 3},
}};

namespace {

std::string Numbers(int upper, int lower, int moving) {
    return std::to_string(upper) + " " + std::to_string(lower) + " " + std::to_string(moving);
}

std::string Expected(const ExpectedTrigram& t) {
    std::string text = std::string(t.trigram) + std::string(t.element);
    if (!t.relation.empty()) {
        text.append(" ").append(t.relation);
    }
    return text;
}

std::string Got(const TrigramReading& t, bool withRelation) {
    std::string text = std::string(TrigramName(t.trigram)) + std::string(ElementName(t.element));
    if (withRelation) {
        text.append(" ").append(RelationName(t.relation));
    }
    return text;
}

void Add(std::vector<CaseCheck>& rows, std::string what, std::string expected, std::string got) {
    const bool ok = expected == got;
    rows.push_back({std::move(what), std::move(expected), std::move(got), ok});
}

}  // namespace

std::vector<CaseCheck> RunClassicalCase(const ClassicalCase& c) {
    std::vector<CaseCheck> rows;
    CastNumbers numbers;
    if (c.method == CastMethod::Time) {
        numbers = TimeCastNumbers(c.inputs[0], c.inputs[3], c.inputs[1], c.inputs[2]);
    } else if (c.method == CastMethod::Length) {
        numbers = LengthCastNumbers(std::to_string(c.inputs[0]), std::to_string(c.inputs[1]));
    } else if (c.method == CastMethod::Houtian) {
        numbers = HoutianCastNumbers(c.inputs[0], c.inputs[1], c.inputs[2]);
    } else {
        Add(rows, "数", Numbers(c.upper, c.lower, c.movingLine), "（无此起卦法）");
        return rows;
    }
    NormaliseCastNumbers(numbers);
    Add(rows, "数", Numbers(c.upper, c.lower, c.movingLine),
        Numbers(numbers.upper, numbers.lower, numbers.movingLine));

    const CastResult chart = DeriveHexagrams(numbers.upper, numbers.lower, numbers.movingLine);
    // A case without a month is read in 寅 only to have a reading; its 旺衰 is not compared.
    const int month = c.monthBranch == 0 ? 3 : c.monthBranch;
    const Reading r = ReadChart(chart, month);

    Add(rows, "本卦", std::string(c.main), HexagramName(chart.main));
    Add(rows, "变卦", std::string(c.changed), HexagramName(chart.changed));
    Add(rows, "互卦", std::string(c.mutual), HexagramName(chart.mutual));
    Add(rows, "体", Expected(c.ti) + " " + std::string(c.tiPosition),
        Got(r.ti, false) + " " + std::string(PositionName(r.ti.position)));
    Add(rows, "用", Expected(c.yong), Got(r.yong, true));
    Add(rows, "体互", Expected(c.mutualTi), Got(r.mutualTi, true));
    Add(rows, "用互", Expected(c.mutualYong), Got(r.mutualYong, true));
    Add(rows, "变用", Expected(c.changedYong), Got(r.changedYong, true));
    if (c.monthBranch != 0) {
        const std::string month(BranchText(c.monthBranch));
        Add(rows, "体 旺衰 (" + month + "月)", std::string(c.tiState),
            std::string(StateName(r.ti.state)));
        Add(rows, "用 旺衰 (" + month + "月)", std::string(c.yongState),
            std::string(StateName(r.yong.state)));
    }
    Add(rows, "体党 用党", std::to_string(c.tiParty) + " " + std::to_string(c.yongParty),
        std::to_string(r.tiParty) + " " + std::to_string(r.yongParty));
    return rows;
}

}  // namespace meihua

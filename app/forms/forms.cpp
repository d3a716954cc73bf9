/*
 * Defines the two window layouts as compile-time tables: the main casting window and the about
 * window. Each is a constexpr array of Control values, mostly produced by small helper functions
 * that fill in the shared look of one kind of control, so each table entry only gives what
 * differs. Texts are wrapped in QT_TRANSLATE_NOOP in the "Form" context, which marks them for
 * translation extraction while the table keeps the source text. Item lists are views into
 * namespace-scope arrays that live for the whole program. MainWindowForm and AboutWindowForm hand
 * out function-local static Forms built from these arrays.
 */
#include "app/forms/forms.h"

#include <array>

#include "app/forms/form_names.h"

namespace meihua::form {

namespace {

// Components are in red, green, blue order, as kRed {255, 0, 0} shows.
constexpr Rgb kSkyBlue{0, 136, 255};
constexpr Rgb kChartBlue{0, 96, 192};
constexpr Rgb kComboBlue{29, 107, 237};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// "00", "01", ... "59": the texts of the hour, minute and second lists.
constexpr std::array<std::array<char16_t, 2>, 60> kTwoDigitTexts = [] {
    // The value-initialised array is needed so the lambda can run in a constant expression; the
    // loop then overwrites every entry.
    std::array<std::array<char16_t, 2>, 60> texts{};
    for (int i = 0; i < 60; ++i) {
        // The tens digit comes from i / 10 and the units digit from i % 10, so i = 7 gives "07"
        // and i = 37 gives "37".
        texts[i] = {static_cast<char16_t>(u'0' + i / 10), static_cast<char16_t>(u'0' + i % 10)};
    }
    return texts;
}();

// Each item is a two-character view into kTwoDigitTexts rather than a copy, and the views have no
// terminating null. N may be at most 60, the size of kTwoDigitTexts.
template <std::size_t N>
constexpr std::array<QStringView, N> TwoDigitItems() {
    std::array<QStringView, N> items{};
    for (std::size_t i = 0; i < N; ++i) {
        items[i] = QStringView(kTwoDigitTexts[i].data(), 2);
    }
    return items;
}

// The hour list gets "00" to "23". The 60 minute items serve both the minute list and the second
// list.
constexpr auto kHours = TwoDigitItems<24>();
constexpr auto kMinutes = TwoDigitItems<60>();
// Prefixing u"" makes each concatenated literal a UTF-16 string for QStringView, while
// QT_TRANSLATE_NOOP leaves its literal unchanged. The list's initial selection 0 is the first unit
// here.
constexpr std::array<QStringView, 5> kLengthUnits = {
    u"" QT_TRANSLATE_NOOP("Form", "丈"), u"" QT_TRANSLATE_NOOP("Form", "尺"),
    u"" QT_TRANSLATE_NOOP("Form", "米"), u"" QT_TRANSLATE_NOOP("Form", "分米"),
    u"" QT_TRANSLATE_NOOP("Form", "厘米")};

// The labels beside the inputs share one look; only 标签4 and 标签7 change the text colour.
constexpr Control InputLabel(QStringView name, Point pos, Size size, QStringView text,
                             Rgb colour = kBlue) {
    // Every input label sits in the inputs group on the group's sky-blue background, with blue
    // text unless a colour is passed.
    return {.kind = Kind::Label,
            .name = name,
            .container = kInputsGroup,
            .pos = pos,
            .size = size,
            .text = text,
            .textColour = colour,
            .background = kSkyBlue};
}

// A method radio has no text of its own; the label placed just right of it shows the method, and
// the accessible name carries it for assistive tools. All four radios share kInputsGroup, so they
// form one exclusive group, and only the time radio is created checked.
constexpr Control MethodRadio(QStringView name, Point pos, QStringView accessibleName,
                              bool checked) {
    return {.kind = Kind::RadioBox,
            .name = name,
            .container = kInputsGroup,
            .pos = pos,
            .size = {16, 20},
            .textColour = kBlack,
            .background = kSkyBlue,
            .checked = checked,
            .focus = true,
            .accessibleName = accessibleName,
            .event = Event::Clicked};
}

// Edits start disabled unless enabled is passed true; in this table only the reason edit passes
// true. maxLength is passed as 1 only for the second length.
constexpr Control Edit(QStringView name, Point pos, Size size, Input input,
                       QStringView accessibleName, bool enabled = false, int maxLength = 0) {
    return {.kind = Kind::EditBox,
            .name = name,
            .container = kInputsGroup,
            .pos = pos,
            .size = size,
            .textColour = kBlack,
            .background = kWhite,
            .input = input,
            .maxLength = maxLength,
            .enabled = enabled,
            .focus = true,
            .accessibleName = accessibleName};
}

// Every time list sits at top 22, the row of the date box, and starts at item 0, "00". Only the
// left edge differs between the three lists.
constexpr Control TimeList(QStringView name, int left, std::span<const QStringView> items,
                           QStringView accessibleName) {
    return {.kind = Kind::ComboBox,
            .name = name,
            .container = kInputsGroup,
            .pos = {left, 22},
            .size = {45, 20},
            .items = items,
            .selected = 0,
            .textColour = kBlue,
            .background = kComboBlue,
            .listHeight = 160,
            .focus = true,
            .accessibleName = accessibleName};
}

// No colours are set here, so buttons take the Control defaults. Every button reports
// Event::Clicked, so each one needs a handler before BuiltForm::RequireAllBound passes.
constexpr Control Button(QStringView name, QStringView container, Point pos, Size size,
                         QStringView caption) {
    return {.kind = Kind::Button,
            .name = name,
            .container = container,
            .pos = pos,
            .size = size,
            .text = caption,
            .focus = true,
            .event = Event::Clicked};
}

// The main panel alone gets red text and the panel font; the other four use black text and the
// interface font. The lefts passed in are 6, 155, 304, 453 and 603, so the 140-wide panels leave
// about 9 pixels between them.
constexpr Control Panel(QStringView name, int left, bool main, QStringView title) {
    return {.kind = Kind::DrawPanel,
            .name = name,
            .container = kChartArea,
            .pos = {left, 5},
            .size = {140, 150},
            .textColour = main ? kRed : kBlack,
            .background = kYellow,
            .fill = kRed,
            .font = main ? Font::Panel : Font::Interface,
            .edge = Edge::Sunken,
            .accessibleName = title};
}

// Chart labels are 140 wide like the panels and centred, so a label given a panel's left sits
// centred over that panel.
constexpr Control ChartLabel(QStringView name, Point pos, QStringView text) {
    return {.kind = Kind::Label,
            .name = name,
            .container = kChartArea,
            .pos = pos,
            .size = {140, 24},
            .text = text,
            .textColour = kYellow,
            .background = kChartBlue,
            .font = Font::ChartLabel,
            .align = Align::Centre};
}

// BuildForm accepts a container only when it is an earlier group box or shape box, so these two
// boxes must stay ahead of every control that names them. The vertical stack fits the client
// height: the group spans y 6 to 142, the chart area y 150 to 368, and the motto y 370 to 390.
// Inside the chart area, the panels span y 5 to 155, the name labels y 160 to 184, and the titles
// y 189 to 213, within its 218-pixel height.
constexpr std::array kMainControls = {
    Control{.kind = Kind::GroupBox,
            .name = kInputsGroup,
            .pos = {7, 6},
            .size = {750, 136},
            .background = kSkyBlue},
    Control{.kind = Kind::ShapeBox,
            .name = kChartArea,
            .pos = {7, 150},
            .size = {750, 218},
            .fill = kBlue,
            .outline = kBlack},
    Control{.kind = Kind::Label,
            .name = kMottoLabel,
            .pos = {25, 370},
            .size = {713, 20},
            .text = u"" QT_TRANSLATE_NOOP("Form",
                                          "一物从来有一身 一身还有一乾坤 能知百事备于我 "
                                          "肯把三才别立根 天向一中分造化 人于心上起经纶 "
                                          "仙人也有两般话 道不虚传只在人"),
            .textColour = kRed,
            .background = kSkyBlue},

    // First row: the time method.
    InputLabel(u"标签1", {13, -5}, {80, 24}, u"" QT_TRANSLATE_NOOP("Form", "梅花起卦方式：")),
    MethodRadio(kTimeRadio, {12, 22}, u"" QT_TRANSLATE_NOOP("Form", "时间起卦"), true),
    InputLabel(u"标签2", {33, 22}, {59, 20}, u"" QT_TRANSLATE_NOOP("Form", "时间起卦：")),
    Control{.kind = Kind::CnCalendar,
            .name = kDateBox,
            .container = kInputsGroup,
            .pos = {93, 22},
            .size = {220, 20},
            .focus = true,
            .accessibleName = u"" QT_TRANSLATE_NOOP("Form", "起卦日期")},
    TimeList(kHourList, 320, kHours, u"" QT_TRANSLATE_NOOP("Form", "小时")),
    InputLabel(u"标签27", {369, 22}, {15, 20}, u"" QT_TRANSLATE_NOOP("Form", "时")),
    TimeList(kMinuteList, 388, kMinutes, u"" QT_TRANSLATE_NOOP("Form", "分钟")),
    InputLabel(u"标签108", {437, 22}, {15, 20}, u"" QT_TRANSLATE_NOOP("Form", "分")),
    TimeList(kSecondList, 456, kMinutes, u"" QT_TRANSLATE_NOOP("Form", "秒钟")),
    InputLabel(u"标签111", {506, 22}, {15, 20}, u"" QT_TRANSLATE_NOOP("Form", "秒")),
    Button(kCurrentTimeButton, kInputsGroup, {525, 17}, {100, 25},
           u"" QT_TRANSLATE_NOOP("Form", "当前时间")),
    Button(kAboutButton, kInputsGroup, {637, 17}, {100, 25},
           u"" QT_TRANSLATE_NOOP("Form", "软件说明")),

    // Second row: count and characters.
    MethodRadio(kCountRadio, {12, 50}, u"" QT_TRANSLATE_NOOP("Form", "物体数量或声音次数起卦"),
                false),
    InputLabel(u"标签3", {33, 50}, {141, 20},
               u"" QT_TRANSLATE_NOOP("Form", "物体数量或声音次数起卦：")),
    Edit(kCountEdit, {177, 50}, {75, 20}, Input::DigitsAndMinus,
         u"" QT_TRANSLATE_NOOP("Form", "物体数量或声音次数")),
    MethodRadio(kCharactersRadio, {275, 50}, u"" QT_TRANSLATE_NOOP("Form", "汉字起卦"), false),
    InputLabel(u"标签5", {299, 50}, {54, 20}, u"" QT_TRANSLATE_NOOP("Form", "汉字起卦：")),
    Edit(kCharactersEdit, {361, 50}, {376, 20}, Input::AnyText,
         u"" QT_TRANSLATE_NOOP("Form", "起卦汉字")),

    // Third row: length.
    MethodRadio(kLengthRadio, {12, 78}, u"" QT_TRANSLATE_NOOP("Form", "长度起卦"), false),
    InputLabel(u"标签6", {33, 78}, {54, 20}, u"" QT_TRANSLATE_NOOP("Form", "长度起卦：")),
    InputLabel(u"标签8", {98, 78}, {54, 20}, u"" QT_TRANSLATE_NOOP("Form", "第一长度：")),
    Edit(kFirstLengthEdit, {163, 78}, {69, 20}, Input::DigitsAndMinus,
         u"" QT_TRANSLATE_NOOP("Form", "第一长度")),
    Control{.kind = Kind::ComboBox,
            .name = kLengthUnitList,
            .container = kInputsGroup,
            .pos = {243, 78},
            .size = {48, 20},
            .items = kLengthUnits,
            .selected = 0,
            .textColour = kBlack,
            .background = kWhite,
            .listHeight = 160,
            .enabled = false,
            .focus = true,
            .accessibleName = u"" QT_TRANSLATE_NOOP("Form", "第一长度单位"),
            .event = Event::ItemChosen},
    InputLabel(u"标签9", {318, 78}, {54, 20}, u"" QT_TRANSLATE_NOOP("Form", "第二长度：")),
    Edit(kSecondLengthEdit, {381, 78}, {69, 20}, Input::DigitsAndMinus,
         u"" QT_TRANSLATE_NOOP("Form", "第二长度"), false, 1),
    Edit(kSubUnitBox, {459, 78}, {48, 20}, Input::ReadOnly,
         u"" QT_TRANSLATE_NOOP("Form", "第二长度单位")),
    InputLabel(u"标签4", {524, 78}, {213, 20},
               u"" QT_TRANSLATE_NOOP("Form", "不动不占！无事不占！无异常现象不占！"), kRed),

    // Fourth row: the reason and the cast button.
    InputLabel(u"标签7", {12, 106}, {61, 20}, u"" QT_TRANSLATE_NOOP("Form", "占测缘由："), kYellow),
    Edit(kReasonEdit, {76, 106}, {557, 20}, Input::AnyText,
         u"" QT_TRANSLATE_NOOP("Form", "占测缘由"), true),
    Button(kCastButton, kInputsGroup, {645, 103}, {95, 25}, u"" QT_TRANSLATE_NOOP("Form", "占测")),

    // The chart: five panels, their names, and the fixed row of titles under them.
    Panel(kMainPanel, 6, true, u"" QT_TRANSLATE_NOOP("Form", "本卦")),
    Panel(kMutualPanel, 155, false, u"" QT_TRANSLATE_NOOP("Form", "互卦")),
    Panel(kChangedPanel, 304, false, u"" QT_TRANSLATE_NOOP("Form", "变卦")),
    Panel(kOppositePanel, 453, false, u"" QT_TRANSLATE_NOOP("Form", "错卦")),
    Panel(kReversedPanel, 603, false, u"" QT_TRANSLATE_NOOP("Form", "综卦")),
    ChartLabel(kMainNameLabel, {6, 160}, u"" QT_TRANSLATE_NOOP("Form", "本 卦")),
    ChartLabel(kMutualNameLabel, {155, 160}, u"" QT_TRANSLATE_NOOP("Form", "互 卦")),
    ChartLabel(kChangedNameLabel, {304, 160}, u"" QT_TRANSLATE_NOOP("Form", "变 卦")),
    ChartLabel(kOppositeNameLabel, {453, 160}, u"" QT_TRANSLATE_NOOP("Form", "错 卦")),
    ChartLabel(kReversedNameLabel, {603, 160}, u"" QT_TRANSLATE_NOOP("Form", "综 卦")),
    ChartLabel(kMainTitleLabel, {7, 189}, u"" QT_TRANSLATE_NOOP("Form", "本 卦")),
    ChartLabel(kMutualTitleLabel, {156, 189}, u"" QT_TRANSLATE_NOOP("Form", "互 卦")),
    ChartLabel(kChangedTitleLabel, {305, 189}, u"" QT_TRANSLATE_NOOP("Form", "变 卦")),
    ChartLabel(kOppositeTitleLabel, {454, 189}, u"" QT_TRANSLATE_NOOP("Form", "错 卦")),
    ChartLabel(kReversedTitleLabel, {604, 189}, u"" QT_TRANSLATE_NOOP("Form", "综 卦")),
};

// The OK button's left of 139 and width of 88 centre it on 183, about half of the 367-pixel client
// width. It ends at y 306, inside the 310-pixel height.
constexpr std::array kAboutControls = {
    Control{.kind = Kind::Label,
            .name = kAboutText,
            .pos = {7, 8},
            .size = {352, 272},
            .text = u"" QT_TRANSLATE_NOOP(
                "Form",
                "    《梅花易数》传为宋代易学家邵雍所著，是一部以易学中的数学为基础，结合易学中的"
                "“象学”进行占卜的书。依先天八卦数理，即乾一，兑二，离三，震四，巽五，坎六，艮七，"
                "坤八，随时随地皆可起卦，取卦方式多种多样。"),
            .textColour = kYellow,
            .background = kSkyBlue,
            .wordWrap = true,
            .edge = Edge::Thin},
    Button(kAboutOkButton, {}, {139, 286}, {88, 20}, u"" QT_TRANSLATE_NOOP("Form", "确定")),
};

}  // namespace

// The form sizes are client areas: the outer sizes of 771 x 422 and 373 x 341 less a frame
// of 6 pixels across and 31 down. 标签10 ends at y 390.
const Form& MainWindowForm() {
    // A static constexpr Form is built once, so the reference returned stays valid for the whole
    // program. The icon path is handed to WindowIcon, which also looks for a "@2x" file beside it.
    static constexpr Form form{.caption = u"" QT_TRANSLATE_NOOP("Form", "澄溪梅花易数排盘 V3.0"),
                               .clientSize = {765, 391},
                               .background = kSkyBlue,
                               .icon = u":/meihua/meihua.png",
                               .controls = kMainControls};
    return form;
}

// The about form gives no icon.
const Form& AboutWindowForm() {
    static constexpr Form form{.caption = u"" QT_TRANSLATE_NOOP("Form", "关于"),
                               .clientSize = {367, 310},
                               .background = kSkyBlue,
                               .controls = kAboutControls};
    return form;
}

}  // namespace meihua::form

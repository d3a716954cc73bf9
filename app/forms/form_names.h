#pragma once

#include <QStringView>

// The names of the controls that code addresses, one home for each: the form tables give them
// to their controls, and the windows and the tests find the controls by them. A name is the
// control's objectName, so the texts themselves must not change.
namespace meihua::form {

// The main window: the inputs, their group and the chart area under them.
inline constexpr QStringView kInputsGroup = u"分组框1";
inline constexpr QStringView kChartArea = u"外形框1";
inline constexpr QStringView kMottoLabel = u"标签10";

// The radio box of each casting method.
inline constexpr QStringView kTimeRadio = u"单选框_时间";
inline constexpr QStringView kCountRadio = u"单选框_物数";
inline constexpr QStringView kCharactersRadio = u"单选框_汉字";
inline constexpr QStringView kLengthRadio = u"单选框_长度";

// The time method: the date box and the hour, minute and second lists.
inline constexpr QStringView kDateBox = u"农历日期框1";
inline constexpr QStringView kHourList = u"组合框2";
inline constexpr QStringView kMinuteList = u"组合框3";
inline constexpr QStringView kSecondList = u"组合框4";
inline constexpr QStringView kCurrentTimeButton = u"按钮_当前时间";
inline constexpr QStringView kAboutButton = u"按钮_软件说明";

// The count, characters and length methods.
inline constexpr QStringView kCountEdit = u"编辑框_物数";
inline constexpr QStringView kCharactersEdit = u"编辑框_汉字";
inline constexpr QStringView kFirstLengthEdit = u"编辑框_长度1";
inline constexpr QStringView kLengthUnitList = u"组合框_长度单位1";
inline constexpr QStringView kSecondLengthEdit = u"编辑框_长度2";
inline constexpr QStringView kSubUnitBox = u"编辑框_长度单位2";  ///< shows the second length's unit

// The reason and the cast button.
inline constexpr QStringView kReasonEdit = u"编辑框_占测缘由";
inline constexpr QStringView kCastButton = u"按钮1";

// The five hexagram panels, main, mutual, changed, opposite and reversed.
inline constexpr QStringView kMainPanel = u"画板_本卦";
inline constexpr QStringView kMutualPanel = u"画板_互卦";
inline constexpr QStringView kChangedPanel = u"画板_变卦";
inline constexpr QStringView kOppositePanel = u"画板_错卦";
inline constexpr QStringView kReversedPanel = u"画板_综卦";

// The labels above the panels that show each hexagram's name after a cast.
inline constexpr QStringView kMainNameLabel = u"标签_本卦";
inline constexpr QStringView kMutualNameLabel = u"标签_互卦";
inline constexpr QStringView kChangedNameLabel = u"标签_变卦";
inline constexpr QStringView kOppositeNameLabel = u"标签_错卦";
inline constexpr QStringView kReversedNameLabel = u"标签_综卦";

// The fixed row of titles under the name labels.
inline constexpr QStringView kMainTitleLabel = u"标签12";
inline constexpr QStringView kMutualTitleLabel = u"标签17";
inline constexpr QStringView kChangedTitleLabel = u"标签18";
inline constexpr QStringView kOppositeTitleLabel = u"标签19";
inline constexpr QStringView kReversedTitleLabel = u"标签20";

// The about window: its text and its OK button.
inline constexpr QStringView kAboutText = u"标签1";
inline constexpr QStringView kAboutOkButton = u"按钮1";

}  // namespace meihua::form

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <array>

#include "app/forms/form_names.h"
#include "app/forms/forms.h"
#include "app/widgets/cn_calendar.h"
#include "app/widgets/draw_panel_widget.h"
#include "app/windows/about_window.h"
#include "app_test_support.h"
#include "render/hexagram_panels.h"

namespace meihua {
namespace {

using form::Control;
using form::Kind;
using test::WindowFixture;

QColor Colour(form::Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

// What the builder must have made of one row, read back from the widget alone.
void ExpectBuiltAsTheRowSays(const QWidget& window, const BuiltForm& built, const Control& c) {
    SCOPED_TRACE(c.name.toString().toStdString());
    QWidget* widget = built.Find(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName(), c.name.toString());
    const QWidget* expectedParent = c.container.isEmpty() ? &window : built.Find(c.container);
    EXPECT_EQ(widget->parentWidget(), expectedParent);
    EXPECT_EQ(widget->geometry(), QRect(c.pos.x, c.pos.y, c.size.width, c.size.height));
    EXPECT_EQ(widget->isEnabled(), c.enabled);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->focusPolicy() != Qt::NoFocus, c.focus);

    switch (c.kind) {
        case Kind::Label: {
            auto* label = qobject_cast<QLabel*>(widget);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), c.text.toString());
            EXPECT_EQ(label->palette().color(QPalette::WindowText), Colour(*c.textColour));
            EXPECT_EQ(label->palette().color(QPalette::Window), Colour(*c.background));
            EXPECT_TRUE(label->autoFillBackground());
            EXPECT_EQ(label->wordWrap(), c.wordWrap);
            EXPECT_EQ(bool(label->alignment() & Qt::AlignHCenter), c.align == form::Align::Centre);
            break;
        }
        case Kind::EditBox: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->isReadOnly(), c.input == form::Input::ReadOnly);
            EXPECT_EQ(edit->maxLength(), c.maxLength > 0 ? c.maxLength : 32767);
            EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Base),
                      Colour(*c.background));
            EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text),
                      Colour(*c.textColour));
            break;
        }
        case Kind::ComboBox: {
            auto* combo = qobject_cast<QComboBox*>(widget);
            ASSERT_NE(combo, nullptr);
            EXPECT_FALSE(combo->isEditable());
            ASSERT_EQ(combo->count(), static_cast<int>(c.items.size()));
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_EQ(combo->itemText(i), c.items[i].toString());
            }
            EXPECT_EQ(combo->palette().color(QPalette::Active, QPalette::ButtonText),
                      Colour(*c.textColour));
            EXPECT_EQ(combo->palette().color(QPalette::Active, QPalette::Button),
                      Colour(*c.background));
            break;
        }
        case Kind::RadioBox: {
            auto* radio = qobject_cast<QRadioButton*>(widget);
            ASSERT_NE(radio, nullptr);
            EXPECT_TRUE(radio->text().isEmpty());
            EXPECT_EQ(radio->palette().color(QPalette::Window), Colour(*c.background));
            break;
        }
        case Kind::Button: {
            auto* button = qobject_cast<QPushButton*>(widget);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), c.text.toString());
            EXPECT_FALSE(button->autoDefault());
            EXPECT_FALSE(button->isDefault());
            break;
        }
        case Kind::DrawPanel: {
            auto* panel = qobject_cast<DrawPanel*>(widget);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->look().background, Colour(*c.background));
            EXPECT_EQ(panel->look().fill, Colour(*c.fill));
            EXPECT_EQ(panel->look().text, Colour(*c.textColour));
            EXPECT_EQ(panel->contentsRect().size(), QSize(136, 146));
            break;
        }
        case Kind::CnCalendar:
            EXPECT_NE(qobject_cast<CnCalendar*>(widget), nullptr);
            break;
        case Kind::GroupBox:
        case Kind::ShapeBox:
            break;
    }
}

TEST(AppFormTest, BothWindowsAreBuiltRowByRowFromTheirForms) {
    WindowFixture f;
    const form::Form& mainForm = form::MainWindowForm();
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("澄溪梅花易数排盘 V3.0"));
    for (const Control& c : mainForm.controls) {
        ExpectBuiltAsTheRowSays(*f.window, f.window->form(), c);
    }
    AboutWindow about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
    for (const Control& c : form::AboutWindowForm().controls) {
        ExpectBuiltAsTheRowSays(about, about.form(), c);
    }
}

TEST(AppFormTest, WindowsHaveAFixedSizeAMinimiseBoxAndNoMaximiseBox) {
    WindowFixture f;
    AboutWindow about;
    struct Row {
        QWidget* window;
        QSize client;
    };
    for (const Row& row : {Row{f.window.get(), {765, 391}}, Row{&about, {367, 310}}}) {
        SCOPED_TRACE(row.window->windowTitle().toStdString());
        EXPECT_EQ(row.window->minimumSize(), row.client);
        EXPECT_EQ(row.window->maximumSize(), row.client);
        const Qt::WindowFlags flags = row.window->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(row.window->palette().color(QPalette::Window), QColor(0, 136, 255));
    }
    // Every control lies inside the client area; the verse along the bottom ends at y 390.
    for (QWidget* child : f.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(f.window->rect().contains(child->geometry())) << child->objectName().data();
    }
    EXPECT_FALSE(f.window->windowIcon().isNull());
    EXPECT_EQ(f.window->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    // Shown centred on the screen.
    const QPoint screenCentre = f.window->screen()->availableGeometry().center();
    EXPECT_LE((f.window->frameGeometry().center() - screenCentre).manhattanLength(), 4);
}

// The initial state of the main window as the user meets it, written out independently of
// the form table.
TEST(AppFormTest, MainWindowStartsInTheTimeMethodWithOnlyItsInputsEnabled) {
    WindowFixture f;
    struct Row {
        QStringView name;
        bool enabled;
    };
    const Row rows[] = {
        {form::kTimeRadio, true},         {form::kCountRadio, true},
        {form::kCharactersRadio, true},   {form::kLengthRadio, true},
        {form::kDateBox, true},           {form::kHourList, true},
        {form::kMinuteList, true},        {form::kSecondList, true},
        {form::kCountEdit, false},        {form::kCharactersEdit, false},
        {form::kFirstLengthEdit, false},  {form::kLengthUnitList, false},
        {form::kSecondLengthEdit, false}, {form::kSubUnitBox, false},
        {form::kReasonEdit, true},        {form::kCastButton, true},
        {form::kCurrentTimeButton, true}, {form::kAboutButton, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(f.Get<QWidget>(row.name).isEnabled(), row.enabled)
            << row.name.toString().toStdString();
    }
    EXPECT_TRUE(f.Get<QRadioButton>(form::kTimeRadio).isChecked());
    for (QStringView other : {form::kCountRadio, form::kCharactersRadio, form::kLengthRadio}) {
        EXPECT_FALSE(f.Get<QRadioButton>(other).isChecked());
    }

    EXPECT_EQ(f.Get<QComboBox>(form::kHourList).count(), 24);
    EXPECT_EQ(f.Get<QComboBox>(form::kHourList).itemText(23), QStringLiteral("23"));
    EXPECT_EQ(f.Get<QComboBox>(form::kMinuteList).count(), 60);
    EXPECT_EQ(f.Get<QComboBox>(form::kSecondList).count(), 60);
    EXPECT_EQ(f.Get<QComboBox>(form::kSecondList).itemText(59), QStringLiteral("59"));
    EXPECT_EQ(f.Get<QComboBox>(form::kLengthUnitList).currentText(), QStringLiteral("丈"));
    EXPECT_EQ(f.Get<QLineEdit>(form::kSubUnitBox).text(), QStringLiteral("尺"));
    for (QStringView edit : {form::kCountEdit, form::kCharactersEdit, form::kFirstLengthEdit,
                             form::kSecondLengthEdit, form::kReasonEdit}) {
        EXPECT_TRUE(f.Get<QLineEdit>(edit).text().isEmpty());
    }

    const std::array<QStringView, 5> names = {form::kMainNameLabel, form::kMutualNameLabel,
                                              form::kChangedNameLabel, form::kOppositeNameLabel,
                                              form::kReversedNameLabel};
    const std::array<QStringView, 5> titles = {form::kMainTitleLabel, form::kMutualTitleLabel,
                                               form::kChangedTitleLabel, form::kOppositeTitleLabel,
                                               form::kReversedTitleLabel};
    const std::array<QString, 5> captions = {"本 卦", "互 卦", "变 卦", "错 卦", "综 卦"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(f.Get<QLabel>(names[i]).text(), captions[i]);
        EXPECT_EQ(f.Get<QLabel>(titles[i]).text(), captions[i]);
        EXPECT_EQ(f.Get<QLabel>(names[i]).font().pixelSize(), 16);
        EXPECT_TRUE(f.Get<QLabel>(names[i]).font().bold());
    }
    EXPECT_EQ(f.Get<DrawPanel>(form::kMainPanel).look().font.pixelSize(), 16);
    EXPECT_FALSE(f.Get<DrawPanel>(form::kMainPanel).look().font.bold());
}

// The window's clock says 09:05:07: the lists show it with two digits each, at the first and
// the last second of a day too.
TEST(AppFormTest, CreatedHandlerShowsTheCurrentTimeAndTheFirstSubUnit) {
    struct Row {
        QTime now;
        const char* hour;
        const char* minute;
        const char* second;
    };
    for (const Row& row :
         {Row{QTime(9, 5, 7), "09", "05", "07"}, Row{QTime(0, 0, 0), "00", "00", "00"},
          Row{QTime(23, 59, 59), "23", "59", "59"}}) {
        WindowFixture f(QDateTime(QDate(2024, 2, 10), row.now));
        EXPECT_EQ(f.Get<QComboBox>(form::kHourList).currentText(), row.hour);
        EXPECT_EQ(f.Get<QComboBox>(form::kMinuteList).currentText(), row.minute);
        EXPECT_EQ(f.Get<QComboBox>(form::kSecondList).currentText(), row.second);
        EXPECT_EQ(f.Get<QLineEdit>(form::kSubUnitBox).text(), QStringLiteral("尺"));
    }
    WindowFixture f;
    EXPECT_EQ(f.Get<CnCalendar>(form::kDateBox).Date(),
              (GregorianDate{QDate::currentDate().year(), QDate::currentDate().month(),
                             QDate::currentDate().day()}));
}

// The window as drawn, read from the pixels of its real widgets.
TEST(AppFormTest, ControlsAreDrawnInTheFormsColoursAndDisabledInputsShowGreyed) {
    const QColor skyBlue(0, 136, 255);
    const QColor comboBlue(29, 107, 237);
    const QColor yellow(255, 255, 0);
    WindowFixture f;
    const auto pixels = [&f](QStringView name) { return f.Get<QWidget>(name).grab().toImage(); };

    // A radio box's square stands on sky blue, not on the style's button grey.
    for (QStringView radio : {form::kTimeRadio, form::kCountRadio, form::kCharactersRadio}) {
        const QImage image = pixels(radio);
        for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 19), QPoint(15, 19)}) {
            EXPECT_EQ(image.pixelColor(corner), skyBlue) << radio.toString().toStdString();
        }
    }

    // A closed time list's face is combo blue, flat from top to bottom beside its text.
    const QImage hour = pixels(form::kHourList);
    for (QPoint face : {QPoint(2, 2), QPoint(20, 2), QPoint(2, 17), QPoint(20, 17)}) {
        EXPECT_EQ(hour.pixelColor(face), comboBlue) << face.x() << "," << face.y();
    }

    // An empty edit box looks different once it is enabled: the face, not only the text.
    const QImage disabledCount = pixels(form::kCountEdit);
    f.Click(form::kCountRadio);
    ASSERT_TRUE(f.Get<QWidget>(form::kCountEdit).isEnabled());
    EXPECT_NE(pixels(form::kCountEdit).pixelColor(37, 10), disabledCount.pixelColor(37, 10));

    // The moving-line mark's ink lies inside its bar's 16 rows, at the top and bottom lines.
    const HexagramPanels panels{
        f.Get<DrawPanel>(form::kMainPanel), f.Get<DrawPanel>(form::kMutualPanel),
        f.Get<DrawPanel>(form::kChangedPanel), f.Get<DrawPanel>(form::kOppositePanel),
        f.Get<DrawPanel>(form::kReversedPanel)};
    for (int line : {1, 6}) {
        ClearHexagramPanels(panels);
        DrawHexagramPanels(panels, DeriveHexagrams(1, 1, line));
        const QImage image = f.Get<DrawPanel>(form::kMainPanel).grab().toImage();
        int ink = 0;
        int firstRow = kPanelHeight;
        int lastRow = -1;
        for (int y = 0; y < kPanelHeight; ++y) {
            for (int x = kMarkLeft - 2; x < kPanelWidth; ++x) {
                if (image.pixelColor(x + 2, y + 2) != yellow) {
                    ++ink;
                    firstRow = std::min(firstRow, y);
                    lastRow = std::max(lastRow, y);
                }
            }
        }
        SCOPED_TRACE("line " + std::to_string(line));
        EXPECT_GT(ink, 20);
        EXPECT_GE(firstRow, BarTop(line));
        EXPECT_LT(lastRow, BarBottom(line));
    }

    // Opened, each list is at least 160 pixels high, the unit list of five rows too.
    f.Click(form::kLengthRadio);
    for (QStringView name : {form::kLengthUnitList, form::kHourList}) {
        if (name == form::kHourList) {
            f.Click(form::kTimeRadio);
        }
        auto& combo = f.Get<QComboBox>(name);
        combo.showPopup();
        const QWidget* list = combo.view()->window();
        ASSERT_TRUE(list->isVisible());
        EXPECT_GE(list->height(), 160) << name.toString().toStdString();
        EXPECT_GT(list->y(), combo.mapToGlobal(QPoint(0, 0)).y());  // below the box
        combo.hidePopup();
    }
}

// The window lays out its own texts without OpenType shaping, but what the user types is
// shaped as anywhere else: Latin in a free-text box is kerned.
TEST(AppFormTest, TextTypedIntoAnEditBoxIsKerned) {
    QFont plain = QApplication::font();
    plain.setPixelSize(12);
    const QFontMetricsF plainMetrics(plain);
    const QString pair = QStringLiteral("AV");
    if (plainMetrics.horizontalAdvance(pair) ==
        plainMetrics.horizontalAdvance(u'A') + plainMetrics.horizontalAdvance(u'V')) {
        GTEST_SKIP() << "this machine's face does not kern AV";
    }
    WindowFixture f;
    for (QStringView name : {form::kReasonEdit, form::kCharactersEdit, form::kCountEdit}) {
        const QFontMetricsF typed(f.Get<QLineEdit>(name).font());
        EXPECT_LT(typed.horizontalAdvance(pair),
                  typed.horizontalAdvance(u'A') + typed.horizontalAdvance(u'V'))
            << name.toString().toStdString();
    }
}

// Small forms that are wrong in one way each. The builder refuses them before making any
// widget, and the real forms pass the same checks (above).
TEST(AppFormTest, BuilderRejectsDuplicateNamesUnknownContainersAndUnknownKinds) {
    static constexpr std::array kDuplicate = {
        Control{.kind = Kind::Button, .name = u"按钮1", .text = u"占测"},
        Control{.kind = Kind::Label, .name = u"按钮1", .text = u"又一个"},
    };
    static constexpr std::array kUnknownContainer = {
        Control{.kind = Kind::GroupBox, .name = u"分组框1"},
        Control{.kind = Kind::Label, .name = u"标签1", .container = u"分组框2"},
    };
    static constexpr std::array kContainerAfterItsControl = {
        Control{.kind = Kind::Label, .name = u"标签1", .container = u"分组框1"},
        Control{.kind = Kind::GroupBox, .name = u"分组框1"},
    };
    static constexpr std::array kNotAContainer = {
        Control{.kind = Kind::Label, .name = u"标签1"},
        Control{.kind = Kind::Label, .name = u"标签2", .container = u"标签1"},
    };
    static constexpr std::array kUnknownKind = {
        Control{.kind = static_cast<Kind>(42), .name = u"控件1"},
    };
    static constexpr std::array kEventOfAnotherKind = {
        Control{.kind = Kind::Label, .name = u"标签1", .event = form::Event::Clicked},
    };
    struct Row {
        const char* what;
        std::span<const Control> controls;
    };
    for (const Row& row :
         {Row{"duplicate name", kDuplicate}, Row{"unknown container", kUnknownContainer},
          Row{"container defined after its control", kContainerAfterItsControl},
          Row{"container that holds nothing", kNotAContainer}, Row{"unknown kind", kUnknownKind},
          Row{"click event on a label", kEventOfAnotherKind}}) {
        SCOPED_TRACE(row.what);
        QWidget window;
        const form::Form bad{.caption = u"坏", .clientSize = {100, 100}, .controls = row.controls};
        EXPECT_THROW(BuildForm(window, bad), FormError);
        EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
    }
}

TEST(AppFormTest, EveryEventOfTheFormHasExactlyOneHandler) {
    static constexpr std::array kControls = {
        Control{.kind = Kind::Button,
                .name = u"按钮1",
                .size = {60, 20},
                .event = form::Event::Clicked},
        Control{.kind = Kind::ComboBox, .name = u"组合框1", .event = form::Event::ItemChosen},
        Control{.kind = Kind::Label, .name = u"标签1"},
    };
    const form::Form small{.caption = u"小", .clientSize = {100, 100}, .controls = kControls};
    QWidget window;
    BuiltForm built = BuildForm(window, small);
    int clicks = 0;
    built.Bind(u"按钮1", [&] { ++clicks; });
    EXPECT_THROW(built.RequireAllBound(), FormError);  // 组合框1 has none yet
    EXPECT_THROW(built.Bind(u"按钮1", [] {}), FormError);
    EXPECT_THROW(built.Bind(u"标签1", [] {}), FormError);
    EXPECT_THROW(built.Bind(u"按钮9", [] {}), FormError);
    built.Bind(u"组合框1", [] {});
    EXPECT_NO_THROW(built.RequireAllBound());
    window.show();
    QTest::mouseClick(&built.Get<QPushButton>(u"按钮1"), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_THROW(built.Get<QComboBox>(u"按钮1"), FormError);
}

}  // namespace
}  // namespace meihua

#include <QAbstractItemView>
#include <QCalendar>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>
#include <QLabel>
#include <QPainter>
#include <QTextCharFormat>

#include "app/forms/form_builder.h"
#include "app/widgets/cn_calendar.h"
#include "app/widgets/draw_panel_widget.h"
#include "app_test_support.h"

namespace meihua {
namespace {

const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

DrawPanel::Look PanelLook(QColor text) {
    QFont font = InterfaceFont();
    font.setPixelSize(16);
    return {.background = kYellow, .fill = kRed, .text = text, .font = font};
}

// The pixels of a rectangle's edges: just inside are filled, just outside are not.
void ExpectFilledExactly(const DrawPanel& panel, QRect r, QColor fill, QColor background) {
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();  // inclusive
    for (QPoint inside : {QPoint(l, t), QPoint(rt, t), QPoint(l, b), QPoint(rt, b), r.center()}) {
        EXPECT_EQ(panel.PixelAt(inside.x(), inside.y()), fill) << inside.x() << "," << inside.y();
    }
    for (QPoint outside : {QPoint(l - 1, t), QPoint(rt + 1, t), QPoint(l, t - 1), QPoint(l, b + 1),
                           QPoint(rt + 1, b), QPoint(rt, b + 1)}) {
        EXPECT_EQ(panel.PixelAt(outside.x(), outside.y()), background)
            << outside.x() << "," << outside.y();
    }
}

int CountPixels(const DrawPanel& panel, QRect area, QColor colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += panel.PixelAt(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Pixels of anything but `colour`: glyphs are smoothed, so their ink is counted this way.
int CountOtherThan(const DrawPanel& panel, QRect area, QColor colour) {
    return area.width() * area.height() - CountPixels(panel, area, colour);
}

// A panel of the chart's size shown in a window of its own.
struct ShownPanel {
    QWidget window;
    DrawPanel* panel = new DrawPanel(PanelLook(kRed), &window);

    ShownPanel() {
        panel->setGeometry(0, 0, 140, 150);
        window.resize(200, 200);
        window.show();
    }
};

TEST(AppDrawPanelTest, FillRectCoversLeftTopToRightBottomExclusive) {
    DrawPanel panel(PanelLook(kRed));
    EXPECT_EQ(CountPixels(panel, QRect(0, 0, 136, 146), kYellow), 136 * 146);
    struct Row {
        const char* what;
        int left, top, right, bottom;
        QRect filled;  // QRect(x, y, width, height)
    };
    const Row rows[] = {
        {"a bar", 10, 122, 115, 138, QRect(10, 122, 105, 16)},
        {"corners reversed", 130, 23, 78, 7, QRect(78, 7, 52, 16)},
        {"zero width widens to a column", 60, 40, 60, 50, QRect(60, 40, 1, 10)},
        {"zero height widens to a row", 20, 90, 40, 90, QRect(20, 90, 20, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        panel.Clear();
        panel.FillRect(row.left, row.top, row.right, row.bottom);
        ExpectFilledExactly(panel, row.filled, kRed, kYellow);
        EXPECT_EQ(CountPixels(panel, QRect(0, 0, 136, 146), kRed),
                  row.filled.width() * row.filled.height());
    }
    panel.Clear();
    EXPECT_EQ(CountPixels(panel, QRect(0, 0, 136, 146), kYellow), 136 * 146);
}

TEST(AppDrawPanelTest, TextIsWrittenInItsCellOverATransparentBackground) {
    DrawPanel panel(PanelLook(kBlack));
    panel.FillRect(100, 20, 136, 60);
    panel.WriteTextAt(120, 30, "◎");
    const QRect cell(120, 30, 16, 23);
    EXPECT_GT(CountOtherThan(panel, cell, kRed), 10);
    // Around the glyph the red fill stays: no background box is drawn behind the text.
    EXPECT_EQ(CountPixels(panel, cell, kYellow), 0);
    EXPECT_EQ(CountOtherThan(panel, QRect(100, 20, 36, 40), kRed),
              CountOtherThan(panel, cell, kRed));
    // The cell's corner is where the text starts: no ink left of x 120 or above y 30.
    EXPECT_EQ(CountOtherThan(panel, QRect(100, 20, 20, 40), kRed), 0);
    EXPECT_EQ(CountOtherThan(panel, QRect(100, 20, 36, 10), kRed), 0);
}

// The picture is kept: painting the widget, also after it was hidden and shown again,
// shows the canvas inside a 2-pixel sunken edge.
TEST(AppDrawPanelTest, PaintingShowsTheKeptPictureInsideTheEdge) {
    ShownPanel shown;
    DrawPanel* panel = shown.panel;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    panel->FillRect(10, 7, 130, 23);
    panel->WriteTextAt(120, 122, "◎");
    shown.window.hide();
    shown.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    const QImage image = panel->grab().toImage();
    ASSERT_EQ(image.size(), QSize(140, 150));
    EXPECT_EQ(image.copy(2, 2, 136, 146), panel->canvas().convertToFormat(image.format()));
    for (QPoint edge : {QPoint(0, 0), QPoint(1, 75), QPoint(139, 149), QPoint(70, 148)}) {
        EXPECT_NE(image.pixelColor(edge), kYellow) << edge.x() << "," << edge.y();
    }
}

// A blank panel shows its background inside the edge, before anything is drawn and again
// once cleared.
TEST(AppDrawPanelTest, ABlankPanelShowsItsBackground) {
    ShownPanel shown;
    DrawPanel* panel = shown.panel;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    const auto expectBlank = [panel] {
        const QImage image = panel->grab().toImage();
        ASSERT_EQ(image.size(), QSize(140, 150));
        QImage blank(136, 146, image.format());
        blank.fill(kYellow);
        EXPECT_EQ(image.copy(2, 2, 136, 146), blank);
        EXPECT_NE(image.pixelColor(0, 0), kYellow);
    };
    expectBlank();
    panel->FillRect(10, 7, 130, 23);
    panel->Clear();
    expectBlank();
    EXPECT_EQ(CountPixels(*panel, {0, 0, 136, 146}, kYellow), 136 * 146);
}

TEST(AppCnCalendarTest, StartsAtTodayClampedToTheCalendarsRange) {
    struct Row {
        QDate today;
        GregorianDate shown;
    };
    for (const Row& row :
         {Row{QDate(2024, 2, 10), {2024, 2, 10}}, Row{QDate(1900, 1, 30), {1900, 1, 30}},
          Row{QDate(2101, 1, 1), {2100, 12, 31}}, Row{QDate(-200, 1, 1), {-103, 2, 22}}}) {
        CnCalendar box(row.today);
        EXPECT_EQ(box.Date(), row.shown) << row.today.toString(Qt::ISODate).toStdString();
        ASSERT_TRUE(box.Lunar().has_value());
    }
}

// 2024-02-10 is the first day of the first lunar month; 2023-03-22 opens the leap second month.
TEST(AppCnCalendarTest, SetDateRefusesDaysOutsideTheRangeOrCalendarAndShowsTheLunarDate) {
    CnCalendar box(QDate(2024, 2, 10));
    EXPECT_EQ(box.LunarText(), QStringLiteral("农历正月初一"));
    EXPECT_EQ(box.Lunar()->month, 1);
    EXPECT_EQ(box.Lunar()->day, 1);
    for (GregorianDate refused :
         {GregorianDate{2023, 2, 29}, GregorianDate{-103, 2, 21}, GregorianDate{2101, 1, 1},
          GregorianDate{2024, 13, 1}, GregorianDate{2024, 4, 31}, GregorianDate{1582, 10, 10}}) {
        EXPECT_FALSE(box.SetDate(refused)) << refused.year << "-" << refused.month;
        EXPECT_EQ(box.Date(), (GregorianDate{2024, 2, 10}));
    }
    EXPECT_TRUE(box.SetDate({2023, 3, 22}));
    EXPECT_EQ(box.Lunar()->month, 2);
    EXPECT_TRUE(box.Lunar()->leapMonth);
    EXPECT_EQ(box.LunarText(), QStringLiteral("农历闰二月初一"));
    EXPECT_TRUE(box.SetDate({1900, 1, 31}));
    EXPECT_EQ(box.LunarText(), QStringLiteral("农历正月初一"));
    EXPECT_TRUE(box.SetDate({2100, 12, 31}));
    EXPECT_EQ(box.Date(), (GregorianDate{2100, 12, 31}));
    EXPECT_EQ(box.LunarText(), QStringLiteral("农历腊月初一"));
}

// Before 1582-10-15 the box shows and takes the Julian date, the label says so, and the
// years before 1 CE are written as Qt counts them (-0104 is 104 BCE, the calendar's -103).
TEST(AppCnCalendarTest, BeforeTheReformTheBoxShowsAndTakesJulianDates) {
    CnCalendar box(QDate(2024, 2, 10));
    auto* edit = box.findChild<QDateEdit*>();
    ASSERT_NE(edit, nullptr);
    struct Row {
        GregorianDate date;
        const char* text;
        const char* label;
    };
    for (const Row& row : {Row{{1016, 1, 30}, "1016-01-30", "农历腊月十八 儒略历"},
                           Row{{1582, 10, 4}, "1582-10-04", "农历九月十八 儒略历"},
                           Row{{1582, 10, 15}, "1582-10-15", "农历九月十九"},
                           Row{{-103, 2, 22}, "-0104-02-22", "农历正月初一 儒略历 公元前104年"},
                           Row{{1899, 12, 31}, "1899-12-31", "农历冬月廿九"}}) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(box.SetDate(row.date));
        EXPECT_EQ(box.Date(), row.date);
        EXPECT_EQ(edit->text().toStdString(), row.text);
        EXPECT_EQ(box.LunarText().toStdString(), row.label);
        EXPECT_EQ(box.Lunar(), ToLunar(row.date));
    }

    // Stepping by a day crosses the reform as the days ran: 1582-10-04 is followed by the 15th.
    edit->show();
    ASSERT_TRUE(box.SetDate({1582, 10, 15}));
    edit->setCurrentSection(QDateTimeEdit::DaySection);
    edit->stepBy(-1);
    EXPECT_EQ(box.Date(), (GregorianDate{1582, 10, 4}));
    EXPECT_TRUE(box.Julian());
    edit->stepBy(1);
    EXPECT_EQ(box.Date(), (GregorianDate{1582, 10, 15}));
    EXPECT_FALSE(box.Julian());

    // A year typed over a modern date keeps the month and day as written: 1500-12-13 Julian,
    // not the Gregorian day of that name ten days earlier.
    ASSERT_TRUE(box.SetDate({2026, 12, 13}));
    edit->setFocus();
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(edit, QStringLiteral("1500"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(box.Date(), (GregorianDate{1500, 12, 13}));
    EXPECT_EQ(edit->text().toStdString(), "1500-12-13");
    EXPECT_TRUE(box.Julian());
    // And back: 1600 over a Julian date reads 1600-12-13 Gregorian.
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(edit, QStringLiteral("1600"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(box.Date(), (GregorianDate{1600, 12, 13}));
    EXPECT_FALSE(box.Julian());

    // Below the year 1, where Qt's own stepping and typing stop: the arrows step on, and "-"
    // in the year turns it into the year BCE (Qt's -0050 is 50 BCE, the calendar's -49).
    ASSERT_TRUE(box.SetDate({1, 1, 1}));
    edit->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(box.Date(), (GregorianDate{0, 12, 31}));
    EXPECT_EQ(edit->text().toStdString(), "-0001-12-31");
    EXPECT_TRUE(box.LunarText().endsWith(QStringLiteral("公元前1年")));
    ASSERT_TRUE(box.SetDate({50, 5, 5}));
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(edit, QStringLiteral("-"));
    EXPECT_EQ(box.Date(), (GregorianDate{-49, 5, 5}));
    EXPECT_EQ(edit->text().toStdString(), "-0050-05-05");
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(box.Date(), (GregorianDate{-50, 5, 5}));
    QTest::keyClicks(edit, QStringLiteral("-"));
    EXPECT_EQ(box.Date(), (GregorianDate{51, 5, 5}));
    // Not past the first day of the range.
    ASSERT_TRUE(box.SetDate({-103, 2, 23}));
    edit->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(box.Date(), kFirstCalendarDate);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(box.Date(), kFirstCalendarDate);

    // The popup shows the Julian month; before 1645 a term's day has no time.
    QCalendarWidget* popup = box.Popup();
    ASSERT_TRUE(box.SetDate({1016, 1, 20}));
    const QCalendar julian(QCalendar::System::Julian);
    EXPECT_EQ(popup->calendar().name(), julian.name());
    popup->setCurrentPage(1016, 1);
    EXPECT_EQ(popup->dateTextFormat(julian.dateFromParts(1016, 1, 31)).toolTip(),
              QStringLiteral("立春"));
}

// The popup is built when first asked for; it covers the range and marks the solar terms of
// the page it shows, with the term's name and moment as the day's tooltip.
TEST(AppCnCalendarTest, PopupCoversTheRangeAndNamesTheSolarTerms) {
    CnCalendar box(QDate(2026, 2, 10));
    QCalendarWidget* popup = box.Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->minimumDate(), QCalendar(QCalendar::System::Julian).dateFromParts(-104, 2, 22));
    EXPECT_EQ(popup->maximumDate(), QDate(2100, 12, 31));
    EXPECT_EQ(popup->dateTextFormat(QDate(2026, 2, 4)).toolTip(), QStringLiteral("立春 04:02"));
    EXPECT_EQ(popup->dateTextFormat(QDate(2026, 2, 18)).toolTip(), QStringLiteral("雨水 23:51"));
    EXPECT_EQ(popup->dateTextFormat(QDate(2026, 2, 4)).fontWeight(), QFont::Bold);
    EXPECT_TRUE(popup->dateTextFormat(QDate(2026, 2, 5)).toolTip().isEmpty());
    // The view shows it when the pointer rests on the day.
    auto* view = popup->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    QStringList tips;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QString tip = view->model()->index(row, column).data(Qt::ToolTipRole).toString();
            if (!tip.isEmpty()) {
                tips << tip;
            }
        }
    }
    // 惊蛰 on 5 March shows among the next month's days on the page.
    EXPECT_EQ(tips, (QStringList{QStringLiteral("立春 04:02"), QStringLiteral("雨水 23:51"),
                                 QStringLiteral("惊蛰 21:59")}));
    // Turning the page marks the new one, to the ends of the range.
    popup->setCurrentPage(2100, 12);
    EXPECT_EQ(popup->dateTextFormat(QDate(2100, 12, 7)).toolTip().left(2), QStringLiteral("大雪"));
    popup->setCurrentPage(1900, 1);
    EXPECT_EQ(popup->dateTextFormat(QDate(1900, 2, 4)).toolTip().left(2), QStringLiteral("立春"));
}

}  // namespace
}  // namespace meihua

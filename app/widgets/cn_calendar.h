#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "calendar/lunar_calendar.h"

class QCalendarWidget;
class QDateEdit;
class QLabel;

namespace meihua {

/// The lunar-calendar date box: the date, picked from a calendar popup, beside the lunar month
/// and day of that date. It holds only dates the calendar covers (kFirstCalendarDate to
/// kLastCalendarDate), each as written then: Gregorian from 1582-10-15, Julian before, where
/// the label beside it says 儒略历. In the popup the days of the solar terms stand out, with
/// the term's name and moment (or its day only, before 1645) as their tooltip.
class CnCalendar : public QWidget {
    Q_OBJECT

public:
    /// Starts at `today`, or at the nearer end of the range when today lies outside it.
    explicit CnCalendar(QDate today, QWidget* parent = nullptr);

    /// Shows `date` and returns true when it exists and lies in the range; otherwise keeps
    /// the date shown and returns false.
    bool SetDate(GregorianDate date);

    /// The date shown, as written then (Julian before 1582-10-15, years astronomically).
    GregorianDate Date() const;

    /// True while the box shows a Julian date.
    bool Julian() const;

    /// The lunar date of the date shown. Always present, since the box holds no date outside
    /// the calendar's range.
    std::optional<LunarDate> Lunar() const;

    /// The lunar date as shown beside the Gregorian date, e.g. "农历冬月初二".
    QString LunarText() const;

    /// The popup's calendar, with the solar terms marked on the page it shows. The popup is
    /// built the first time it opens (or this is called), so start-up does not pay for it.
    QCalendarWidget* Popup();

signals:
    /// The date shown changed, by the user or by SetDate.
    void DateChanged();

protected:
    /// Shows the lunar date again in the language spoken now.
    void changeEvent(QEvent* event) override;

private:
    void ShowLunar();
    /// Switches the box to the calendar of the date it now holds.
    void FollowCalendar();
    void MarkSolarTerms(int year, int month);

    QDateEdit* m_dateEdit;
    bool m_julian = false;
    bool m_settingDay = false;  ///< true while SetDate shows a day given as such
    QDate m_shown;
    bool m_popupReady = false;
    QLabel* m_lunar;
};

}  // namespace meihua

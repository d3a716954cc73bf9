#include "app/widgets/cn_calendar.h"

#include <QCalendar>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <algorithm>
#include <functional>

#include "app/window_language.h"
#include "calendar/day_number.h"
#include "calendar/lunar_text.h"
#include "calendar/solar_terms.h"
#include "i18n/catalogue.h"
#include "words/shown_names.h"

namespace meihua {

namespace {

// A QDate is a day count (the Julian day number) whatever calendar shows it; the calendar's own
// day number counts from 1970-01-01.
constexpr qint64 kJulianDayOf1970 = 2440588;

QDate ToQDate(GregorianDate date) { return QDate::fromJulianDay(DayNumber(date) + kJulianDayOf1970); }

// The date as written then: Julian before 1582-10-15, years numbered astronomically.
GregorianDate FromQDate(QDate date) {
    return DateOfDayNumber(static_cast<std::int32_t>(date.toJulianDay() - kJulianDayOf1970));
}

bool BeforeReform(QDate date) { return date < ToQDate(kGregorianReform); }

QCalendar CalendarOf(bool julian) {
    return julian ? QCalendar(QCalendar::System::Julian) : QCalendar(QCalendar::System::Gregorian);
}

// The colour of a solar term's day in the popup.
const QColor kSolarTermDay(0x1D, 0x6B, 0xED);

/// A date edit that lets its owner prepare the calendar popup just before it first opens,
/// by a click or by the keys that open it.
class PopupDateEdit : public QDateEdit {
public:
    PopupDateEdit(QWidget* parent, std::function<void()> beforePopup)
        : QDateEdit(parent), m_beforePopup(std::move(beforePopup)) {}

    /// True while the arrows, the keys or the wheel step the date: the day moves on by
    /// days, months or years, rather than being written anew.
    bool Stepping() const { return m_stepping; }

    void stepBy(int steps) override {
        m_stepping = true;
        const QDate before = date();
        QDateEdit::stepBy(steps);
        // Qt's own stepping stops at the year 1; below it the box steps the section itself.
        if (date() == before && steps < 0 && before > minimumDate()) {
            setDate(std::max(Stepped(before, steps), minimumDate()));
        }
        m_stepping = false;
    }

protected:
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = QDateEdit::stepEnabled();
        if (date() > minimumDate()) {
            enabled |= StepDownEnabled;
        }
        return enabled;
    }

    void mousePressEvent(QMouseEvent* event) override {
        m_beforePopup();
        QDateEdit::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Select ||
            (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) != 0)) {
            m_beforePopup();
        }
        // Qt takes no sign in the year: "-" there turns the year into the same year BCE and
        // back (0050 to -0050, which is 50 BCE), keeping the month and day where they exist.
        if (event->text() == QStringLiteral("-") && currentSection() == YearSection) {
            QCalendar::YearMonthDay parts = calendar().partsFromDate(date());
            parts.year = -parts.year;
            if (const QDate turned = calendar().dateFromParts(parts);
                turned.isValid() && turned >= minimumDate() && turned <= maximumDate()) {
                setDate(turned);
                setSelectedSection(YearSection);
            }
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
    }

private:
    // `date` moved `steps` in the section under the cursor, in the box's calendar.
    QDate Stepped(QDate from, int steps) const {
        switch (currentSection()) {
            case YearSection:
                return from.addYears(steps, calendar());
            case MonthSection:
                return from.addMonths(steps, calendar());
            default:
                return from.addDays(steps);
        }
    }

    std::function<void()> m_beforePopup;
    bool m_stepping = false;
};

}  // namespace

CnCalendar::CnCalendar(QDate today, QWidget* parent)
    : QWidget(parent),
      m_dateEdit(new PopupDateEdit(this, [this] { Popup(); })),
      m_lunar(new QLabel(this)) {
    m_dateEdit->setObjectName(QStringLiteral("公历日期"));
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dateEdit->setCalendarPopup(true);
    // The box covers the calendar's range. It shows a date in the calendar then in force:
    // the Gregorian from 1582-10-15, the Julian before (Qt's Julian calendar has no year 0, so
    // 104 BCE shows as -0104; the label beside it says so).
    m_dateEdit->setDateRange(ToQDate(kFirstCalendarDate), ToQDate(kLastCalendarDate));
    const QDate start = std::clamp(today, m_dateEdit->minimumDate(), m_dateEdit->maximumDate());
    m_julian = BeforeReform(start);
    m_dateEdit->setCalendar(CalendarOf(m_julian));
    m_dateEdit->setDate(start);
    m_shown = start;
    m_dateEdit->setFixedWidth(104);

    m_lunar->setObjectName(QStringLiteral("农历日期"));
    m_lunar->setTextFormat(Qt::PlainText);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_dateEdit);
    layout->addWidget(m_lunar, 1);

    setFocusProxy(m_dateEdit);
    setFocusPolicy(m_dateEdit->focusPolicy());
    connect(m_dateEdit, &QDateEdit::dateChanged, this, [this] {
        FollowCalendar();
        ShowLunar();
        emit DateChanged();
    });
    ShowLunar();
}

bool CnCalendar::SetDate(GregorianDate date) {
    if (!InCalendarRange(date)) {
        return false;
    }
    m_settingDay = true;
    m_dateEdit->setDate(ToQDate(date));
    m_settingDay = false;
    return true;
}

bool CnCalendar::Julian() const { return m_julian; }

void CnCalendar::FollowCalendar() {
    QDate shown = m_dateEdit->date();
    const bool julian = BeforeReform(shown);
    if (julian != m_julian) {
        auto* edit = static_cast<PopupDateEdit*>(m_dateEdit);
        if (!edit->Stepping() && !m_settingDay) {
            // A date typed or picked is the date as written in the calendar of its day: read
            // the same year, month and day in the other calendar. Where they name no day of
            // it (1582-10-10, which neither calendar has), the box keeps the date it had.
            const QCalendar::YearMonthDay parts = m_dateEdit->calendar().partsFromDate(shown);
            const QDate reread = CalendarOf(julian).dateFromParts(parts);
            if (!reread.isValid() || BeforeReform(reread) != julian ||
                reread < m_dateEdit->minimumDate() || reread > m_dateEdit->maximumDate()) {
                shown = m_shown;
            } else {
                shown = reread;
            }
        }
        const QSignalBlocker quiet(m_dateEdit);
        m_julian = BeforeReform(shown);
        m_dateEdit->setCalendar(CalendarOf(m_julian));
        m_dateEdit->setDate(shown);
        if (m_popupReady) {
            m_dateEdit->calendarWidget()->setCalendar(CalendarOf(m_julian));
        }
    }
    m_shown = m_dateEdit->date();
}

GregorianDate CnCalendar::Date() const { return FromQDate(m_dateEdit->date()); }

std::optional<LunarDate> CnCalendar::Lunar() const { return ToLunar(Date()); }

QString CnCalendar::LunarText() const { return m_lunar->text(); }

QCalendarWidget* CnCalendar::Popup() {
    QCalendarWidget* calendar = m_dateEdit->calendarWidget();
    if (calendar != nullptr && !m_popupReady) {
        m_popupReady = true;
        calendar->setCalendar(CalendarOf(m_julian));
        connect(calendar, &QCalendarWidget::currentPageChanged, this,
                [this](int year, int month) { MarkSolarTerms(year, month); });
        MarkSolarTerms(calendar->yearShown(), calendar->monthShown());
    }
    return calendar;
}

void CnCalendar::MarkSolarTerms(int year, int month) {
    // The page shows up to a week of the months on either side.
    QCalendarWidget* calendar = m_dateEdit->calendarWidget();
    const QDate page(year, month, 1, calendar->calendar());
    const QDate first = std::max(page.addDays(-7), m_dateEdit->minimumDate());
    const QDate last = std::min(page.addDays(31 + 14), m_dateEdit->maximumDate());
    std::optional<SolarTerm> term = NextSolarTerm({FromQDate(first), {0, 0, 0}});
    for (; term && ToQDate(term->moment.date) <= last; term = NextSolarTerm(term->moment)) {
        const QDate day = ToQDate(term->moment.date);
        QTextCharFormat format = calendar->dateTextFormat(day);
        format.setForeground(kSolarTermDay);
        format.setFontWeight(QFont::Bold);
        // Before 1645 the calendars gave the day of a term only.
        format.setToolTip(term->timeKnown
                              ? CoreText(term->name) +
                                    QStringLiteral(" %1:%2")
                                        .arg(term->moment.time.hour, 2, 10, QLatin1Char('0'))
                                        .arg(term->moment.time.minute, 2, 10, QLatin1Char('0'))
                              : CoreText(term->name));
        calendar->setDateTextFormat(day, format);
    }
}

void CnCalendar::ShowLunar() {
    const std::optional<LunarDate> lunar = Lunar();
    if (!lunar) {
        m_lunar->setText(QString());
        m_lunar->setToolTip(QString());
        return;
    }
    const QString full = QString::fromStdString(ShownLunarDate(*lunar, AppliedLanguage()));
    // Before the reform the box shows a Julian date, and years before 1 CE by Qt's count,
    // which has no year 0: -0104 is 104 BCE.
    QString written;
    if (m_julian) {
        const int year = Date().year;
        written = year <= 0 ? tr("儒略历 公元前%1年").arg(1 - year) : tr("儒略历");
    }
    if (CurrentLanguage() == Language::English) {
        // The label beside the date box holds four Han characters; the English words do not
        // fit it, so it shows month/day and the words go to the tooltip.
        m_lunar->setText(
            tr("农历%1").arg((lunar->leapMonth ? QStringLiteral("L%1/%2") : QStringLiteral("%1/%2"))
                                 .arg(lunar->month)
                                 .arg(lunar->day)));
        m_lunar->setToolTip(written.isEmpty() ? full : full + u' ' + written);
    } else {
        m_lunar->setText(tr("农历%1").arg(full));
        m_lunar->setToolTip(QString());
    }
    if (!written.isEmpty()) {
        m_lunar->setText(m_lunar->text() + u' ' + written);
    }
}

void CnCalendar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ShowLunar();
    }
    QWidget::changeEvent(event);
}

}  // namespace meihua

#include "app/widgets/cn_calendar.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <algorithm>
#include <functional>

#include "app/window_language.h"
#include "calendar/lunar_text.h"
#include "calendar/solar_terms.h"
#include "i18n/catalogue.h"
#include "words/shown_names.h"

namespace meihua {

namespace {

QDate ToQDate(GregorianDate date) { return QDate(date.year, date.month, date.day); }

GregorianDate FromQDate(QDate date) { return {date.year(), date.month(), date.day()}; }

// The colour of a solar term's day in the popup.
const QColor kSolarTermDay(0x1D, 0x6B, 0xED);

/// A date edit that lets its owner prepare the calendar popup just before it first opens,
/// by a click or by the keys that open it.
class PopupDateEdit : public QDateEdit {
public:
    PopupDateEdit(QWidget* parent, std::function<void()> beforePopup)
        : QDateEdit(parent), m_beforePopup(std::move(beforePopup)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_beforePopup();
        QDateEdit::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Select ||
            (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) != 0)) {
            m_beforePopup();
        }
        QDateEdit::keyPressEvent(event);
    }

private:
    std::function<void()> m_beforePopup;
};

}  // namespace

CnCalendar::CnCalendar(QDate today, QWidget* parent)
    : QWidget(parent),
      m_dateEdit(new PopupDateEdit(this, [this] { Popup(); })),
      m_lunar(new QLabel(this)) {
    m_dateEdit->setObjectName(QStringLiteral("公历日期"));
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dateEdit->setCalendarPopup(true);
    // The date box keeps to the modern tables: QDate reckons every date in the Gregorian
    // calendar, and the dates before 1582-10-15 are Julian.
    m_dateEdit->setDateRange(ToQDate(kFirstModernDate), ToQDate(kLastCalendarDate));
    m_dateEdit->setDate(std::clamp(today, m_dateEdit->minimumDate(), m_dateEdit->maximumDate()));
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
        ShowLunar();
        emit DateChanged();
    });
    ShowLunar();
}

bool CnCalendar::SetDate(GregorianDate date) {
    if (!InCalendarRange(date) || date < kFirstModernDate) {
        return false;
    }
    m_dateEdit->setDate(ToQDate(date));
    return true;
}

GregorianDate CnCalendar::Date() const { return FromQDate(m_dateEdit->date()); }

std::optional<LunarDate> CnCalendar::Lunar() const { return ToLunar(Date()); }

QString CnCalendar::LunarText() const { return m_lunar->text(); }

QCalendarWidget* CnCalendar::Popup() {
    QCalendarWidget* calendar = m_dateEdit->calendarWidget();
    if (calendar != nullptr && !m_popupReady) {
        m_popupReady = true;
        connect(calendar, &QCalendarWidget::currentPageChanged, this,
                [this](int year, int month) { MarkSolarTerms(year, month); });
        MarkSolarTerms(calendar->yearShown(), calendar->monthShown());
    }
    return calendar;
}

void CnCalendar::MarkSolarTerms(int year, int month) {
    // The page shows up to a week of the months on either side.
    const QDate first = std::max(QDate(year, month, 1).addDays(-7), m_dateEdit->minimumDate());
    const QDate last =
        std::min(QDate(year, month, 1).addMonths(1).addDays(14), m_dateEdit->maximumDate());
    QCalendarWidget* calendar = m_dateEdit->calendarWidget();
    std::optional<SolarTerm> term = NextSolarTerm({FromQDate(first), {0, 0, 0}});
    for (; term && ToQDate(term->moment.date) <= last; term = NextSolarTerm(term->moment)) {
        const QDate day = ToQDate(term->moment.date);
        QTextCharFormat format = calendar->dateTextFormat(day);
        format.setForeground(kSolarTermDay);
        format.setFontWeight(QFont::Bold);
        format.setToolTip(CoreText(term->name) +
                          QStringLiteral(" %1:%2")
                              .arg(term->moment.time.hour, 2, 10, QLatin1Char('0'))
                              .arg(term->moment.time.minute, 2, 10, QLatin1Char('0')));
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
    if (CurrentLanguage() == Language::English) {
        // The label beside the date box holds four Han characters; the English words do not
        // fit it, so it shows month/day and the words go to the tooltip.
        m_lunar->setText(
            tr("农历%1").arg((lunar->leapMonth ? QStringLiteral("L%1/%2") : QStringLiteral("%1/%2"))
                                 .arg(lunar->month)
                                 .arg(lunar->day)));
        m_lunar->setToolTip(full);
    } else {
        m_lunar->setText(tr("农历%1").arg(full));
        m_lunar->setToolTip(QString());
    }
}

void CnCalendar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ShowLunar();
    }
    QWidget::changeEvent(event);
}

}  // namespace meihua

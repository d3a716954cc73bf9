#include "app/widgets/stats_views.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "app/widgets/journal_model.h"
#include "app/window_language.h"
#include "words/shown_names.h"
#include "words/stats_text.h"

namespace meihua {

namespace {

constexpr int kCell = 11;  // a day's square, with its gap
constexpr int kGap = 2;
constexpr int kWeeks = 53;
constexpr int kLeft = 22;  // room for the weekday names
constexpr int kTop = 16;   // room for the month names

// Light for few casts, dark for many; the palette's base for none.
QColor Shade(std::int64_t count, std::int64_t most, const QPalette& palette) {
    if (count <= 0 || most <= 0) {
        return palette.color(QPalette::AlternateBase).darker(105);
    }
    const double share = std::min(1.0, static_cast<double>(count) / static_cast<double>(most));
    const int steps = 1 + static_cast<int>(share * 3.0 + 0.5);  // 1..4
    static const QColor kShades[] = {QColor(0xF2, 0xC6, 0xC0), QColor(0xE0, 0x8A, 0x80),
                                     QColor(0xC4, 0x4E, 0x44), QColor(0x8E, 0x22, 0x1C)};
    return kShades[std::clamp(steps, 1, 4) - 1];
}

QString Percent(double value) { return QString::number(value * 100.0, 'f', 0) + u'%'; }

}  // namespace

CastHeatMap::CastHeatMap(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("起卦日历"));
    setMinimumSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    m_last = QDate::currentDate();
}

QDate CastHeatMap::FirstDay(QDate last) {
    return last.addDays(-(last.dayOfWeek() - 1)).addDays(-7 * (kWeeks - 1));
}

void CastHeatMap::SetDays(const std::vector<DayCount>& days, QDate last) {
    m_counts.clear();
    m_most = 0;
    m_last = last;
    for (const DayCount& d : days) {
        const QDate day = QDate::fromString(QString::fromStdString(d.day), Qt::ISODate);
        if (!day.isValid()) continue;
        m_counts[day] += d.count;
        m_most = std::max(m_most, m_counts[day]);
    }
    update();
}

QRect CastHeatMap::DayRect(QDate day) const {
    const QDate first = FirstDay(m_last);
    if (!day.isValid() || day < first || day > m_last) return {};
    const qint64 offset = first.daysTo(day);
    const int week = static_cast<int>(offset / 7);
    const int weekday = static_cast<int>(offset % 7);
    return {kLeft + week * kCell, kTop + weekday * kCell, kCell - kGap, kCell - kGap};
}

QSize CastHeatMap::sizeHint() const { return {kLeft + kWeeks * kCell + 4, kTop + 7 * kCell + 4}; }

void CastHeatMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::WindowText));
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
    p.setFont(small);
    const QDate first = FirstDay(m_last);
    static const char* kDays[] = {QT_TRANSLATE_NOOP("StatsViews", "一"),
                                  QT_TRANSLATE_NOOP("StatsViews", "三"),
                                  QT_TRANSLATE_NOOP("StatsViews", "五")};
    for (int i = 0; i < 3; ++i) {
        p.drawText(QRect(0, kTop + i * 2 * kCell - 2, kLeft - 4, kCell + 2),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QCoreApplication::translate("StatsViews", kDays[i]));
    }
    int shownMonth = 0;
    p.setPen(Qt::NoPen);
    for (QDate day = first; day <= m_last; day = day.addDays(1)) {
        const QRect r = DayRect(day);
        const auto at = m_counts.find(day);
        p.setBrush(Shade(at == m_counts.end() ? 0 : at->second, m_most, pal));
        p.drawRect(r);
        if (day.day() <= 7 && day.dayOfWeek() == 1 && day.month() != shownMonth) {
            shownMonth = day.month();
            p.setPen(pal.color(QPalette::WindowText));
            p.drawText(QPoint(r.left(), kTop - 4),
                       QCoreApplication::translate("StatsViews", "%1月").arg(day.month()));
            p.setPen(Qt::NoPen);
        }
    }
}

void CastHeatMap::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int week = (at.x() - kLeft) / kCell;
    const int weekday = (at.y() - kTop) / kCell;
    if (at.x() < kLeft || at.y() < kTop || week >= kWeeks || weekday >= 7) return;
    const QDate day = FirstDay(m_last).addDays(week * 7 + weekday);
    if (day <= m_last && onDay) onDay(day);
}

HourMonthView::HourMonthView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("时辰月份"));
    setMinimumSize(sizeHint());
}

QSize HourMonthView::sizeHint() const { return {30 + 12 * 26, 18 + 12 * 15}; }

void HourMonthView::SetGrid(const HourMonthGrid& grid) {
    m_grid = grid;
    update();
}

void HourMonthView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
    p.setFont(small);
    std::int64_t most = 0;
    for (const auto& row : m_grid) {
        for (std::int64_t n : row) most = std::max(most, n);
    }
    for (int m = 0; m < 12; ++m) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(30 + m * 26, 0, 26, 16), Qt::AlignCenter, QString::number(m + 1));
    }
    for (int h = 0; h < 12; ++h) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(0, 18 + h * 15, 26, 15), Qt::AlignCenter,
                   QString::fromStdString(ShownBranch(h + 1, AppliedLanguage())));
        for (int m = 0; m < 12; ++m) {
            const std::int64_t n = m_grid[static_cast<std::size_t>(h)][static_cast<std::size_t>(m)];
            const QRect cell(30 + m * 26, 18 + h * 15, 24, 13);
            p.setPen(Qt::NoPen);
            p.setBrush(Shade(n, most, pal));
            p.drawRect(cell);
            if (n > 0) {
                p.setPen(n * 2 > most ? QColor(Qt::white) : pal.color(QPalette::WindowText));
                p.drawText(cell, Qt::AlignCenter, QString::number(n));
            }
        }
    }
}

RateBars::RateBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("应率"));
    setCursor(Qt::PointingHandCursor);
}

QString RateBars::GroupName(StatsBy by, const std::string& key) {
    return QString::fromStdString(StatsGroupName(by, key, AppliedLanguage()));
}

namespace {
constexpr int kRow = 22;
constexpr int kLabel = 90;
constexpr int kBar = 200;
constexpr int kMaxLabelChars = 16;  // a name past this (an imported one) is elided

// The start of a name, all that its column can show: a name of a megabyte is not laid out.
QString Head(const QString& name) { return name.left(kMaxLabelChars * 4); }
}  // namespace

QRect RateBars::GroupRect(int index) const { return {0, 4 + index * kRow, width(), kRow}; }

int RateBars::LabelWidth() const {
    int widest = kLabel;
    for (const StatsGroup& g : m_stats.groups) {
        widest =
            std::max(widest, fontMetrics().horizontalAdvance(Head(GroupName(m_stats.by, g.key))) + 8);
    }
    return std::min(widest, fontMetrics().horizontalAdvance(QString(kMaxLabelChars, u'国')) + 8);
}

bool RateBars::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const int index = (help->pos().y() - 4) / kRow;
        if (help->pos().y() >= 4 && index < static_cast<int>(m_stats.groups.size())) {
            QToolTip::showText(help->globalPos(),
                               GroupName(m_stats.by, m_stats.groups[static_cast<std::size_t>(index)].key)
                                   .left(2000),
                               this, GroupRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

QSize RateBars::sizeHint() const {
    return {LabelWidth() + kBar + 260,
            8 + std::max<int>(3, static_cast<int>(m_stats.groups.size())) * kRow};
}

void RateBars::SetStats(const JournalStats& stats) {
    m_stats = stats;
    setMinimumHeight(sizeHint().height());
    updateGeometry();
    update();
}

void RateBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const int label = LabelWidth();
    for (int i = 0; i < static_cast<int>(m_stats.groups.size()); ++i) {
        const StatsGroup& g = m_stats.groups[static_cast<std::size_t>(i)];
        const QRect row = GroupRect(i);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(row.left() + 4, row.top(), label - 8, row.height()),
                   Qt::AlignRight | Qt::AlignVCenter,
                   fontMetrics().elidedText(Head(GroupName(m_stats.by, g.key)), Qt::ElideRight,
                                            label - 8));
        const QRect track(label, row.top() + 5, kBar, row.height() - 10);
        p.setPen(Qt::NoPen);
        p.setBrush(pal.color(QPalette::AlternateBase).darker(105));
        p.drawRect(track);
        QString counts =
            QCoreApplication::translate("StatsViews", "n=%1　应 %2　部分应 %3　不应 %4")
                .arg(g.n)
                .arg(g.hit)
                .arg(g.partial)
                .arg(g.miss);
        if (g.rate && g.interval) {
            p.setBrush(QColor(0xC4, 0x4E, 0x44));
            p.drawRect(
                QRect(track.left(), track.top(), static_cast<int>(kBar * *g.rate), track.height()));
            const int low = track.left() + static_cast<int>(kBar * g.interval->low);
            const int high = track.left() + static_cast<int>(kBar * g.interval->high);
            const int mid = track.center().y();
            p.setPen(QPen(pal.color(QPalette::WindowText), 1.5));
            p.drawLine(low, mid, high, mid);
            p.drawLine(low, mid - 4, low, mid + 4);
            p.drawLine(high, mid - 4, high, mid + 4);
            counts +=
                QCoreApplication::translate("StatsViews", "　应率 %1（%2–%3）")
                    .arg(Percent(*g.rate), Percent(g.interval->low), Percent(g.interval->high));
        } else {
            counts += QCoreApplication::translate("StatsViews", "　例少，不计应率");
        }
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(label + kBar + 8, row.top(), row.width() - label - kBar - 8, row.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, counts);
    }
}

void RateBars::mousePressEvent(QMouseEvent* event) {
    const int index = (static_cast<int>(event->position().y()) - 4) / kRow;
    if (index >= 0 && index < static_cast<int>(m_stats.groups.size()) && onGroup) {
        onGroup(m_stats.groups[static_cast<std::size_t>(index)].key);
    }
}

}  // namespace meihua

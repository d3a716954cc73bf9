#pragma once

// The pictures of the journal's 统计 view, drawn with QPainter from what the journal counted:
// the casts per day over a year (a heat map), the casts by 时辰 and month, and the rate of
// 应 of each group with its interval. A click on a day or a bar is handed to the window.

#include <QDate>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "journal/journal_stats.h"

namespace meihua {

/// The casts of each day from `last` back 53 weeks, one square a day, a column a week.
class CastHeatMap : public QWidget {
public:
    explicit CastHeatMap(QWidget* parent = nullptr);

    /// The counts, and the last day shown (today as a rule).
    void SetDays(const std::vector<DayCount>& days, QDate last);

    /// The first day shown: the Monday 52 weeks before the week of `last`.
    static QDate FirstDay(QDate last);

    /// Called with the day clicked.
    std::function<void(QDate)> onDay;

    /// The square of `day` in the widget, empty when it is not shown.
    QRect DayRect(QDate day) const;

    /// The counts as shown, by day.
    const std::map<QDate, std::int64_t>& counts() const { return m_counts; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::map<QDate, std::int64_t> m_counts;
    QDate m_last;
    std::int64_t m_most = 0;
};

/// The casts by 时辰 (rows 子 … 亥) and month (columns 1 … 12).
class HourMonthView : public QWidget {
public:
    explicit HourMonthView(QWidget* parent = nullptr);
    void SetGrid(const HourMonthGrid& grid);
    const HourMonthGrid& grid() const { return m_grid; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HourMonthGrid m_grid{};
};

/// One bar a group: the rate of 应 as a bar with its 95 % interval as a line across it, n
/// and the verdicts beside it; a group below the minimum shows its counts and no bar.
class RateBars : public QWidget {
public:
    explicit RateBars(QWidget* parent = nullptr);
    void SetStats(const JournalStats& stats);
    const JournalStats& stats() const { return m_stats; }

    /// Called with the key of the group clicked.
    std::function<void(const std::string&)> onGroup;

    /// The row of group `index` in the widget.
    QRect GroupRect(int index) const;

    /// A group's key as the window names it: 时间 for "time", 有边界提示 for "warned" ….
    static QString GroupName(StatsBy by, const std::string& key);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    /// The width of the names' column: the widest name's, at least the width the Chinese
    /// names were laid out for and at most kMaxLabelChars wide characters; a longer name is
    /// elided, and shown whole in the row's tooltip.
    int LabelWidth() const;

    JournalStats m_stats;
};

}  // namespace meihua

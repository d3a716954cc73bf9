#pragma once

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "journal/journal.h"

namespace meihua {

class CaseJournal;

/// The journal's cases for a table view, newest first, one page at a time: a query fetches
/// the first page and the count; the view asks for more as it scrolls (fetchMore). The
/// journal answers on its own thread; the rows change when it has (modelReset for a query,
/// rowsInserted for a page).
class JournalModel : public QAbstractTableModel {
    Q_DECLARE_TR_FUNCTIONS(JournalModel)

public:
    /// TimeColumn is the clock time of the cast (起卦于), MomentColumn the moment cast for
    /// (卦时).
    enum Column {
        TimeColumn,
        MomentColumn,
        MethodColumn,
        ReasonColumn,
        ChartColumn,
        VerdictColumn,
        OutcomeColumn,
        kColumns
    };

    /// The cases each page holds.
    static constexpr int kPageSize = 100;

    explicit JournalModel(CaseJournal& journal, QObject* parent = nullptr);

    /// Lists the cases `query` takes (its limit and offset are the model's own), from the
    /// first page, once the journal answers.
    void SetQuery(JournalQuery query);

    /// Reads the current query again from the first page.
    void Reload();

    /// True from a query until the journal's answer is shown.
    bool loading() const { return m_loading; }

    /// All the cases the query takes, whether fetched or not.
    std::int64_t total() const { return m_total; }

    /// The case shown in `row`, as listed.
    const JournalCase* CaseAt(int row) const;

    /// The row showing the case with that id among the fetched rows, or -1.
    int RowOf(const std::string& id) const;

    /// Replaces the notes of the row's case by those of `updated`, as they were saved.
    void UpdateRow(int row, const JournalCase& updated);

    /// Drops the row after its case was deleted.
    void RemoveCaseRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    CaseJournal& m_journal;
    int m_generation = 0;  ///< the query the rows answer
    bool m_loading = false;
    bool m_fetching = false;
    JournalQuery m_query;
    std::vector<JournalCase> m_cases;
    std::int64_t m_total = 0;
};

/// The name of a method as the window shows it: 时间, 物数, 汉字, 长度, 数字 (cast/cast_methods.h).
QString MethodName(const std::string& method);

/// A case's clock time in local time, "2026-12-11 15:30".
QString LocalTimeText(JournalTime t);

}  // namespace meihua

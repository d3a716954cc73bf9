#include "app/widgets/journal_model.h"

#include <QDateTime>
#include <algorithm>
#include <memory>

#include "app/case_journal.h"
#include "app/window_language.h"
#include "cast/cast_methods.h"
#include "words/shown_names.h"

namespace meihua {

QString MethodName(const std::string& method) {
    const std::optional<CastMethod> known = CastMethodFromKey(method);
    const std::string name(known ? CastMethodOf(*known).name : std::string_view(method));
    return CoreText(name);
}

QString LocalTimeText(JournalTime t) {
    return QDateTime::fromMSecsSinceEpoch(t.time_since_epoch().count())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

JournalModel::JournalModel(CaseJournal& journal, QObject* parent)
    : QAbstractTableModel(parent), m_journal(journal) {}

void JournalModel::SetQuery(JournalQuery query) {
    m_query = std::move(query);
    Reload();
}

void JournalModel::Reload() {
    // The rows stay as they are until the journal answers; an answer to an older query is
    // dropped.
    const int generation = ++m_generation;
    m_loading = true;
    m_fetching = false;
    JournalQuery query = m_query;
    query.limit = kPageSize;
    query.offset = 0;
    auto total = std::make_shared<std::int64_t>(0);
    auto page = std::make_shared<std::vector<JournalCase>>();
    m_journal.Post(
        [query, total, page](Journal& journal) {
            *total = journal.Count(query);
            *page = journal.List(query);
        },
        [this, generation, total, page](bool) {
            if (generation != m_generation) {
                return;
            }
            m_loading = false;
            beginResetModel();
            m_cases = std::move(*page);
            m_total = std::max<std::int64_t>(*total, static_cast<std::int64_t>(m_cases.size()));
            endResetModel();
        });
}

const JournalCase* JournalModel::CaseAt(int row) const {
    return row >= 0 && row < static_cast<int>(m_cases.size())
               ? &m_cases[static_cast<std::size_t>(row)]
               : nullptr;
}

int JournalModel::RowOf(const std::string& id) const {
    const auto at = std::find_if(m_cases.begin(), m_cases.end(),
                                 [&](const JournalCase& c) { return c.id == id; });
    return at == m_cases.end() ? -1 : static_cast<int>(at - m_cases.begin());
}

void JournalModel::UpdateRow(int row, const JournalCase& updated) {
    if (row < 0 || row >= static_cast<int>(m_cases.size())) {
        return;
    }
    m_cases[static_cast<std::size_t>(row)] = updated;
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void JournalModel::RemoveCaseRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_cases.size())) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_cases.erase(m_cases.begin() + row);
    --m_total;
    endRemoveRows();
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_cases.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    const JournalCase* c = CaseAt(index.row());
    if (c == nullptr) {
        return {};
    }
    if (role == Qt::ToolTipRole && index.column() == ReasonColumn && !c->reason.empty()) {
        return QString::fromStdString(c->reason);
    }
    if (role == Qt::ToolTipRole && index.column() == TimeColumn) {
        return tr("起卦于：按下占测时的钟表时间");
    }
    if (role == Qt::ToolTipRole && index.column() == MomentColumn) {
        return tr("卦时：起卦所依的时刻");
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case TimeColumn:
            return LocalTimeText(c->castAt);
        case MomentColumn:
            return QString::fromStdString(c->momentUsed.size() > 16 && c->momentUsed[4] == '-'
                                              ? c->momentUsed.substr(0, 16)
                                              : ShownMomentUsed(c->momentUsed, AppliedLanguage()));
        case VerdictColumn:
            return c->verdict == "未验" ? QString() : CoreText(c->verdict);
        case MethodColumn:
            return MethodName(c->method);
        case ReasonColumn:
            return QString::fromStdString(c->reason);
        case ChartColumn:
            return QStringLiteral("%1 → %2").arg(
                QString::fromStdString(ShownHexagramHeading(c->mainName, AppliedLanguage())),
                QString::fromStdString(ShownHexagramHeading(c->changedName, AppliedLanguage())));
        case OutcomeColumn:
            return QString::fromStdString(c->outcome);
        default:
            return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case TimeColumn:
            return tr("起卦于");
        case MomentColumn:
            return tr("卦时");
        case VerdictColumn:
            return tr("结论");
        case MethodColumn:
            return tr("方式");
        case ReasonColumn:
            return tr("占测缘由");
        case ChartColumn:
            return tr("本卦 → 变卦");
        case OutcomeColumn:
            return tr("应验");
        default:
            return {};
    }
}

bool JournalModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && static_cast<std::int64_t>(m_cases.size()) < m_total;
}

void JournalModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent) || m_fetching || m_loading) {
        return;
    }
    // The fetched rows are the offset: a case deleted here left the journal and the list.
    m_fetching = true;
    const int generation = m_generation;
    JournalQuery query = m_query;
    query.limit = kPageSize;
    query.offset = static_cast<std::int64_t>(m_cases.size());
    auto page = std::make_shared<std::vector<JournalCase>>();
    m_journal.Post([query, page](Journal& journal) { *page = journal.List(query); },
                   [this, generation, page](bool ok) {
                       if (generation != m_generation) {
                           return;
                       }
                       m_fetching = false;
                       if (!ok) {
                           return;  // tried again as the view asks for more
                       }
                       if (page->empty()) {
                           m_total = static_cast<std::int64_t>(m_cases.size());  // it shrank
                           return;
                       }
                       const int first = static_cast<int>(m_cases.size());
                       beginInsertRows({}, first, first + static_cast<int>(page->size()) - 1);
                       std::move(page->begin(), page->end(), std::back_inserter(m_cases));
                       endInsertRows();
                   });
}

}  // namespace meihua

#include "app/windows/journal_window.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/case_journal.h"
#include "app/widgets/journal_model.h"
#include "app/widgets/window_size.h"
#include "engine/hexagram_name.h"

namespace meihua {

namespace {

// The date boxes show this day as "no limit".
const QDate kNoLimit(1900, 1, 1);
constexpr int kSearchDelayMs = 250;

QDateEdit* DateBox(QWidget* parent, const QString& name) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setMinimumDate(kNoLimit);
    box->setSpecialValueText(QStringLiteral("不限"));
    box->setDate(kNoLimit);
    return box;
}

std::optional<JournalTime> StartOfDay(const QDate& date) {
    if (date == kNoLimit || !date.isValid()) {
        return std::nullopt;
    }
    return JournalTime(std::chrono::milliseconds(date.startOfDay().toMSecsSinceEpoch()));
}

QLineEdit* NoteLine(QWidget* parent, const QString& name, const QString& hint) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

constexpr int kNotesRetryMs = 3000;  // after notes could not be stored

}  // namespace

JournalWindow::JournalWindow(CaseJournal& journal, std::function<void(const JournalCase&)> open,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_journal(journal),
      m_open(std::move(open)),
      m_model(new JournalModel(journal, this)),
      m_search(NoteLine(this, QStringLiteral("搜索框"),
                        QStringLiteral("占测缘由、外应、应验或笔记中的文字"))),
      m_hexagram(new QComboBox(this)),
      m_from(DateBox(this, QStringLiteral("起始日期"))),
      m_until(DateBox(this, QStringLiteral("截止日期"))),
      m_status(new QLabel(this)),
      m_table(new QTableView(this)),
      m_chosen(new QLabel(this)),
      m_signs(NoteLine(this, QStringLiteral("外应"), QStringLiteral("起卦时所见所闻"))),
      m_outcome(NoteLine(this, QStringLiteral("应验"), QStringLiteral("后来发生了什么"))),
      m_outcomeAt(NoteLine(this, QStringLiteral("应验时间"), QStringLiteral("如 2026-12-20"))),
      m_notes(new QPlainTextEdit(this)),
      m_openButton(new QPushButton(QStringLiteral("在主窗口显示"), this)),
      m_deleteButton(new QPushButton(QStringLiteral("删除…"), this)),
      m_searchDelay(new QTimer(this)),
      m_notesRetry(new QTimer(this)) {
    setObjectName(QStringLiteral("起卦记录"));
    setWindowTitle(QStringLiteral("起卦记录"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_hexagram->setObjectName(QStringLiteral("卦名筛选"));
    m_hexagram->setEditable(true);
    m_hexagram->setInsertPolicy(QComboBox::NoInsert);
    m_hexagram->addItem(QString());
    for (const HexagramNameEntry& entry : HexagramNameTable) {
        m_hexagram->addItem(
            QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
    }
    m_hexagram->lineEdit()->setPlaceholderText(QStringLiteral("全部卦"));
    m_status->setObjectName(QStringLiteral("状态"));
    m_chosen->setObjectName(QStringLiteral("所选"));
    m_chosen->setWordWrap(true);
    m_notes->setObjectName(QStringLiteral("笔记"));
    m_notes->setPlaceholderText(QStringLiteral("笔记"));
    m_openButton->setObjectName(QStringLiteral("打开按钮"));
    m_deleteButton->setObjectName(QStringLiteral("删除按钮"));

    m_table->setObjectName(QStringLiteral("起卦列表"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setVisible(false);
    // Fixed row heights and column widths: the view never measures its rows' texts, so a
    // long list stays as quick as a short one.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(JournalModel::TimeColumn, 130);
    m_table->setColumnWidth(JournalModel::MethodColumn, 48);
    m_table->setColumnWidth(JournalModel::ReasonColumn, 250);
    m_table->setColumnWidth(JournalModel::ChartColumn, 150);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("搜索：")));
    filters->addWidget(m_search, 3);
    filters->addWidget(new QLabel(QStringLiteral("卦名：")));
    filters->addWidget(m_hexagram, 1);
    filters->addWidget(new QLabel(QStringLiteral("日期：")));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("至")));
    filters->addWidget(m_until);

    auto* notesBox = new QGroupBox(QStringLiteral("所选记录"), this);
    auto* notes = new QFormLayout(notesBox);
    notes->addRow(m_chosen);
    notes->addRow(QStringLiteral("外应："), m_signs);
    auto* outcomeRow = new QHBoxLayout;
    outcomeRow->addWidget(m_outcome, 3);
    outcomeRow->addWidget(new QLabel(QStringLiteral("应验时间：")));
    outcomeRow->addWidget(m_outcomeAt, 1);
    notes->addRow(QStringLiteral("应验："), outcomeRow);
    notes->addRow(QStringLiteral("笔记："), m_notes);
    m_notes->setFixedHeight(fontMetrics().height() * 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_deleteButton);
    notes->addRow(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addWidget(notesBox);

    m_search->setAccessibleName(QCoreApplication::translate("JournalWindow", "搜索"));
    m_hexagram->setAccessibleName(QCoreApplication::translate("JournalWindow", "卦名"));
    m_hexagram->lineEdit()->setAccessibleName(m_hexagram->accessibleName());
    m_from->setAccessibleName(QCoreApplication::translate("JournalWindow", "起始日期"));
    m_until->setAccessibleName(QCoreApplication::translate("JournalWindow", "截止日期"));
    m_table->setAccessibleName(QCoreApplication::translate("JournalWindow", "起卦列表"));
    m_signs->setAccessibleName(QCoreApplication::translate("JournalWindow", "外应"));
    m_outcome->setAccessibleName(QCoreApplication::translate("JournalWindow", "应验"));
    m_outcomeAt->setAccessibleName(QCoreApplication::translate("JournalWindow", "应验时间"));
    m_notes->setAccessibleName(QCoreApplication::translate("JournalWindow", "笔记"));
    FitToScreen(*this, QSize(760, 560));

    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMs);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { ApplyFilters(); });
    connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ApplyFilters(); });
    // A name typed key by key is looked up once the typing pauses; one picked from the list
    // at once.
    connect(m_hexagram, &QComboBox::editTextChanged, m_searchDelay, qOverload<>(&QTimer::start));
    connect(m_hexagram, &QComboBox::activated, this, [this] { ApplyFilters(); });
    connect(m_hexagram->lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyFilters(); });
    connect(m_from, &QDateEdit::dateChanged, this, [this] { ApplyFilters(); });
    connect(m_until, &QDateEdit::dateChanged, this, [this] { ApplyFilters(); });
    connect(m_table, &QTableView::activated, this, [this] { OpenChosenCase(); });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowChosenCase(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { OnModelReset(); });
    m_notesRetry->setSingleShot(true);
    m_notesRetry->setInterval(kNotesRetryMs);
    connect(m_notesRetry, &QTimer::timeout, this, [this] { StoreAllNotes(); });
    connect(&m_journal, &CaseJournal::StatusChanged, this, [this] { ShowCount(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { ShowCount(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { OpenChosenCase(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { DeleteChosenCase(); });
    for (QLineEdit* edit : {m_signs, m_outcome, m_outcomeAt}) {
        connect(edit, &QLineEdit::editingFinished, this, [this] { SaveNotes(); });
    }
    m_notes->installEventFilter(this);

    auto* deleteKey = new QAction(m_table);
    deleteKey->setShortcut(QKeySequence::Delete);
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, [this] { DeleteChosenCase(); });
    m_table->addAction(deleteKey);

    ApplyFilters();
}

void JournalWindow::Reload() {
    SaveNotes();
    m_keepId = m_shownId;
    m_model->Reload();
}

void JournalWindow::OnModelReset() {
    // The case chosen before stays chosen when it is still listed.
    const int row = m_keepId.empty() ? -1 : m_model->RowOf(m_keepId);
    m_keepId.clear();
    if (row >= 0) {
        m_table->selectRow(row);
    }
    ShowChosenCase();
    ShowCount();
}

bool JournalWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_notes && event->type() == QEvent::FocusOut) {
        SaveNotes();
    }
    return QWidget::eventFilter(watched, event);
}

void JournalWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window, as it does a dialog; the notes being typed are stored as it hides.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void JournalWindow::hideEvent(QHideEvent* event) {
    SaveNotes();
    QWidget::hideEvent(event);
}

void JournalWindow::ApplyFilters() {
    m_searchDelay->stop();
    SaveNotes();
    JournalQuery query;
    query.search = Utf8(m_search->text());
    query.hexagram = Utf8(m_hexagram->currentText().trimmed());
    query.castFrom = StartOfDay(m_from->date());
    if (const std::optional<JournalTime> until = StartOfDay(m_until->date())) {
        query.castUntil = *until + std::chrono::days(1);  // the whole last day
    }
    m_keepId.clear();
    m_model->SetQuery(std::move(query));
}

void JournalWindow::ShowCount() {
    if (!m_journal.problem().isEmpty()) {
        m_status->setText(m_journal.problem());
        return;
    }
    QString text = QStringLiteral("共 %1 条").arg(m_model->total());
    if (!m_unsaved.empty()) {
        text += QStringLiteral("　%1 条记录的笔记尚未保存，稍后再试").arg(m_unsaved.size());
    }
    m_status->setText(text);
}

std::optional<int> JournalWindow::ChosenRow() const {
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    if (!current.isValid() || m_model->CaseAt(current.row()) == nullptr) {
        return std::nullopt;
    }
    return current.row();
}

void JournalWindow::ShowChosenCase() {
    const std::optional<int> row = ChosenRow();
    const JournalCase* c = row ? m_model->CaseAt(*row) : nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{m_signs, m_outcome, m_outcomeAt, m_notes,
                                                      m_openButton, m_deleteButton}) {
        w->setEnabled(c != nullptr);
    }
    if (c == nullptr) {
        m_shownId.clear();
        m_chosen->setText(QStringLiteral("选择一条记录，可查看卦图、填写外应与应验。"));
        for (QLineEdit* edit : {m_signs, m_outcome, m_outcomeAt}) {
            edit->clear();
        }
        m_notes->clear();
        return;
    }
    if (c->id == m_shownId) {
        return;  // the edits may hold text being typed
    }
    SaveNotes();
    m_shownId = c->id;
    m_chosen->setText(
        QStringLiteral("%1　%2起卦（卦时 %3）　%4 → %5\n占测缘由：%6")
            .arg(LocalTimeText(c->castAt), MethodName(c->method),
                 QString::fromStdString(c->momentUsed), QString::fromStdString(c->mainName),
                 QString::fromStdString(c->changedName),
                 c->reason.empty() ? QStringLiteral("（无）") : QString::fromStdString(c->reason)));
    // Edits not stored yet are shown, not the stored notes they would replace.
    const auto unsaved = m_unsaved.find(c->id);
    const JournalCase& notes = unsaved != m_unsaved.end() ? unsaved->second : *c;
    m_signs->setText(QString::fromStdString(notes.signs));
    m_outcome->setText(QString::fromStdString(notes.outcome));
    m_outcomeAt->setText(QString::fromStdString(notes.outcomeAt));
    m_notes->setPlainText(QString::fromStdString(notes.notes));
    MarkUnsaved(unsaved != m_unsaved.end());
}

void JournalWindow::MarkUnsaved(bool unsaved) {
    for (QWidget* box : std::initializer_list<QWidget*>{m_signs, m_outcome, m_outcomeAt, m_notes}) {
        box->setProperty("unsaved", unsaved);
        box->setToolTip(unsaved ? QStringLiteral("尚未保存：起卦记录可写时自动保存") : QString());
    }
}

void JournalWindow::SaveNotes() {
    if (m_shownId.empty()) {
        return;
    }
    const JournalCase* c = m_model->CaseAt(m_model->RowOf(m_shownId));
    const auto unsaved = m_unsaved.find(m_shownId);
    if (c == nullptr && unsaved == m_unsaved.end()) {
        return;
    }
    // The notes as the boxes hold them, kept here until the journal has them.
    JournalCase edited = unsaved != m_unsaved.end() ? unsaved->second : *c;
    edited.signs = Utf8(m_signs->text());
    edited.outcome = Utf8(m_outcome->text());
    edited.outcomeAt = Utf8(m_outcomeAt->text());
    edited.notes = Utf8(m_notes->toPlainText());
    const JournalCase& stored = c != nullptr ? *c : edited;
    if (unsaved == m_unsaved.end() && edited.signs == stored.signs &&
        edited.outcome == stored.outcome && edited.outcomeAt == stored.outcomeAt &&
        edited.notes == stored.notes) {
        return;
    }
    m_unsaved[edited.id] = edited;
    StoreNotes(edited.id);
}

void JournalWindow::StoreNotes(const std::string& id) {
    const auto at = m_unsaved.find(id);
    if (at == m_unsaved.end()) {
        return;
    }
    const JournalCase edited = at->second;
    const JournalCase* listed = m_model->CaseAt(m_model->RowOf(id));
    // Only what changed is written, so an edit made meanwhile elsewhere (the command line)
    // to another note is kept.
    JournalNotes changes;
    const auto take = [](const std::string& now, const std::string* kept,
                         std::optional<std::string>& change) {
        if (kept == nullptr || now != *kept) {
            change = now;
        }
    };
    take(edited.signs, listed ? &listed->signs : nullptr, changes.signs);
    take(edited.outcome, listed ? &listed->outcome : nullptr, changes.outcome);
    take(edited.outcomeAt, listed ? &listed->outcomeAt : nullptr, changes.outcomeAt);
    take(edited.notes, listed ? &listed->notes : nullptr, changes.notes);
    auto found = std::make_shared<bool>(false);
    auto stored = std::make_shared<std::optional<JournalCase>>();
    m_journal.Post(
        [id, changes, found, stored](Journal& journal) {
            *found = journal.UpdateNotes(id, changes);
            *stored = journal.Get(id);
        },
        [this, id, edited, found, stored](bool ok) {
            const auto at = m_unsaved.find(id);
            if (!ok) {
                m_notesRetry->start();  // the edits stay, marked unsaved
                if (id == m_shownId) {
                    MarkUnsaved(true);
                }
                ShowCount();
                return;
            }
            const bool changedSince =
                at != m_unsaved.end() &&
                (at->second.signs != edited.signs || at->second.outcome != edited.outcome ||
                 at->second.outcomeAt != edited.outcomeAt || at->second.notes != edited.notes);
            if (!changedSince && at != m_unsaved.end()) {
                m_unsaved.erase(at);
            }
            if (!*found) {
                m_unsaved.erase(id);
                m_status->setText(QStringLiteral("这条记录已不在起卦记录中，笔记未保存。"));
                return;
            }
            if (*stored) {
                m_model->UpdateRow(m_model->RowOf(id), **stored);
            }
            if (id == m_shownId) {
                MarkUnsaved(m_unsaved.contains(id));
            }
            m_status->setText(m_unsaved.empty() ? QStringLiteral("已保存") : QString());
            if (!m_unsaved.empty()) {
                ShowCount();
            }
        });
}

void JournalWindow::StoreAllNotes() {
    for (const auto& [id, edited] : m_unsaved) {
        StoreNotes(id);
    }
}

void JournalWindow::OpenChosenCase() {
    const std::optional<int> row = ChosenRow();
    if (row && m_open) {
        SaveNotes();
        m_open(*m_model->CaseAt(*row));
    }
}

void JournalWindow::DeleteChosenCase() {
    const std::optional<int> row = ChosenRow();
    if (!row) {
        return;
    }
    const JournalCase c = *m_model->CaseAt(*row);
    QMessageBox ask(
        QMessageBox::Question, QStringLiteral("删除起卦记录"),
        QStringLiteral("确定删除 %1 的这条起卦记录（%2）吗？删除后无法恢复。")
            .arg(LocalTimeText(c.castAt), c.reason.empty() ? QString::fromStdString(c.mainName)
                                                           : QString::fromStdString(c.reason)),
        QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::No);
    ask.button(QMessageBox::Yes)->setText(QStringLiteral("删除"));
    ask.button(QMessageBox::No)->setText(QStringLiteral("保留"));
    if (ask.exec() != QMessageBox::Yes) {
        return;
    }
    auto deleted = std::make_shared<bool>(false);
    m_journal.Post([id = c.id, deleted](Journal& journal) { *deleted = journal.Delete(id); },
                   [this, id = c.id, deleted](bool ok) {
                       if (!ok) {
                           ShowCount();  // the problem sentence; the case stays listed
                           return;
                       }
                       m_unsaved.erase(id);
                       if (m_shownId == id) {
                           m_shownId.clear();
                       }
                       m_model->RemoveCaseRow(m_model->RowOf(id));
                       ShowChosenCase();
                       if (!*deleted) {
                           m_status->setText(QStringLiteral("这条记录已不在起卦记录中。"));
                       }
                   });
}

}  // namespace meihua

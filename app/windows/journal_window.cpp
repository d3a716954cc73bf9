/*
 * A top-level window over the case journal, with a list tab and a statistics tab. On the list tab,
 * filters (search text, hexagram name, a day range by cast moment or by clock time, a statistics
 * group) build a query for the JournalModel shown in the table. Below the table the chosen case's
 * notes are edited; each edit is kept in m_unsaved by case id until the journal's queued answer
 * arrives, and only the fields that differ from the listed case are sent. The statistics tab posts
 * queries to the journal and fills rate bars, a year heat map and an hour-by-month grid, whose
 * clicks filter the list. While shown, a timer polls the journal's data version and reloads when
 * another writer commits, keeping the chosen case.
 */
#include "app/windows/journal_window.h"

#include <QAction>
#include <QCalendarWidget>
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
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/case_journal.h"
#include "app/widgets/tab_order.h"
#include "app/widgets/journal_model.h"
#include "app/widgets/stats_views.h"
#include "app/widgets/window_size.h"
#include "app/window_language.h"
#include "engine/hexagram_name.h"
#include "words/shown_names.h"
#include "journal/cast_case.h"

namespace meihua {

namespace {

// The date boxes show this day as "no limit".
const QDate kNoLimit(1900, 1, 1);
// Pause after the last keystroke before the search or name filter is applied.
constexpr int kSearchDelayMs = 250;
constexpr int kFollowMs = 1500;  // how often the list asks whether another program wrote

// The minimum date doubles as "no limit": a date edit shows its special value text instead of the
// date when it holds its minimum, so this box shows 不限 until a day is picked.
QDateEdit* DateBox(QWidget* parent, const QString& name) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setMinimumDate(kNoLimit);
    box->setSpecialValueText(JournalWindow::tr("不限"));
    box->setDate(kNoLimit);
    return box;
}

// Midnight at the start of the day in local time, as milliseconds since the epoch; no limit or an
// invalid date gives no bound.
std::optional<JournalTime> StartOfDay(const QDate& date) {
    if (date == kNoLimit || !date.isValid()) {
        return std::nullopt;
    }
    return JournalTime(std::chrono::milliseconds(date.startOfDay().toMSecsSinceEpoch()));
}

// A combo box made editable as it is made, so that its line follows it in the focus chain
// (a line made later would sit at the chain's end, where Shift+Tab finds it and goes round).
QComboBox* EditableComboBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    return box;
}

QLineEdit* NoteLine(QWidget* parent, const QString& name, const QString& hint) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// Uses the view's explicit size, so the text needs no terminating zero and may hold embedded
// zeros.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text of the core (a category, a verdict, a trigram) in the language spoken.
template <std::size_t N>
QComboBox* ListBox(QWidget* parent, const QString& name, const std::string_view (&items)[N],
                   const QString& first = {}) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // The optional first entry carries empty data, which the journal keeps as no category.
    if (!first.isNull()) box->addItem(first, QString());
    // Each item keeps the core's text as its data, which the journal stores.
    for (std::string_view item : items) box->addItem(CoreText(item), Text(item));
    return box;
}

// The day a date box holds, "YYYY-MM-DD", empty for no limit.
std::string DayText(const QDate& date) {
    // The ISO form of a day is YYYY-MM-DD, which is also how query.momentFrom and momentUntil
    // compare days.
    return date == kNoLimit || !date.isValid() ? std::string() : Utf8(date.toString(Qt::ISODate));
}

QString OmenText(const JournalCase* c, const JournalOmen& o) {
    // The relation of an omen to the case needs the case, so without one the relation part is left
    // out.
    const std::string relation = c != nullptr ? OmenRelation(*c, o) : std::string();
    return JournalWindow::tr("%1　%2%3%4", "an omen: its category, trigram, relation and note")
        .arg(CoreText(o.category), CoreText(o.trigram),
             relation.empty() ? QString() : JournalWindow::tr("（%1）").arg(CoreText(relation)),
             o.note.empty() ? QString() : QStringLiteral("　") + Text(o.note));
}

}  // namespace

// Every control is created in the initializer list as a child of the window. The body names, fills
// and lays them out, sets the tab order from the layout, connects the signals, and ends with
// ApplyFilters to fill the list.
JournalWindow::JournalWindow(CaseJournal& journal, std::function<void(const JournalCase&)> open,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_journal(journal),
      m_open(std::move(open)),
      m_model(new JournalModel(journal, this)),
      m_search(NoteLine(this, QStringLiteral("搜索框"), tr("占测缘由、外应、应验或笔记中的文字"))),
      m_hexagram(EditableComboBox(this)),
      m_from(DateBox(this, QStringLiteral("起始日期"))),
      m_until(DateBox(this, QStringLiteral("截止日期"))),
      m_status(new QLabel(this)),
      m_table(new QTableView(this)),
      m_chosen(new QLabel(this)),
      m_signs(NoteLine(this, QStringLiteral("外应"), tr("起卦时所见所闻"))),
      m_outcome(NoteLine(this, QStringLiteral("应验"), tr("后来发生了什么"))),
      m_outcomeAt(NoteLine(this, QStringLiteral("应验时间"), tr("如 2026-12-20"))),
      m_notes(new QPlainTextEdit(this)),
      m_openButton(new QPushButton(tr("在主窗口显示"), this)),
      m_deleteButton(new QPushButton(tr("删除…"), this)),
      m_searchDelay(new QTimer(this)),
      m_tabs(new QTabWidget(this)),
      m_dateBasis(new QComboBox(this)),
      m_groupFilter(new QLabel(this)),
      m_groupClear(new QPushButton(tr("显示全部"), this)),
      m_judgement(NoteLine(this, QStringLiteral("断语"), tr("应验之前写下的判断"))),
      m_judgementInfo(new QLabel(this)),
      m_category(ListBox(this, QStringLiteral("事类"), kJournalCategories, tr("（未分）"))),
      m_verdict(ListBox(this, QStringLiteral("结论"), kJournalVerdicts)),
      m_windowFrom(NoteLine(this, QStringLiteral("应期起"), QStringLiteral("YYYY-MM-DD"))),
      m_windowTo(NoteLine(this, QStringLiteral("应期止"), QStringLiteral("YYYY-MM-DD"))),
      m_inWindow(new QComboBox(this)),
      m_omenList(new QListWidget(this)),
      m_omenCategory(ListBox(this, QStringLiteral("外应类别"), kOmenCategories)),
      m_omenTrigram(new QComboBox(this)),
      m_omenNote(NoteLine(this, QStringLiteral("外应记述"), tr("所见所闻"))),
      m_omenAdd(new QPushButton(tr("添加"), this)),
      m_omenRemove(new QPushButton(tr("移除"), this)),
      m_statsBy(new QComboBox(this)),
      m_bars(new RateBars(this)),
      m_heatMap(new CastHeatMap(this)),
      m_hourMonth(new HourMonthView(this)),
      m_statsNote(new QLabel(this)) {
    setObjectName(QStringLiteral("起卦记录"));
    setWindowTitle(tr("起卦记录"));
    // Closing only hides the window, so pending edits in m_unsaved and the filters survive until
    // it is shown again; hideEvent stores the notes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_hexagram->setObjectName(QStringLiteral("卦名筛选"));
    m_hexagram->setEditable(true);
    m_hexagram->setInsertPolicy(QComboBox::NoInsert);
    // The empty first entry means all hexagrams; ApplyFilters ignores index 0 when matching a
    // picked name.
    m_hexagram->addItem(QString());
    for (const HexagramNameEntry& entry : HexagramNameTable) {
        const std::string name(entry.name);
        // The text is the name in the applied language; the data is the name as the journal keeps
        // it.
        m_hexagram->addItem(QString::fromStdString(ShownHexagramName(name, AppliedLanguage())),
                            QString::fromStdString(name));
    }
    m_hexagram->lineEdit()->setPlaceholderText(tr("全部卦"));
    m_status->setObjectName(QStringLiteral("状态"));
    m_chosen->setObjectName(QStringLiteral("所选"));
    m_chosen->setWordWrap(true);
    m_notes->setObjectName(QStringLiteral("笔记"));
    m_notes->setPlaceholderText(tr("笔记"));
    m_notes->setTabChangesFocus(true);  // Tab moves on, as in every other box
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
    // Tab leaves the list for the details; the arrows move within it.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Time columns fit a sample "yyyy-MM-dd HH:mm" text plus 16 pixels of margin.
    const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("2026-12-11 15:30")) + 16;
    m_table->setColumnWidth(JournalModel::TimeColumn, timeWidth);
    m_table->setColumnWidth(JournalModel::MomentColumn, timeWidth);
    m_table->setColumnWidth(JournalModel::MethodColumn, 48);
    m_table->setColumnWidth(JournalModel::ReasonColumn, 200);
    m_table->setColumnWidth(JournalModel::ChartColumn, 150);
    m_table->setColumnWidth(JournalModel::VerdictColumn, 56);

    m_dateBasis->setObjectName(QStringLiteral("日期依据"));
    m_dateBasis->addItem(tr("卦时"));
    m_dateBasis->addItem(tr("起卦于"));
    m_dateBasis->setToolTip(tr("卦时：起卦所依的时刻；起卦于：按下占测时的钟表时间"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("搜索：")));
    filters->addWidget(m_search, 3);
    filters->addWidget(new QLabel(tr("卦名：")));
    filters->addWidget(m_hexagram, 1);
    filters->addWidget(m_dateBasis);
    filters->addWidget(m_from);
    // The loop gives each date box a no-limit button; on the first pass the "至" label and the
    // second box are added too, so the row reads: from, button, 至, until, button.
    for (QDateEdit* box : {m_from, m_until}) {
        auto* noLimit = new QPushButton(tr("不限"), this);
        noLimit->setObjectName(box->objectName() + QStringLiteral("不限"));
        noLimit->setToolTip(tr("不限这一端"));
        noLimit->setMaximumWidth(fontMetrics().horizontalAdvance(tr("不限")) + 16);
        connect(noLimit, &QPushButton::clicked, box, [box] { box->setDate(kNoLimit); });
        // The popup opens at today's month, not at the "no limit" day.
        box->calendarWidget()->installEventFilter(this);
        // Lets eventFilter catch Tab on the box itself.
        box->installEventFilter(this);
        if (box == m_from) {
            filters->addWidget(noLimit);
            filters->addWidget(new QLabel(tr("至")));
            filters->addWidget(m_until);
        } else {
            filters->addWidget(noLimit);
        }
    }
    m_groupFilter->setObjectName(QStringLiteral("分组筛选"));
    m_groupClear->setObjectName(QStringLiteral("分组筛选清除"));
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(m_groupFilter, 1);
    groupRow->addWidget(m_groupClear);
    // Hidden until FilterGroup sets a group; ClearGroup hides them again.
    m_groupFilter->hide();
    m_groupClear->hide();

    m_inWindow->setObjectName(QStringLiteral("应期内"));
    // Index 0 is unknown, 1 in the window, 2 outside it; EditsShown and ShowEdits rely on this
    // order.
    m_inWindow->addItem(tr("未知"));
    m_inWindow->addItem(tr("在期内"));
    m_inWindow->addItem(tr("不在期内"));
    m_omenList->setObjectName(QStringLiteral("外应列表"));
    m_omenList->setAccessibleName(tr("外应列表"));
    m_omenList->setFixedHeight(fontMetrics().height() * 3 + 8);
    m_omenTrigram->setObjectName(QStringLiteral("外应之卦"));
    for (const char* t : {"乾", "兑", "离", "震", "巽", "坎", "艮", "坤"}) {
        // The shown text is in the applied language; the data keeps the core trigram name that the
        // journal stores.
        m_omenTrigram->addItem(CoreText(t), QString::fromUtf8(t));
    }
    m_omenAdd->setObjectName(QStringLiteral("外应添加"));
    m_omenRemove->setObjectName(QStringLiteral("外应移除"));
    m_judgementInfo->setObjectName(QStringLiteral("断语说明"));
    m_judgementInfo->setWordWrap(true);

    auto* notesBox = new QGroupBox(tr("所选记录"), this);
    auto* notes = new QFormLayout(notesBox);
    notes->addRow(m_chosen);
    auto* signsBox = new QVBoxLayout;
    signsBox->addWidget(m_signs);
    auto* omenRow = new QHBoxLayout;
    omenRow->addWidget(m_omenCategory);
    omenRow->addWidget(m_omenTrigram);
    omenRow->addWidget(m_omenNote, 1);
    omenRow->addWidget(m_omenAdd);
    omenRow->addWidget(m_omenRemove);
    signsBox->addWidget(m_omenList);
    signsBox->addLayout(omenRow);
    notes->addRow(tr("外应："), signsBox);
    notes->addRow(tr("断语："), m_judgement);
    notes->addRow(QString(), m_judgementInfo);
    auto* verdictRow = new QHBoxLayout;
    verdictRow->addWidget(m_category);
    verdictRow->addWidget(new QLabel(tr("结论：")));
    verdictRow->addWidget(m_verdict);
    verdictRow->addWidget(new QLabel(tr("应期：")));
    verdictRow->addWidget(m_windowFrom, 1);
    verdictRow->addWidget(new QLabel(tr("至")));
    verdictRow->addWidget(m_windowTo, 1);
    verdictRow->addWidget(m_inWindow);
    notes->addRow(tr("事类："), verdictRow);
    auto* outcomeRow = new QHBoxLayout;
    outcomeRow->addWidget(m_outcome, 3);
    outcomeRow->addWidget(new QLabel(tr("应验时间：")));
    outcomeRow->addWidget(m_outcomeAt, 1);
    notes->addRow(tr("应验："), outcomeRow);
    notes->addRow(tr("笔记："), m_notes);
    m_notes->setFixedHeight(fontMetrics().height() * 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_deleteButton);
    notes->addRow(buttons);

    auto* listPage = new QWidget(this);
    auto* layout = new QVBoxLayout(listPage);
    layout->addLayout(filters);
    layout->addLayout(groupRow);
    // The list above, the chosen case's notes below, the line between them movable; the list
    // keeps eight rows however tall the notes grow.
    auto* split = new QSplitter(Qt::Vertical, listPage);
    split->setObjectName(QStringLiteral("记录分隔"));
    split->setChildrenCollapsible(false);
    split->addWidget(m_table);
    split->addWidget(notesBox);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // Header, eight rows at the fixed row height, the horizontal scroll bar and both frame edges;
    // with non-collapsible children this holds the list at eight rows.
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() +
                              8 * m_table->verticalHeader()->defaultSectionSize() +
                              m_table->horizontalScrollBar()->sizeHint().height() + 2 * m_table->frameWidth());
    layout->addWidget(split, 1);
    m_tabs->setObjectName(QStringLiteral("记录与统计"));
    m_tabs->addTab(listPage, tr("记录"));
    m_tabs->addTab(BuildStatsPage(), tr("统计"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(m_tabs);

    m_search->setAccessibleName(tr("搜索"));
    m_hexagram->setAccessibleName(tr("卦名"));
    m_hexagram->lineEdit()->setAccessibleName(m_hexagram->accessibleName());
    m_from->setAccessibleName(tr("起始日期"));
    m_until->setAccessibleName(tr("截止日期"));
    m_table->setAccessibleName(tr("起卦列表"));
    m_signs->setAccessibleName(tr("外应"));
    m_outcome->setAccessibleName(tr("应验"));
    m_outcomeAt->setAccessibleName(tr("应验时间"));
    m_notes->setAccessibleName(tr("笔记"));
    // Called after every layout is built, so the focus chain follows the layouts.
    TabInLayoutOrder(*this);
    FitToScreen(*this, QSize(860, 680));

    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMs);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { ApplyFilters(); });
    // Each keystroke restarts the single-shot timer, so filters apply 250 ms after the last one;
    // Enter applies them at once, and ApplyFilters stops the pending timer.
    connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ApplyFilters(); });
    // A name typed key by key is looked up once the typing pauses; one picked from the list
    // at once.
    connect(m_hexagram, &QComboBox::editTextChanged, m_searchDelay, qOverload<>(&QTimer::start));
    connect(m_hexagram, &QComboBox::activated, this, [this] { ApplyFilters(); });
    connect(m_hexagram->lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyFilters(); });
    // Date changes apply at once, including those from the no-limit buttons.
    connect(m_from, &QDateEdit::dateChanged, this, [this] { ApplyFilters(); });
    connect(m_dateBasis, &QComboBox::activated, this, [this] { ApplyFilters(); });
    connect(m_groupClear, &QPushButton::clicked, this, [this] { ClearGroup(); });
    // Statistics are fetched only while their tab, index 1, is showing, and again each time it is
    // opened.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) RefreshStats();
    });
    connect(&m_journal, &CaseJournal::Stored, this, [this] {
        if (m_tabs->currentIndex() == 1) RefreshStats();
    });
    for (QComboBox* box : {m_category, m_verdict, m_inWindow}) {
        // activated fires only on a user's pick, so ShowEdits setting these boxes from a case does
        // not save anything.
        connect(box, &QComboBox::activated, this, [this] { SaveNotes(); });
    }
    connect(m_omenAdd, &QPushButton::clicked, this, [this] { AddOmen(); });
    connect(m_omenNote, &QLineEdit::returnPressed, this, [this] { AddOmen(); });
    connect(m_omenRemove, &QPushButton::clicked, this, [this] { RemoveOmen(); });
    connect(m_until, &QDateEdit::dateChanged, this, [this] { ApplyFilters(); });
    connect(m_table, &QTableView::activated, this, [this] { OpenChosenCase(); });
    // ShowChosenCase stores the previous case's edits before showing the new one.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowChosenCase(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { OnModelReset(); });
    // Created here and started only in showEvent, so a hidden window does not poll.
    m_follow = new QTimer(this);
    m_follow->setInterval(kFollowMs);
    connect(m_follow, &QTimer::timeout, this, [this] { FollowOtherWriters(); });
    // An edit stored, from this window or another (the report's choices), shows in its row.
    connect(&m_journal, &CaseJournal::CaseChanged, this, [this](const JournalCase& c) {
        m_model->UpdateRow(m_model->RowOf(c.id), c);
    });
    connect(&m_journal, &CaseJournal::StatusChanged, this, [this] {
        // Edits the journal could not take stay in the journal's queue, and marked here.
        if (!m_journal.problem().isEmpty() && m_unsaved.contains(m_shownId)) {
            MarkUnsaved(true);
        }
        ShowCount();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { ShowCount(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { OpenChosenCase(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { DeleteChosenCase(); });
    // editingFinished fires on Enter or when the box loses focus, so each line is stored as the
    // user leaves it.
    for (QLineEdit* edit :
         {m_signs, m_outcome, m_outcomeAt, m_judgement, m_windowFrom, m_windowTo}) {
        connect(edit, &QLineEdit::editingFinished, this, [this] { SaveNotes(); });
    }
    // The plain text box has no editingFinished, so eventFilter stores it on focus loss instead.
    m_notes->installEventFilter(this);

    auto* deleteKey = new QAction(m_table);
    deleteKey->setShortcut(QKeySequence::Delete);
    // WidgetShortcut limits the Delete key to the table having focus, so Delete inside a text box
    // still edits text.
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, [this] { DeleteChosenCase(); });
    m_table->addAction(deleteKey);

    ApplyFilters();
}

void JournalWindow::Reload() {
    // Notes are stored before the list is read again, and the shown case is remembered so
    // OnModelReset selects it again.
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
    // Notes typed in the plain text box are stored when it loses focus.
    if (watched == m_notes && event->type() == QEvent::FocusOut) {
        SaveNotes();
    }
    // A date box showing "no limit" has no parts for Tab to move through: Tab leaves it, as
    // it leaves every other control (the box would otherwise keep the focus for good).
    if ((watched == m_from || watched == m_until) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((key->key() == Qt::Key_Tab || back) &&
            static_cast<QDateEdit*>(watched)->date() == kNoLimit) {
            focusNextPrevChild(!back);
            // Consuming the key keeps the date box from handling Tab itself.
            return true;
        }
    }
    // The calendar popup is watched for Show, so it opens at the current month when its box holds
    // the no-limit day.
    if (event->type() == QEvent::Show) {
        for (QDateEdit* box : {m_from, m_until}) {
            if (watched == box->calendarWidget() && box->date() == kNoLimit) {
                const QDate today = QDate::currentDate();
                box->calendarWidget()->setCurrentPage(today.year(), today.month());
            }
        }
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

void JournalWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With no version known, the first poll after showing only records the version and does not
    // reload.
    m_dataVersion.reset();
    FollowOtherWriters();
    m_follow->start();
}

// Cases another program stores (meihua-cast --save, a second window) show within a poll or
// two: the file's data version changes with every commit of another connection, and the
// list is read again, keeping the chosen case.
void JournalWindow::FollowOtherWriters() {
    // At most one poll waits in the journal's queue; timer ticks while it waits are skipped.
    if (m_followAsked) {
        return;
    }
    m_followAsked = true;
    // Shared between the work, which fills it on the journal's side, and the answer, which reads
    // it later.
    auto version = std::make_shared<std::int64_t>(0);
    // The answer can arrive after the window is destroyed; the guarded pointer is then null and
    // the answer does nothing.
    QPointer<JournalWindow> self(this);
    m_journal.Post([version](Journal& journal) { *version = journal.DataVersion(); },
                   [self, version](bool ok) {
                       if (self == nullptr) {
                           return;
                       }
                       self->m_followAsked = false;
                       if (!ok) {
                           return;
                       }
                       // A reload happens only when a version was already known and differs: a
                       // recorded 7 and a new 9 reload, while a first answer just records its
                       // version.
                       const bool changed = self->m_dataVersion && *self->m_dataVersion != *version;
                       self->m_dataVersion = *version;
                       if (changed) {
                           self->Reload();
                           if (self->m_tabs->currentIndex() == 1) {
                               self->RefreshStats();
                           }
                       }
                   });
}

void JournalWindow::hideEvent(QHideEvent* event) {
    // Polling stops while hidden, and the notes being typed are stored.
    m_follow->stop();
    SaveNotes();
    QWidget::hideEvent(event);
}

void JournalWindow::ApplyFilters() {
    m_searchDelay->stop();
    SaveNotes();
    JournalQuery query;
    query.search = Utf8(m_search->text());
    // A name picked from the list is looked up as the journal keeps it; a typed one as typed.
    const QString typed = m_hexagram->currentText().trimmed();
    // findText matches the whole item text. Index 0 is the empty item, so only a real pick gives a
    // positive index, and its data, the stored name, is searched instead of the shown text.
    const int picked = m_hexagram->findText(typed);
    query.hexagram = Utf8(picked > 0 ? m_hexagram->itemData(picked).toString() : typed);
    // Index 0 filters by the moment cast for, compared as day texts, and index 1 by clock time.
    if (m_dateBasis->currentIndex() == 0) {
        // The moment cast for, by its day.
        query.momentFrom = DayText(m_from->date());
        const std::string until = DayText(m_until->date());
        // The end day D is sent as D plus one day, so that the whole of day D falls inside the
        // range.
        if (!until.empty()) query.momentUntil = DayText(m_until->date().addDays(1));
    } else {
        query.castFrom = StartOfDay(m_from->date());
        if (const std::optional<JournalTime> until = StartOfDay(m_until->date())) {
            query.castUntil = *until + std::chrono::days(1);  // the whole last day
        }
    }
    query.groupBy = m_groupBy;
    query.groupKey = m_groupKey;
    // A new filter does not reselect the case chosen before.
    m_keepId.clear();
    m_model->SetQuery(std::move(query));
}

void JournalWindow::ShowCount() {
    // A journal problem replaces the count in the status line until the journal reports none.
    if (!m_journal.problem().isEmpty()) {
        m_status->setText(m_journal.problem());
        return;
    }
    QString text = tr("共 %1 条").arg(m_model->total());
    if (!m_unsaved.empty()) {
        text += tr("　%1 条记录的笔记尚未保存，稍后再试").arg(m_unsaved.size());
    }
    m_status->setText(text);
}

std::optional<int> JournalWindow::ChosenRow() const {
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // The row must be valid and the model must hold a case there; otherwise nothing counts as
    // chosen.
    if (!current.isValid() || m_model->CaseAt(current.row()) == nullptr) {
        return std::nullopt;
    }
    return current.row();
}

JournalWindow::Edits JournalWindow::EditsOf(const JournalCase& c) {
    return {
        .signs = c.signs,
        .outcome = c.outcome,
        .outcomeAt = c.outcomeAt,
        .notes = c.notes,
        .judgement = c.judgementHistory.empty() ? c.judgement.text : c.judgementHistory.back().text,
        .category = c.category,
        .verdict = c.verdict,
        .windowFrom = c.windowFrom,
        .windowTo = c.windowTo,
        .inWindow = c.inWindow,
        .omens = c.omens};
}

JournalWindow::Edits JournalWindow::EditsShown() const {
    // Index 0 gives no answer, 1 in the window, 2 outside it.
    const int inWindow = m_inWindow->currentIndex();
    return {.signs = Utf8(m_signs->text()),
            .outcome = Utf8(m_outcome->text()),
            .outcomeAt = Utf8(m_outcomeAt->text()),
            .notes = Utf8(m_notes->toPlainText()),
            .judgement = Utf8(m_judgement->text().trimmed()),
            .category = Utf8(m_category->currentData().toString()),
            .verdict = Utf8(m_verdict->currentData().toString()),
            .windowFrom = Utf8(m_windowFrom->text().trimmed()),
            .windowTo = Utf8(m_windowTo->text().trimmed()),
            .inWindow = inWindow == 0 ? std::nullopt : std::optional<bool>(inWindow == 1),
            .omens = m_omens};
}

void JournalWindow::ShowEdits(const Edits& e) {
    m_signs->setText(Text(e.signs));
    m_outcome->setText(Text(e.outcome));
    m_outcomeAt->setText(Text(e.outcomeAt));
    m_notes->setPlainText(Text(e.notes));
    m_judgement->setText(Text(e.judgement));
    // A value missing from the list gives -1 from findData, which becomes the first entry.
    m_category->setCurrentIndex(std::max(0, m_category->findData(Text(e.category))));
    m_verdict->setCurrentIndex(std::max(0, m_verdict->findData(Text(e.verdict))));
    m_windowFrom->setText(Text(e.windowFrom));
    m_windowTo->setText(Text(e.windowTo));
    m_inWindow->setCurrentIndex(!e.inWindow ? 0 : *e.inWindow ? 1 : 2);
    m_omens = e.omens;
    m_omenList->clear();
    // The omen relation is read from the case listed under m_shownId, so callers set m_shownId
    // before calling this.
    const JournalCase* c = m_model->CaseAt(m_model->RowOf(m_shownId));
    for (const JournalOmen& o : m_omens) m_omenList->addItem(OmenText(c, o));
}

void JournalWindow::ShowJudgementInfo(const JournalCase* c) {
    // With no judgement written yet, the line explains the sealing rule, and whether the verdict
    // is already fixed.
    if (c == nullptr || (c->judgement.text.empty() && c->judgementHistory.empty())) {
        m_judgementInfo->setText(c != nullptr && c->frozenAt
                                     ? tr("结论已定：此后写下的断语另存为后改，不算在应验之前。")
                                     : tr("结论未定之前可改；定下结论后断语即封存。"));
        return;
    }
    QString info;
    // Once the verdict is fixed, the sealed judgement is shown with its time, then each later
    // version on its own line.
    if (c->frozenAt) {
        info = tr("封存的断语（%1 写）：%2")
                   .arg(LocalTimeText(c->judgement.at), Text(c->judgement.text));
        for (const JournalJudgement& v : c->judgementHistory) {
            info += tr("\n后改（%1）：%2").arg(LocalTimeText(v.at), Text(v.text));
        }
    } else {
        info = tr("%1 写；定下结论后封存。").arg(LocalTimeText(c->judgement.at));
    }
    m_judgementInfo->setText(info);
}

void JournalWindow::AddOmen() {
    if (m_shownId.empty()) return;
    // An omen may be added with an empty note; the trimmed text is stored.
    m_omens.push_back({Utf8(m_omenCategory->currentData().toString()),
                       Utf8(m_omenTrigram->currentData().toString()),
                       Utf8(m_omenNote->text().trimmed())});
    const JournalCase* c = m_model->CaseAt(m_model->RowOf(m_shownId));
    m_omenList->addItem(OmenText(c, m_omens.back()));
    m_omenNote->clear();
    SaveNotes();
}

void JournalWindow::RemoveOmen() {
    const int row = m_omenList->currentRow();
    // List rows and m_omens stay in step index for index, so the list's row removes the matching
    // omen.
    if (m_shownId.empty() || row < 0 || row >= static_cast<int>(m_omens.size())) return;
    m_omens.erase(m_omens.begin() + row);
    delete m_omenList->takeItem(row);
    SaveNotes();
}

void JournalWindow::ShowChosenCase() {
    const std::optional<int> row = ChosenRow();
    const JournalCase* c = row ? m_model->CaseAt(*row) : nullptr;
    // The edit controls and buttons are enabled only while a case is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_signs, m_outcome, m_outcomeAt, m_notes, m_openButton, m_deleteButton, m_judgement,
             m_category, m_verdict, m_windowFrom, m_windowTo, m_inWindow, m_omenList,
             m_omenCategory, m_omenTrigram, m_omenNote, m_omenAdd, m_omenRemove}) {
        w->setEnabled(c != nullptr);
    }
    if (c == nullptr) {
        m_shownId.clear();
        m_chosen->setText(tr("选择一条记录，可查看卦图、填写外应、断语与应验。"));
        ShowEdits(Edits{});
        ShowJudgementInfo(nullptr);
        return;
    }
    // The same case chosen again, as after a reset or a status change, only refreshes the
    // judgement line and leaves the boxes as typed.
    if (c->id == m_shownId) {
        ShowJudgementInfo(c);
        return;  // the edits may hold text being typed
    }
    // Stored before m_shownId changes, since SaveNotes reads the boxes against the case m_shownId
    // names.
    SaveNotes();
    m_shownId = c->id;
    m_chosen->setText(
        tr("起卦于 %1　%2起卦　卦时 %3　%4 → %5\n占测缘由：%6")
            .arg(LocalTimeText(c->castAt), MethodName(c->method),
                 QString::fromStdString(ShownMomentUsed(c->momentUsed, AppliedLanguage())),
                 QString::fromStdString(ShownHexagramName(c->mainName, AppliedLanguage())),
                 QString::fromStdString(ShownHexagramName(c->changedName, AppliedLanguage())),
                 c->reason.empty() ? tr("（无）") : QString::fromStdString(c->reason)));
    // Edits not stored yet are shown, not the stored notes they would replace.
    const auto unsaved = m_unsaved.find(c->id);
    ShowEdits(unsaved != m_unsaved.end() ? unsaved->second : EditsOf(*c));
    ShowJudgementInfo(c);
    MarkUnsaved(unsaved != m_unsaved.end());
}

void JournalWindow::MarkUnsaved(bool unsaved) {
    for (QWidget* box :
         std::initializer_list<QWidget*>{m_signs, m_outcome, m_outcomeAt, m_notes, m_judgement,
                                         m_windowFrom, m_windowTo, m_omenList}) {
        // Sets the dynamic property "unsaved" and a tooltip on every note box at once.
        box->setProperty("unsaved", unsaved);
        box->setToolTip(unsaved ? tr("尚未保存：起卦记录可写时自动保存") : QString());
    }
}

void JournalWindow::SaveNotes() {
    if (m_shownId.empty()) {
        return;
    }
    const JournalCase* c = m_model->CaseAt(m_model->RowOf(m_shownId));
    const auto unsaved = m_unsaved.find(m_shownId);
    // A case no longer listed, with nothing pending for it, has nothing to compare with or store.
    if (c == nullptr && unsaved == m_unsaved.end()) {
        return;
    }
    // The notes as the boxes hold them, kept here until the journal has them.
    const Edits edited = EditsShown();
    // With an edit already pending, the boxes are recorded and sent even when they match the
    // listed case, so the newest text replaces the pending one.
    if (unsaved == m_unsaved.end() && c != nullptr && edited == EditsOf(*c)) {
        return;
    }
    m_unsaved[m_shownId] = edited;
    StoreNotes(m_shownId);
}

void JournalWindow::StoreNotes(const std::string& id) {
    const auto at = m_unsaved.find(id);
    if (at == m_unsaved.end()) {
        return;
    }
    const Edits edited = at->second;
    const JournalCase* listed = m_model->CaseAt(m_model->RowOf(id));
    // Without the listed case there is nothing to compare with, and every field is sent.
    const std::optional<Edits> kept =
        listed != nullptr ? std::optional<Edits>(EditsOf(*listed)) : std::nullopt;
    // Only what changed is written, so an edit made meanwhile elsewhere (the command line)
    // to another note is kept.
    JournalNotes changes;
    const auto take = [&](const std::string& now, const std::string Edits::*member,
                          std::optional<std::string>& change) {
        // The member pointer picks one field of both Edits, so each note is compared and sent on
        // its own.
        if (!kept || now != (*kept).*member) change = now;
    };
    take(edited.signs, &Edits::signs, changes.signs);
    take(edited.outcome, &Edits::outcome, changes.outcome);
    take(edited.outcomeAt, &Edits::outcomeAt, changes.outcomeAt);
    take(edited.notes, &Edits::notes, changes.notes);
    take(edited.judgement, &Edits::judgement, changes.judgement);
    take(edited.category, &Edits::category, changes.category);
    take(edited.verdict, &Edits::verdict, changes.verdict);
    if (!kept || edited.windowFrom != kept->windowFrom || edited.windowTo != kept->windowTo) {
        // Both ends of the window are sent together whenever either one differs.
        changes.window = std::pair{edited.windowFrom, edited.windowTo};
    }
    if (!kept || edited.inWindow != kept->inWindow) {
        changes.inWindow = !edited.inWindow   ? JournalNotes::InWindow::Unknown
                           : *edited.inWindow ? JournalNotes::InWindow::Yes
                                              : JournalNotes::InWindow::No;
    }
    if (!kept || edited.omens != kept->omens) changes.omens = edited.omens;
    // The edit waits in the journal's one queue, with the casts, until the journal takes it;
    // the boxes show it meanwhile, marked unsaved once the journal has failed it.
    m_journal.UpdateNotes(id, changes, this, [this, id, edited](const CaseJournal::NotesAnswer& answer) {
        const auto at = m_unsaved.find(id);
        // A newer edit recorded while this one waited stays in m_unsaved for its own answer.
        const bool changedSince = at != m_unsaved.end() && at->second != edited;
        if (!changedSince && at != m_unsaved.end()) {
            m_unsaved.erase(at);
        }
        if (!answer.found) {
            // The case is gone from the journal, so the pending edit is dropped rather than
            // retried.
            m_unsaved.erase(id);
            m_status->setText(tr("这条记录已不在起卦记录中，笔记未保存。"));
            return;
        }
        if (answer.stored) {
            // The boxes take the stored case only when nothing newer is pending, so text typed
            // meanwhile is not overwritten.
            if (id == m_shownId && !m_unsaved.contains(id)) {
                // What the journal made of it: a frozen judgement, a window judged.
                ShowEdits(EditsOf(*answer.stored));
                ShowJudgementInfo(&*answer.stored);
            }
        }
        if (id == m_shownId) {
            MarkUnsaved(m_unsaved.contains(id));
        }
        // A refusal from the journal is shown first; otherwise "已保存" appears once no edit is
        // pending.
        m_status->setText(!answer.refused.empty() ? CoreText(answer.refused)
                          : m_unsaved.empty()     ? tr("已保存")
                                                  : QString());
        if (!m_unsaved.empty()) {
            ShowCount();
        }
        if (m_tabs->currentIndex() == 1) RefreshStats();
    });
}

QWidget* JournalWindow::BuildStatsPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("统计"));
    m_statsBy->setObjectName(QStringLiteral("统计分组"));
    // Each grouping's text is shown in the applied language; its key is kept as data for
    // StatsByFromKey and FilterGroup.
    for (StatsBy by : kStatsGroupings) {
        m_statsBy->addItem(CoreText(StatsByName(by)), Text(StatsByKey(by)));
    }
    m_statsBy->setCurrentIndex(1);  // 体用
    m_statsNote->setObjectName(QStringLiteral("统计说明"));
    m_statsNote->setWordWrap(true);
    connect(m_statsBy, &QComboBox::activated, this, [this] { RefreshStats(); });
    // A click on a day or a group switches to the list, filtered to it.
    m_heatMap->onDay = [this](QDate day) { FilterDay(day); };
    m_bars->onGroup = [this](const std::string& key) { FilterGroup(key); };

    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("按")));
    top->addWidget(m_statsBy);
    top->addWidget(new QLabel(tr("分组，只计 应、部分应、不应；点一行列出其记录。")), 1);
    layout->addLayout(top);
    auto* scroll = new QScrollArea(page);
    scroll->setWidget(m_bars);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_statsNote);
    auto* heatBox = new QGroupBox(tr("近一年每日起卦（按卦时；点一日列出当日记录）"), page);
    auto* heat = new QVBoxLayout(heatBox);
    heat->addWidget(m_heatMap);
    layout->addWidget(heatBox);
    auto* gridBox = new QGroupBox(tr("时辰 × 月份"), page);
    auto* grid = new QVBoxLayout(gridBox);
    grid->addWidget(m_hourMonth, 0, Qt::AlignLeft);
    layout->addWidget(gridBox);
    return page;
}

void JournalWindow::RefreshStats() {
    const StatsBy by =
        StatsByFromKey(Utf8(m_statsBy->currentData().toString())).value_or(StatsBy::Relation);
    const QDate today = QDate::currentDate();
    // From the heat map's first day up to the day after today, so today's casts are counted.
    const std::string from = Utf8(CastHeatMap::FirstDay(today).toString(Qt::ISODate));
    const std::string until = Utf8(today.addDays(1).toString(Qt::ISODate));
    // Filled on the journal's side by the posted work and read by the answer, hence shared.
    auto stats = std::make_shared<JournalStats>();
    auto days = std::make_shared<std::vector<DayCount>>();
    auto grid = std::make_shared<HourMonthGrid>();
    m_journal.Post(
        [by, from, until, stats, days, grid](Journal& journal) {
            *stats = journal.Stats(by);
            *days = journal.CastDays(from, until);
            *grid = journal.HourMonthCounts();
        },
        [this, stats, days, grid, today](bool ok) {
            // On failure only the note line changes, to the journal's problem; the charts keep
            // what they showed.
            if (!ok) {
                m_statsNote->setText(m_journal.problem());
                return;
            }
            m_bars->SetStats(*stats);
            m_heatMap->SetDays(*days, today);
            m_hourMonth->SetGrid(*grid);
            m_statsNote->setText(tr("未计：未验 %1 条，作废 %2 条。不足 %3 例的一组不计应率；"
                                    "区间为 95% Wilson 区间，例数少时很宽，不是许诺。")
                                     .arg(stats->open)
                                     .arg(stats->voided)
                                     .arg(kMinCasesForRate));
        });
}

void JournalWindow::FilterDay(const QDate& day) {
    // Signals are blocked so the three changes do not each run ApplyFilters through dateChanged;
    // one explicit call follows.
    for (QWidget* w : std::initializer_list<QWidget*>{m_from, m_until, m_dateBasis}) {
        w->blockSignals(true);
    }
    // The heat map counts by the moment cast for, so the list filters by the same basis.
    m_dateBasis->setCurrentIndex(0);
    m_from->setDate(day);
    m_until->setDate(day);
    for (QWidget* w : std::initializer_list<QWidget*>{m_from, m_until, m_dateBasis}) {
        w->blockSignals(false);
    }
    m_tabs->setCurrentIndex(0);
    ApplyFilters();
}

void JournalWindow::FilterGroup(const std::string& key) {
    const std::string by = Utf8(m_statsBy->currentData().toString());
    const std::optional<StatsBy> grouping = StatsByFromKey(by);
    // The key belongs to the grouping now selected; an unknown grouping sets no filter.
    if (!grouping) return;
    m_groupBy = by;
    m_groupKey = key;
    m_groupFilter->setText(
        tr("只列出 %1 为「%2」且已验的记录")
            .arg(CoreText(StatsByName(*grouping)), RateBars::GroupName(*grouping, key)));
    m_groupFilter->show();
    m_groupClear->show();
    m_tabs->setCurrentIndex(0);
    ApplyFilters();
}

void JournalWindow::ClearGroup() {
    // Empty group fields mean no group filter in the next query.
    m_groupBy.clear();
    m_groupKey.clear();
    m_groupFilter->hide();
    m_groupClear->hide();
    ApplyFilters();
}

void JournalWindow::OpenChosenCase() {
    const std::optional<int> row = ChosenRow();
    if (row && m_open) {
        // The notes are queued for storing before the main window shows the case.
        SaveNotes();
        m_open(*m_model->CaseAt(*row));
    }
}

void JournalWindow::DeleteChosenCase() {
    const std::optional<int> row = ChosenRow();
    if (!row) {
        return;
    }
    // A copy, because the model may change while the question box waits.
    const JournalCase c = *m_model->CaseAt(*row);
    QMessageBox ask(
        QMessageBox::Question, tr("删除起卦记录"),
        tr("确定删除 %1 的这条起卦记录（%2）吗？删除后无法恢复。")
            .arg(LocalTimeText(c.castAt), c.reason.empty() ? QString::fromStdString(c.mainName)
                                                           : QString::fromStdString(c.reason)),
        QMessageBox::Yes | QMessageBox::No, this);
    // Enter or a careless click keeps the case.
    ask.setDefaultButton(QMessageBox::No);
    ask.button(QMessageBox::Yes)->setText(tr("删除"));
    ask.button(QMessageBox::No)->setText(tr("保留"));
    if (ask.exec() != QMessageBox::Yes) {
        return;
    }
    // Filled on the journal's side: false when the journal had no such case.
    auto deleted = std::make_shared<bool>(false);
    m_journal.Post([id = c.id, deleted](Journal& journal) { *deleted = journal.Delete(id); },
                   [this, id = c.id, deleted](bool ok) {
                       if (!ok) {
                           ShowCount();  // the problem sentence; the case stays listed
                           return;
                       }
                       // Pending edits of the deleted case are dropped so they are never sent.
                       m_unsaved.erase(id);
                       if (m_shownId == id) {
                           m_shownId.clear();
                       }
                       // The row is removed directly instead of reloading, then the details follow
                       // the new selection.
                       m_model->RemoveCaseRow(m_model->RowOf(id));
                       ShowChosenCase();
                       // The journal finished without error but had nothing to delete.
                       if (!*deleted) {
                           m_status->setText(tr("这条记录已不在起卦记录中。"));
                       }
                   });
}

}  // namespace meihua

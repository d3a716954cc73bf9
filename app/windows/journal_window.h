#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"

class QDateEdit;
class QComboBox;
class QListWidget;
class QTabWidget;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace meihua {

class CaseJournal;
class JournalModel;
class CastHeatMap;
class HourMonthView;
class RateBars;

/// The journal window (起卦记录): the kept cases newest first, found by text, hexagram and
/// date (of the moment cast for, or of the clock when the cast was made); the chosen case's
/// notes, judgement, matter, verdict, 应期 window and signs edited in place and saved as each
/// edit is finished; a case opened in the main window or deleted after asking. Its 统计 page
/// shows what the record says: the judged cases by a grouping with their rates, the casts
/// per day over a year and by 时辰 and month; a click on a day or a bar lists those cases.
/// Not modal. Notes the journal cannot take yet stay in their boxes, marked unsaved, and are
/// stored when it can: choosing another case never loses them.
class JournalWindow : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(JournalWindow)

public:
    /// `open` shows a case in the main window. The window lives as a child window of
    /// `parent`.
    JournalWindow(CaseJournal& journal, std::function<void(const JournalCase&)> open,
                  QWidget* parent);

    /// Lists the cases again under the current filters, keeping the chosen case if it is
    /// still listed.
    void Reload();

    const JournalModel& model() const { return *m_model; }

    /// Hands the chosen case's notes, as its boxes hold them, to the journal's queue when
    /// they differ from what is kept.
    void SaveNotes();

    /// How many cases have notes the journal has not taken yet.
    int unsavedNotes() const { return static_cast<int>(m_unsaved.size()); }

    /// What a user edits of a case; the judgement is its latest version's text.
    struct Edits {
        std::string signs{}, outcome{}, outcomeAt{}, notes{}, judgement{}, category{};
        std::string verdict{"未验"};
        std::string windowFrom{}, windowTo{};
        std::optional<bool> inWindow{};
        std::vector<JournalOmen> omens{};
        friend bool operator==(const Edits&, const Edits&) = default;
    };
    static Edits EditsOf(const JournalCase& c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyFilters();
    void ShowChosenCase();
    void StoreNotes(const std::string& id);
    void MarkUnsaved(bool unsaved);
    void OnModelReset();
    void OpenChosenCase();
    void DeleteChosenCase();
    void ShowCount();
    std::optional<int> ChosenRow() const;
    Edits EditsShown() const;
    void ShowEdits(const Edits& edits);
    void ShowJudgementInfo(const JournalCase* c);
    void AddOmen();
    void RemoveOmen();
    void RefreshStats();
    void FilterDay(const QDate& day);
    void FilterGroup(const std::string& key);
    void ClearGroup();
    void FollowOtherWriters();
    QWidget* BuildStatsPage();

    CaseJournal& m_journal;
    std::function<void(const JournalCase&)> m_open;
    JournalModel* m_model;
    QLineEdit* m_search;
    QComboBox* m_hexagram;
    QDateEdit* m_from;
    QDateEdit* m_until;
    QLabel* m_status;
    QTableView* m_table;
    QLabel* m_chosen;
    QLineEdit* m_signs;
    QLineEdit* m_outcome;
    QLineEdit* m_outcomeAt;
    QPlainTextEdit* m_notes;
    QPushButton* m_openButton;
    QPushButton* m_deleteButton;
    QTimer* m_searchDelay;
    QTabWidget* m_tabs;
    QComboBox* m_dateBasis;
    QLabel* m_groupFilter;
    QPushButton* m_groupClear;
    QLineEdit* m_judgement;
    QLabel* m_judgementInfo;
    QComboBox* m_category;
    QComboBox* m_verdict;
    QLineEdit* m_windowFrom;
    QLineEdit* m_windowTo;
    QComboBox* m_inWindow;
    QListWidget* m_omenList;
    QComboBox* m_omenCategory;
    QComboBox* m_omenTrigram;
    QLineEdit* m_omenNote;
    QPushButton* m_omenAdd;
    QPushButton* m_omenRemove;
    std::vector<JournalOmen> m_omens;  ///< the signs the list shows
    QComboBox* m_statsBy;
    RateBars* m_bars;
    CastHeatMap* m_heatMap;
    HourMonthView* m_hourMonth;
    QLabel* m_statsNote;
    std::string m_groupBy, m_groupKey;  ///< the list shows one group of a statistic
    std::string m_shownId;              ///< the case whose notes the edits hold
    std::string m_keepId;               ///< the case to choose again when the list is read again
    QTimer* m_follow = nullptr;         ///< asks, while shown, whether another program wrote
    std::optional<std::int64_t> m_dataVersion;  ///< the file's version the list was read at
    bool m_followAsked = false;                 ///< a question is on the journal's thread
    /// Notes edited but not stored yet, by case id.
    std::map<std::string, Edits> m_unsaved;
};

}  // namespace meihua

#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "journal/journal.h"

class QDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace meihua {

class CaseJournal;
class JournalModel;

/// The journal window (起卦记录): the kept cases newest first, found by text, hexagram and
/// date; the chosen case's notes edited in place and saved as each edit is finished; a case
/// opened in the main window or deleted after asking. Not modal. Notes the journal cannot
/// take yet stay in their boxes, marked unsaved, and are stored when it can: choosing
/// another case never loses them.
class JournalWindow : public QWidget {
public:
    /// `open` shows a case in the main window. The window lives as a child window of
    /// `parent`.
    JournalWindow(CaseJournal& journal, std::function<void(const JournalCase&)> open,
                  QWidget* parent);

    /// Lists the cases again under the current filters, keeping the chosen case if it is
    /// still listed.
    void Reload();

    const JournalModel& model() const { return *m_model; }

    /// How many cases have notes the journal has not taken yet.
    int unsavedNotes() const { return static_cast<int>(m_unsaved.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyFilters();
    void ShowChosenCase();
    void SaveNotes();
    void StoreNotes(const std::string& id);
    void StoreAllNotes();
    void MarkUnsaved(bool unsaved);
    void OnModelReset();
    void OpenChosenCase();
    void DeleteChosenCase();
    void ShowCount();
    std::optional<int> ChosenRow() const;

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
    QTimer* m_notesRetry;
    std::string m_shownId;  ///< the case whose notes the edits hold
    std::string m_keepId;   ///< the case to choose again when the list is read again
    /// Notes edited but not stored yet, by case id, with the case as listed.
    std::map<std::string, JournalCase> m_unsaved;
};

}  // namespace meihua

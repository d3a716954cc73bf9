#pragma once

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

#include "app/case_journal.h"
#include "app/cast_record.h"
#include "app/forms/form_builder.h"
#include "app/settings.h"
#include "casting/casting_rules.h"
#include "engine/cast_result.h"
#include "engine/trigram.h"
#include "render/hexagram_panels.h"

namespace meihua {

class CnCalendar;
class DrawPanel;
class JournalWindow;
class ReportWindow;
class SettingsWindow;

/// What the main window asks of the world outside it; tests replace both.
struct MainWindowHooks {
    /// The current local date and time, in whole seconds.
    std::function<QDateTime()> now{};
    /// Asked when a cast starts with an empty reason: true to go on, false to stop.
    std::function<bool()> confirmEmptyReason{};
    /// Asked where to save the chart as an image: a path, or an empty text to cancel.
    std::function<QString()> chooseImagePath{};
};

/// The clock's local date and time, without milliseconds.
QDateTime CurrentLocalTime();

/// The question asked before a cast without a reason: a message box with Yes and No, Yes the
/// default, owned by no window and modal to the whole program. True for Yes.
bool AskToIgnoreEmptyReason();

/// The main window: the inputs of the four methods, the reason, the cast, current-time and
/// about buttons, and the chart.
class MainWindow : public QDialog {
public:
    /// Builds the window from its form and runs its created handler. `table` is the
    /// program's trigram table, refilled by every cast.
    explicit MainWindow(TrigramTable& table, MainWindowHooks hooks = {});

    const BuiltForm& form() const { return m_form; }

    /// The chart drawn now, from the last cast or the case last shown; nothing before that.
    const std::optional<CastRecord>& LastCast() const { return m_lastCast; }

    /// Draws a recorded case in the panels and names it, as if it had just been cast, and
    /// makes it the chart the other windows follow.
    void ShowCase(const CastRecord& record);

    /// The correction dialog (校正字数) for the characters cast drawn now; casts again with
    /// the user's counts. Nothing to correct for a chart of another method.
    void CorrectCharacterCounts();

    /// The settings the next cast uses: read from the settings file at the first cast, then
    /// as the settings window last confirmed them.
    const AppSettings& CastSettings();

private:
    void InstallChartActions();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AfterChartShown();
    void OpenReportWindow();
    void CopyReport();
    void SaveChartImage();
    void OpenJournalWindow();
    void OpenSettingsWindow();
    void ShowWarningSign();
    void OnMainWindowCreated();
    void SetTimeInputsToNow();
    void EnableMethodInputs(CastMethod method);
    void OnLengthUnitSelected();
    void OnCurrentTimeClicked();
    void CastCommand();
    bool ConfirmEmptyReason();
    CastMethod ReadCastMethod() const;
    HexagramPanels Panels() const;
    void WriteHexagramNames(const CastResult& result);

    // Casting by characters and the case journal.
    void ShowNewCast(CastRecord record, const AppSettings& settings);
    void TellJournalProblem(const QString& sentence);

    TrigramTable& m_table;
    MainWindowHooks m_hooks;
    BuiltForm m_form;
    std::optional<CastRecord> m_lastCast;
    CaseJournal m_journal;
    JournalWindow* m_journalWindow = nullptr;  ///< built on first open, a child window
    QAction* m_correctCharacters = nullptr;

    // Made the first time they are needed, so that start-up does not pay for them.
    std::optional<AppSettings> m_settings;
    QLabel* m_warningSign = nullptr;
    ReportWindow* m_reportWindow = nullptr;
    SettingsWindow* m_settingsWindow = nullptr;
};

}  // namespace meihua

#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QString>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>

#include "app/case_journal.h"
#include "app/forms/form_builder.h"
#include "app/settings.h"
#include "cast/cast_flow.h"
#include "casting/casting_rules.h"
#include "engine/cast_result.h"
#include "engine/trigram.h"
#include "render/hexagram_panels.h"

namespace meihua {

class CnCalendar;
class DrawPanel;
class JournalWindow;
class OtherCastDialog;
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
    /// Asked where to export the chart as PDF: a path, or an empty text to cancel.
    std::function<QString()> choosePdfPath{};
    /// Asked before the window ends the program while `waiting` things (casts, and cases
    /// whose notes were edited) are not stored in the journal yet: true to end it.
    std::function<bool(int waiting)> confirmQuit{};
    /// Asked for a case link to open, offered `offered` (the clipboard's text when it is a
    /// link): the link, or an empty text to cancel.
    std::function<QString(const QString& offered)> askLink{};
    /// Asked whether to keep a case opened from a link in the journal: true to keep it.
    std::function<bool()> confirmKeepLinked{};
    /// Asked for the page's address for case links (卦例链接地址…), with the one in use; gives
    /// the text typed. Tests answer it; the program asks with an input box.
    std::function<QString(const QString& shown)> askLinkBase{};
};

/// What a screen reader says of each of the five panels, in the order of kChartHexagrams:
/// "本卦 泽火革，初九动，体 兑金，用 离火"; 互卦 names 体互 and 用互, 变卦 names 变用.
std::array<QString, kChartHexagrams.size()> ChartPanelNames(const CastResult& chart);

/// The cast flow's time of a local date and time read off the window's clock.
CastTime CastTimeOf(const QDateTime& now);

/// The clock's local date and time, without milliseconds.
QDateTime CurrentLocalTime();

/// The question asked before a cast without a reason: a message box with Yes and No, Yes the
/// default, owned by no window and modal to the whole program. True for Yes.
bool AskToIgnoreEmptyReason();

/// The main window: the inputs of the four methods, the reason, the cast, current-time and
/// about buttons, and the chart.
class MainWindow : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    /// Builds the window from its form and runs its created handler. `table` is the
    /// program's trigram table, refilled by every cast.
    explicit MainWindow(TrigramTable& table, MainWindowHooks hooks = {});
    /// Hands what the journal window still holds (notes being typed) to the journal, which
    /// stores it with the casts still waiting before its thread ends.
    ~MainWindow() override;

    const BuiltForm& form() const { return m_form; }

    /// The chart drawn now, from the last cast or the case last shown; nothing before that.
    const std::optional<CastOutcome>& LastCast() const { return m_lastCast; }

    /// Draws a cast in the panels (the mutual hexagram as judged) and names it, and makes it
    /// the chart the other windows follow.
    void ShowCase(const CastOutcome& outcome);

    /// Opens a kept case: casts it again from its request (journal/cast_case.h), shows it,
    /// fills the form with its method, inputs, moment and reason, and says an old case is
    /// shown until the user changes an input or casts.
    void OpenCase(const JournalCase& kept);

    /// The journal the window keeps its casts in.
    CaseJournal& journal() { return m_journal; }

    /// What the chart area says of the chart shown: the sentence naming the old case shown,
    /// or an empty text for a chart cast here.
    QString ChartStatus() const;

    /// The correction dialog (校正字数) for the characters cast drawn now; casts again with
    /// the user's counts. Nothing to correct for a chart of another method.
    void CorrectCharacterCounts();

    /// The settings the next cast uses: read from the settings file at the first cast, then
    /// as the settings window last confirmed them.
    const AppSettings& CastSettings();

    /// Ends the program, first asking when casts or notes still wait for the journal.
    void reject() override;

protected:
    /// Sets every text of the window again in the language spoken now, the chart's names
    /// and the signs included.
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void InstallChartActions();
    void ShowChartActionTexts();
    void PrintChart();
    void ExportPdf();
    /// Ctrl+L: a case link (the clipboard's, or one typed) shown as its case, and kept in the
    /// journal when the user says so.
    void OpenCaseLink();
    /// 卦例链接地址…: asks where the user serves the page, for the links the window gives.
    void ChooseLinkBase();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AfterChartShown();
    void OpenReportWindow();
    void CopyReport();
    void SaveChartImage();
    void OpenJournalWindow();
    void OpenSettingsWindow();
    void OpenOtherCastDialog();
    void ShowWarningSign();
    void OnMainWindowCreated();
    void SetTimeInputsToNow();
    void ShowMomentInInputs(const MomentInput& moment);
    void FillForm(const CastRequest& request);
    void WatchInputs();
    void ShowOldCaseSign(const CastOutcome& outcome);
    void HideOldCaseSign();
    void ShowJournalStatus();
    void GiveUpUnrecorded();
    bool AskToQuit(int casts, int notes);
    CastRequest RequestFromForm(const AppSettings& settings) const;
    /// 事类 chosen in the report window: the chart shown is read by it (and its kept case
    /// keeps it), and so are the casts that follow.
    void ChooseMatter(std::optional<Matter> matter);
    void EnableMethodInputs(CastMethod method);
    void OnLengthUnitSelected();
    void OnCurrentTimeClicked();
    void CastCommand();
    bool ConfirmEmptyReason();
    CastMethod ReadCastMethod() const;
    HexagramPanels Panels() const;
    void WriteHexagramNames(const CastResult& result);

    // Casting by characters and the case journal.
    void ShowNewCast(CastOutcome outcome, const AppSettings& settings);
    void TellJournalProblem(const QString& sentence);

    TrigramTable& m_table;
    MainWindowHooks m_hooks;
    BuiltForm m_form;
    std::optional<CastOutcome> m_lastCast;
    /// The journal's id of the case shown (kept by this cast or reopened), empty when none.
    std::string m_lastCaseId;
    /// 事类 as last chosen in the report window: the casts that follow are read by it.
    std::optional<Matter> m_matter;
    /// What the journal keeps beside the case shown (signs, judgement, verdict), once known.
    std::optional<JournalCase> m_shownRecord;
    /// The asker's state and the unit 应期 is counted in, as last chosen in the report: the
    /// shown case's and the next cast's.
    AskerState m_askerState = AskerState::Standing;
    TimingUnit m_timingUnit = TimingUnit::Day;
    /// True once the user has set the date or time inputs; until then (and again after
    /// 当前时间) a cast is made at the moment 占测 is pressed.
    bool m_momentSetByUser = false;
    int m_fillingForm = 0;  ///< above 0 while the window itself changes the inputs
    CaseJournal m_journal;
    JournalWindow* m_journalWindow = nullptr;  ///< built on first open, a child window
    QAction* m_correctCharacters = nullptr;

    // Made the first time they are needed, so that start-up does not pay for them.
    std::optional<AppSettings> m_settings;
    QLabel* m_warningSign = nullptr;
    QLabel* m_oldCaseSign = nullptr;
    QToolButton* m_unrecordedButton = nullptr;
    ReportWindow* m_reportWindow = nullptr;
    SettingsWindow* m_settingsWindow = nullptr;
    OtherCastDialog* m_otherCastDialog = nullptr;
};

}  // namespace meihua

#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "cast/cast_flow.h"
#include "journal/journal.h"
#include "words/chart_text.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace meihua {

/// What the report shows before anything is cast.
QString NoCastYetText();

/// The report of a cast (see CastReportText in words/cast_report.h) with the texts the user
/// imported, when there are some, or NoCastYetText() before any. Laid out for a terminal
/// (TextFace::Terminal), as it is copied, or for the report window's face.
QString ReportText(const std::optional<CastOutcome>& outcome, TextFace face = TextFace::Terminal,
                   const JournalCase* record = nullptr);

/// The warnings' messages, one a line; empty when there are none.
QString WarningsText(const CastOutcome& outcome);

/// 卦象详解: the report of the chart the main window shows, as text the user can select and
/// copy. It does not block the main window, and it follows each new chart. Two lists below
/// the text choose how 应期 is counted: the asker's state (问者 行/立/坐/卧, 立 at first)
/// and the unit (日/月/年); they stay for the charts that follow. A third, 事类, reads the chart
/// by a matter (（未分）: the general reading); it shows the matter each chart was cast with.
/// Beside the text, the case's link as a QR code, and 复制链接 to copy it.
class ReportWindow : public QDialog {
    Q_OBJECT

public:
    /// `saveImage` saves the chart as a picture (the main window's command).
    ReportWindow(QWidget* parent, std::function<void()> saveImage);

    /// Shows the report of `outcome`, or a line asking for a cast first when there is none.
    /// `record` is what the case keeps beside it (signs, judgement, verdict), shown at the end.
    void ShowOutcome(const std::optional<CastOutcome>& outcome,
                     const std::optional<JournalCase>& record = std::nullopt);

    /// The whole report as it is copied: laid out as the command line lays it out (the window
    /// shows the same lines with its bars and symbols spaced for its face).
    QString Text() const;

    /// The link of the case shown (CaseLinkOf), which the QR code beside the report carries;
    /// empty when no chart is shown.
    QString Link() const;

    /// Where the links point: the page's address (AppSettings::linkBase), empty for the
    /// placeholder.
    void SetLinkBase(const QString& base);

    /// The 应期 options the lists hold.
    TimingOptions Timing() const;

    /// Called with the matter the user picks in 事类 (nothing for （未分）).
    void OnMatterChosen(std::function<void(std::optional<Matter>)> chosen);

    /// Called with the 应期 options when the user picks the asker's state or the unit: they are
    /// the case's, so that every view of it (print, PDF, copy) reads them alike.
    void OnTimingChosen(std::function<void(const TimingOptions&)> chosen);

    /// The matter 事类 holds.
    std::optional<Matter> ChosenMatter() const;

protected:
    /// A change of language words the report of the chart shown again.
    void changeEvent(QEvent* event) override;

private:
    /// Puts the selection on the clipboard, or the whole report when nothing is selected.
    void Copy();
    void Refresh();

    QPlainTextEdit* m_text;
    QComboBox* m_state;
    QComboBox* m_unit;
    QComboBox* m_matter;
    QLabel* m_code;
    QPushButton* m_copyLink = nullptr;
    QString m_link;
    QString m_linkBase;
    std::function<void(std::optional<Matter>)> m_matterChosen;
    std::function<void(const TimingOptions&)> m_timingChosen;
    std::optional<CastOutcome> m_outcome;
    std::optional<JournalCase> m_record;
    QString m_copyText;
    std::function<void()> m_saveImage;
};

}  // namespace meihua

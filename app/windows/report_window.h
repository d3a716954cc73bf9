#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "app/cast_record.h"

class QPlainTextEdit;

namespace meihua {

/// 卦象详解: the report of the chart the main window shows, as text the user can select and
/// copy. It does not block the main window, and it follows each new chart.
class ReportWindow : public QDialog {
    Q_OBJECT

public:
    /// `saveImage` saves the chart as a picture (the main window's command).
    ReportWindow(QWidget* parent, std::function<void()> saveImage);

    /// Shows the report of `record`, or a line asking for a cast first when there is none.
    void ShowRecord(const std::optional<CastRecord>& record);

    /// The whole report as shown.
    QString Text() const;

private:
    /// Puts the selection on the clipboard, or the whole report when nothing is selected.
    void Copy();

    QPlainTextEdit* m_text;
    std::function<void()> m_saveImage;
};

}  // namespace meihua

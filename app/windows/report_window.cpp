#include "app/windows/report_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widgets/window_size.h"
#include "cast/cast_report.h"

namespace meihua {

QString NoCastYetText() { return QStringLiteral("尚未起卦：请先在主窗口点“占测”起卦。"); }

QString ReportText(const std::optional<CastOutcome>& outcome) {
    return outcome ? QString::fromStdString(CastReportText(*outcome)) : NoCastYetText();
}

QString WarningsText(const CastOutcome& outcome) {
    QStringList lines;
    for (const CastWarning& warning : outcome.warnings) {
        lines << QString::fromStdString(warning.message);
    }
    return lines.join(u'\n');
}

namespace {

// The report lines up its columns by counting a Chinese character as two Latin ones: a face
// that draws both at those widths keeps them aligned.
QFont ReportFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Sarasa Mono SC"),
                      QStringLiteral("WenQuanYi Zen Hei Mono"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

ReportWindow::ReportWindow(QWidget* parent, std::function<void()> saveImage)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_saveImage(std::move(saveImage)) {
    setWindowTitle(QStringLiteral("卦象详解"));
    setObjectName(QStringLiteral("卦象详解"));
    setModal(false);
    setSizeGripEnabled(true);

    m_text->setObjectName(QStringLiteral("报告"));
    m_text->setAccessibleName(tr("卦象详解报告"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(ReportFont());
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* copy = new QPushButton(QStringLiteral("复制报告"), this);
    auto* save = new QPushButton(QStringLiteral("保存卦图…"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* button : {copy, save, close}) {
        button->setAutoDefault(false);
    }
    connect(copy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(save, &QPushButton::clicked, this, [this] { m_saveImage(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);

    // The window's own keys: the read-only text leaves Ctrl+C to them, so that it copies the
    // whole report when nothing is selected.
    auto* copyKey = new QAction(this);
    copyKey->setShortcut(QKeySequence::Copy);
    connect(copyKey, &QAction::triggered, this, [this] { Copy(); });
    auto* saveKey = new QAction(this);
    saveKey->setShortcut(QKeySequence::Save);
    connect(saveKey, &QAction::triggered, this, [this] { m_saveImage(); });
    addActions({copyKey, saveKey});

    FitToScreen(*this, QSize(720, 420));
}

void ReportWindow::ShowOutcome(const std::optional<CastOutcome>& outcome) {
    m_text->setPlainText(ReportText(outcome));
}

QString ReportWindow::Text() const { return m_text->toPlainText(); }

void ReportWindow::Copy() {
    const QString selected = m_text->textCursor().selectedText();
    // A selection across lines comes with paragraph separators in place of line ends.
    QApplication::clipboard()->setText(
        selected.isEmpty() ? Text() : QString(selected).replace(QChar::ParagraphSeparator, u'\n'));
}

}  // namespace meihua

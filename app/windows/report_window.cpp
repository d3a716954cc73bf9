#include "app/windows/report_window.h"

#include <QAction>

#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/widgets/case_qr.h"
#include "app/widgets/window_size.h"
#include "words/warning_text.h"
#include "app/window_language.h"
#include "app/widgets/journal_model.h"
#include "words/cast_report.h"
#include "words/record_text.h"
#include "i18n/catalogue.h"
#include "texts/texts_store.h"

namespace meihua {

QString NoCastYetText() { return ReportWindow::tr("尚未起卦：请先在主窗口点“占测”起卦。"); }

QString ReportText(const std::optional<CastOutcome>& outcome, TextFace face, const JournalCase* record) {
    if (!outcome) {
        return NoCastYetText();
    }
    Phrase error;
    const std::optional<TextsLibrary> texts = LoadKeptTexts(KeptTextsFile(), error);
    QString text =
        QString::fromStdString(CastReportText(*outcome, AppliedLanguage(), texts ? &*texts : nullptr, face));
    if (!error.empty()) {
        text += ReportWindow::tr("经文      ") + CoreText(error) + u'\n';
    }
    if (record != nullptr && outcome->charted) {
        text += QString::fromStdString(CaseRecordText(*record, AppliedLanguage(), [](JournalTime t) {
            return LocalTimeText(t).toStdString();
        }));
    }
    return text;
}

QString WarningsText(const CastOutcome& outcome) {
    QStringList lines;
    for (const CastWarning& warning : outcome.warnings) {
        lines << QString::fromStdString(WarningText(warning, AppliedLanguage()));
    }
    return lines.join(u'\n');
}

namespace {

// The report lines up its columns by counting a Chinese character as two Latin ones: a face
// that draws both at those widths keeps them aligned.
QFont ReportFont() {
    QFont font;
    // DejaVu Sans draws the hexagram symbols, which the CJK faces lack.
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Sarasa Mono SC"),
                      QStringLiteral("WenQuanYi Zen Hei Mono"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

ReportWindow::ReportWindow(QWidget* parent, std::function<void()> saveImage)
    : QDialog(parent),
      m_text(new QPlainTextEdit(this)),
      m_state(new QComboBox(this)),
      m_unit(new QComboBox(this)),
      m_matter(new QComboBox(this)),
      m_code(new QLabel(this)),
      m_saveImage(std::move(saveImage)) {
    setWindowTitle(tr("卦象详解"));
    setObjectName(QStringLiteral("卦象详解"));
    setModal(false);
    setSizeGripEnabled(true);

    m_text->setObjectName(QStringLiteral("报告"));
    m_text->setAccessibleName(tr("卦象详解报告"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setFont(ReportFont());
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* copy = new QPushButton(tr("复制报告"), this);
    auto* save = new QPushButton(tr("保存卦图…"), this);
    auto* close = new QPushButton(tr("关闭"), this);
    for (QPushButton* button : {copy, save, close}) {
        button->setAutoDefault(false);
    }
    connect(copy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(save, &QPushButton::clicked, this, [this] { m_saveImage(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // 应期: the asker's state and the unit, each item holding its key.
    m_state->setObjectName(QStringLiteral("问者"));
    for (const AskerState state :
         {AskerState::Walking, AskerState::Standing, AskerState::Sitting, AskerState::Lying}) {
        m_state->addItem(QString::fromUtf8(TrIn("asker", std::string(AskerStateName(state)).c_str())),
                         static_cast<int>(state));
    }
    m_state->setCurrentIndex(static_cast<int>(AskerState::Standing));
    m_unit->setObjectName(QStringLiteral("应期单位"));
    for (const TimingUnit unit : {TimingUnit::Day, TimingUnit::Month, TimingUnit::Year}) {
        m_unit->addItem(QString::fromUtf8(TrIn("timing unit", std::string(TimingUnitName(unit)).c_str())),
                        static_cast<int>(unit));
    }
    for (QComboBox* list : {m_state, m_unit}) {
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (m_outcome && m_outcome->charted) {
                // The lists set the asker's state and the unit; the branch rule stays the cast's.
                TimingOptions options = m_outcome->request.timing;
                options.state = Timing().state;
                options.unit = Timing().unit;
                SetTimingOptions(*m_outcome, options);
                if (m_timingChosen) {
                    m_timingChosen(options);
                }
            }
            Refresh();
        });
    }
    // 事类: the general reading first, then the eighteen matters in the book's order.
    m_matter->setObjectName(QStringLiteral("事类"));
    m_matter->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // （未分） whole, in every language
    m_matter->addItem(tr("（未分）"), -1);
    for (const Matter matter : kMatters) {
        m_matter->addItem(CoreText(MatterName(matter)), static_cast<int>(matter));
    }
    connect(m_matter, &QComboBox::currentIndexChanged, this, [this] {
        if (m_outcome && m_outcome->charted) {
            SetMatter(*m_outcome, ChosenMatter());
        }
        Refresh();
        if (m_matterChosen) {
            m_matterChosen(ChosenMatter());
        }
    });
    auto* matterLabel = new QLabel(tr("事类(&M)"), this);
    matterLabel->setBuddy(m_matter);
    auto* stateLabel = new QLabel(tr("应期　问者(&W)"), this);
    stateLabel->setBuddy(m_state);
    auto* unitLabel = new QLabel(tr("单位(&U)"), this);
    unitLabel->setBuddy(m_unit);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(matterLabel);
    buttons->addWidget(m_matter);
    buttons->addSpacing(12);
    buttons->addWidget(stateLabel);
    buttons->addWidget(m_state);
    buttons->addWidget(unitLabel);
    buttons->addWidget(m_unit);
    buttons->addSpacing(12);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    // The case's link as a QR code beside the report, for a phone's camera, and a button
    // that copies the link itself.
    m_code->setObjectName(QStringLiteral("卦例二维码"));
    m_code->setAccessibleName(tr("卦例链接二维码"));
    m_code->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_copyLink = new QPushButton(tr("复制链接"), this);  // after the row below, in the tab order too
    m_copyLink->setObjectName(QStringLiteral("复制链接"));
    m_copyLink->setAutoDefault(false);
    connect(m_copyLink, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_link); });
    auto* side = new QVBoxLayout;
    side->addWidget(m_code);
    side->addWidget(m_copyLink);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_text, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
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

    // Room for the report as the command line lays it out in English, beside the QR code.
    FitToScreen(*this, QSize(1080, 620));
}

void ReportWindow::ShowOutcome(const std::optional<CastOutcome>& outcome, const std::optional<JournalCase>& record) {
    m_outcome = outcome;
    m_record = record;
    {
        // The matter the chart was cast with (or reopened with), without choosing it anew.
        const QSignalBlocker quiet(m_matter);
        const int key = outcome && outcome->request.matter ? static_cast<int>(*outcome->request.matter) : -1;
        m_matter->setCurrentIndex(std::max(0, m_matter->findData(key)));
    }
    {
        // The asker's state and the unit the case is read with.
        const TimingOptions timing = outcome ? outcome->request.timing : TimingOptions{};
        const QSignalBlocker quietState(m_state);
        const QSignalBlocker quietUnit(m_unit);
        m_state->setCurrentIndex(std::max(0, m_state->findData(static_cast<int>(timing.state))));
        m_unit->setCurrentIndex(std::max(0, m_unit->findData(static_cast<int>(timing.unit))));
    }
    Refresh();
}

TimingOptions ReportWindow::Timing() const {
    return {.state = static_cast<AskerState>(m_state->currentData().toInt()),
            .unit = static_cast<TimingUnit>(m_unit->currentData().toInt())};
}

void ReportWindow::OnTimingChosen(std::function<void(const TimingOptions&)> chosen) {
    m_timingChosen = std::move(chosen);
}

void ReportWindow::OnMatterChosen(std::function<void(std::optional<Matter>)> chosen) {
    m_matterChosen = std::move(chosen);
}

std::optional<Matter> ReportWindow::ChosenMatter() const {
    const int key = m_matter->currentData().toInt();
    return key < 0 ? std::nullopt : std::optional(static_cast<Matter>(key));
}

void ReportWindow::Refresh() {
    const JournalCase* record = m_record ? &*m_record : nullptr;
    m_copyText = ReportText(m_outcome, TextFace::Terminal, record);
    m_text->setPlainText(ReportText(m_outcome, TextFace::CjkMono, record));

    // The link follows the case's conventions as the lists set them; the question stays out.
    m_link = m_outcome && m_outcome->charted ? CaseLinkOf(*m_outcome, m_linkBase) : QString();
    const QImage code = m_link.isEmpty() ? QImage() : QrCode(m_link);
    constexpr int kModule = 4;  // screen pixels a module: a phone reads it from the screen
    m_code->setPixmap(code.isNull() ? QPixmap()
                                    : QPixmap::fromImage(code.scaled(code.size() * kModule)));
    m_code->setToolTip(m_link);
    m_code->setVisible(!code.isNull());
    m_copyLink->setEnabled(!m_link.isEmpty());
}

QString ReportWindow::Link() const { return m_link; }

void ReportWindow::SetLinkBase(const QString& base) {
    if (base != m_linkBase) {
        m_linkBase = base;
        Refresh();
    }
}

void ReportWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        Refresh();
    }
    QDialog::changeEvent(event);
}

QString ReportWindow::Text() const { return m_copyText; }

void ReportWindow::Copy() {
    const QString selected = m_text->textCursor().selectedText();
    // A selection across lines comes with paragraph separators in place of line ends.
    QApplication::clipboard()->setText(
        selected.isEmpty() ? Text() : QString(selected).replace(QChar::ParagraphSeparator, u'\n'));
}

}  // namespace meihua

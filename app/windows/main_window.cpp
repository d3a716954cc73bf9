#include "app/windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolTip>
#include <array>

#include "app/cast_report.h"
#include "app/forms/form_names.h"
#include "app/forms/forms.h"
#include "app/widgets/chart_image.h"
#include "app/widgets/cn_calendar.h"
#include "app/widgets/draw_panel_widget.h"
#include "app/windows/about_window.h"
#include "app/windows/characters_dialog.h"
#include "app/windows/journal_window.h"
#include "app/windows/report_window.h"
#include "app/windows/settings_window.h"
#include "casting/cast_numbers.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"
#include "render/hexagram_panels.h"

namespace meihua {

namespace {

// A control of the main window and the method it belongs to.
struct MethodControl {
    QStringView name;
    CastMethod method;
};

// The controls whose enabled state follows the chosen method.
constexpr std::array<MethodControl, 10> kMethodInputs = {{
    {form::kDateBox, CastMethod::Time},
    {form::kHourList, CastMethod::Time},
    {form::kMinuteList, CastMethod::Time},
    {form::kSecondList, CastMethod::Time},
    {form::kCountEdit, CastMethod::Count},
    {form::kCharactersEdit, CastMethod::Characters},
    {form::kFirstLengthEdit, CastMethod::Length},
    {form::kSecondLengthEdit, CastMethod::Length},
    {form::kLengthUnitList, CastMethod::Length},
    {form::kSubUnitBox, CastMethod::Length},
}};

// The radio box of each method, in the order ReadCastMethod reads them.
constexpr std::array<MethodControl, 4> kMethodRadios = {{
    {form::kTimeRadio, CastMethod::Time},
    {form::kCountRadio, CastMethod::Count},
    {form::kCharactersRadio, CastMethod::Characters},
    {form::kLengthRadio, CastMethod::Length},
}};

// The label each hexagram's name goes to and the panel it is drawn in, in the order of
// kChartHexagrams.
struct ChartPlace {
    QStringView label;
    QStringView panel;
};

constexpr std::array<ChartPlace, kChartHexagrams.size()> kChartPlaces = {{
    {form::kMainNameLabel, form::kMainPanel},
    {form::kMutualNameLabel, form::kMutualPanel},
    {form::kChangedNameLabel, form::kChangedPanel},
    {form::kOppositeNameLabel, form::kOppositePanel},
    {form::kReversedNameLabel, form::kReversedPanel},
}};

std::string Utf8(const QString& text) { return text.toStdString(); }

// The chart area's commands: its context menu and the window's keys.
struct ChartCommand {
    QStringView text;
    QKeyCombination key;
    void (MainWindow::*run)();
};

// The hint the chart area shows under the pointer.
constexpr QStringView kChartHint =
    u"双击卦图查看卦象详解；右键可复制报告、保存卦图、查看起卦记录和设置";

// Where the warning sign stands: the free corner right of 标签10, below the chart area.
constexpr QRect kWarningSignPlace(741, 370, 20, 20);

// The next smaller unit of each item of 组合框_长度单位1, by item index.
constexpr std::array<QStringView, 5> kSubUnits = {u"尺", u"寸", u"分米", u"厘米", u"毫米"};

}  // namespace

QDateTime CurrentLocalTime() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(),
                     QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

bool AskToIgnoreEmptyReason() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("测什么事情？"),
                    QStringLiteral("确定忽略输入占测缘由吗？"), QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

MainWindow::MainWindow(TrigramTable& table, MainWindowHooks hooks)
    : QDialog(nullptr),
      m_table(table),
      m_hooks(std::move(hooks)),
      m_form(BuildForm(*this, form::MainWindowForm())),
      m_journal([this](const QString& sentence) { TellJournalProblem(sentence); }) {
    if (!m_hooks.now) {
        m_hooks.now = CurrentLocalTime;
    }
    if (!m_hooks.confirmEmptyReason) {
        m_hooks.confirmEmptyReason = AskToIgnoreEmptyReason;
    }
    m_form.Bind(form::kCastButton, [this] { CastCommand(); });
    m_form.Bind(form::kTimeRadio, [this] { EnableMethodInputs(CastMethod::Time); });
    m_form.Bind(form::kCountRadio, [this] { EnableMethodInputs(CastMethod::Count); });
    m_form.Bind(form::kCharactersRadio, [this] { EnableMethodInputs(CastMethod::Characters); });
    m_form.Bind(form::kLengthRadio, [this] { EnableMethodInputs(CastMethod::Length); });
    m_form.Bind(form::kLengthUnitList, [this] { OnLengthUnitSelected(); });
    m_form.Bind(form::kCurrentTimeButton, [this] { OnCurrentTimeClicked(); });
    m_form.Bind(form::kAboutButton, [] { OpenAboutWindow(); });
    m_form.RequireAllBound();
    InstallChartActions();

    OnMainWindowCreated();
}

void MainWindow::InstallChartActions() {
    const std::array<ChartCommand, 5> commands = {{
        {u"卦象详解", Qt::CTRL | Qt::Key_I, &MainWindow::OpenReportWindow},
        {u"复制报告", Qt::CTRL | Qt::Key_C, &MainWindow::CopyReport},
        {u"保存卦图…", Qt::CTRL | Qt::Key_S, &MainWindow::SaveChartImage},
        {u"起卦记录", Qt::CTRL | Qt::Key_H, &MainWindow::OpenJournalWindow},
        {u"设置…", Qt::CTRL | Qt::Key_Comma, &MainWindow::OpenSettingsWindow},
    }};
    QWidget& area = m_form.Get<QWidget>(form::kChartArea);
    area.setContextMenuPolicy(Qt::ActionsContextMenu);
    area.setToolTip(kChartHint.toString());
    for (const ChartCommand& command : commands) {
        auto* action = new QAction(command.text.toString(), this);
        action->setShortcut(QKeySequence(command.key));
        // A focused edit box keeps Ctrl+C for its own selection.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, run = command.run] { (this->*run)(); });
        addAction(action);  // the keys work anywhere in the window
        area.addAction(action);
    }
    m_correctCharacters = new QAction(QStringLiteral("校正字数…"), this);
    m_correctCharacters->setEnabled(false);  // until a chart cast by characters is drawn
    connect(m_correctCharacters, &QAction::triggered, this, [this] { CorrectCharacterCounts(); });
    area.addAction(m_correctCharacters);
    for (const ChartPlace& place : kChartPlaces) {
        QWidget& panel = m_form.Get<QWidget>(place.panel);
        panel.installEventFilter(this);
        panel.setToolTip(kChartHint.toString());
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool signClicked =
        watched == m_warningSign && event->type() == QEvent::MouseButtonRelease;
    if (event->type() == QEvent::MouseButtonDblClick || signClicked) {
        OpenReportWindow();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::ShowCase(const CastRecord& record) {
    const HexagramPanels panels = Panels();
    ClearHexagramPanels(panels);
    WriteHexagramNames(record.chart);
    DrawHexagramPanels(panels, record.chart);
    m_lastCast = record;
    m_correctCharacters->setEnabled(record.characters.has_value());
    AfterChartShown();
}

void MainWindow::AfterChartShown() {
    ShowWarningSign();
    if (m_reportWindow != nullptr) {
        m_reportWindow->ShowRecord(m_lastCast);
    }
}

const AppSettings& MainWindow::CastSettings() {
    if (!m_settings) {
        m_settings = LoadSettings();
    }
    return *m_settings;
}

void MainWindow::ShowWarningSign() {
    const bool warned = m_lastCast && !m_lastCast->warnings.empty();
    if (m_warningSign == nullptr) {
        if (!warned) {
            return;
        }
        m_warningSign = new QLabel(QStringLiteral("⚠"), this);
        m_warningSign->setObjectName(QStringLiteral("提示标记"));
        m_warningSign->setGeometry(kWarningSignPlace);
        m_warningSign->setAlignment(Qt::AlignCenter);
        QPalette palette = m_warningSign->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 255, 0));  // the yellow of 标签7
        m_warningSign->setPalette(palette);
        QFont font = m_warningSign->font();
        font.setPixelSize(16);
        font.setBold(true);
        m_warningSign->setFont(font);
        m_warningSign->setCursor(Qt::PointingHandCursor);
        m_warningSign->installEventFilter(this);
    }
    if (warned) {
        m_warningSign->setToolTip(WarningsText(*m_lastCast) +
                                  QStringLiteral("\n（点击查看卦象详解）"));
    }
    m_warningSign->setVisible(warned);
}

void MainWindow::OpenReportWindow() {
    if (m_reportWindow == nullptr) {
        m_reportWindow = new ReportWindow(this, [this] { SaveChartImage(); });
        m_reportWindow->ShowRecord(m_lastCast);
    }
    m_reportWindow->show();
    m_reportWindow->raise();
    m_reportWindow->activateWindow();
}

void MainWindow::CopyReport() {
    if (!m_lastCast) {
        QToolTip::showText(QCursor::pos(), NoCastYetText(), this);
        return;
    }
    QApplication::clipboard()->setText(CastReportText(*m_lastCast));
}

void MainWindow::SaveChartImage() {
    if (!m_lastCast) {
        QToolTip::showText(QCursor::pos(), NoCastYetText(), this);
        return;
    }
    // The picture is taken before the dialog opens, of the chart the user asked to save.
    const QImage image = ChartImage(*m_lastCast, m_form.Get<QWidget>(form::kChartArea));
    QString path;
    if (m_hooks.chooseImagePath) {
        path = m_hooks.chooseImagePath();
    } else {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty() || !QDir(folder).exists()) {
            folder = QDir::homePath();
        }
        QWidget* parent = m_reportWindow != nullptr && m_reportWindow->isActiveWindow()
                              ? static_cast<QWidget*>(m_reportWindow)
                              : this;
        path = QFileDialog::getSaveFileName(parent, QStringLiteral("保存卦图"),
                                            QDir(folder).filePath(ChartImageName(*m_lastCast)),
                                            QStringLiteral("PNG 图片 (*.png)"));
    }
    if (path.isEmpty()) {
        return;  // cancelled
    }
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".png");
    }
    if (!SavePng(image, path)) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("保存卦图"),
            QStringLiteral("卦图未能保存：无法写入文件“%1”。请换一个文件夹或文件名再试。")
                .arg(QDir::toNativeSeparators(path)),
            QMessageBox::Ok, this);
        box.exec();
    }
}

void MainWindow::OpenJournalWindow() {
    if (m_journalWindow == nullptr) {
        m_journalWindow = new JournalWindow(
            m_journal, [this](const JournalCase& c) { ShowCase(RecordFromCase(c)); }, this);
    }
    m_journalWindow->show();
    m_journalWindow->raise();
    m_journalWindow->activateWindow();
}

void MainWindow::TellJournalProblem(const QString& sentence) {
    // Not modal: casting goes on while the message stands.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("起卦记录"), sentence,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("起卦记录问题"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void MainWindow::CorrectCharacterCounts() {
    if (!m_lastCast || !m_lastCast->characters) {
        return;
    }
    const std::optional<CharactersOptions> options = AskCharacterCorrections(this, *m_lastCast);
    if (!options) {
        return;
    }
    CastRecord record = *m_lastCast;
    record.castAt = m_hooks.now();
    if (CountCastCharacters(this, record, *options)) {
        ShowNewCast(std::move(record), CastSettings());
    }
}

void MainWindow::OpenSettingsWindow() {
    if (m_settingsWindow == nullptr) {
        m_settingsWindow = new SettingsWindow(
            this, [this](const AppSettings& confirmed) { m_settings = confirmed; });
    }
    m_settingsWindow->Open(CastSettings());
}

void MainWindow::OnMainWindowCreated() {
    SetTimeInputsToNow();
    m_form.Get<QLineEdit>(form::kSubUnitBox).setText(kSubUnits[0].toString());
}

void MainWindow::SetTimeInputsToNow() {
    // One reading of the clock, so that the three lists never disagree at the turn of a
    // minute or an hour.
    const QTime now = m_hooks.now().time();
    m_form.Get<QComboBox>(form::kHourList).setCurrentIndex(now.hour());
    m_form.Get<QComboBox>(form::kMinuteList).setCurrentIndex(now.minute());
    m_form.Get<QComboBox>(form::kSecondList).setCurrentIndex(now.second());
}

void MainWindow::EnableMethodInputs(CastMethod method) {
    for (const MethodControl& input : kMethodInputs) {
        m_form.Get<QWidget>(input.name).setEnabled(input.method == method);
    }
}

void MainWindow::OnLengthUnitSelected() {
    const int index = m_form.Get<QComboBox>(form::kLengthUnitList).currentIndex();
    if (index >= 0 && index < static_cast<int>(kSubUnits.size())) {
        m_form.Get<QLineEdit>(form::kSubUnitBox).setText(kSubUnits[index].toString());
    }
}

void MainWindow::OnCurrentTimeClicked() {
    const QDate today = m_hooks.now().date();
    // A date outside the calendar's range leaves the date box as it is.
    m_form.Get<CnCalendar>(form::kDateBox).SetDate({today.year(), today.month(), today.day()});
    SetTimeInputsToNow();
}

bool MainWindow::ConfirmEmptyReason() {
    // Only the exactly empty text asks; a reason of spaces is a reason.
    return !m_form.Get<QLineEdit>(form::kReasonEdit).text().isEmpty() ||
           m_hooks.confirmEmptyReason();
}

CastMethod MainWindow::ReadCastMethod() const {
    for (const MethodControl& radio : kMethodRadios) {
        if (m_form.Get<QRadioButton>(radio.name).isChecked()) {
            return radio.method;
        }
    }
    return CastMethod::Time;  // the group always has one checked; time is the form's choice
}

HexagramPanels MainWindow::Panels() const {
    return {
        m_form.Get<DrawPanel>(kChartPlaces[0].panel), m_form.Get<DrawPanel>(kChartPlaces[1].panel),
        m_form.Get<DrawPanel>(kChartPlaces[2].panel), m_form.Get<DrawPanel>(kChartPlaces[3].panel),
        m_form.Get<DrawPanel>(kChartPlaces[4].panel)};
}

void MainWindow::WriteHexagramNames(const CastResult& result) {
    for (std::size_t i = 0; i < kChartPlaces.size(); ++i) {
        m_form.Get<QLabel>(kChartPlaces[i].label)
            .setText(QString::fromStdString(HexagramName(result.*kChartHexagrams[i].hexagram)));
    }
}

void MainWindow::CastCommand() {
    if (!ConfirmEmptyReason()) {
        return;  // the previous chart and names stay
    }
    const AppSettings settings = CastSettings();

    // Read every input afresh; the core takes both branch numbers, applies the method's
    // rule and normalises.
    CastRecord record;
    record.method = ReadCastMethod();
    record.date = m_form.Get<CnCalendar>(form::kDateBox).Date();
    record.hourText = Utf8(m_form.Get<QComboBox>(form::kHourList).currentText());
    record.minuteText = Utf8(m_form.Get<QComboBox>(form::kMinuteList).currentText());
    record.secondText = Utf8(m_form.Get<QComboBox>(form::kSecondList).currentText());
    record.countText = Utf8(m_form.Get<QLineEdit>(form::kCountEdit).text());
    record.charactersText = Utf8(m_form.Get<QLineEdit>(form::kCharactersEdit).text());
    record.firstLengthText = Utf8(m_form.Get<QLineEdit>(form::kFirstLengthEdit).text());
    record.secondLengthText = Utf8(m_form.Get<QLineEdit>(form::kSecondLengthEdit).text());
    record.lengthUnit = Utf8(m_form.Get<QComboBox>(form::kLengthUnitList).currentText());
    record.reason = Utf8(m_form.Get<QLineEdit>(form::kReasonEdit).text());
    record.castAt = m_hooks.now();
    record.conventions = CastConventionsOf(settings);
    record.readingOptions = ReadingOptionsOf(settings);
    record.computation = ComputeCastNumbers(InputsOf(record), record.conventions);
    if (record.method == CastMethod::Characters &&
        !CountCastCharacters(this, record, CharactersOptionsFrom(settings))) {
        return;  // no chart: the previous chart and names stay
    }
    ShowNewCast(std::move(record), settings);
}

void MainWindow::ShowNewCast(CastRecord record, const AppSettings& settings) {
    const CastNumbers& numbers = record.computation.numbers;
    record.chart = DeriveHexagrams(m_table, numbers.upper, numbers.lower, numbers.movingLine);
    ReadCast(record);
    ShowCase(record);
    if (settings.recordCasts && m_journal.Record(*m_lastCast) && m_journalWindow) {
        m_journalWindow->Reload();
    }
}

}  // namespace meihua

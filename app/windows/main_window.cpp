#include "app/windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QInputDialog>
#include <QToolTip>
#include <array>

#include "app/forms/form_names.h"
#include "app/forms/forms.h"
#include "app/widgets/chart_image.h"
#include "app/widgets/chart_paper.h"
#include "app/widgets/fitting_name.h"
#include "app/widgets/cn_calendar.h"
#include "app/widgets/draw_panel_widget.h"
#include "app/widgets/window_shortcuts.h"
#include "app/widgets/window_size.h"
#include "app/window_language.h"
#include "app/windows/about_window.h"
#include "app/windows/characters_dialog.h"
#include "app/windows/journal_window.h"
#include "app/windows/other_cast_dialog.h"
#include "app/windows/report_window.h"
#include "app/windows/settings_window.h"
#include "calendar/moment_text.h"
#include "cast/case_link.h"
#include "cast/cast_flow.h"
#include "cast/cast_methods.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"
#include "engine/trigram.h"
#include "words/refusal_text.h"
#include "words/shown_names.h"
#include "journal/cast_case.h"
#include "reading/reading.h"
#include "storage/kept_files.h"
#include "journal/journal.h"
#include "render/hexagram_panels.h"

namespace meihua {

namespace {

// Why `path` may not be written with a picture or a page: a file the program keeps for the
// user (the journal by any name, the settings, the kept texts), or an empty text.
QString KeptFileRefusal(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    switch (KeptFileAt(path.toStdString(), JournalPath())) {
    case KeptFile::None:
        return {};
    case KeptFile::Journal:
        return MainWindow::tr("不能保存到“%1”：这是起卦记录本身，保存会毁掉其中的记录；未作任何改动。")
            .arg(shown);
    case KeptFile::Settings:
        return MainWindow::tr("不能保存到“%1”：这是本程序的设置文件；未作任何改动。").arg(shown);
    case KeptFile::Texts:
        return MainWindow::tr("不能保存到“%1”：这是你保存的经文；未作任何改动。").arg(shown);
    }
    return {};
}

// A warning in plain text (a file's name may hold anything) over `parent`, answered with OK.
void Warn(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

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

// A core text (a name, a role) in the language spoken, from the core's catalogue.
// "兑金": a trigram's name and its element.
QString TrigramWithElement(int trigram) {
    return QString::fromStdString(ShownTrigramElement(trigram, TrigramElement(trigram), AppliedLanguage()));
}

// "体 兑金" for the trigram of `hexagram` at `position`.
QString RoleText(const char* role, const Hexagram& hexagram, Position position) {
    return MainWindow::tr("%1 %2").arg(MainWindow::tr(role),
                                       TrigramWithElement(TrigramAt(hexagram, position)));
}

// A sign in a free corner below the chart area: one bold character in the yellow of 标签7.
QLabel* MakeSign(QWidget* parent, const QString& text, const QString& name, QRect place,
                 int pixelSize) {
    auto* sign = new QLabel(text, parent);
    sign->setObjectName(name);
    sign->setGeometry(place);
    sign->setAlignment(Qt::AlignCenter);
    QPalette palette = sign->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
    sign->setPalette(palette);
    QFont font = sign->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    sign->setFont(font);
    return sign;
}

// While it lives, changes to the inputs are the window's own, not the user's.
class FormFill {
public:
    explicit FormFill(int& depth) : m_depth(depth) { ++m_depth; }
    ~FormFill() { --m_depth; }
    FormFill(const FormFill&) = delete;
    FormFill& operator=(const FormFill&) = delete;

private:
    int& m_depth;
};

// The chart area's commands: its context menu and the window's keys.
struct ChartCommand {
    const char* text;  ///< marked for translation; the action's name in every language
    QKeyCombination key;
    void (MainWindow::*run)();
};

// The hint the chart area shows under the pointer.
QString ChartHint() {
    return MainWindow::tr("双击卦图查看卦象详解；右键可复制报告、保存卦图、查看起卦记录和设置");
}

// Where the warning sign stands: the free corner right of 标签10, below the chart area.
constexpr QRect kWarningSignPlace(741, 370, 20, 20);

// Where the casts not yet recorded are counted: left of the warning sign, over the end of the
// motto while any wait.
constexpr QRect kUnrecordedPlace(599, 370, 140, 20);

// Where the sign of an old case stands: the free corner left of 标签10, below the chart area.
constexpr QRect kOldCaseSignPlace(5, 370, 20, 20);

// The next smaller unit of each item of 组合框_长度单位1, by item index.
constexpr std::array<const char*, 5> kSubUnits = {
    QT_TRANSLATE_NOOP("MainWindow", "尺"), QT_TRANSLATE_NOOP("MainWindow", "寸"),
    QT_TRANSLATE_NOOP("MainWindow", "分米"), QT_TRANSLATE_NOOP("MainWindow", "厘米"),
    QT_TRANSLATE_NOOP("MainWindow", "毫米")};

// A window made on first use remembers the language it was made in, and is made anew when it
// opens again in another: only the main window changes its texts while it is open.
constexpr char kMadeInLanguage[] = "meihuaLanguage";

template <typename Window>
void DropIfOtherLanguage(Window*& window) {
    if (window != nullptr && window->isHidden() &&
        window->property(kMadeInLanguage).toInt() != static_cast<int>(AppliedLanguage())) {
        delete window;
        window = nullptr;
    }
}

void MarkLanguage(QWidget* window) {
    window->setProperty(kMadeInLanguage, static_cast<int>(AppliedLanguage()));
}

}  // namespace

std::array<QString, kChartHexagrams.size()> ChartPanelNames(const CastResult& chart) {
    std::array<QString, kChartHexagrams.size()> names;
    for (std::size_t i = 0; i < kChartHexagrams.size(); ++i) {
        names[i] = MainWindow::tr("%1 %2").arg(
            CoreText(kChartHexagrams[i].title),
            QString::fromStdString(
                ShownHexagramName(HexagramName(chart.*kChartHexagrams[i].hexagram), AppliedLanguage())));
    }
    if (chart.movingLine < 1 || chart.movingLine > 6) {
        return names;  // no moving line, so no 体 and 用
    }
    // 体 is the still trigram: the upper one when the moving line is in the lower half.
    const Position ti = chart.movingLine <= 3 ? Position::Upper : Position::Lower;
    const Position yong = ti == Position::Upper ? Position::Lower : Position::Upper;
    const QString sep = MainWindow::tr("，");
    names[0] += sep +
                MainWindow::tr("%1动").arg(QString::fromStdString(
                    ShownLineName(MovingLineName(chart.main, chart.movingLine), AppliedLanguage()))) +
                sep + RoleText(QT_TRANSLATE_NOOP("MainWindow", "体"), chart.main, ti) + sep +
                RoleText(QT_TRANSLATE_NOOP("MainWindow", "用"), chart.main, yong);
    names[1] += sep + RoleText(QT_TRANSLATE_NOOP("MainWindow", "体互"), chart.mutual, ti) + sep +
                RoleText(QT_TRANSLATE_NOOP("MainWindow", "用互"), chart.mutual, yong);
    names[2] += sep + RoleText(QT_TRANSLATE_NOOP("MainWindow", "变用"), chart.changed, yong);
    return names;
}

CastTime CastTimeOf(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return {CastInstant(std::chrono::milliseconds(now.toMSecsSinceEpoch())),
            {{d.year(), d.month(), d.day()}, {t.hour(), t.minute(), t.second()}}};
}

QDateTime CurrentLocalTime() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(),
                     QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

bool AskToIgnoreEmptyReason() {
    QMessageBox box(QMessageBox::Question, MainWindow::tr("测什么事情？"),
                    MainWindow::tr("确定忽略输入占测缘由吗？"), QMessageBox::Yes | QMessageBox::No);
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
    // Enter casts from the reason box and on 占测, as Space does there.
    connect(&m_form.Get<QLineEdit>(form::kReasonEdit), &QLineEdit::returnPressed, this,
            [this] { CastCommand(); });
    m_form.Get<QWidget>(form::kCastButton).installEventFilter(this);
    InstallChartActions();
    LetShortcutsPassEditBoxes(*this);
    WatchInputs();
    connect(&m_journal, &CaseJournal::Stored, this, [this] {
        if (m_journalWindow != nullptr) {
            m_journalWindow->Reload();
        }
    });
    connect(&m_journal, &CaseJournal::StatusChanged, this, [this] { ShowJournalStatus(); });
    // What is written of the case shown (signs, judgement, verdict, from any window) reaches
    // its report, its copy and its paper as soon as the journal has it.
    connect(&m_journal, &CaseJournal::CaseChanged, this, [this](const JournalCase& c) {
        if (c.id == m_lastCaseId && m_lastCast) {
            m_shownRecord = c;
            if (m_reportWindow != nullptr) {
                m_reportWindow->ShowOutcome(m_lastCast, m_shownRecord);
            }
        }
    });

    OnMainWindowCreated();
}

MainWindow::~MainWindow() {
    if (m_journalWindow != nullptr) {
        m_journalWindow->close();  // saves the notes in its boxes
    }
}

void MainWindow::reject() {
    // Esc and closing the window end the program. What the journal could not take yet (casts,
    // notes typed in the journal window) is tried once more, briefly, as it ends; what it
    // still cannot take is lost, so the user is asked first.
    if (m_journalWindow != nullptr) {
        m_journalWindow->SaveNotes();
    }
    const int casts = m_journal.unrecorded();
    const int notes = m_journal.unsavedNoteCases();
    if (casts + notes > 0) {
        const bool quit =
            m_hooks.confirmQuit ? m_hooks.confirmQuit(casts + notes) : AskToQuit(casts, notes);
        if (!quit) {
            return;
        }
    }
    QDialog::reject();
}

bool MainWindow::AskToQuit(int casts, int notes) {
    QMessageBox ask(QMessageBox::Question, tr("退出"),
                    tr("%1 项尚未写入起卦记录（起卦 %2 条，笔记 %3 条）。\n"
                       "退出时会再试一次，仍写不进的将不再保存。确定退出吗？")
                        .arg(casts + notes)
                        .arg(casts)
                        .arg(notes),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName(QStringLiteral("退出询问"));
    ask.setDefaultButton(QMessageBox::No);
    return ask.exec() == QMessageBox::Yes;
}

void MainWindow::InstallChartActions() {
    const std::array<ChartCommand, 10> commands = {{
        {QT_TR_NOOP("卦象详解"), Qt::CTRL | Qt::Key_I, &MainWindow::OpenReportWindow},
        {QT_TR_NOOP("复制报告"), Qt::CTRL | Qt::Key_C, &MainWindow::CopyReport},
        {QT_TR_NOOP("保存卦图…"), Qt::CTRL | Qt::Key_S, &MainWindow::SaveChartImage},
        {QT_TR_NOOP("起卦记录"), Qt::CTRL | Qt::Key_H, &MainWindow::OpenJournalWindow},
        {QT_TR_NOOP("设置…"), Qt::CTRL | Qt::Key_Comma, &MainWindow::OpenSettingsWindow},
        {QT_TR_NOOP("其他起卦…"), Qt::CTRL | Qt::Key_G, &MainWindow::OpenOtherCastDialog},
        {QT_TR_NOOP("打印…"), Qt::CTRL | Qt::Key_P, &MainWindow::PrintChart},
        {QT_TR_NOOP("导出 PDF…"), Qt::CTRL | Qt::Key_E, &MainWindow::ExportPdf},
        {QT_TR_NOOP("打开卦例链接…"), Qt::CTRL | Qt::Key_L, &MainWindow::OpenCaseLink},
        {QT_TR_NOOP("卦例链接地址…"), Qt::CTRL | Qt::SHIFT | Qt::Key_L, &MainWindow::ChooseLinkBase},
    }};
    QWidget& area = m_form.Get<QWidget>(form::kChartArea);
    area.setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const ChartCommand& command : commands) {
        // Named by its Simplified Chinese text in every language.
        auto* action = new QAction(this);
        action->setObjectName(QString::fromUtf8(command.text));
        action->setData(QByteArray(command.text));
        action->setShortcut(QKeySequence(command.key));
        // A focused edit box keeps Ctrl+C for its own selection.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, run = command.run] { (this->*run)(); });
        addAction(action);  // the keys work anywhere in the window
        area.addAction(action);
    }
    m_correctCharacters = new QAction(this);
    m_correctCharacters->setObjectName(QStringLiteral("校正字数…"));
    m_correctCharacters->setData(QByteArray(QT_TR_NOOP("校正字数…")));
    m_correctCharacters->setEnabled(false);  // until a chart cast by characters is drawn
    connect(m_correctCharacters, &QAction::triggered, this, [this] { CorrectCharacterCounts(); });
    area.addAction(m_correctCharacters);
    for (const ChartPlace& place : kChartPlaces) {
        QWidget& panel = m_form.Get<QWidget>(place.panel);
        panel.installEventFilter(this);
    }
    ShowChartActionTexts();
}

void MainWindow::ShowChartActionTexts() {
    for (QAction* action : m_form.Get<QWidget>(form::kChartArea).actions()) {
        action->setText(tr(action->data().toByteArray().constData()));
    }
    const QString hint = ChartHint();
    m_form.Get<QWidget>(form::kChartArea).setToolTip(hint);
    for (const ChartPlace& place : kChartPlaces) {
        m_form.Get<QWidget>(place.panel).setToolTip(hint);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QDialog::changeEvent(event);
}

void MainWindow::Retranslate() {
    m_form.Retranslate(*this);
    ShowChartActionTexts();
    OnLengthUnitSelected();
    if (m_lastCast) {
        const CastResult shown = m_lastCast->ShownChart();
        WriteHexagramNames(shown);
        const auto names = ChartPanelNames(shown);
        for (std::size_t i = 0; i < kChartPlaces.size(); ++i) {
            m_form.Get<QWidget>(kChartPlaces[i].panel).setAccessibleName(names[i]);
        }
        ShowWarningSign();
        if (m_oldCaseSign != nullptr && !m_oldCaseSign->isHidden()) {
            ShowOldCaseSign(*m_lastCast);
        }
    }
    if (m_unrecordedButton != nullptr) {
        ShowJournalStatus();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == &m_form.Get<QWidget>(form::kCastButton)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CastCommand();
            return true;
        }
    }
    const bool signClicked =
        watched == m_warningSign && event->type() == QEvent::MouseButtonRelease;
    if (event->type() == QEvent::MouseButtonDblClick || signClicked) {
        OpenReportWindow();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::ShowCase(const CastOutcome& outcome) {
    const HexagramPanels panels = Panels();
    const CastResult shown = outcome.ShownChart();
    ClearHexagramPanels(panels);
    WriteHexagramNames(shown);
    DrawHexagramPanels(panels, shown);
    const auto names = ChartPanelNames(shown);
    for (std::size_t i = 0; i < kChartPlaces.size(); ++i) {
        m_form.Get<QWidget>(kChartPlaces[i].panel).setAccessibleName(names[i]);
    }
    m_lastCast = outcome;
    m_correctCharacters->setEnabled(outcome.characters.has_value());
    AfterChartShown();
}

void MainWindow::OpenCase(const JournalCase& kept) {
    const CastOutcome outcome = ReopenCase(kept);
    m_shownRecord = kept;
    ShowCase(outcome);
    m_lastCaseId = kept.id;
    FillForm(outcome.request);
    ShowOldCaseSign(outcome);
}

void MainWindow::AfterChartShown() {
    ShowWarningSign();
    if (m_reportWindow != nullptr) {
        m_reportWindow->ShowOutcome(m_lastCast, m_shownRecord);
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
        m_warningSign =
            MakeSign(this, QStringLiteral("⚠"), QStringLiteral("提示标记"), kWarningSignPlace, 16);
        m_warningSign->setCursor(Qt::PointingHandCursor);
        m_warningSign->installEventFilter(this);
    }
    if (warned) {
        m_warningSign->setAccessibleName(tr("提示"));
        m_warningSign->setAccessibleDescription(WarningsText(*m_lastCast));
        m_warningSign->setToolTip(WarningsText(*m_lastCast) + u'\n' + tr("（点击查看卦象详解）"));
    }
    m_warningSign->setVisible(warned);
}

void MainWindow::OpenReportWindow() {
    DropIfOtherLanguage(m_reportWindow);
    if (m_reportWindow == nullptr) {
        m_reportWindow = new ReportWindow(this, [this] { SaveChartImage(); });
        MarkLanguage(m_reportWindow);
        m_reportWindow->OnMatterChosen([this](std::optional<Matter> matter) { ChooseMatter(matter); });
        m_reportWindow->OnTimingChosen([this](const TimingOptions& options) {
            // One case on screen: print, PDF, the picture and copy read the choices made here.
            m_askerState = options.state;
            m_timingUnit = options.unit;
            if (m_lastCast && m_lastCast->charted) {
                SetTimingOptions(*m_lastCast, options);
                // They are the case's conventions: kept with it, as its notes are.
                if (!m_lastCaseId.empty()) {
                    JournalNotes notes;
                    notes.timing = m_lastCast->request.timing;
                    m_journal.UpdateNotes(m_lastCaseId, notes);
                }
            }
        });
    }
    // Worded afresh each time it opens: the texts kept, the language, the links' address.
    m_reportWindow->SetLinkBase(CastSettings().linkBase);
    m_reportWindow->ShowOutcome(m_lastCast, m_shownRecord);
    m_reportWindow->show();
    m_reportWindow->raise();
    m_reportWindow->activateWindow();
}

void MainWindow::CopyReport() {
    if (!m_lastCast) {
        QToolTip::showText(QCursor::pos(), NoCastYetText(), this);
        return;
    }
    QApplication::clipboard()->setText(
        ReportText(m_lastCast, TextFace::Terminal, m_shownRecord ? &*m_shownRecord : nullptr));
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
        path = QFileDialog::getSaveFileName(parent, tr("保存卦图"),
                                            QDir(folder).filePath(ChartImageName(*m_lastCast)),
                                            tr("PNG 图片 (*.png)"));
    }
    if (path.isEmpty()) {
        return;  // cancelled
    }
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".png");
    }
    if (const QString refusal = KeptFileRefusal(path); !refusal.isEmpty()) {
        Warn(this, tr("保存卦图"), refusal);
        return;
    }
    if (!SavePng(image, path)) {
        QMessageBox box(QMessageBox::Warning, tr("保存卦图"),
                        tr("卦图未能保存：无法写入文件“%1”。请换一个文件夹或文件名再试。")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Ok, this);
        box.exec();
    }
}

void MainWindow::OpenCaseLink() {
    // The clipboard's text is offered when it reads as a case.
    const QString clipboard = QApplication::clipboard()->text().trimmed();
    const QString offered =
        ReadCaseLink(clipboard.toStdString()).request ? clipboard : QString();
    QString link;
    if (m_hooks.askLink) {
        link = m_hooks.askLink(offered);
    } else {
        bool ok = false;
        link = QInputDialog::getText(this, tr("打开卦例链接"), tr("卦例链接（…#c=…）："), QLineEdit::Normal,
                                     offered, &ok);
        if (!ok) {
            link.clear();
        }
    }
    if (link.trimmed().isEmpty()) {
        return;
    }
    const CaseLinkRead read = ReadCaseLink(link.toStdString());
    if (!read.request) {
        Warn(this, tr("打开卦例链接"),
             QString::fromStdString(CaseLinkFaultText(read.fault, AppliedLanguage())));
        return;
    }
    // The link's case, cast again here: its moment and conventions are the link's own.
    CastOutcome outcome = RunCast(*read.request, CastTimeOf(m_hooks.now()));
    if (!outcome.charted) {
        Warn(this, tr("打开卦例链接"), QString::fromStdString(RefusalText(outcome.refusal, AppliedLanguage())));
        return;
    }
    const CastNumbers& numbers = outcome.computation.numbers;
    DeriveHexagrams(m_table, numbers.upper, numbers.lower, numbers.movingLine);
    m_shownRecord.reset();
    ShowCase(outcome);
    m_lastCaseId.clear();
    FillForm(outcome.request);
    const bool keep = m_hooks.confirmKeepLinked
                          ? m_hooks.confirmKeepLinked()
                          : QMessageBox::question(this, tr("打开卦例链接"),
                                                  tr("这是链接中的卦例。保存到起卦记录吗？")) == QMessageBox::Yes;
    if (keep) {
        m_lastCaseId = m_journal.Record(*m_lastCast);
    }
}

void MainWindow::ChooseLinkBase() {
    const QString shown = CastSettings().linkBase;
    QString typed;
    if (m_hooks.askLinkBase) {
        typed = m_hooks.askLinkBase(shown);
    } else {
        bool ok = false;
        typed = QInputDialog::getText(
            this, tr("卦例链接地址"),
            tr("你放置网页版的地址（如 https://example.org/meihua/index.html）。\n"
               "报告、二维码与打印出的链接都指向它；留空则用占位地址。"),
            QLineEdit::Normal, shown, &ok);
        if (!ok) {
            return;
        }
    }
    const std::optional<QString> base = LinkBaseOf(typed);
    if (!base) {
        Warn(this, tr("卦例链接地址"),
             tr("“%1”不是可用的网页地址：须以 http:// 或 https:// 开头，有主机名，不含空格和 #，不超过 400 个字符。")
                 .arg(typed.left(80)));
        return;
    }
    AppSettings chosen = CastSettings();
    chosen.linkBase = *base;
    if (!SaveSettings(WithChanges(LoadSettings(), CastSettings(), chosen))) {
        Warn(this, tr("卦例链接地址"), tr("无法保存设置文件，此地址只用于本次运行。"));
    }
    m_settings = chosen;
    if (m_reportWindow != nullptr) {
        m_reportWindow->SetLinkBase(chosen.linkBase);
    }
}

void MainWindow::PrintChart() {
    if (!m_lastCast) {
        QToolTip::showText(QCursor::pos(), NoCastYetText(), this);
        return;
    }
    // Printing is loaded and set up the first time it is asked for.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(tr("梅花卦图"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("打印预览"));
    preview.setWindowTitle(tr("打印预览"));
    const CastOutcome outcome = *m_lastCast;
    const std::optional<JournalCase> record = m_shownRecord;
    // Printing to a file is refused, like a PDF saved, over a file the program keeps; nothing
    // is painted, so the printer never opens the file.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, &outcome, &record](QPrinter* paper) {
                if (const QString refusal = KeptFileRefusal(paper->outputFileName());
                    !paper->outputFileName().isEmpty() && !refusal.isEmpty()) {
                    Warn(this, tr("打印预览"), refusal);
                    return;
                }
                PaintChartPaper(*paper, outcome, record ? &*record : nullptr, CastSettings().linkBase);
            });
    // Qt's preview leaves its page number and zoom boxes unnamed.
    for (QComboBox* zoom : preview.findChildren<QComboBox*>()) {
        zoom->setAccessibleName(tr("缩放"));
    }
    for (QLineEdit* edit : preview.findChildren<QLineEdit*>()) {
        auto* zoom = qobject_cast<QComboBox*>(edit->parentWidget());
        edit->setAccessibleName(zoom != nullptr ? tr("缩放") : tr("页码"));
    }
    FitToScreen(preview, QSize(900, 1000));
    preview.exec();
}

void MainWindow::ExportPdf() {
    if (!m_lastCast) {
        QToolTip::showText(QCursor::pos(), NoCastYetText(), this);
        return;
    }
    const CastOutcome outcome = *m_lastCast;
    QString path;
    if (m_hooks.choosePdfPath) {
        path = m_hooks.choosePdfPath();
    } else {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists()) {
            folder = QDir::homePath();
        }
        path = QFileDialog::getSaveFileName(this, tr("导出 PDF"),
                                            QDir(folder).filePath(ChartPdfName(outcome)),
                                            tr("PDF 文件 (*.pdf)"));
    }
    if (path.isEmpty()) {
        return;
    }
    if (const QString refusal = KeptFileRefusal(path); !refusal.isEmpty()) {
        Warn(this, tr("导出 PDF"), refusal);
        return;
    }
    if (!SaveChartPdf(outcome, path, m_shownRecord ? &*m_shownRecord : nullptr, CastSettings().linkBase)) {
        QMessageBox box(QMessageBox::Warning, tr("导出 PDF"),
                        tr("无法写入文件“%1”。请换一个文件夹或文件名再试。")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Ok, this);
        box.exec();
    }
}

void MainWindow::OpenJournalWindow() {
    // A window whose notes are still on their way to the journal, or not taken yet, is kept:
    // the journal answers it, and the notes are not to be lost.
    if (m_journalWindow == nullptr || (m_journal.idle() && m_journalWindow->unsavedNotes() == 0)) {
        DropIfOtherLanguage(m_journalWindow);
    }
    if (m_journalWindow == nullptr) {
        m_journalWindow = new JournalWindow(
            m_journal, [this](const JournalCase& c) { OpenCase(c); }, this);
        MarkLanguage(m_journalWindow);
    }
    m_journalWindow->show();
    m_journalWindow->raise();
    m_journalWindow->activateWindow();
}

void MainWindow::TellJournalProblem(const QString& sentence) {
    // Not modal: casting goes on while the message stands.
    auto* box =
        new QMessageBox(QMessageBox::Warning, tr("起卦记录"), sentence, QMessageBox::Ok, this);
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
    // The same request, at the moment it was read at, with the user's counts.
    CastRequest request = m_lastCast->request;
    request.characters = *options;
    if (std::optional<CastOutcome> outcome =
            CastByCharacters(this, std::move(request), CastTimeOf(m_hooks.now()))) {
        ShowNewCast(std::move(*outcome), CastSettings());
    }
}

void MainWindow::OpenSettingsWindow() {
    DropIfOtherLanguage(m_settingsWindow);
    if (m_settingsWindow == nullptr) {
        m_settingsWindow = new SettingsWindow(this, [this](const AppSettings& confirmed) {
            m_settings = confirmed;
            // The main window retranslates itself on the LanguageChange this sends it.
            ApplyLanguage(WindowLanguage(confirmed.language));
        });
        // Texts imported or deleted reach the open report at once; copy, print and PDF read
        // the kept texts each time.
        m_settingsWindow->OnTextsChanged([this] {
            if (m_reportWindow != nullptr) {
                m_reportWindow->ShowOutcome(m_lastCast, m_shownRecord);
            }
        });
        MarkLanguage(m_settingsWindow);
    }
    m_settingsWindow->Open(CastSettings());
}

void MainWindow::OpenOtherCastDialog() {
    DropIfOtherLanguage(m_otherCastDialog);
    if (m_otherCastDialog == nullptr) {
        // Built the first time it opens. A cast from it takes the moment, the reason (shown in
        // it too) and the settings of the main form, as any cast does.
        m_otherCastDialog = new OtherCastDialog(this, [this](const OtherCastChoice& choice) {
            const CastTime now = CastTimeOf(m_hooks.now());
            if (!ConfirmEmptyReason()) {
                return;
            }
            const AppSettings settings = CastSettings();
            CastRequest request = RequestFromForm(settings);
            ApplyOtherCast(choice, request);
            CastOutcome outcome = RunCast(request, now);
            if (!outcome.charted) {
                QMessageBox::warning(m_otherCastDialog, tr("其他起卦"),
                                     QString::fromStdString(RefusalText(outcome.refusal, AppliedLanguage())));
                return;
            }
            ShowNewCast(std::move(outcome), settings);
        });
        MarkLanguage(m_otherCastDialog);
        // One reason, shown in both windows: what is typed in either is the other's too.
        QLineEdit& reason = m_form.Get<QLineEdit>(form::kReasonEdit);
        QLineEdit* shown = m_otherCastDialog->ReasonEdit();
        shown->setMaxLength(reason.maxLength());
        shown->setText(reason.text());
        connect(&reason, &QLineEdit::textChanged, shown, [shown](const QString& text) {
            if (shown->text() != text) {
                shown->setText(text);
            }
        });
        connect(shown, &QLineEdit::textChanged, &reason, [&reason](const QString& text) {
            if (reason.text() != text) {
                reason.setText(text);
            }
        });
    }
    m_otherCastDialog->show();
    m_otherCastDialog->raise();
    m_otherCastDialog->activateWindow();
}

void MainWindow::OnMainWindowCreated() {
    SetTimeInputsToNow();
    m_form.Get<QLineEdit>(form::kSubUnitBox).setText(tr(kSubUnits[0]));
}

void MainWindow::SetTimeInputsToNow() {
    // One reading of the clock, so that the three lists never disagree at the turn of a
    // minute or an hour.
    const QTime now = m_hooks.now().time();
    const FormFill filling(m_fillingForm);
    m_form.Get<QComboBox>(form::kHourList).setCurrentIndex(now.hour());
    m_form.Get<QComboBox>(form::kMinuteList).setCurrentIndex(now.minute());
    m_form.Get<QComboBox>(form::kSecondList).setCurrentIndex(now.second());
    m_momentSetByUser = false;
}

void MainWindow::ShowMomentInInputs(const MomentInput& moment) {
    const FormFill filling(m_fillingForm);
    m_form.Get<CnCalendar>(form::kDateBox).SetDate(moment.date);
    const auto select = [this](QStringView list, const std::string& text) {
        auto& box = m_form.Get<QComboBox>(list);
        const int index = box.findText(QString::fromStdString(text));
        if (index >= 0) {
            box.setCurrentIndex(index);
        }
    };
    select(form::kHourList, moment.hour);
    select(form::kMinuteList, moment.minute);
    select(form::kSecondList, moment.second);
}

void MainWindow::FillForm(const CastRequest& request) {
    const FormFill filling(m_fillingForm);
    // The form has no radio box for three numbers given outright: the method chosen stays.
    for (const MethodControl& radio : kMethodRadios) {
        if (radio.method == request.method) {
            m_form.Get<QRadioButton>(radio.name).setChecked(true);
            EnableMethodInputs(radio.method);
        }
    }
    if (request.moment) {
        ShowMomentInInputs(*request.moment);
        m_momentSetByUser = true;  // the form holds the case's moment, not the clock's
    }
    const auto set = [this](QStringView edit, const std::string& text) {
        m_form.Get<QLineEdit>(edit).setText(QString::fromStdString(text));
    };
    set(form::kCountEdit, request.count);
    set(form::kCharactersEdit, request.text);
    set(form::kFirstLengthEdit, request.firstLength);
    set(form::kSecondLengthEdit, request.secondLength);
    set(form::kReasonEdit, request.reason);
    auto& unit = m_form.Get<QComboBox>(form::kLengthUnitList);
    if (const int index = unit.findData(QString::fromStdString(request.unit)); index >= 0) {
        unit.setCurrentIndex(index);
        OnLengthUnitSelected();
    }
}

void MainWindow::WatchInputs() {
    const auto moment = [this] {
        if (m_fillingForm == 0) {
            m_momentSetByUser = true;
            HideOldCaseSign();
        }
    };
    const auto input = [this] {
        if (m_fillingForm == 0) {
            HideOldCaseSign();
        }
    };
    for (QStringView list : {form::kHourList, form::kMinuteList, form::kSecondList}) {
        connect(&m_form.Get<QComboBox>(list), &QComboBox::currentIndexChanged, this, moment);
    }
    connect(&m_form.Get<CnCalendar>(form::kDateBox), &CnCalendar::DateChanged, this, moment);
    for (QStringView edit : {form::kCountEdit, form::kCharactersEdit, form::kFirstLengthEdit,
                             form::kSecondLengthEdit, form::kReasonEdit}) {
        connect(&m_form.Get<QLineEdit>(edit), &QLineEdit::textChanged, this, input);
    }
    connect(&m_form.Get<QComboBox>(form::kLengthUnitList), &QComboBox::currentIndexChanged, this,
            input);
    for (const MethodControl& radio : kMethodRadios) {
        connect(&m_form.Get<QRadioButton>(radio.name), &QRadioButton::toggled, this, input);
    }
}

void MainWindow::ShowOldCaseSign(const CastOutcome& outcome) {
    if (m_oldCaseSign == nullptr) {
        m_oldCaseSign =
            MakeSign(this, QString(), QStringLiteral("旧案标记"), kOldCaseSignPlace, 14);
    }
    m_oldCaseSign->setText(tr("旧", "the sign of an old case: one character or symbol"));
    // A lunar date with only its year's branch has no moment: the case names its date.
    const QString when =
        outcome.request.moment
            ? QString::fromStdString(
                  DateText(outcome.request.moment->date) + " " + outcome.request.moment->hour +
                  ":" + outcome.request.moment->minute + ":" + outcome.request.moment->second)
            : tr("农历 %1").arg(QString::fromStdString(
                  ShownLunarCastText(outcome.request.lunar.value_or(LunarCastInput{}), AppliedLanguage())));
    QString sentence = tr("显示的是起卦记录中的旧案：%1 %2起卦")
                           .arg(when, CoreText(CastMethodOf(outcome.request.method).name));
    if (!outcome.request.reason.empty()) {
        sentence += tr("，问“%1”").arg(QString::fromStdString(outcome.request.reason));
    }
    sentence += tr("。改动输入或再次占测即回到当前起卦。");
    m_oldCaseSign->setToolTip(sentence);
    m_oldCaseSign->setAccessibleName(sentence);
    QWidget& area = m_form.Get<QWidget>(form::kChartArea);
    area.setToolTip(sentence + u'\n' + ChartHint());
    area.setAccessibleDescription(sentence);
    m_oldCaseSign->show();
}

void MainWindow::HideOldCaseSign() {
    if (m_oldCaseSign == nullptr || m_oldCaseSign->isHidden()) {
        return;
    }
    m_oldCaseSign->hide();
    QWidget& area = m_form.Get<QWidget>(form::kChartArea);
    area.setToolTip(ChartHint());
    area.setAccessibleDescription({});
}

void MainWindow::ShowJournalStatus() {
    const bool shown = m_journal.unrecordedShown();
    if (m_unrecordedButton == nullptr) {
        if (!shown) {
            return;
        }
        m_unrecordedButton = new QToolButton(this);
        m_unrecordedButton->setObjectName(QStringLiteral("未记录"));
        m_unrecordedButton->setGeometry(kUnrecordedPlace);
        m_unrecordedButton->setAutoRaise(true);
        m_unrecordedButton->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(m_unrecordedButton);
        menu->addAction(QString(), this, [this] { m_journal.RetryNow(); });
        menu->addAction(QString(), this, [this] { GiveUpUnrecorded(); });
        m_unrecordedButton->setMenu(menu);
        connect(m_unrecordedButton, &QToolButton::clicked, this, [this] { m_journal.RetryNow(); });
    }
    const QList<QAction*> choices = m_unrecordedButton->menu()->actions();
    choices[0]->setText(tr("重试"));
    choices[1]->setText(tr("放弃这些起卦…"));
    const int waiting = m_journal.unrecorded();
    const QString text = m_journal.problem().isEmpty() ? tr("%1 条记录中…").arg(waiting)
                                                       : tr("%1 条未记录 · 重试").arg(waiting);
    m_unrecordedButton->setText(text);
    const QString why =
        m_journal.problem().isEmpty()
            ? tr("起卦记录正忙，这些起卦稍后写入。")
            : m_journal.problem() + u'\n' + tr("这些起卦留在本窗口，稍后自动重试。");
    m_unrecordedButton->setToolTip(why);
    m_unrecordedButton->setAccessibleName(text);
    m_unrecordedButton->setAccessibleDescription(why);
    m_unrecordedButton->setVisible(shown);
}

void MainWindow::GiveUpUnrecorded() {
    QMessageBox ask(
        QMessageBox::Question, tr("起卦记录"),
        tr("放弃 %1 条尚未写入起卦记录的起卦吗？放弃后它们不再保存。").arg(m_journal.unrecorded()),
        QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() == QMessageBox::Yes) {
        m_journal.GiveUp();
    }
}

QString MainWindow::ChartStatus() const {
    return m_oldCaseSign != nullptr && !m_oldCaseSign->isHidden() ? m_oldCaseSign->toolTip()
                                                                  : QString();
}

void MainWindow::EnableMethodInputs(CastMethod method) {
    for (const MethodControl& input : kMethodInputs) {
        m_form.Get<QWidget>(input.name).setEnabled(input.method == method);
    }
}

void MainWindow::OnLengthUnitSelected() {
    const int index = m_form.Get<QComboBox>(form::kLengthUnitList).currentIndex();
    if (index >= 0 && index < static_cast<int>(kSubUnits.size())) {
        m_form.Get<QLineEdit>(form::kSubUnitBox).setText(tr(kSubUnits[index]));
    }
}

void MainWindow::OnCurrentTimeClicked() {
    const QDate today = m_hooks.now().date();
    {
        const FormFill filling(m_fillingForm);
        // A date outside the calendar's range leaves the date box as it is.
        m_form.Get<CnCalendar>(form::kDateBox).SetDate({today.year(), today.month(), today.day()});
    }
    SetTimeInputsToNow();
    HideOldCaseSign();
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
        // The longest form of the name the label holds; the whole name when it is hovered.
        QLabel& label = m_form.Get<QLabel>(kChartPlaces[i].label);
        const std::string name = HexagramName(result.*kChartHexagrams[i].hexagram);
        const QString shown = FittingHexagramName(name, label.fontMetrics(), label.contentsRect().width());
        const QString whole = QString::fromStdString(ShownHexagramName(name, AppliedLanguage()));
        label.setText(shown);
        label.setToolTip(shown == whole ? QString() : whole);
    }
}

CastRequest MainWindow::RequestFromForm(const AppSettings& settings) const {
    CastRequest request;
    request.method = ReadCastMethod();
    if (m_momentSetByUser) {
        request.moment = MomentInput{m_form.Get<CnCalendar>(form::kDateBox).Date(),
                                     Utf8(m_form.Get<QComboBox>(form::kHourList).currentText()),
                                     Utf8(m_form.Get<QComboBox>(form::kMinuteList).currentText()),
                                     Utf8(m_form.Get<QComboBox>(form::kSecondList).currentText())};
    }
    request.count = Utf8(m_form.Get<QLineEdit>(form::kCountEdit).text());
    request.text = Utf8(m_form.Get<QLineEdit>(form::kCharactersEdit).text());
    request.firstLength = Utf8(m_form.Get<QLineEdit>(form::kFirstLengthEdit).text());
    request.secondLength = Utf8(m_form.Get<QLineEdit>(form::kSecondLengthEdit).text());
    // The unit as the form writes it, whatever the language shows.
    request.unit = Utf8(m_form.Get<QComboBox>(form::kLengthUnitList).currentData().toString());
    request.reason = Utf8(m_form.Get<QLineEdit>(form::kReasonEdit).text());
    request.conventions = CastConventionsOf(settings);
    request.reading = ReadingOptionsOf(settings);
    request.characters = CharactersOptionsFrom(settings);
    request.timing.branchRule = settings.branchByPosition ? BranchRule::Position : BranchRule::Element;
    request.timing.state = m_askerState;
    request.timing.unit = m_timingUnit;
    request.matter = m_matter;
    return request;
}

void MainWindow::ChooseMatter(std::optional<Matter> matter) {
    m_matter = matter;
    if (!m_lastCast || !m_lastCast->charted || m_lastCast->request.matter == matter) {
        return;
    }
    SetMatter(*m_lastCast, matter);
    // The case shown keeps the matter it is now read by.
    if (!m_lastCaseId.empty()) {
        JournalNotes notes;
        notes.category = matter ? std::string(MatterName(*matter)) : std::string();
        m_journal.UpdateNotes(m_lastCaseId, notes);
    }
}

void MainWindow::CastCommand() {
    // The moment 占测 was pressed, before any question is asked.
    const CastTime now = CastTimeOf(m_hooks.now());
    if (!ConfirmEmptyReason()) {
        return;  // the previous chart and names stay
    }
    const AppSettings settings = CastSettings();
    CastRequest request = RequestFromForm(settings);
    std::optional<CastOutcome> outcome = request.method == CastMethod::Characters
                                             ? CastByCharacters(this, std::move(request), now)
                                             : std::optional<CastOutcome>(RunCast(request, now));
    if (!outcome) {
        return;  // no chart: the previous chart and names stay
    }
    ShowNewCast(std::move(*outcome), settings);
}

void MainWindow::ShowNewCast(CastOutcome outcome, const AppSettings& settings) {
    // The program's trigram table is refilled by every cast, as it always was.
    const CastNumbers& numbers = outcome.computation.numbers;
    DeriveHexagrams(m_table, numbers.upper, numbers.lower, numbers.movingLine);
    if (!m_momentSetByUser && outcome.request.moment) {
        ShowMomentInInputs(*outcome.request.moment);  // the moment the cast was read at
    }
    HideOldCaseSign();
    m_shownRecord.reset();
    ShowCase(outcome);
    m_lastCaseId.clear();
    if (settings.recordCasts) {
        m_lastCaseId = m_journal.Record(*m_lastCast);
    }
}

}  // namespace meihua

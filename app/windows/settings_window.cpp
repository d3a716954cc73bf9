#include "app/windows/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "app/widgets/window_size.h"
#include "app/window_language.h"
#include "texts/texts_store.h"

namespace meihua {

namespace {

constexpr std::array<City, 14> kCities = {{
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "北京"), 116.4},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "上海"), 121.5},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "广州"), 113.3},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "深圳"), 114.1},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "成都"), 104.1},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "重庆"), 106.5},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "西安"), 108.9},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "武汉"), 114.3},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "哈尔滨"), 126.6},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "乌鲁木齐"), 87.6},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "拉萨"), 91.1},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "昆明"), 102.7},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "香港"), 114.2},
    {u"" QT_TRANSLATE_NOOP("meihua::SettingsWindow", "台北"), 121.5},
}};

QCheckBox* Check(QWidget* parent, const char16_t* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromUtf16(name));
    return box;
}

QComboBox* Choice(QWidget* parent, const char16_t* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf16(name));
    box->addItems(items);
    return box;
}

// "UTC+08:00", the system zone's offset now, which true solar time starts from.
QString ZoneText() {
    const int minutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    return QStringLiteral("UTC") + (minutes < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(std::abs(minutes) / 60, 2, 10, QChar(u'0'))
               .arg(std::abs(minutes) % 60, 2, 10, QChar(u'0'));
}

}  // namespace

std::span<const City> Cities() { return kCities; }

SettingsWindow::SettingsWindow(QWidget* parent, std::function<void(const AppSettings&)> applied)
    : QDialog(parent), m_applied(std::move(applied)) {
    setWindowTitle(tr("设置"));
    setObjectName(QStringLiteral("设置"));
    setModal(false);

    auto* moment = new QGroupBox(tr("起卦时间"), this);
    m_lateZi =
        Choice(moment, u"晚子时", {tr("不换日（23 时后仍算当日）"), tr("换日（23 时起算次日）")});
    m_trueSolarTime = Check(moment, u"真太阳时", tr("按真太阳时起卦"));
    m_longitude = new QDoubleSpinBox(moment);
    m_longitude->setObjectName(QStringLiteral("经度"));
    m_longitude->setRange(-180.0, 180.0);
    m_longitude->setDecimals(1);
    m_longitude->setSingleStep(0.1);
    m_longitude->setSuffix(QStringLiteral("°"));
    m_longitude->setToolTip(tr("东经为正，西经为负"));
    // The first item of the city list: a longitude typed in.
    m_city = Choice(moment, u"城市", {tr("自定经度")});
    for (const City& city : kCities) {
        m_city->addItem(
            tr("%1 %2°").arg(tr(city.name.toUtf8().constData())).arg(city.longitude, 0, 'f', 1));
    }
    auto* momentForm = new QFormLayout(moment);
    momentForm->addRow(tr("晚子时："), m_lateZi);
    momentForm->addRow(m_trueSolarTime);
    momentForm->addRow(tr("城市："), m_city);
    momentForm->addRow(tr("经度："), m_longitude);
    momentForm->addRow(new QLabel(
        tr("钟表时间按本机时区（现为 %1）换算为该经度的真太阳时。").arg(ZoneText()), moment));

    auto* reading = new QGroupBox(tr("断卦"), this);
    m_monthBasis =
        Choice(reading, u"月令", {tr("按节气（立春起寅月）"), tr("按农历月（正月为寅）")});
    m_qianKunMutual = Check(reading, u"乾坤无互", tr("乾坤无互，互其变卦"));
    auto* readingForm = new QFormLayout(reading);
    readingForm->addRow(tr("月令："), m_monthBasis);
    readingForm->addRow(m_qianKunMutual);
    m_branchByPosition = Check(reading, u"支从卦位",
                               tr("应期地支从卦位（戌亥乾 丑寅艮 辰巳巽 未申坤），不从本五行"));
    readingForm->addRow(m_branchByPosition);

    auto* characters = new QGroupBox(tr("汉字起卦"), this);
    m_strokesAsWritten = Check(characters, u"按简体笔画", tr("笔画按所写字形计，不折繁体"));
    m_fourByStrokes = Check(characters, u"四字按笔画", tr("四字按笔画起卦，不按平仄"));
    m_addHour = Check(characters, u"动爻加时", tr("动爻加时辰数"));
    auto* charactersForm = new QVBoxLayout(characters);
    for (QCheckBox* box : {m_strokesAsWritten, m_fourByStrokes, m_addHour}) {
        charactersForm->addWidget(box);
    }

    auto* journal = new QGroupBox(tr("起卦记录"), this);
    m_recordCasts = Check(journal, u"记录起卦", tr("每次起卦记入起卦记录"));
    (new QVBoxLayout(journal))->addWidget(m_recordCasts);

    auto* texts = new QGroupBox(tr("经文"), this);
    m_textsState = new QLabel(texts);
    m_textsState->setObjectName(QStringLiteral("经文状态"));
    m_textsState->setWordWrap(true);
    auto* importTexts = new QPushButton(tr("导入(&I)…"), texts);
    importTexts->setObjectName(QStringLiteral("导入经文"));
    auto* removeTexts = new QPushButton(tr("删除"), texts);
    removeTexts->setObjectName(QStringLiteral("删除经文"));
    for (QPushButton* button : {importTexts, removeTexts}) {
        button->setAutoDefault(false);
    }
    connect(importTexts, &QPushButton::clicked, this, [this] {
        const QString path = m_chooseTextsFile();
        if (!path.isEmpty()) {
            ImportTexts(path);
        }
    });
    connect(removeTexts, &QPushButton::clicked, this, [this] { RemoveTexts(); });
    auto* textsLayout = new QGridLayout(texts);
    textsLayout->addWidget(m_textsState, 0, 0, 1, 3);
    textsLayout->addWidget(
        new QLabel(tr("本程序不附经文。导入你自有的《周易》纯文本（UTF-8，每卦一标题、"
                      "卦辞，爻辞以初九…上六标明），详解中即显示本卦、变卦卦辞与动爻爻辞。"),
                   texts),
        1, 0, 1, 3);
    textsLayout->itemAtPosition(1, 0)->widget()->setProperty("wordWrap", true);
    textsLayout->addWidget(importTexts, 2, 0);
    textsLayout->addWidget(removeTexts, 2, 1);
    textsLayout->setColumnStretch(2, 1);
    m_chooseTextsFile = [this] {
        return QFileDialog::getOpenFileName(this, tr("导入经文"), QString(),
                                            tr("文本 (*.txt);;所有文件 (*)"));
    };

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The language, after the groups that were there before it: each language by its own name.
    auto* language = new QGroupBox(tr("语言"), this);
    m_language = Choice(language, u"语言",
                        {tr("跟随系统"), QStringLiteral("简体中文"), QStringLiteral("繁體中文"),
                         QStringLiteral("English")});
    auto* languageForm = new QFormLayout(language);
    languageForm->addRow(tr("界面语言："), m_language);
    auto* languageNote = new QLabel(
        tr("确定后主窗口即改用所选语言；其他已打开的窗口关闭后再打开时改用。"), language);
    languageNote->setWordWrap(true);
    languageForm->addRow(languageNote);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* group : {moment, reading, characters, journal, texts, language}) {
        layout->addWidget(group);
    }
    layout->addWidget(new QLabel(tr("改动自下一次起卦起生效。"), this));
    layout->addWidget(buttons);

    m_lateZi->setAccessibleName(tr("晚子时"));
    m_city->setAccessibleName(tr("城市"));
    m_longitude->setAccessibleName(tr("经度"));
    m_monthBasis->setAccessibleName(tr("月令"));
    m_language->setAccessibleName(tr("界面语言"));
    FitToScreen(*this, sizeHint());

    connect(m_trueSolarTime, &QCheckBox::toggled, this, [this] { EnableLongitude(); });
    connect(m_city, &QComboBox::activated, this, [this](int index) { OnCityChosen(index); });
    connect(m_longitude, &QDoubleSpinBox::valueChanged, this,
            [this](double longitude) { OnLongitudeEdited(longitude); });
}

void SettingsWindow::Open(const AppSettings& s) {
    m_lateZi->setCurrentIndex(s.lateZiNextDay ? 1 : 0);
    m_trueSolarTime->setChecked(s.trueSolarTime);
    {
        const QSignalBlocker quiet(m_longitude);
        m_longitude->setValue(s.longitude);
    }
    int city = 0;
    for (std::size_t i = 0; i < kCities.size(); ++i) {
        if (kCities[i].name == s.city && std::abs(kCities[i].longitude - s.longitude) < 0.05) {
            city = static_cast<int>(i) + 1;
        }
    }
    m_city->setCurrentIndex(city);
    m_monthBasis->setCurrentIndex(s.monthByLunarMonth ? 1 : 0);
    m_qianKunMutual->setChecked(s.qianKunMutual);
    m_branchByPosition->setChecked(s.branchByPosition);
    m_strokesAsWritten->setChecked(s.strokesAsWritten);
    m_fourByStrokes->setChecked(s.fourCharactersByStrokes);
    m_addHour->setChecked(s.addHourToCharacters);
    m_recordCasts->setChecked(s.recordCasts);
    m_language->setCurrentIndex(s.language ? static_cast<int>(*s.language) + 1 : 0);
    EnableLongitude();
    ShowTextsState();
    m_shown = Current();
    show();
    raise();
    activateWindow();
}

AppSettings SettingsWindow::Current() const {
    AppSettings s;
    s.lateZiNextDay = m_lateZi->currentIndex() == 1;
    s.trueSolarTime = m_trueSolarTime->isChecked();
    s.longitude = m_longitude->value();
    const int city = m_city->currentIndex();
    s.city = city >= 1 ? kCities[static_cast<std::size_t>(city - 1)].name.toString() : QString();
    s.monthByLunarMonth = m_monthBasis->currentIndex() == 1;
    s.qianKunMutual = m_qianKunMutual->isChecked();
    s.branchByPosition = m_branchByPosition->isChecked();
    s.strokesAsWritten = m_strokesAsWritten->isChecked();
    s.fourCharactersByStrokes = m_fourByStrokes->isChecked();
    s.addHourToCharacters = m_addHour->isChecked();
    s.recordCasts = m_recordCasts->isChecked();
    if (const int language = m_language->currentIndex(); language >= 1) {
        s.language = static_cast<Language>(language - 1);
    }
    return s;
}

void SettingsWindow::Confirm() {
    // Only what was changed here is taken, over the file as it is now: an edit made outside
    // while the window was open is neither written over nor undone for this run.
    const AppSettings s = WithChanges(LoadSettings(), m_shown, Current());
    const bool kept = SaveSettings(s);
    m_applied(s);
    if (!kept) {
        QMessageBox::warning(this, tr("设置"),
                             tr("设置未能写入 %1，下次启动时不会保留；本次运行仍按新设置起卦。")
                                 .arg(SettingsPath()));
    }
    accept();
}

void SettingsWindow::OnCityChosen(int index) {
    if (index >= 1) {
        const QSignalBlocker quiet(m_longitude);
        m_longitude->setValue(kCities[static_cast<std::size_t>(index - 1)].longitude);
    }
}

void SettingsWindow::OnLongitudeEdited(double longitude) {
    const int city = m_city->currentIndex();
    if (city >= 1 &&
        std::abs(kCities[static_cast<std::size_t>(city - 1)].longitude - longitude) >= 0.05) {
        m_city->setCurrentIndex(0);  // a longitude of one's own is no longer the city's
    }
}

void SettingsWindow::SetTextsFileChooser(std::function<QString()> choose) {
    m_chooseTextsFile = std::move(choose);
}

void SettingsWindow::ShowTextsState() {
    Phrase error;
    const std::optional<TextsLibrary> kept = LoadKeptTexts(KeptTextsFile(), error);
    if (!error.empty()) {
        m_textsState->setText(CoreText(error));
    } else if (!kept) {
        m_textsState->setText(tr("尚未导入经文。"));
    } else {
        m_textsState->setText(
            tr("已导入：%1 卦，%2 爻。").arg(kept->HexagramCount()).arg(kept->LineCount()));
    }
}

void SettingsWindow::ImportTexts(const QString& path) {
    Phrase error;
    const TextsImport import = ImportTextsFile(path.toStdString(), error);
    QStringList lines;
    bool kept = false;
    if (error.empty() && import.fault == TextsImport::Fault::None) {
        kept = KeepTexts(import.library, KeptTextsFile(), error);
    }
    if (!error.empty()) {
        lines << CoreText(error);
    } else {
        for (const Phrase& line : ImportReport(import, 12)) {
            lines << CoreText(line);
        }
    }
    ShowTextsState();
    if (kept && m_textsChanged) {
        m_textsChanged();
    }
    QMessageBox box(kept ? QMessageBox::Information : QMessageBox::Warning, tr("导入经文"),
                    (kept ? tr("已导入并保存。") : tr("未导入。")) + u'\n' + lines.join(u'\n'),
                    QMessageBox::Ok, this);
    box.exec();
}

void SettingsWindow::RemoveTexts() {
    Phrase error;
    RemoveKeptTexts(KeptTextsFile(), error);
    ShowTextsState();
    if (m_textsChanged) {
        m_textsChanged();
    }
    if (!error.empty()) {
        QMessageBox::warning(this, tr("删除经文"), CoreText(error));
    }
}

void SettingsWindow::EnableLongitude() {
    m_city->setEnabled(m_trueSolarTime->isChecked());
    m_longitude->setEnabled(m_trueSolarTime->isChecked());
}

}  // namespace meihua

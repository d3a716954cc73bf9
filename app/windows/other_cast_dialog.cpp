#include "app/windows/other_cast_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "app/widgets/window_size.h"
#include "app/window_language.h"
#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "casting/houtian.h"
#include "characters/characters_cast.h"
#include "engine/trigram.h"
#include "words/refusal_text.h"
#include "words/shown_names.h"

namespace meihua {

namespace {

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A text of the core (a trigram, an image word, a branch) in the language spoken.
// The compass as it is drawn, north at the top; the middle is the caster.
constexpr std::array<const char*, 9> kCompassGrid = {QT_TRANSLATE_NOOP("OtherCastDialog", "西北"),
                                                     QT_TRANSLATE_NOOP("OtherCastDialog", "北"),
                                                     QT_TRANSLATE_NOOP("OtherCastDialog", "东北"),
                                                     QT_TRANSLATE_NOOP("OtherCastDialog", "西"),
                                                     "",
                                                     QT_TRANSLATE_NOOP("OtherCastDialog", "东"),
                                                     QT_TRANSLATE_NOOP("OtherCastDialog", "西南"),
                                                     QT_TRANSLATE_NOOP("OtherCastDialog", "南"),
                                                     QT_TRANSLATE_NOOP("OtherCastDialog", "东南")};

// The pages, in the order of the tabs.
enum Page { kHoutianPage, kLunarPage, kTimePage };

}  // namespace

void ApplyOtherCast(const OtherCastChoice& choice, CastRequest& request) {
    request.method = choice.method;
    request.image = choice.image;
    request.direction = choice.direction;
    request.lunar = choice.lunar;
    request.add = choice.add;
    request.addStrokes = choice.addStrokes;
    request.matter = choice.matter;
}

OtherCastDialog::OtherCastDialog(QWidget* parent, Cast cast)
    : QDialog(parent), m_cast(std::move(cast)) {
    setWindowTitle(tr("其他起卦"));
    setObjectName(QStringLiteral("其他起卦"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("起卦方法"));
    m_pages->addTab(BuildHoutianPage(), tr("后天端法"));
    m_pages->addTab(BuildLunarPage(), tr("农历日期"));
    auto* timePage =
        new QLabel(tr("以主窗口所设时间起卦（年支 + 农历月 + 农历日 + 加数，再加时支），"
                      "常用于为他人起卦时加其姓氏笔画。"));
    timePage->setWordWrap(true);
    m_pages->addTab(timePage, tr("时间加数"));
    layout->addWidget(m_pages);
    layout->addWidget(BuildAddedGroup());
    // 事类, below the ways and above the buttons.
    m_matter = new QComboBox(this);
    m_matter->setObjectName(QStringLiteral("其他起卦_事类"));
    m_matter->addItem(tr("（未分）"), -1);
    for (const Matter matter : kMatters) {
        m_matter->addItem(CoreText(MatterName(matter)), static_cast<int>(matter));
    }
    // The sizes the longest item needs, so that none is cut: （未分）, 天时 …
    m_matter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("其他起卦_缘由"));
    auto* matterForm = new QFormLayout;
    matterForm->addRow(tr("占测缘由："), m_reason);
    matterForm->addRow(tr("事类："), m_matter);
    layout->addLayout(matterForm);

    auto* buttons = new QDialogButtonBox(this);
    m_castButton = buttons->addButton(tr("起卦"), QDialogButtonBox::AcceptRole);
    m_castButton->setObjectName(QStringLiteral("其他起卦_起卦"));
    buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    // 起卦 casts and leaves the window open for the next one.
    connect(m_castButton, &QPushButton::clicked, this, [this] { m_cast(Choice()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { Update(); });
    Update();
    FitToScreen(*this, sizeHint());
}

namespace {

// Enter or Return on a compass button picks its direction and casts, as the same key on
// 起卦 does: the keyboard's way of choosing where the omen came from.
class EnterOnDirectionCasts : public QObject {
public:
    EnterOnDirectionCasts(QObject* parent, QPushButton*& cast) : QObject(parent), m_cast(cast) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        static_cast<QPushButton*>(watched)->setChecked(true);
        if (m_cast != nullptr && m_cast->isEnabled()) {
            m_cast->click();
        }
        return true;
    }

private:
    QPushButton*& m_cast;  // made after the compass
};

}  // namespace

QWidget* OtherCastDialog::BuildHoutianPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_image = new QComboBox(page);
    m_image->setObjectName(QStringLiteral("取象"));
    for (int trigram = 1; trigram <= kTrigramCount; ++trigram) {
        const QString name = Text(TrigramName(trigram));
        m_image->addItem(tr("%1（卦）").arg(CoreText(TrigramName(trigram))), name);
        for (const ImageWord& word : kImageWords) {
            if (word.trigram == trigram) {
                m_image->addItem(
                    tr("%1（%2）").arg(QString::fromUtf8(TranslatedIn(CurrentLanguage(), "image",
                                                                     word.word)),
                                       CoreText(TrigramName(trigram))),
                    Text(word.word));
            }
        }
    }
    form->addRow(tr("所见之象（上卦）："), m_image);

    auto* compass = new QWidget(page);
    auto* grid = new QGridLayout(compass);
    m_compass = new QButtonGroup(this);
    m_compass->setExclusive(true);
    auto* enterCasts = new EnterOnDirectionCasts(this, m_castButton);
    for (std::size_t i = 0; i < kCompassGrid.size(); ++i) {
        const int row = static_cast<int>(i / 3);
        const int column = static_cast<int>(i % 3);
        if (*kCompassGrid[i] == '\0') {
            auto* me = new QLabel(tr("我"), compass);
            me->setAlignment(Qt::AlignCenter);
            grid->addWidget(me, row, column);
            continue;
        }
        const QString name = Text(kCompassGrid[i]);
        const int trigram = DirectionTrigram(kCompassGrid[i]).value_or(0);
        auto* button = new QPushButton(
            tr("%1 %2").arg(tr(kCompassGrid[i]), CoreText(TrigramName(trigram))), compass);
        button->setObjectName(QStringLiteral("方位_%1").arg(name));
        button->setCheckable(true);
        button->setProperty("direction", name);
        m_compass->addButton(button, trigram);
        grid->addWidget(button, row, column);
        button->installEventFilter(enterCasts);
    }
    connect(m_compass, &QButtonGroup::idToggled, this, [this] { Update(); });
    form->addRow(tr("来处方位（下卦）："), compass);
    m_direction = new QLabel(page);
    m_direction->setObjectName(QStringLiteral("方位说明"));
    form->addRow(QString(), m_direction);
    return page;
}

QWidget* OtherCastDialog::BuildLunarPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const std::optional<LunarDate> today = [] {
        const QDate d = QDate::currentDate();
        return ToLunar({d.year(), d.month(), d.day()});
    }();

    auto* yearRow = new QHBoxLayout;
    m_withYear = new QRadioButton(tr("农历年"), page);
    m_withYear->setObjectName(QStringLiteral("有农历年"));
    m_year = new QSpinBox(page);
    m_year->setObjectName(QStringLiteral("农历年份"));
    // The lunar years of the calendar's range, numbered astronomically (-103 is 104 BCE).
    m_year->setRange(kFirstCalendarDate.year, kLastCalendarDate.year);
    m_year->setValue(today ? today->year : 2024);
    auto* branchOnly = new QRadioButton(tr("只知年支"), page);
    branchOnly->setObjectName(QStringLiteral("只知年支"));
    m_yearBranch = new QComboBox(page);
    m_yearBranch->setObjectName(QStringLiteral("年支"));
    for (int branch = 1; branch <= 12; ++branch) {
        m_yearBranch->addItem(
            tr("%1年", "a year by its branch").arg(QString::fromStdString(ShownBranch(branch, AppliedLanguage()))),
            branch);
    }
    m_withYear->setChecked(true);
    yearRow->addWidget(m_withYear);
    yearRow->addWidget(m_year);
    yearRow->addWidget(branchOnly);
    yearRow->addWidget(m_yearBranch);
    form->addRow(tr("年："), yearRow);

    auto* monthRow = new QHBoxLayout;
    m_month = new QComboBox(page);
    m_month->setObjectName(QStringLiteral("农历月"));
    for (int month = 1; month <= 12; ++month) {
        m_month->addItem(QString::fromStdString(ShownLunarMonth(month, false, AppliedLanguage())), month);
    }
    m_leap = new QCheckBox(tr("闰月"), page);
    m_leap->setObjectName(QStringLiteral("闰月"));
    monthRow->addWidget(m_month);
    monthRow->addWidget(m_leap);
    form->addRow(tr("月："), monthRow);

    m_day = new QComboBox(page);
    m_day->setObjectName(QStringLiteral("农历日"));
    for (int day = 1; day <= 30; ++day) {
        m_day->addItem(QString::fromStdString(ShownLunarDay(day, AppliedLanguage())), day);
    }
    form->addRow(tr("日："), m_day);

    m_hour = new QComboBox(page);
    m_hour->setObjectName(QStringLiteral("时辰"));
    for (int branch = 1; branch <= 12; ++branch) {
        m_hour->addItem(
            tr("%1时", "an hour by its branch").arg(QString::fromStdString(ShownBranch(branch, AppliedLanguage()))),
            branch);
    }
    form->addRow(tr("时："), m_hour);

    m_lunarProblem = new QLabel(page);
    m_lunarProblem->setObjectName(QStringLiteral("农历提示"));
    m_lunarProblem->setWordWrap(true);
    form->addRow(QString(), m_lunarProblem);

    for (QComboBox* list : {m_yearBranch, m_month, m_day, m_hour}) {
        connect(list, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    }
    connect(m_year, &QSpinBox::valueChanged, this, [this] { Update(); });
    connect(m_leap, &QCheckBox::toggled, this, [this] { Update(); });
    connect(m_withYear, &QRadioButton::toggled, this, [this] { Update(); });
    return page;
}

QWidget* OtherCastDialog::BuildAddedGroup() {
    m_added = new QWidget(this);
    auto* form = new QFormLayout(m_added);
    m_add = new QSpinBox(m_added);
    m_add->setObjectName(QStringLiteral("加数"));
    m_add->setRange(-9999, 9999);
    form->addRow(tr("起卦加数："), m_add);
    auto* row = new QHBoxLayout;
    m_addStrokes = new QLineEdit(m_added);
    m_addStrokes->setObjectName(QStringLiteral("加数汉字"));
    m_addStrokes->setPlaceholderText(tr("如所占之人的姓氏"));
    m_addStrokes->setAccessibleName(
        QCoreApplication::translate("OtherCastDialog", "另加笔画的汉字"));
    m_addedStrokes = new QLabel(m_added);
    m_addedStrokes->setObjectName(QStringLiteral("加数笔画"));
    row->addWidget(m_addStrokes);
    row->addWidget(m_addedStrokes);
    form->addRow(tr("另加笔画："), row);
    connect(m_addStrokes, &QLineEdit::textChanged, this, [this] { Update(); });
    return m_added;
}

OtherCastChoice OtherCastDialog::Choice() const {
    OtherCastChoice choice;
    if (const int key = m_matter != nullptr ? m_matter->currentData().toInt() : -1; key >= 0) {
        choice.matter = static_cast<Matter>(key);
    }
    switch (m_pages->currentIndex()) {
        case kHoutianPage:
            choice.method = CastMethod::Houtian;
            choice.image = m_image->currentData().toString().toStdString();
            if (QAbstractButton* direction = m_compass->checkedButton()) {
                choice.direction = direction->property("direction").toString().toStdString();
            }
            return choice;
        case kLunarPage: {
            choice.method = CastMethod::Lunar;
            LunarCastInput lunar;
            if (m_withYear->isChecked()) {
                lunar.year = m_year->value();
            } else {
                lunar.yearBranch = m_yearBranch->currentData().toInt();
            }
            lunar.month = m_month->currentData().toInt();
            lunar.leapMonth = m_leap->isChecked();
            lunar.day = m_day->currentData().toInt();
            lunar.hourBranch = m_hour->currentData().toInt();
            choice.lunar = lunar;
            break;
        }
        default:
            choice.method = CastMethod::Time;
            break;
    }
    if (m_add->value() != 0) {
        choice.add = std::to_string(m_add->value());
    }
    choice.addStrokes = m_addStrokes->text().toStdString();
    return choice;
}

void OtherCastDialog::Update() {
    const OtherCastChoice choice = Choice();
    bool ready = true;
    if (choice.method == CastMethod::Houtian) {
        const std::optional<int> trigram = DirectionTrigram(choice.direction);
        m_direction->setText(
            trigram ? tr("来自%1方，下卦为%2")
                          .arg(tr(choice.direction.c_str()), CoreText(TrigramName(*trigram)))
                    : tr("请点选来处的方位"));
        ready = trigram.has_value();
    }
    m_year->setEnabled(m_withYear->isChecked());
    m_yearBranch->setEnabled(!m_withYear->isChecked());
    // A date the calendar does not have is named here, as the cast would refuse it.
    QString problem;
    if (choice.method == CastMethod::Lunar && choice.lunar->year) {
        const LunarMoment found = LunarCastMoment(*choice.lunar);
        if (!found.moment) {
            CastRequest probe;
            ApplyOtherCast(choice, probe);
            problem = QString::fromStdString(
                RefusalText(RunCast(probe, ClockNow()).refusal, AppliedLanguage()));
            ready = false;
        } else if (CalendarSystemOf(found.moment->date) == CalendarSystem::Julian) {
            // Before 1582-10-15 the day it falls on is a Julian date; the page says which.
            problem = tr("即儒略历 %1").arg(QString::fromStdString(DateText(found.moment->date)));
        }
    }
    m_lunarProblem->setText(problem);
    m_added->setEnabled(choice.method != CastMethod::Houtian);
    const StrokeCount strokes = CountStrokes(choice.addStrokes);
    QString counted;
    for (const CountedCharacter& c : strokes.characters) {
        counted += QString::fromStdString(c.character) + QString::number(c.strokes) + u' ';
    }
    m_addedStrokes->setText(
        strokes.characters.empty() ? QString() : counted + tr("共 %1 画").arg(strokes.total));
    m_castButton->setEnabled(ready);
}

}  // namespace meihua

#pragma once

// The other ways of casting, in one window beside the main form: 后天 from an image and the
// direction it came from, a lunar date (or a year branch) as old cases write it, and a time
// cast with a number added (起卦加数). The main form stays as it is drawn; the moment, the
// reason and the settings of a cast still come from it.

#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "cast/cast_flow.h"
#include "casting/lunar_cast.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace meihua {

/// What the dialog casts: the method and its inputs.
struct OtherCastChoice {
    CastMethod method = CastMethod::Houtian;  ///< Houtian, Lunar, or Time with a number added
    std::string image;                        ///< houtian: a trigram's name or an image word
    std::string direction;                    ///< houtian: 南, 东南 ..
    std::optional<LunarCastInput> lunar;      ///< lunar
    std::string add;                          ///< time, lunar: the number added, "0" for none
    std::string addStrokes;                   ///< time, lunar: a text whose strokes are added
    std::optional<Matter> matter;             ///< 事类 to read the chart by; nothing: general
};

/// Puts the method and the inputs of `choice` into `request`, which brings the moment, the
/// reason and the settings.
void ApplyOtherCast(const OtherCastChoice& choice, CastRequest& request);

/// The window 其他起卦: a page for each way (后天端法, 农历日期, 时间加数), the number added for
/// the last two, 事类 (the matter the chart is read by), and 起卦, which hands the choice to `cast`. Not modal: it stays open beside
/// the main window. A lunar date the calendar does not have is named under its page, and 起卦
/// waits until it is put right.
class OtherCastDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(OtherCastDialog)

public:
    /// 占测缘由: the main form's reason, shown and edited here too; the main window keeps the
    /// two boxes the same text, so that a cast from here is filed under the reason it shows.
    QLineEdit* ReasonEdit() const { return m_reason; }

    using Cast = std::function<void(const OtherCastChoice&)>;

    OtherCastDialog(QWidget* parent, Cast cast);

    /// The way and the inputs as the controls hold them now.
    OtherCastChoice Choice() const;

private:
    QWidget* BuildHoutianPage();
    QWidget* BuildLunarPage();
    QWidget* BuildAddedGroup();
    void Update();

    Cast m_cast;
    QTabWidget* m_pages = nullptr;
    QComboBox* m_image = nullptr;
    QButtonGroup* m_compass = nullptr;
    QLabel* m_direction = nullptr;
    QRadioButton* m_withYear = nullptr;
    QSpinBox* m_year = nullptr;
    QComboBox* m_yearBranch = nullptr;
    QComboBox* m_month = nullptr;
    QCheckBox* m_leap = nullptr;
    QComboBox* m_day = nullptr;
    QComboBox* m_hour = nullptr;
    QLabel* m_lunarProblem = nullptr;
    QWidget* m_added = nullptr;
    QSpinBox* m_add = nullptr;
    QLineEdit* m_addStrokes = nullptr;
    QLabel* m_addedStrokes = nullptr;
    QLineEdit* m_reason = nullptr;
    QComboBox* m_matter = nullptr;
    QPushButton* m_castButton = nullptr;
};

}  // namespace meihua

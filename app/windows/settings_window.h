#pragma once

#include <QDialog>
#include <functional>
#include <span>

#include "app/settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace meihua {

/// A city to take the longitude of for true solar time.
struct City {
    QStringView name;
    double longitude;  ///< degrees east
};

/// The cities the settings offer to take a longitude from.
std::span<const City> Cities();

/// 设置: the choices that shape a cast (晚子时, true solar time and its longitude, the basis of
/// 月令, 乾坤无互, 支从卦位), the characters method's three options and whether casts are recorded.
/// 确定 keeps them in the settings file and hands them on; 取消 and Esc drop the changes.
/// The group 经文 imports the texts of the 周易 the user brings (导入…) or forgets them
/// (删除); that takes effect at once, apart from 确定 and 取消. The group 语言 follows the system
/// or names the window's language; 确定 applies it at once.
class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    /// `applied` receives the settings the user confirmed, whether or not the file could
    /// be written; the window has already said so when it could not.
    SettingsWindow(QWidget* parent, std::function<void(const AppSettings&)> applied);

    /// Shows `current` in the controls and brings the window up.
    void Open(const AppSettings& current);

    /// The settings the controls show now.
    AppSettings Current() const;

    /// Replaces how 导入… asks for the file (a file dialog by default); an empty path is a
    /// cancelled choice.
    void SetTextsFileChooser(std::function<QString()> choose);

    /// Imports the texts of the file at `path` and keeps them, then says in a message box what
    /// was recognised and what could not be placed, or why nothing was imported.
    void ImportTexts(const QString& path);

    /// Called once the kept texts have changed (imported or deleted), before the message
    /// that says so: the views of the case shown take them at once.
    void OnTextsChanged(std::function<void()> changed) { m_textsChanged = std::move(changed); }

private:
    void Confirm();
    void OnCityChosen(int index);
    void OnLongitudeEdited(double longitude);
    void EnableLongitude();
    void ShowTextsState();
    void RemoveTexts();

    std::function<void(const AppSettings&)> m_applied;
    std::function<void()> m_textsChanged;
    AppSettings m_shown;  ///< what the controls said when the window opened
    QComboBox* m_lateZi;
    QCheckBox* m_trueSolarTime;
    QDoubleSpinBox* m_longitude;
    QComboBox* m_city;
    QComboBox* m_monthBasis;
    QCheckBox* m_qianKunMutual;
    QCheckBox* m_branchByPosition;
    QCheckBox* m_strokesAsWritten;
    QCheckBox* m_fourByStrokes;
    QCheckBox* m_addHour;
    QCheckBox* m_recordCasts;
    QComboBox* m_language;
    QLabel* m_textsState;
    std::function<QString()> m_chooseTextsFile;
};

}  // namespace meihua

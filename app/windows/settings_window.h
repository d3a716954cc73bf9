#pragma once

#include <QDialog>
#include <functional>
#include <span>

#include "app/settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace meihua {

/// A city to take the longitude of for true solar time.
struct City {
    QStringView name;
    double longitude;  ///< degrees east
};

/// The cities the settings offer to take a longitude from.
std::span<const City> Cities();

/// 设置: the choices that shape a cast (晚子时, true solar time and its longitude, the basis of
/// 月令, 乾坤无互), the characters method's three options and whether casts are recorded.
/// 确定 keeps them in the settings file and hands them on; 取消 and Esc drop the changes.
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

private:
    void Confirm();
    void OnCityChosen(int index);
    void OnLongitudeEdited(double longitude);
    void EnableLongitude();

    std::function<void(const AppSettings&)> m_applied;
    QComboBox* m_lateZi;
    QCheckBox* m_trueSolarTime;
    QDoubleSpinBox* m_longitude;
    QComboBox* m_city;
    QComboBox* m_monthBasis;
    QCheckBox* m_qianKunMutual;
    QCheckBox* m_strokesAsWritten;
    QCheckBox* m_fourByStrokes;
    QCheckBox* m_addHour;
    QCheckBox* m_recordCasts;
};

}  // namespace meihua

#include "app/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>

namespace meihua {

namespace {

bool ReadBool(const QSettings& file, const char* key, bool fallback) {
    const QVariant value = file.value(QLatin1String(key));
    const QString text = value.toString();
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return fallback;
}

}  // namespace

CalendarConventions CastConventionsOf(const AppSettings& s) {
    return {.lateZi = s.lateZiNextDay ? LateZi::NextDay : LateZi::SameDay,
            .longitude = s.trueSolarTime ? std::optional<double>(s.longitude) : std::nullopt,
            .utcOffsetMinutes = std::nullopt,
            .monthTable = MonthTable::NewMoon};
}

ReadingOptions ReadingOptionsOf(const AppSettings& s) {
    return {.monthBasis = s.monthByLunarMonth ? MonthBasis::Lunar : MonthBasis::SolarTerm,
            .qianKunMutual = s.qianKunMutual};
}

QString SettingsPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("meihua/settings.ini"));
}

AppSettings LoadSettings() {
    const QSettings file(SettingsPath(), QSettings::IniFormat);
    const AppSettings defaults;
    AppSettings s;
    s.lateZiNextDay = ReadBool(file, "cast/lateZiNextDay", defaults.lateZiNextDay);
    s.trueSolarTime = ReadBool(file, "cast/trueSolarTime", defaults.trueSolarTime);
    bool ok = false;
    const double longitude = file.value(QStringLiteral("cast/longitude")).toString().toDouble(&ok);
    s.longitude = ok && std::isfinite(longitude) && std::abs(longitude) <= 180.0
                      ? longitude
                      : defaults.longitude;
    s.city = file.value(QStringLiteral("cast/city")).toString().left(40);
    s.monthByLunarMonth = ReadBool(file, "reading/monthByLunarMonth", defaults.monthByLunarMonth);
    s.qianKunMutual = ReadBool(file, "reading/qianKunMutual", defaults.qianKunMutual);
    s.strokesAsWritten = ReadBool(file, "characters/strokesAsWritten", defaults.strokesAsWritten);
    s.fourCharactersByStrokes =
        ReadBool(file, "characters/fourByStrokes", defaults.fourCharactersByStrokes);
    s.addHourToCharacters = ReadBool(file, "characters/addHour", defaults.addHourToCharacters);
    s.recordCasts = ReadBool(file, "journal/recordCasts", defaults.recordCasts);
    return s;
}

bool SaveSettings(const AppSettings& s) {
    QSettings file(SettingsPath(), QSettings::IniFormat);
    file.clear();  // keys of another program or an older version do not linger
    file.setValue(QStringLiteral("cast/lateZiNextDay"), s.lateZiNextDay);
    file.setValue(QStringLiteral("cast/trueSolarTime"), s.trueSolarTime);
    file.setValue(QStringLiteral("cast/longitude"), QString::number(s.longitude, 'f', 4));
    file.setValue(QStringLiteral("cast/city"), s.city);
    file.setValue(QStringLiteral("reading/monthByLunarMonth"), s.monthByLunarMonth);
    file.setValue(QStringLiteral("reading/qianKunMutual"), s.qianKunMutual);
    file.setValue(QStringLiteral("characters/strokesAsWritten"), s.strokesAsWritten);
    file.setValue(QStringLiteral("characters/fourByStrokes"), s.fourCharactersByStrokes);
    file.setValue(QStringLiteral("characters/addHour"), s.addHourToCharacters);
    file.setValue(QStringLiteral("journal/recordCasts"), s.recordCasts);
    file.sync();
    return file.status() == QSettings::NoError;
}

}  // namespace meihua

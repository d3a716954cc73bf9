#pragma once

#include <QString>
#include <optional>

#include "calendar/conventions.h"
#include "i18n/language.h"
#include "reading/reading.h"

namespace meihua {

/// The user's choices that shape a cast and what is kept of it. Every default is the
/// program's classical behaviour, so a missing or unreadable settings file changes nothing.
struct AppSettings {
    bool lateZiNextDay = false;            ///< 23:00-23:59 counts as the next day (晚子时换日)
    bool trueSolarTime = false;            ///< cast at local apparent solar time (真太阳时)
    double longitude = 116.4;              ///< degrees, east positive; used with trueSolarTime
    QString city;                          ///< the city the longitude was picked from, or empty
    bool monthByLunarMonth = false;        ///< 月令 by the lunar month instead of the solar terms
    bool qianKunMutual = false;            ///< 乾坤无互，互其变卦
    bool branchByPosition = false;         ///< 应期 reads a branch by its trigram (支从卦位)
    bool strokesAsWritten = false;         ///< characters counted as written, not traditional
    bool fourCharactersByStrokes = false;  ///< four characters by strokes, not tones
    bool addHourToCharacters = false;      ///< the hour number joins the characters' moving line
    bool recordCasts = true;               ///< every cast of the window goes into the journal
    std::optional<Language> language;      ///< the window's language; nothing follows the system
    /// Where the user serves the page, before "#c=" in the case links the window gives
    /// (report, QR codes, paper); empty for the placeholder kCaseLinkBase.
    QString linkBase;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

/// How a cast under `settings` reads its moment: 晚子时, and true solar time at the chosen
/// longitude from the system zone's offset on the cast's date.
CalendarConventions CastConventionsOf(const AppSettings& settings);

/// How a cast under `settings` is read: the basis of 月令 and 乾坤无互.
ReadingOptions ReadingOptionsOf(const AppSettings& settings);

/// `typed` as the page's address for case links: an http or https address with a host and
/// without spaces, control characters or a fragment ("#"), trimmed, and written as it is
/// sent (percent-encoded, at most 400 characters); empty text gives the placeholder (an
/// empty base). Nothing for anything else.
std::optional<QString> LinkBaseOf(const QString& typed);

/// The settings file: settings.ini in $XDG_CONFIG_HOME/meihua (~/.config/meihua).
QString SettingsPath();

/// The settings kept in SettingsPath(), an INI file of plain text values. A file that is
/// missing, not a regular file, unreadable or over 1 MiB gives the defaults; a value that is
/// missing, not of its kind, out of range, not valid UTF-8, or typed the way QSettings types
/// values (@Variant, @ByteArray ...) gives that value's default. As QSettings read them, a
/// key given again takes its last value and an unquoted ; ends a value (so does a # after a
/// space). Typed values are never decoded, so no file can crash or stall the read.
AppSettings LoadSettings();

/// `file` with the settings that differ between `shown` and `chosen` taken from `chosen`:
/// what the user changed in a window that opened on `shown`, over what the file says now.
/// The settings window reads the file again and saves this, so an edit made outside while
/// it was open is not written over.
AppSettings WithChanges(AppSettings file, const AppSettings& shown, const AppSettings& chosen);


/// Keeps `settings` in SettingsPath(), replacing the whole file atomically with the program's
/// own keys (others are dropped), in the layout QSettings' IniFormat wrote; false when the
/// file cannot be written.
bool SaveSettings(const AppSettings& settings);

}  // namespace meihua

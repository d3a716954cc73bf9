#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/window_language.h"
#include "storage/kept_files.h"

namespace meihua {

namespace {

// The file is read and written here, not through QSettings: QSettings decodes values such as
// @Variant(...) with QDataStream, and a deeply nested one overflows the stack before any
// check of ours runs. Every value stays text until the one setting that owns it reads it.
// The layout is the one QSettings' IniFormat wrote, so files of either kind read the same.

// A settings file is a few hundred bytes; anything over this is not ours and is not read.
constexpr qint64 kMaxFileBytes = 1 << 20;

// Each "section/key" of the file with the raw bytes of every value it was given.
using RawValues = QHash<QByteArray, QList<QByteArray>>;

std::optional<QByteArray> ReadCapped(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxFileBytes + 1);  // the file may have grown since
    if (bytes.size() > kMaxFileBytes) {
        return std::nullopt;
    }
    return bytes;
}

// Lines end at \n, \r or both; blank lines and ; or # comments are skipped; a key given
// again adds its value after the earlier ones. Keys before any
// [section], or after a header that does not close, are kept under no section we read.
RawValues ParseIni(QByteArrayView bytes) {
    if (bytes.startsWith("\xef\xbb\xbf")) {
        bytes = bytes.sliced(3);
    }
    RawValues values;
    std::optional<QByteArray> section;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
            ++end;
        }
        const QByteArray line = bytes.sliced(start, end - start).toByteArray().trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            const qsizetype close = line.lastIndexOf(']');
            section = close > 0 ? std::optional(line.sliced(1, close - 1).trimmed()) : std::nullopt;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || !section) {
            continue;
        }
        values[*section + '/' + line.first(equals).trimmed()].append(line.sliced(equals + 1));
    }
    return values;
}

// The value of an octal or hex digit, or -1.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// The text of one value as QSettings escapes strings: optional "quotes", backslash escapes
// (\n, \", \\, \xhh, \ooo ...), spaces outside quotes trimmed, and a leading @ doubled.
// Nothing when the value is not plain UTF-8 text: a list (an unquoted comma), a typed value
// (@Variant, @ByteArray, @Rect ...), invalid UTF-8, a NUL byte or an escape beyond Unicode.
std::optional<QString> UnescapeValue(QByteArrayView raw) {
    if (raw.contains('\0')) {
        return std::nullopt;
    }
    QByteArray utf8;
    bool inQuotes = false;
    qsizetype keep = 0;  // unquoted trailing spaces after this point are dropped at the end
    qsizetype i = 0;
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) {
        ++i;
    }
    auto appendCodePoint = [&utf8](char32_t c) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        utf8 += QString::fromUcs4(&c, 1).toUtf8();
        return true;
    };
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '"') {
            inQuotes = !inQuotes;
            keep = utf8.size();
            if (!inQuotes) {
                while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) {
                    ++i;
                }
            }
        } else if (c == ';' && !inQuotes) {
            break;  // a comment after the value, as QSettings reads it
        } else if (c == '#' && !inQuotes && i >= 2 && (raw[i - 2] == ' ' || raw[i - 2] == '\t')) {
            break;  // "false # why": a comment after a space, as people write them
        } else if (c == ',' && !inQuotes) {
            return std::nullopt;
        } else if (c == '\\') {
            if (i >= raw.size()) {
                break;
            }
            const char e = raw[i++];
            static constexpr char kSimple[][2] = {
                {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool simple = false;
            for (const auto& [name, value] : kSimple) {
                if (e == name) {
                    utf8 += value;
                    simple = true;
                    break;
                }
            }
            if (!simple && (e == 'x' || DigitValue(e, 8) >= 0)) {
                const int base = e == 'x' ? 16 : 8;
                char32_t code = e == 'x' ? 0 : static_cast<char32_t>(DigitValue(e, 8));
                bool digits = e != 'x';
                for (; i < raw.size() && DigitValue(raw[i], base) >= 0; ++i) {
                    code = code * static_cast<char32_t>(base) +
                           static_cast<char32_t>(DigitValue(raw[i], base));
                    if (code > 0x10FFFF) {
                        return std::nullopt;
                    }
                    digits = true;
                }
                if (digits && !appendCodePoint(code)) {
                    return std::nullopt;
                }
            }
            // any other escaped character is dropped, as QSettings drops it
            keep = utf8.size();
        } else {
            utf8 += c;
            if (inQuotes || (c != ' ' && c != '\t')) {
                keep = utf8.size();
            }
        }
    }
    utf8.truncate(keep);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(utf8);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    if (text.startsWith(u'@')) {
        if (!text.startsWith(u"@@")) {
            return std::nullopt;
        }
        text.remove(0, 1);
    }
    return text;
}

// The value of `key` as plain text. A key given more than once takes its last value, as
// QSettings read it, so a line appended to a file overrides what the file said before.
std::optional<QString> TextOf(const RawValues& values, const char* key) {
    const auto found = values.constFind(QByteArray(key));
    if (found == values.cend() || found->isEmpty()) {
        return std::nullopt;
    }
    return UnescapeValue(found->back());
}

bool ReadBool(const RawValues& values, const char* key, bool fallback) {
    const std::optional<QString> text = TextOf(values, key);
    if (text == u"true") {
        return true;
    }
    if (text == u"false") {
        return false;
    }
    return fallback;
}

// A string as QSettings' IniFormat writes it, so that it reads back the same either way:
// control characters escaped, the text quoted when it holds ; , = # or starts or ends with a
// space, and a leading @ doubled so that it never reads as a typed value.
QByteArray EscapeValue(const QString& value) {
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QString out;
    bool quote = false;
    bool escapeHexDigit = false;  // after \0 or \xhh a hex digit would run into the escape
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == ';' || c == ',' || c == '=' || c == '#') {
            quote = true;
        }
        if (escapeHexDigit && c < 0x80 && DigitValue(static_cast<char>(c), 16) >= 0) {
            out += QStringLiteral("\\x") + QString::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        static constexpr char16_t kNamed[][2] = {{u'\a', u'a'}, {u'\b', u'b'}, {u'\f', u'f'},
                                                 {u'\n', u'n'}, {u'\r', u'r'}, {u'\t', u't'},
                                                 {u'\v', u'v'}, {u'"', u'"'},  {u'\\', u'\\'}};
        const auto* named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                         [c](const auto& row) { return row[0] == c; });
        if (named != std::end(kNamed)) {
            out += u'\\';
            out += QChar((*named)[1]);
        } else if (c == 0) {
            out += u"\\0";
            escapeHexDigit = true;
        } else if (c <= 0x1F) {
            out += QStringLiteral("\\x") + QString::number(c, 16);
            escapeHexDigit = true;
        } else {
            out += ch;
        }
    }
    if (quote || out.startsWith(u' ') || out.endsWith(u' ')) {
        out = u'"' + out + u'"';
    }
    return out.toUtf8();
}

QByteArray BoolText(bool value) { return value ? "true" : "false"; }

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

QString SettingsPath() { return QString::fromStdString(UserSettingsFile().string()); }

AppSettings LoadSettings() {
    const AppSettings defaults;
    const std::optional<QByteArray> bytes = ReadCapped(SettingsPath());
    if (!bytes) {
        return defaults;
    }
    const RawValues file = ParseIni(*bytes);
    AppSettings s;
    s.lateZiNextDay = ReadBool(file, "cast/lateZiNextDay", defaults.lateZiNextDay);
    s.trueSolarTime = ReadBool(file, "cast/trueSolarTime", defaults.trueSolarTime);
    bool ok = false;
    const double longitude = TextOf(file, "cast/longitude").value_or(QString()).toDouble(&ok);
    s.longitude = ok && std::isfinite(longitude) && std::abs(longitude) <= 180.0
                      ? longitude
                      : defaults.longitude;
    s.city = TextOf(file, "cast/city").value_or(defaults.city).left(40);
    if (!s.city.isEmpty() && s.city.back().isHighSurrogate()) {
        s.city.chop(1);  // the cut fell inside a character
    }
    s.monthByLunarMonth = ReadBool(file, "reading/monthByLunarMonth", defaults.monthByLunarMonth);
    s.qianKunMutual = ReadBool(file, "reading/qianKunMutual", defaults.qianKunMutual);
    s.branchByPosition = ReadBool(file, "reading/branchByPosition", defaults.branchByPosition);
    s.strokesAsWritten = ReadBool(file, "characters/strokesAsWritten", defaults.strokesAsWritten);
    s.fourCharactersByStrokes =
        ReadBool(file, "characters/fourByStrokes", defaults.fourCharactersByStrokes);
    s.addHourToCharacters = ReadBool(file, "characters/addHour", defaults.addHourToCharacters);
    s.recordCasts = ReadBool(file, "journal/recordCasts", defaults.recordCasts);
    s.language = LanguageSettingOf(TextOf(file, "window/language").value_or(QString()));
    s.linkBase = LinkBaseOf(TextOf(file, "window/linkBase").value_or(QString())).value_or(defaults.linkBase);
    return s;
}

std::optional<QString> LinkBaseOf(const QString& typed) {
    const QString base = typed.trimmed();
    if (base.isEmpty()) {
        return QString();
    }
    const bool plain = std::none_of(base.begin(), base.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    const QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!plain || !url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty() ||
        url.hasFragment()) {
        return std::nullopt;
    }
    // Written as an address is sent: a path's Chinese percent-encoded, a host's in punycode, so
    // that a QR reader takes the same link whatever text encoding it guesses.
    const QString encoded = QString::fromLatin1(url.toEncoded());
    constexpr qsizetype kLongest = 400;
    if (encoded.size() > kLongest) {
        return std::nullopt;
    }
    return encoded;
}

AppSettings WithChanges(AppSettings file, const AppSettings& shown, const AppSettings& chosen) {
    const auto take = [&](auto AppSettings::*field) {
        if (!(shown.*field == chosen.*field)) {
            file.*field = chosen.*field;
        }
    };
    take(&AppSettings::lateZiNextDay);
    take(&AppSettings::trueSolarTime);
    take(&AppSettings::longitude);
    take(&AppSettings::city);
    take(&AppSettings::monthByLunarMonth);
    take(&AppSettings::qianKunMutual);
    take(&AppSettings::branchByPosition);
    take(&AppSettings::strokesAsWritten);
    take(&AppSettings::fourCharactersByStrokes);
    take(&AppSettings::addHourToCharacters);
    take(&AppSettings::recordCasts);
    take(&AppSettings::language);
    take(&AppSettings::linkBase);
    return file;
}

bool SaveSettings(const AppSettings& s) {
    // The whole file is written anew, sections and keys in the order QSettings kept them.
    // Keys of another program or an older version do not linger, and neither does a damaged
    // value: saving once repairs the file.
    QByteArray text;
    text += "[cast]\n";
    text += "city=" + EscapeValue(s.city) + '\n';
    text += "lateZiNextDay=" + BoolText(s.lateZiNextDay) + '\n';
    text += "longitude=" + QByteArray::number(s.longitude, 'f', 4) + '\n';
    text += "trueSolarTime=" + BoolText(s.trueSolarTime) + '\n';
    text += "\n[characters]\n";
    text += "addHour=" + BoolText(s.addHourToCharacters) + '\n';
    text += "fourByStrokes=" + BoolText(s.fourCharactersByStrokes) + '\n';
    text += "strokesAsWritten=" + BoolText(s.strokesAsWritten) + '\n';
    text += "\n[journal]\n";
    text += "recordCasts=" + BoolText(s.recordCasts) + '\n';
    text += "\n[reading]\n";
    if (s.branchByPosition) {
        // Only when chosen, so a file of an earlier version saves the same.
        text += "branchByPosition=true\n";
    }
    text += "monthByLunarMonth=" + BoolText(s.monthByLunarMonth) + '\n';
    text += "qianKunMutual=" + BoolText(s.qianKunMutual) + '\n';
    if (s.language) {
        // Following the system writes nothing, so a file of an earlier version saves the same.
        text += "\n[window]\n";
        text += "language=" + EscapeValue(LanguageSettingText(s.language)) + '\n';
    }
    if (!s.linkBase.isEmpty()) {
        // Only when set, so a file of an earlier version saves the same.
        text += s.language ? "" : "\n[window]\n";
        text += "linkBase=" + EscapeValue(s.linkBase) + '\n';
    }

    const QString path = SettingsPath();
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return false;
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace meihua

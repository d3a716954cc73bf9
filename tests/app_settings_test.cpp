#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app/settings.h"

namespace meihua {
namespace {

void WriteSettingsFile(const QByteArray& bytes) {
    QDir(SettingsPath()).removeRecursively();  // a row may have left a folder in its place
    QDir().mkpath(QFileInfo(SettingsPath()).path());
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadSettingsFile() {
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A QVariantList nested `depth` deep, as QSettings writes a QVariant it cannot spell as text:
// the QDataStream bytes (format Qt 4.0: a type id, then the list's length) with the
// string escapes of its INI files. Decoding it recurses once per level; 45,000 levels
// overflow the stack of a QSettings that reads it, yet fit well under the size cap.
QByteArray NestedVariantValue(int depth) {
    QByteArray value = "@Variant(";
    value.reserve(depth * 18 + 32);
    for (int i = 0; i < depth; ++i) {
        value += R"(\0\0\0\t\0\0\0\x1)";  // QVariantList (type 9) of one element
    }
    value += R"(\0\0\0\t\0\0\0\0)";  // the innermost, empty list
    return value + ')';
}

AppSettings Changed() {
    AppSettings s;
    s.lateZiNextDay = true;
    s.longitude = 87.6;
    s.city = QStringLiteral("乌鲁木齐");
    s.monthByLunarMonth = true;
    s.strokesAsWritten = true;
    s.addHourToCharacters = true;
    s.recordCasts = false;
    return s;
}

// Every setting alone away from its default, so that a setting read from another's key or
// not written at all shows.
TEST(AppSettingsTest, EachSettingSavedIsWhatTheNextRunReads) {
    const std::pair<const char*, std::function<void(AppSettings&)>> rows[] = {
        {"lateZiNextDay", [](AppSettings& s) { s.lateZiNextDay = true; }},
        {"trueSolarTime", [](AppSettings& s) { s.trueSolarTime = true; }},
        {"longitude", [](AppSettings& s) { s.longitude = -73.9857; }},
        {"city", [](AppSettings& s) { s.city = QStringLiteral("乌鲁木齐"); }},
        {"monthByLunarMonth", [](AppSettings& s) { s.monthByLunarMonth = true; }},
        {"qianKunMutual", [](AppSettings& s) { s.qianKunMutual = true; }},
        {"strokesAsWritten", [](AppSettings& s) { s.strokesAsWritten = true; }},
        {"fourCharactersByStrokes", [](AppSettings& s) { s.fourCharactersByStrokes = true; }},
        {"addHourToCharacters", [](AppSettings& s) { s.addHourToCharacters = true; }},
        {"recordCasts", [](AppSettings& s) { s.recordCasts = false; }},
        {"language 简体中文", [](AppSettings& s) { s.language = Language::Simplified; }},
        {"language 繁體中文", [](AppSettings& s) { s.language = Language::Traditional; }},
        {"language English", [](AppSettings& s) { s.language = Language::English; }},
        // a city that needs the quotes and escapes of the file, and starts like a typed value
        {"city of odd characters",
         [](AppSettings& s) { s.city = QStringLiteral("@Variant(x, y;z=\"q\"\\ \t\x01\x61 )"); }},
    };
    for (const auto& [what, change] : rows) {
        SCOPED_TRACE(what);
        AppSettings changed;
        change(changed);
        ASSERT_NE(changed, AppSettings{});
        ASSERT_TRUE(SaveSettings(changed));
        EXPECT_EQ(LoadSettings(), changed);
    }
    ASSERT_TRUE(SaveSettings(AppSettings{}));
    EXPECT_EQ(LoadSettings(), AppSettings{});
    QFile::remove(SettingsPath());
}

// Files as QSettings' IniFormat wrote them in earlier versions read the same, and saving
// the same settings writes the same bytes.
TEST(AppSettingsTest, FilesOfEarlierVersionsReadAndAreWrittenAlike) {
    static constexpr char kRest[] =
        "lateZiNextDay=true\nlongitude=87.6000\ntrueSolarTime=false\n\n"
        "[characters]\naddHour=true\nfourByStrokes=false\nstrokesAsWritten=true\n\n"
        "[journal]\nrecordCasts=false\n\n"
        "[reading]\nmonthByLunarMonth=true\nqianKunMutual=false\n";
    struct Row {
        const char* what;
        QString city;
        QByteArray cityLine;
    };
    const Row rows[] = {
        {"a city", QStringLiteral("乌鲁木齐"), "city=乌鲁木齐\n"},
        {"a city of quotes, escapes and a leading @",
         QStringLiteral("@x, y;z=\"q\"\\ \t\x01") + QStringLiteral("a "),
         R"(city="@@x, y;z=\"q\"\\ \t\x1\x61 ")"
         "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AppSettings settings = Changed();
        settings.city = row.city;
        const QByteArray file = "[cast]\n" + row.cityLine + kRest;
        WriteSettingsFile(file);
        EXPECT_EQ(LoadSettings(), settings);
        QFile::remove(SettingsPath());
        ASSERT_TRUE(SaveSettings(settings));
        EXPECT_EQ(ReadSettingsFile(), file);
    }
    QFile::remove(SettingsPath());
}

TEST(AppSettingsTest, DamagedHostileOrForeignFilesGiveTheDefaults) {
    static constexpr char kNoise[] = "\x00\xff\xfe[[[\x01\x02";
    static constexpr char kNul[] = "[journal]\nrecordCasts=false\x00\n[cast]\ncity=a\x00z\n";
    struct Row {
        const char* what;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"binary noise", QByteArray::fromRawData(kNoise, sizeof kNoise - 1)},
        {"another program's keys", "[General]\ncolour=blue\n"},
        {"values of the wrong kind",
         "[cast]\nlateZiNextDay=maybe\nlongitude=east\n[journal]\nrecordCasts=2\n"},
        {"a longitude off the globe", "[cast]\nlongitude=500\n"},
        {"a language the window does not speak", "[window]\nlanguage=fr_FR\n"},
        {"a QVariantList nested 45,000 deep",
         "[journal]\nrecordCasts=" + NestedVariantValue(45'000) + '\n'},
        {"typed values",
         "[journal]\nrecordCasts=@ByteArray(false)\n"
         "[cast]\ncity=@Rect(0 0 10 10)\nlongitude=@Size(80 20)\nlateZiNextDay=@Variant(\\0)\n"},
        {"a list where one value belongs", "[cast]\ncity=乌鲁木齐, 北京\ntrueSolarTime=true,\n"},
        {"a line of 900,000 characters", "[journal]\nrecordCasts=" + QByteArray(900'000, 'f')},
        {"invalid UTF-8", "[cast]\ncity=\xe4\xb9\xff\xfe\nlateZiNextDay=tru\xc3\n"},
        {"NUL bytes", QByteArray::fromRawData(kNul, sizeof kNul - 1)},
        {"an escape beyond Unicode", "[cast]\ncity=\\x110000\\xd800\n"},
        {"keys outside any section", "recordCasts=false\nlateZiNextDay=true\n"},
        {"a section header that does not close", "[journal\nrecordCasts=false\n"},
        {"a 50 MB file", "[journal]\nrecordCasts=false\n" + QByteArray(50 << 20, '\n')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteSettingsFile(row.bytes);
        EXPECT_EQ(LoadSettings(), AppSettings{});
    }
    // saving over a damaged file leaves only what the settings say
    ASSERT_TRUE(SaveSettings(Changed()));
    EXPECT_EQ(LoadSettings(), Changed());
    EXPECT_FALSE(ReadSettingsFile().contains("@Variant"));
    QFile::remove(SettingsPath());
}

// A file that says no is read as no, however the user wrote it: a key given again takes its
// last value (a line appended to a file the window wrote, a repeated section), and a comment
// after the value is not part of it.
TEST(AppSettingsTest, TheLastValueOfAKeyCountsAndCommentsAfterValuesAreNotRead) {
    AppSettings saidNo;
    saidNo.recordCasts = false;
    ASSERT_TRUE(SaveSettings(AppSettings{}));
    const QByteArray written = ReadSettingsFile();
    struct Row {
        const char* what;
        QByteArray bytes;
        AppSettings expected;
    };
    AppSettings lateZi;
    lateZi.lateZiNextDay = true;
    AppSettings quotedCity;
    quotedCity.city = QStringLiteral("a ; b # c");
    const Row rows[] = {
        {"the same value twice", "[journal]\nrecordCasts=false\nrecordCasts=false\n", saidNo},
        {"a later value", "[journal]\nrecordCasts=true\nrecordCasts=false\n", saidNo},
        {"a repeated section", "[journal]\nrecordCasts=true\n[cast]\n[journal]\nrecordCasts=false\n",
         saidNo},
        {"the README's line appended to a file the window wrote",
         written + "\n[journal]\nrecordCasts=false\n", saidNo},
        {"a ; comment", "[journal]\nrecordCasts=false ; no recording\n", saidNo},
        {"a ; comment without a space", "[journal]\nrecordCasts=false;no\n", saidNo},
        {"a # comment", "[journal]\nrecordCasts=false # no recording\n", saidNo},
        {"a tab before a comment", "[journal]\nrecordCasts=false\t; no recording\n", saidNo},
        {"a later value of another key", "[cast]\nlateZiNextDay=false\nlateZiNextDay=true\n", lateZi},
        {"quoted ; and # belong to the value", "[cast]\ncity=\"a ; b # c\" ; the city\n",
         quotedCity},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteSettingsFile(row.bytes);
        EXPECT_EQ(LoadSettings(), row.expected);
    }
    // and what is written so reads back
    ASSERT_TRUE(SaveSettings(quotedCity));
    EXPECT_EQ(LoadSettings(), quotedCity);
    QFile::remove(SettingsPath());
}

// The window keeps only what the user changed in it, over the file as it is when 确定 is
// pressed: a "recordCasts=false" written while the window runs is not undone.
TEST(AppSettingsTest, OnlyTheSettingsChangedInTheWindowAreWrittenOverTheFileAsItIsNow) {
    AppSettings shown;
    AppSettings chosen = shown;
    chosen.lateZiNextDay = true;
    AppSettings file;
    file.recordCasts = false;
    file.city = QStringLiteral("乌鲁木齐");
    AppSettings expected = file;
    expected.lateZiNextDay = true;
    EXPECT_EQ(WithChanges(file, shown, chosen), expected);
    // a setting changed back to what it was is no change
    chosen.lateZiNextDay = false;
    EXPECT_EQ(WithChanges(file, shown, chosen), file);
    chosen.recordCasts = false;
    chosen.language = Language::English;
    file.recordCasts = true;
    expected = file;
    expected.recordCasts = false;
    expected.language = Language::English;
    EXPECT_EQ(WithChanges(file, shown, chosen), expected);
}

TEST(AppSettingsTest, AFolderAtTheSettingsPathGivesTheDefaults) {
    QDir().mkpath(SettingsPath());
    EXPECT_EQ(LoadSettings(), AppSettings{});
    EXPECT_FALSE(SaveSettings(Changed())) << "a folder in the way is reported";
    QDir(SettingsPath()).removeRecursively();
}

TEST(AppSettingsTest, AnUnreadableSettingsFileGivesTheDefaults) {
    ASSERT_TRUE(SaveSettings(Changed()));
    QFile::setPermissions(SettingsPath(), QFileDevice::WriteOwner);
    if (QFile file(SettingsPath()); file.open(QIODevice::ReadOnly)) {
        QFile::remove(SettingsPath());
        GTEST_SKIP() << "run with the rights to read any file";
    }
    EXPECT_EQ(LoadSettings(), AppSettings{});
    QFile::remove(SettingsPath());
}

}  // namespace
}  // namespace meihua

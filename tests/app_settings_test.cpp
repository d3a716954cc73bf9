#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/settings.h"

namespace meihua {
namespace {

void WriteSettingsFile(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(SettingsPath()).path());
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(AppSettingsTest, WhatIsSavedIsWhatTheNextRunReads) {
    AppSettings changed;
    changed.lateZiNextDay = true;
    changed.trueSolarTime = true;
    changed.longitude = 87.6;
    changed.city = QStringLiteral("乌鲁木齐");
    changed.monthByLunarMonth = true;
    changed.qianKunMutual = true;
    changed.strokesAsWritten = true;
    changed.fourCharactersByStrokes = true;
    changed.addHourToCharacters = true;
    changed.recordCasts = false;
    ASSERT_TRUE(SaveSettings(changed));
    EXPECT_EQ(LoadSettings(), changed);
    ASSERT_TRUE(SaveSettings(AppSettings{}));
    EXPECT_EQ(LoadSettings(), AppSettings{});
}

TEST(AppSettingsTest, DamagedOrForeignFilesGiveTheDefaults) {
    static constexpr char kNoise[] = "\x00\xff\xfe[[[\x01\x02";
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteSettingsFile(row.bytes);
        EXPECT_EQ(LoadSettings(), AppSettings{});
    }
    QFile::remove(SettingsPath());
}

}  // namespace
}  // namespace meihua

// The window tests run on Qt's offscreen platform, in Chinese, whatever the machine's
// display and locale. The platform is chosen here rather than in CTest, because test
// discovery runs this binary at build time too. Settings and the journal go to a folder of
// the run's own, never to the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/windows/application.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "zh_CN.UTF-8");
    // The window follows the environment as gettext does: nothing may override LANG.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        qunsetenv(name);
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    meihua::SetUpApplication(app);
    const int status = RUN_ALL_TESTS();
    // QVERIFY, QCOMPARE and QTRY_* report to QTest, not to GoogleTest: a check of theirs that
    // fails ends the test early, and without this the test would pass.
    if (QTest::currentTestFailed()) {
        std::fprintf(stderr, "FAILED: a QVERIFY, QCOMPARE or QTRY_ check failed\n");
        return 1;
    }
    return status;
}

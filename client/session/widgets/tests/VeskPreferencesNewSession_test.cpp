// What the preferences dialog saves reaches the next session: the session's
// configuration, filled from a record loaded after the save as the session
// loads it, carries the new log, speed and transport settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"
#include "client/shell/widgets/VeskTreeWidget.h"
#include "client/shell/widgets/tests/PreferencesTesting.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

using kobtest::child;

// Stores known preferences, changes some through the real dialog, and compares session
// configurations built before and after. The helper loads the preferences anew on each call, so a
// changed setting can reach the second configuration only through what the dialog saved. The
// dialog blocks its caller while open, so the edits are queued on a timer before it starts, and
// the second configuration is built once it has returned.
std::unique_ptr<fs::KobZyrSessionConfiguration> newSession() {
    std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    EXPECT_NE(prefs, nullptr);
    VeskEPServerConfiguration site;
    site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
    auto config = std::make_unique<fs::KobZyrSessionConfiguration>();
    QString password = QStringLiteral("secret");
    QFile keyFile;
    EXPECT_TRUE(config->load(*prefs, site, QStringLiteral("127.0.0.1"), QStringLiteral("u"), password, keyFile));
    return config;
}

TEST(VeskPreferencesNewSession, TakesWhatTheDialogSaved) {
    // Saves a default record first, so that the starting values do not depend on what was stored
    // before.
    std::unique_ptr<VeskPreferences> defaults(VeskPreferences::asEmpty(nullptr));
    defaults->setLocale(VeskLocale(QStringLiteral("en_US")));
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(defaults.get()));
    const auto before = newSession();
    EXPECT_EQ(before->appLogLevel(), 3);
    EXPECT_FALSE(before->transportStatLog());

    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* list = child<VeskTreeWidget>(d, "categories");
        // Categories are picked by position, so reordering the tree would make these steps open
        // other pages.
        list->setCurrentItem(list->topLevelItem(1));
        auto* level = child<QComboBox>(d, "logLevel");
        level->setFocus();
        // One step down the list takes the level from 3 to 2.
        QTest::keyClick(level, Qt::Key_Down);
        kobtest::click(child<QCheckBox>(d, "rotate"));
        kobtest::retypeSpin(child<QSpinBox>(d, "rotateSize"), 20);
        list->setCurrentItem(list->topLevelItem(2));
        kobtest::retype(child<VeskLineEdit>(d, "initialLimit"), QStringLiteral("5M"));
        list->setCurrentItem(list->topLevelItem(6));
        kobtest::click(child<QCheckBox>(d, "transportStat"));
        kobtest::click(child<QCheckBox>(d, "cooperationLog"));
        kobtest::retypeSpin(child<QSpinBox>(d, "keepDays"), 9);
        QTest::mousePress(child<QPushButton>(d, "saveButton"), Qt::LeftButton);
    });
    VeskPreferencesDialog::s_exec(nullptr);

    const auto after = newSession();
    EXPECT_EQ(after->appLogLevel(), 2);
    // The spin box counts units of 1048576 bytes, so 20 becomes 20971520, whereas the M in the
    // speed limit below is a decimal million.
    EXPECT_EQ(after->appLogRollingFileSize(), 20 * 1048576);
    EXPECT_EQ(after->speedLimitAsFormatted(), "5M");
    EXPECT_EQ(after->speedLimit(), 5000000);
    EXPECT_TRUE(after->transportStatLog());
    EXPECT_TRUE(after->enableTermProxyLog());
    // Days in the dialog become seconds in the configuration: 9 gives 777600.
    EXPECT_EQ(after->termpProxyLogKeepTime(), 9 * 86400);
}

}  // namespace

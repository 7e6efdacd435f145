// The login window: its menus and what their entries open, and its coming
// back when a commander window is closed: the closing window is gone before
// the login window shows, so that nothing of it still covers the login
// window and takes the clicks meant for it.
// Each test that runs the event loop runs an installed application: the
// login window checks the installation once a second and, finding none,
// puts its notice over whatever window the test is waiting for at the time.
#include "client/app/LoginWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <utility>
#include <vector>

#include "client/app/VeskSystemTrayIcon.h"
#include "client/commander/VeskCommanderWindow.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"
#include "client/shell/widgets/tests/InstalledApplication.h"
#include "client/sites-and-keys/widgets/tests/SiteWindowTesting.h"
#include "testsupport/qt/KobWidgetTesting.h"

TEST(LoginWindow, ClosingTheCommanderWindowHidesItBeforeTheLoginWindowShows) {
    const kobtest::InstalledApplication installed;
    LoginWindow login;
    QPointer<VeskCommanderWindow> commander = new VeskCommanderWindow(nullptr);
    commander->installEventFilter(&login);
    commander->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(commander));
    // Each hide and show is told (the tray icon follows them), and the
    // site list is asked to reload before the window comes back.
    int hides = 0;
    int reloads = 0;
    int reloadsAtShow = -1;
    QObject::connect(&login, &LoginWindow::hidden, [&] { ++hides; });
    QObject::connect(&login, &LoginWindow::reloadServerConfigurationsRequested, [&] { ++reloads; });
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    login.hide();
    EXPECT_EQ(hides, 1);

    int shows = 0;
    bool commanderVisibleAtShow = true;
    QObject::connect(&login, &LoginWindow::shown, [&] {
        ++shows;
        reloadsAtShow = reloads;
        commanderVisibleAtShow = commander && commander->isVisible();
    });
    commander->close();

    EXPECT_EQ(shows, 1);
    EXPECT_EQ(reloadsAtShow, 1);
    EXPECT_FALSE(commanderVisibleAtShow) << "the login window showed beneath the closing commander window";
    EXPECT_TRUE(login.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    kobtest::expectWindowScreenshot(&login, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                                    QStringLiteral("login-after-commander"));
    // The commander window goes from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return commander.isNull(); }));
}

namespace {

using kobtest::whenModal;

// The menu bar's menus and entries, in order; "" is a separator.
TEST(LoginWindow, TheMenusListTheirEntriesInOrderWithTheirIcons) {
    LoginWindow login;
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Morvex Selune dialog - Login Panel"));
    EXPECT_EQ(login.maximumSize(), QSize(400, 500));
    EXPECT_EQ(login.findChild<QStatusBar*>(), nullptr);
    EXPECT_FALSE(login.windowIcon().isNull());
    const struct {
        const char* title;
        std::vector<std::pair<const char*, bool>> entries;  // text, has an icon
    } menus[] = {
        {"Sites", {{"New...", true}, {"Import...", true}, {"Export...", true}}},
        {"Settings", {{"Private Key Manager...", true}, {"", false}, {"Preferences...", true}}},
        {"Help", {{"Application Diagnostic", false}, {"", false}, {"About...", true}}},
    };
    const QList<QAction*> bar = login.menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(bar[m]->text(), QString::fromLatin1(menus[m].title));
        const QList<QAction*> entries = bar[m]->menu()->actions();
        ASSERT_EQ(entries.size(), qsizetype(menus[m].entries.size())) << menus[m].title;
        for (size_t e = 0; e < size_t(entries.size()); ++e) {
            const auto& [text, icon] = menus[m].entries[e];
            EXPECT_EQ(entries[qsizetype(e)]->text(), QString::fromLatin1(text));
            EXPECT_EQ(entries[qsizetype(e)]->isSeparator(), text[0] == '\0');
            EXPECT_EQ(!entries[qsizetype(e)]->icon().isNull(), icon) << text;
        }
    }
}

QAction* entry(LoginWindow& login, const QString& text) {
    for (QAction* menu : login.menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == text) return action;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

// Settings > Private Key Manager... runs the key manager over the login
// window; the site editor that Sites > New... opens runs it from its
// button too.
TEST(LoginWindow, ThePrivateKeyManagerOpensFromTheSettingsMenuAndFromTheSiteEditor) {
    const kobtest::InstalledApplication installed;
    LoginWindow login;
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    QString title;
    bool overLogin = false;
    whenModal<VeskEPKeyStoreDialog>([&](VeskEPKeyStoreDialog* manager) {
        title = manager->windowTitle();
        overLogin = manager->parentWidget() == &login;
        kobtest::expectWindowScreenshot(manager, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                                        QStringLiteral("login-key-manager"));
        manager->close();
    });
    entry(login, QStringLiteral("Private Key Manager..."))->trigger();
    EXPECT_EQ(title, QStringLiteral("Private Key Manager"));
    EXPECT_TRUE(overLogin);

    title.clear();
    whenModal<VeskEPServerConfigurationDialog>([&](VeskEPServerConfigurationDialog* editor) {
        auto* method = kobtest::child<QComboBox>(editor, "authMethod");
        method->setCurrentIndex(method->findData(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_));
        whenModal<VeskEPKeyStoreDialog>([&](VeskEPKeyStoreDialog* manager) {
            title = manager->windowTitle();
            manager->close();
        });
        kobtest::press(kobtest::child<QPushButton>(editor, "keyManager"));
        editor->reject();
    });
    entry(login, QStringLiteral("New..."))->trigger();
    EXPECT_EQ(title, QStringLiteral("Private Key Manager"));
}

// Each other entry opens its window over the login window: the file
// dialogs of the site import and export, the preferences, the application
// diagnostic and the about box.
TEST(LoginWindow, EachEntryOpensItsWindowOverTheLoginWindow) {
    const kobtest::InstalledApplication installed;
    LoginWindow login;
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    const struct {
        const char* entry;
        const char* title;
    } cases[] = {
        {"Import...", "Choose file to import"},     {"Export...", "Choose file to export"},
        {"Preferences...", "Preferences"},          {"Application Diagnostic", "Application Diagnostic"},
        {"About...", "About Morvex Selune dialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QString title;
        bool overLogin = false;
        whenModal<QDialog>([&](QDialog* shown) {
            title = shown->windowTitle();
            overLogin = shown->parentWidget() == &login;
            shown->reject();
        });
        entry(login, QString::fromLatin1(c.entry))->trigger();
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_TRUE(overLogin);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The application status opens the diagnostic too.
    QString title;
    whenModal<QDialog>([&](QDialog* shown) {
        title = shown->windowTitle();
        shown->reject();
    });
    ASSERT_TRUE(QMetaObject::invokeMethod(&login, "_appStatusOnClicked"));
    EXPECT_EQ(title, QStringLiteral("Application Diagnostic"));
}

// An entry of any other text does nothing; a login on an index without a
// site counts its commander window and deletes it again.
TEST(LoginWindow, AnUnknownEntryDoesNothingAndALoginWithoutASiteLeavesNoWindow) {
    const kobtest::InstalledApplication installed;
    LoginWindow login;
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    QAction other(QStringLiteral("Nothing..."));
    ASSERT_TRUE(QMetaObject::invokeMethod(&login, "_menuActionOnTriggered", Q_ARG(QAction*, &other)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const int before = LoginWindow::S_NUM_COMMANDERS;
    ASSERT_TRUE(QMetaObject::invokeMethod(&login, "_login", Q_ARG(QModelIndex, QModelIndex())));
    EXPECT_EQ(LoginWindow::S_NUM_COMMANDERS, before + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int commanders = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) commanders += qobject_cast<VeskCommanderWindow*>(w) ? 1 : 0;
    EXPECT_EQ(commanders, 0);
    EXPECT_TRUE(login.isVisible());
}

}  // namespace

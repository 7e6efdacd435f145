// The login window coming back when a commander window is closed: the
// closing window is gone before the login window shows, so that nothing of
// it still covers the login window and takes the clicks meant for it.
#include "client/app/LoginWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "client/commander/VeskCommanderWindow.h"
#include "testsupport/qt/KobWidgetTesting.h"

TEST(LoginWindow, ClosingTheCommanderWindowHidesItBeforeTheLoginWindowShows) {
    LoginWindow login;
    QPointer<VeskCommanderWindow> commander = new VeskCommanderWindow(nullptr);
    commander->installEventFilter(&login);
    commander->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(commander));
    login.hide();

    int shows = 0;
    bool commanderVisibleAtShow = true;
    QObject::connect(&login, &LoginWindow::shown, [&] {
        ++shows;
        commanderVisibleAtShow = commander && commander->isVisible();
    });
    commander->close();

    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(commanderVisibleAtShow) << "the login window showed beneath the closing commander window";
    EXPECT_TRUE(login.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    kobtest::expectWindowScreenshot(&login, QStringLiteral(ZYR_BUILD_DIR "/screenshots/app"),
                                    QStringLiteral("login-after-commander"));
    // The commander window goes from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return commander.isNull(); }));
}

// The commander window's sessions as a person meets them: sessions of one
// site numbered in their tabs and the window's title, a close button on
// each tab, the status bar's indicators of the current session, the exit
// question that Cancel answers by keeping everything, and the last session's
// close handing back to the login window.
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

#include "client/commander/tests/SessionCommandsTesting.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/session/widgets/VeskTabWidget.h"

namespace commander_sessions_test {

using namespace kobtest;

QToolButton* closeButtonOf(VeskCommanderWindow* window, VeskSessionWidget* session) {
    return qobject_cast<QToolButton*>(
        window->tabWidget()->tabBar()->tabButton(window->tabWidget()->indexOf(session), QTabBar::RightSide));
}

TEST_F(Commander, SessionsOfOneSiteAreNumberedAndEachTabClosesItsOwnTheLastHandingBackToTheLoginWindow) {
    QWidget login;
    window->show();
    std::vector<VeskSessionWidget*> sessions;
    auto open = [&] {
        VeskSessionWidget* opened = nullptr;
        auto c = QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened,
                                  [&](VeskSessionWidget* w) { opened = w; });
        window->doConnect(newSite(), &login);
        QObject::disconnect(c);
        EXPECT_NE(opened, nullptr);
        if (opened != nullptr) {
            EXPECT_TRUE(waitListed(opened));
        }
        return opened;
    };
    for (int i = 0; i < 3; ++i) sessions.push_back(open());
    ASSERT_TRUE(sessions[2] != nullptr);
    // Without the striped session view no session is dark.
    EXPECT_FALSE(sessions[1]->themeFilter()->isDark());
    const QString title = QStringLiteral("cmdr-user@127.0.0.1");
    VeskTabWidget* tabs = window->tabWidget();
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), title);
    EXPECT_EQ(tabs->tabText(1), title + QStringLiteral(" (1)"));
    EXPECT_EQ(tabs->tabText(2), title + QStringLiteral(" (2)"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("New Session"));
    EXPECT_FALSE(tabs->tabIcon(3).isNull());
    // An encrypted session's tab shows the secured site.
    EXPECT_TRUE(sessions[0]->isSecure());
    EXPECT_EQ(tabs->tabIcon(0).pixmap(16).toImage(),
              QIcon(QStringLiteral(":icons/SiteSecure.svg")).pixmap(16).toImage());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Morvex Selune dialog - ") + title + QStringLiteral(" (2)"));

    // The current session's indicators, and its time once the timer ticks.
    auto label = [&](const char* name) { return window->statusBar()->findChild<QLabel*>(QLatin1String(name)); };
    EXPECT_EQ(label("connectionLabel")->toolTip(), QStringLiteral("Connected"));
    EXPECT_EQ(label("transportLabel")->text(), QStringLiteral("TCP"));
    EXPECT_EQ(label("securityLabel")->toolTip(), QStringLiteral("Safely encrypted connection"));
    EXPECT_EQ(label("throughputTextLabel")->text(), QStringLiteral("0.00bps"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label("elapsedTimeLabel")->isEnabled(); }, 60000));
    EXPECT_EQ(label("elapsedTimeLabel")->text(), QStringLiteral("00:00"));
    expectScreenshot(window.get(), QStringLiteral("commander-three-sessions"));
    // A session's message goes with its tab: the next current session's
    // status bar does not tell of the other's transfer.
    emit sessions[2]->statusBarMessageRequested(sessions[2], QStringLiteral("File transfer is completed."), 5000);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("File transfer is completed."));
    tabs->setCurrentWidget(sessions[0]);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty()) << window->statusBar()->currentMessage().toStdString();
    tabs->setCurrentWidget(sessions[2]);

    // Exit asks first; Cancel keeps every session.
    auto asked = answerNextBox(window.get(), QMessageBox::Cancel);
    window->requestExit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked->seen; }, 60000));
    EXPECT_EQ(asked->text, QStringLiteral("Terminate all sessions and exit application?"));
    EXPECT_EQ(window->sessionWidgets().size(), 3);
    EXPECT_TRUE(window->isVisible());

    // The middle one closes by its tab's button; the next session of the
    // site takes its number again.
    QToolButton* close = closeButtonOf(window.get(), sessions[1]);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close session"));
    close->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->sessionWidgets().size() == 2; }, 60000));
    VeskSessionWidget* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->titleSuffixed(), title + QStringLiteral(" (1)"));

    // Closing the rest one by one asks nothing; the last hands back to the
    // login window.
    for (VeskSessionWidget* session : window->sessionWidgets()) {
        EXPECT_TRUE(window->isVisible());
        closeButtonOf(window.get(), session)->click();
        QTest::qWait(50);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->sessionWidgets().isEmpty() && !window->isVisible(); }, 60000));
}

// A site without a user name is connected as the user answers the
// engine's question, and its tab and the window are titled by that name.
TEST_F(Commander, TheUserNameAnsweredForTheConnectTitlesTheSession) {
    VeskEPServerConfiguration* site = newSite();
    site->setUsername(QString());
    VeskSessionWidget* session = openSession(site);
    ASSERT_NE(session, nullptr);
    const QString title = QStringLiteral("cmdr-user@127.0.0.1");
    EXPECT_EQ(session->title(), title);
    EXPECT_EQ(window->tabWidget()->tabText(window->tabWidget()->indexOf(session)), title);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Morvex Selune dialog - ") + title);
}

// The elapsed time reads hours and minutes below a day and "Over some
// days" from then on, also past the milliseconds 32 bits hold (24.8 days).
TEST(CommanderElapsedTime, HoursAndMinutesBelowADayThenOverSomeDays) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{0, "00:00"},
                 {59'999, "00:00"},
                 {61'000, "00:01"},
                 {(23LL * 60 + 59) * 60'000, "23:59"},
                 {24LL * 3600'000, "Over some days"},
                 {25LL * 24 * 3600'000, "Over some days"}};
    for (const auto& c : cases) {
        EXPECT_EQ(VeskCommanderWindow::elapsedTimeText(c.ms), QString::fromLatin1(c.text)) << c.ms;
    }
}

}  // namespace commander_sessions_test

// The session tab widget: the placeholder tab never stays current while
// session tabs exist, and the tab menu opens only for a right-button press
// on the current tab; the theme filter darkens only when its flag is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <memory>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/session/widgets/VeskTabWidget.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace tab_widget_test {

struct Tabs {
    VeskTabWidget tabs;
    Tabs() {
        tabs.addTab(new QLabel("one"), "one");
        tabs.addTab(new QLabel("two"), "two");
        tabs.addTab(new QLabel("+"), "+");
        tabs.resize(400, 200);
        tabs.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    }
    void press(int index, Qt::MouseButton button) {
        const QPoint at = tabs.tabBar()->tabRect(index).center();
        QTest::mousePress(tabs.tabBar(), button, Qt::NoModifier, at);
        QTest::mouseRelease(tabs.tabBar(), button, Qt::NoModifier, at);
    }
};

// Seven sessions with long titles in a window of the main window's least
// width: every tab, the last session's and the placeholder's included, lies
// whole inside the bar (their titles shortened) and no scrolling hides one.
TEST(TabWidget, SevenSessionsAndThePlaceholderAllShowInTheBar) {
    VeskTabWidget tabs;
    for (int i = 1; i <= 7; ++i) {
        tabs.addTab(new QLabel("s"), QStringLiteral("someone@a-rather-long-host-name.example.org (%1)").arg(i));
    }
    tabs.addTab(new QLabel("+"), "New Session");
    tabs.resize(840, 200);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    tabs.setCurrentIndex(6);
    QApplication::processEvents();
    const QRect bar = tabs.tabBar()->rect();
    for (int i = 0; i < tabs.count(); ++i) {
        EXPECT_TRUE(bar.contains(tabs.tabBar()->tabRect(i))) << i << " " << tabs.tabText(i).toStdString();
    }
    // The placeholder's text is not shortened.
    EXPECT_GT(tabs.tabBar()->tabRect(7).width(), tabs.tabBar()->fontMetrics().horizontalAdvance("New Session"));
    kobtest::expectWindowScreenshot(&tabs, QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                    QStringLiteral("seven-session-tabs"));
}

TEST(TabWidget, ThePlaceholderNeverStaysCurrent) {
    Tabs t;
    t.tabs.setCurrentIndex(1);
    t.tabs.setCurrentIndex(2);
    EXPECT_EQ(t.tabs.currentIndex(), 1);
    t.press(2, Qt::LeftButton);
    EXPECT_EQ(t.tabs.currentIndex(), 1);
}

TEST(TabWidget, TheMenuOpensOnlyForARightPressOnTheCurrentTab) {
    Tabs t;
    t.tabs.setCurrentIndex(0);
    int pressed = -1;
    QObject::connect(&t.tabs, &VeskTabWidget::tabBarPressed, [&](int index) { pressed = index; });
    // The tab bar passes presses it does not use on to the tab widget.
    QMouseEvent right(QEvent::MouseButtonPress, t.tabs.tabBar()->tabRect(1).center(),
                      t.tabs.mapToGlobal(t.tabs.tabBar()->tabRect(1).center()), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&t.tabs, &right);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(t.tabs.tabMenu(), nullptr);

    QMouseEvent onCurrent(QEvent::MouseButtonPress, t.tabs.tabBar()->tabRect(0).center(),
                          t.tabs.mapToGlobal(t.tabs.tabBar()->tabRect(0).center()), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&t.tabs, &onCurrent);
    EXPECT_EQ(pressed, 0);
    ASSERT_NE(t.tabs.tabMenu(), nullptr);
    QStringList labels;
    QList<bool> icons;
    for (QAction* action : t.tabs.tabMenu()->actions()) {
        if (action->isSeparator()) continue;
        labels << action->text();
        icons << !action->icon().pixmap(16).isNull();
    }
    EXPECT_EQ(labels, (QStringList{"Disconnect Session", "Close Session", "Server Protocol Info."}));
    // The two session entries show their icons; the information has none.
    EXPECT_EQ(icons, (QList<bool>{true, true, false}));
    kobtest::expectWindowScreenshot(t.tabs.tabMenu(), QStringLiteral(ZYR_BUILD_DIR "/screenshots/session"),
                                    QStringLiteral("tab-menu"));
    // A second right press while the menu is shown opens no second menu.
    QMenu* shown = t.tabs.tabMenu();
    QApplication::sendEvent(&t.tabs, &onCurrent);
    EXPECT_EQ(t.tabs.tabMenu(), shown);
    t.tabs.tabMenu()->close();
    EXPECT_EQ(t.tabs.tabMenu(), nullptr);

    // A press that hits no tab emits nothing.
    pressed = -1;
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(390, 190), t.tabs.mapToGlobal(QPointF(390, 190)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.tabs, &outside);
    EXPECT_EQ(pressed, -1);
}

// The menu's session entries ask the main window to disconnect or close
// the current tab's session; with no session behind the tab they do nothing.
TEST(TabWidget, TheMenuEntriesAskForTheCurrentSessionsDisconnectAndClose) {
    VeskTabWidget tabs;
    auto site = std::unique_ptr<VeskEPServerConfiguration>(VeskEPServerConfiguration::asEmpty(nullptr));
    site->setHost(QStringLiteral("files.example"));
    QString password;
    auto* session = new VeskSessionWidget(std::move(site), password, nullptr, false);
    tabs.addTab(session, QStringLiteral("files.example"));
    tabs.addTab(new QLabel("+"), "+");
    tabs.resize(400, 200);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QSignalSpy closing(session, &VeskSessionWidget::closeRequested);
    QSignalSpy disconnecting(session, &VeskSessionWidget::disconnectRequested);
    auto choose = [&](const QString& label) {
        QMouseEvent right(QEvent::MouseButtonPress, tabs.tabBar()->tabRect(0).center(),
                          tabs.mapToGlobal(tabs.tabBar()->tabRect(0).center()), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&tabs, &right);
        QMenu* menu = tabs.tabMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == label) action->trigger();
        }
        menu->close();
    };
    choose(QStringLiteral("Disconnect Session"));
    ASSERT_EQ(disconnecting.count(), 1);
    EXPECT_EQ(disconnecting.at(0).at(0).value<VeskSessionWidget*>(), session);
    EXPECT_EQ(closing.count(), 0);
    choose(QStringLiteral("Close Session"));
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.at(0).at(0).value<VeskSessionWidget*>(), session);
    EXPECT_FALSE(closing.at(0).at(1).toBool());
    EXPECT_EQ(disconnecting.count(), 1);
}

TEST(SessionThemeFilter, DarkensOnlyWithItsFlag) {
    QLabel plain("x"), dark("x");
    const QPalette before = plain.palette();
    VeskSessionThemeFilter(false).perform(&plain);
    VeskSessionThemeFilter(true).perform(&dark);
    EXPECT_EQ(plain.palette().color(QPalette::Window), before.color(QPalette::Window));
    EXPECT_LT(dark.palette().color(QPalette::Window).lightness(), before.color(QPalette::Window).lightness());
}

}  // namespace tab_widget_test

// The session tab widget: the placeholder tab never stays current while
// session tabs exist, and the tab menu opens only for a right-button press
// on the current tab; the theme filter darkens only when its flag is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include "client/session/widgets/VeskSessionThemeFilter.h"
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

TEST(SessionThemeFilter, DarkensOnlyWithItsFlag) {
    QLabel plain("x"), dark("x");
    const QPalette before = plain.palette();
    VeskSessionThemeFilter(false).perform(&plain);
    VeskSessionThemeFilter(true).perform(&dark);
    EXPECT_EQ(plain.palette().color(QPalette::Window), before.color(QPalette::Window));
    EXPECT_LT(dark.palette().color(QPalette::Window).lightness(), before.color(QPalette::Window).lightness());
}

}  // namespace tab_widget_test

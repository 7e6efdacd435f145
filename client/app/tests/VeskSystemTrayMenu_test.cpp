// The tray menu as a user meets it: its entries follow which window is on
// screen, and Exit ends what is shown and nothing else.
#include "client/app/VeskSystemTrayMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <QWidget>

namespace {

// A window that tells its showing and hiding as the login and the
// commander window do, and counts the exits asked of it.
class FollowedWindow : public QWidget {
    Q_OBJECT

public:
    int exits = 0;
    Q_INVOKABLE void requestExit() { ++exits; }

signals:
    void shown();
    void hidden();

protected:
    void showEvent(QShowEvent*) override { emit shown(); }
    void hideEvent(QHideEvent*) override { emit hidden(); }
};

QStringList entries(const VeskSystemTrayMenu& tray) {
    QStringList texts;
    for (const QAction* action : tray.menu()->actions()) texts << (action->isSeparator() ? "-" : action->text());
    return texts;
}

QAction* entry(const VeskSystemTrayMenu& tray, const QString& text) {
    for (QAction* action : tray.menu()->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

const QStringList kWithSites = {"Site Manager...", "Private Key Manager...", "Preferences...", "-", "Exit"};
const QStringList kWithoutSites = {"Private Key Manager...", "Preferences...", "-", "Exit"};

}  // namespace

TEST(VeskSystemTrayMenu, TheSiteManagerEntryIsThereOnlyWhileTheLoginWindowIsNot) {
    VeskSystemTrayMenu tray;
    EXPECT_EQ(entries(tray), kWithSites);
    EXPECT_EQ(entry(tray, "Site Manager...")->data().toString(), "app:siteman");
    EXPECT_EQ(entry(tray, "Private Key Manager...")->data().toString(), "app:keyman");
    EXPECT_EQ(entry(tray, "Preferences...")->data().toString(), "app:prefs");
    EXPECT_EQ(entry(tray, "Exit")->data().toString(), "app:exit");

    FollowedWindow login;
    FollowedWindow commander;
    tray.bindLoginWindow(&login);
    tray.bindCommanderWindow(&commander);
    login.show();
    EXPECT_EQ(entries(tray), kWithoutSites);
    login.hide();
    commander.show();
    EXPECT_EQ(entries(tray), kWithSites);
    commander.show();
    EXPECT_EQ(entries(tray), kWithSites) << "a second showing adds no second entry";
    commander.hide();
    login.show();
    EXPECT_EQ(entries(tray), kWithoutSites);
}

TEST(VeskSystemTrayMenu, ExitEndsTheWindowsShownAndNothingWhileNoneIs) {
    VeskSystemTrayMenu tray;
    auto* login = new FollowedWindow();
    FollowedWindow commander;
    tray.bindLoginWindow(login);
    tray.bindCommanderWindow(&commander);

    entry(tray, "Exit")->trigger();
    EXPECT_EQ(commander.exits, 0);

    login->show();
    entry(tray, "Exit")->trigger();
    EXPECT_FALSE(login->isVisible()) << "Exit closes the login window";
    EXPECT_EQ(commander.exits, 0);

    commander.show();
    entry(tray, "Exit")->trigger();
    EXPECT_EQ(commander.exits, 1) << "Exit asks the commander window to end its sessions";

    // A window that has gone is not touched.
    delete login;
    commander.hide();
    entry(tray, "Exit")->trigger();
    EXPECT_EQ(commander.exits, 1);
}

// Each manager entry runs its window modally with no parent.
TEST(VeskSystemTrayMenu, TheEntriesOpenTheirWindowsWithoutAParent) {
    VeskSystemTrayMenu tray;
    const struct {
        const char* entry;
        const char* window;
    } cases[] = {{"Site Manager...", "VeskServerConfigurationStoreDialog"},
                 {"Private Key Manager...", "VeskEPKeyStoreDialog"},
                 {"Preferences...", "VeskPreferencesDialog"}};
    for (const auto& c : cases) {
        QString opened;
        bool parentless = false;
        // Whatever runs modally is noted and closed, so that a wrong window
        // fails the case instead of waiting for a person.
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr) return;
            opened = QString::fromLatin1(window->metaObject()->className());
            parentless = window->parentWidget() == nullptr;
            window->close();
        });
        entry(tray, QString::fromLatin1(c.entry))->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(c.window)) << c.entry;
        EXPECT_TRUE(parentless) << c.entry;
    }
}

#include "VeskSystemTrayMenu_test.moc"

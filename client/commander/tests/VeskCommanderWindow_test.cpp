// The commander window with session tabs against the real engine program and
// the test server: both panes list what ls lists, navigation lands where cd
// lands, a second tab works beside the first, and closing ends the session
// (engine gone, socket gone).
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include "client/commander/tests/CommanderTesting.h"
#include "client/session/widgets/VeskTabWidget.h"

namespace commander_test {

using namespace kobtest;

// Double-clicks the row of the name in a pane.
void activate(VeskFilePane* pane, const QString& name) {
    const int row = static_cast<int>(paneNames(pane).indexOf(name));
    ASSERT_GE(row, 0) << name.toStdString();
    VeskFileListView* view = pane->view();
    view->scrollTo(view->model()->index(row, 0));
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    ASSERT_TRUE(view->isVisible()) << name.toStdString();
    ASSERT_FALSE(rect.isEmpty()) << name.toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

bool processAlive(int64_t pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST_F(Commander, PanesListWhatLsListsAndNavigationLandsWhereCdLands) {
    sh(root,
       "mkdir -p sub/deeper '.hidden dir' && printf abc > a.txt && printf 12345 > sub/b.bin && "
       "ln -s a.txt link && touch 'name with spaces' sub/deeper/c && truncate -s 4G sparse.bin");
    sh(local, "mkdir -p here/inner && printf xy > local.txt && touch .dotfile plain");
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    VeskFilePane* remote = session->remotePane();
    VeskFilePane* localPane = session->localPane();

    // Without the preference to show them, no dot file is listed.
    EXPECT_EQ(sorted(paneNames(localPane)), sorted(lsNames(local, false)));
    EXPECT_EQ(sorted(paneNames(remote)), sorted(lsNames(root, false)));
    // Folders first, the parent entry on top.
    EXPECT_EQ(paneNames(remote).first(), QStringLiteral(".."));
    // Sizes as stat tells them.
    for (const QFileItem* item : remote->model()->items()) {
        if (item->filename() == QLatin1String("a.txt")) {
            EXPECT_EQ(item->size(), 3);
        }
    }
    // The File Type column: a name without a suffix reads " File" on the
    // local pane and nothing on the remote one; ".." has no type.
    const struct {
        VeskFilePane* pane;
        QString name, type;
    } types[] = {
        {remote, "a.txt", "TXT File"},
        {remote, "sparse.bin", "BIN File"},
        {remote, "name with spaces", ""},
        {remote, "sub", "File Folder"},
        {remote, "..", ""},
        {localPane, "local.txt", "TXT File"},
        {localPane, "plain", " File"},
        {localPane, "here", "File Folder"},
    };
    for (const auto& t : types) {
        const int row = static_cast<int>(paneNames(t.pane).indexOf(t.name));
        ASSERT_GE(row, 0) << t.name.toStdString();
        EXPECT_EQ(t.pane->model()->index(row, VeskFileListModel::COL_TYPE).data().toString().toStdString(),
                  t.type.toStdString())
            << t.name.toStdString();
    }
    expectHeadersFit(remote->view());
    expectHeadersFit(localPane->view());
    // Half of a 1280 wide window shows every name whole beside the other
    // columns.
    expectNamesWhole(remote->view());
    expectNamesWhole(localPane->view());
    expectScreenshot(window.get(), QStringLiteral("commander-session"));

    const QString top = session->session()->remoteWorkingDirectory();
    activate(remote, QStringLiteral("sub"));
    ASSERT_TRUE(waitListed(session));
    EXPECT_EQ(sorted(paneNames(remote)), sorted(lsNames(root + "/sub")));
    EXPECT_EQ(session->session()->remoteWorkingDirectory(), top + (top.endsWith('/') ? "" : "/") + "sub");
    activate(remote, QStringLiteral("deeper"));
    ASSERT_TRUE(waitListed(session));
    EXPECT_EQ(sorted(paneNames(remote)), sorted(lsNames(root + "/sub/deeper")));

    QTest::mouseClick(remote->findChild<QToolButton*>(VeskSessionWidget::S_ACTION_R_TO_PARENT_), Qt::LeftButton);
    ASSERT_TRUE(waitListed(session));
    EXPECT_EQ(sorted(paneNames(remote)), sorted(lsNames(root + "/sub")));

    // Refresh shows what changed at the server since.
    sh(root, "touch sub/new-file");
    QTest::mouseClick(remote->findChild<QToolButton*>(VeskSessionWidget::S_ACTION_R_REFRESH_), Qt::LeftButton);
    ASSERT_TRUE(waitListed(session));
    EXPECT_TRUE(paneNames(remote).contains(QStringLiteral("new-file")));

    // A folder that is not there leaves the pane where it was and says so
    // in a "Session error" box.
    const QString before = remote->model()->getWorkingDirectory();
    const QStringList names = paneNames(remote);
    session->navigateRemote(QStringLiteral("no-such-folder"));
    EXPECT_FALSE(waitListed(session));
    EXPECT_EQ(remote->model()->getWorkingDirectory(), before);
    EXPECT_EQ(paneNames(remote), names);
    EXPECT_EQ(remote->locationLabel()->text(), before);
    auto* failed = session->findChild<QMessageBox*>(QStringLiteral("remoteListingFailed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->windowTitle(), QStringLiteral("Session error"));
    EXPECT_EQ(failed->icon(), QMessageBox::Critical);
    EXPECT_FALSE(failed->text().isEmpty());
    expectScreenshot(failed, QStringLiteral("remote-listing-failed"), QStringLiteral("session"));
    failed->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(session->session()->isConnected());

    // The local pane: into a folder and back up, as cd does.
    activate(localPane, QStringLiteral("here"));
    waitShown(localPane);
    EXPECT_EQ(localPane->model()->getWorkingDirectory(), QDir(QString::fromStdString(local + "/here")).canonicalPath());
    EXPECT_EQ(sorted(paneNames(localPane)), sorted(lsNames(local + "/here")));
    QTest::mouseClick(localPane->findChild<QToolButton*>(VeskSessionWidget::S_ACTION_L_TO_PARENT_), Qt::LeftButton);
    waitShown(localPane);
    EXPECT_EQ(localPane->model()->getWorkingDirectory(), QDir(QString::fromStdString(local)).canonicalPath());
}

TEST_F(Commander, ClosingTheWindowEndsEverySessionAndASecondTabWorksBesideTheFirst) {
    sh(root, "mkdir one two && touch one/x two/y");
    VeskSessionWidget* first = openSession();
    VeskSessionWidget* second = openSession();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(window->sessionWidgets().size(), 2);
    // The placeholder tab stays last.
    EXPECT_EQ(window->tabWidget()->count(), 3);
    EXPECT_EQ(window->tabWidget()->indexOf(second), 1);

    activate(second->remotePane(), QStringLiteral("two"));
    ASSERT_TRUE(waitListed(second));
    window->tabWidget()->setCurrentWidget(first);
    activate(first->remotePane(), QStringLiteral("one"));
    ASSERT_TRUE(waitListed(first));
    EXPECT_EQ(sorted(paneNames(first->remotePane())), sorted(lsNames(root + "/one")));
    EXPECT_EQ(sorted(paneNames(second->remotePane())), sorted(lsNames(root + "/two")));
    EXPECT_TRUE(second->informationText().contains(QStringLiteral("Cipher")));
    expectScreenshot(window.get(), QStringLiteral("commander-two-sessions"));

    const int64_t pid1 = first->session()->enginePid(), pid2 = second->session()->enginePid();
    const QString socket1 = first->session()->socketPath(), socket2 = second->session()->socketPath();
    ASSERT_TRUE(processAlive(pid1));
    ASSERT_TRUE(processAlive(pid2));
    ASSERT_NE(pid1, pid2);
    EXPECT_TRUE(QFileInfo::exists(socket1));

    window->close();
    EXPECT_TRUE(window->sessionWidgets().isEmpty());
    // The engines were children of the session: they are reaped, not left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processAlive(pid1) && !processAlive(pid2); }, 60000));
    EXPECT_FALSE(QFileInfo::exists(socket1));
    EXPECT_FALSE(QFileInfo::exists(socket2));
}

TEST_F(Commander, AFailedConnectSaysSoInThePaneAndLeavesNoEngine) {
    auto* site = newSite();
    site->setPassword(QStringLiteral("wrong-password"));
    VeskSessionWidget* opened = nullptr;
    // Whoever follows the session from its opening hears its outcome once,
    // however soon the connect ends.
    QStringList outcomes;
    QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened, [&](VeskSessionWidget* w) {
        opened = w;
        QObject::connect(w, &VeskSessionWidget::connectFinished,
                         [&](VeskSessionWidget*, bool connected, const QString& message) {
                             outcomes << (connected ? QStringLiteral("connected") : message);
                         });
    });
    window->doConnect(site, nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(waitListed(opened));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_NE(outcomes[0], QStringLiteral("connected"));
    EXPECT_FALSE(outcomes[0].isEmpty());
    EXPECT_FALSE(opened->session()->isConnected());
    EXPECT_EQ(opened->session()->enginePid(), 0);
    // The remote pane's footer says why; the window has no line of its own
    // for it.
    EXPECT_EQ(opened->remotePane()->findChild<QLabel*>("status")->text(), outcomes[0]);
    EXPECT_EQ(opened->findChild<QLabel*>("information"), nullptr);
    // The local pane works without the remote one.
    EXPECT_EQ(sorted(paneNames(opened->localPane())), sorted(lsNames(local)));
}

TEST_F(Commander, ThePlaceholderTabNeverStaysCurrent) {
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    window->tabWidget()->setCurrentIndex(1);
    EXPECT_EQ(window->tabWidget()->currentWidget(), session);
}

TEST_F(Commander, TheSiteManagerAndTheLoginWindowConnectThroughTheInvokableDoConnect) {
    // The login window's password wins over the site's and is cleared.
    VeskEPServerConfiguration* site = newSite();
    site->setPassword(QStringLiteral("not-this-one"));
    QWidget login;
    login.setProperty("password", QStringLiteral("cmdr-pw-77c2"));
    VeskSessionWidget* opened = nullptr;
    QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened, [&](VeskSessionWidget* w) { opened = w; });
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "doConnect", Q_ARG(VeskEPServerConfiguration*, site),
                                          Q_ARG(QWidget*, &login)));
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(login.property("password").isValid());
    EXPECT_TRUE(waitListed(opened));
    // The session is titled by its user and host, the tab and the window
    // by that title.
    EXPECT_EQ(opened->title(), QStringLiteral("cmdr-user@127.0.0.1"));
    EXPECT_EQ(window->tabWidget()->tabText(0), opened->titleSuffixed());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Morvex Selune dialog - cmdr-user@127.0.0.1"));
}

}  // namespace commander_test

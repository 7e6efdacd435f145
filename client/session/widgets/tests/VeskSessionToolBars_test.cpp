// The session window before it connects: the buttons of each pane's
// command toolbar in their order with their texts, tooltips and icons,
// fixed bars of small icons, the remote commands off until a connection has
// a file system, the Reconnect button hidden; and its close, which ends the
// session through the foreground queue's terminate-session operation even
// without a file system.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/qt/KobCapturedLog.h"

namespace {

using W = VeskSessionWidget;

std::unique_ptr<W> unconnectedSession() {
    auto site = std::unique_ptr<VeskEPServerConfiguration>(VeskEPServerConfiguration::asEmpty(nullptr));
    site->setHost(QStringLiteral("files.example"));
    QString password;
    return std::make_unique<W>(std::move(site), password, nullptr, false);
}

// The toolbar's buttons in their order, as action ids, with "|" for a
// separator.
QStringList layoutOf(const QToolBar* bar) {
    QStringList ids;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) {
            ids << QStringLiteral("|");
        } else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            ids << button->defaultAction()->data().toString();
        }
    }
    return ids;
}

struct Button {
    QString id, text, toolTip;
    bool textBesideIcon;
};

void expectButtons(const W& session, const QToolBar* bar, const std::vector<Button>& buttons) {
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.id.toStdString());
        auto* button = bar->findChild<QToolButton*>(b.id);
        ASSERT_NE(button, nullptr);
        QAction* action = session.action(b.id);
        ASSERT_EQ(button->defaultAction(), action);
        EXPECT_EQ(action->toolTip(), b.toolTip);
        if (!b.text.isEmpty()) {
            EXPECT_EQ(action->text(), b.text);
        }
        EXPECT_EQ(button->toolButtonStyle(), b.textBesideIcon ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
}

// The icon-only buttons both panes share, with their tooltips, for the
// pane's ids in the order parent, home, any folder, favorites, refresh,
// properties, new folder, new favorite, edit favorites.
void addPaneButtons(std::vector<Button>& buttons, const QStringList& ids) {
    const QStringList tips = {VeskUtility::formatGoToParent(),
                              VeskUtility::formatGoToHome(),
                              VeskUtility::formatGoToAnyFolder(),
                              VeskUtility::formatGoToFavoriteFolders(),
                              VeskUtility::formatRefreshFolderView(),
                              VeskUtility::formatShowPropsFileOrFolder(),
                              VeskUtility::formatCreateFolder(),
                              VeskUtility::formatSaveFolderAsFavorite(),
                              QStringLiteral("Edit favorites (and histories)")};
    for (int i = 0; i < ids.size(); ++i) buttons.push_back({ids[i], QString(), tips.value(i), false});
}

TEST(SessionToolBars, EachPaneHasItsButtonsInOrderOnAFixedBarOfSmallIcons) {
    // A desktop folder gives the local pane its button.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    ASSERT_TRUE(QDir().mkpath(desktop));
    const auto session = unconnectedSession();
    for (const QToolBar* bar : {session->localToolBar(), session->remoteToolBar(), session->reconnectToolBar()}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        EXPECT_FALSE(bar->isMovable());
        EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    }

    EXPECT_EQ(layoutOf(session->localToolBar()),
              (QStringList{W::S_ACTION_L_UPLOAD_, "|", W::S_ACTION_L_TO_PARENT_, W::S_ACTION_L_HOME_,
                           W::S_ACTION_L_TO_DESKTOP_, W::S_ACTION_L_TO_ANY_, W::S_ACTION_L_TO_FAVORITE_,
                           W::S_ACTION_L_REFRESH_, "|", W::S_ACTION_L_PROPS_, W::S_ACTION_L_NEW_, "|",
                           W::S_ACTION_L_NEW_FAVORITE_, W::S_ACTION_L_EDIT_FAVORITE_}));
    std::vector<Button> local = {{W::S_ACTION_L_UPLOAD_, "Upload", "Upload selected local files", true},
                                 {W::S_ACTION_L_TO_DESKTOP_, "", VeskUtility::formatGoToDesktop(), false}};
    addPaneButtons(local, {W::S_ACTION_L_TO_PARENT_, W::S_ACTION_L_HOME_, W::S_ACTION_L_TO_ANY_,
                           W::S_ACTION_L_TO_FAVORITE_, W::S_ACTION_L_REFRESH_, W::S_ACTION_L_PROPS_, W::S_ACTION_L_NEW_,
                           W::S_ACTION_L_NEW_FAVORITE_, W::S_ACTION_L_EDIT_FAVORITE_});
    expectButtons(*session, session->localToolBar(), local);

    EXPECT_EQ(
        layoutOf(session->remoteToolBar()),
        (QStringList{W::S_ACTION_R_DOWNLOAD_, "|", W::S_ACTION_R_TO_PARENT_, W::S_ACTION_R_HOME_, W::S_ACTION_R_TO_ANY_,
                     W::S_ACTION_R_TO_FAVORITE_, W::S_ACTION_R_REFRESH_, "|", W::S_ACTION_R_PROPS_, W::S_ACTION_R_NEW_,
                     "|", W::S_ACTION_R_NEW_FAVORITE_, W::S_ACTION_R_EDIT_FAVORITE_}));
    std::vector<Button> remote = {{W::S_ACTION_R_DOWNLOAD_, "Download", "Download selected remote files", true}};
    addPaneButtons(remote, {W::S_ACTION_R_TO_PARENT_, W::S_ACTION_R_HOME_, W::S_ACTION_R_TO_ANY_,
                            W::S_ACTION_R_TO_FAVORITE_, W::S_ACTION_R_REFRESH_, W::S_ACTION_R_PROPS_,
                            W::S_ACTION_R_NEW_, W::S_ACTION_R_NEW_FAVORITE_, W::S_ACTION_R_EDIT_FAVORITE_});
    expectButtons(*session, session->remoteToolBar(), remote);
    // Nothing to do on the remote side before the connection.
    for (const QString& id : layoutOf(session->remoteToolBar())) {
        if (id != QLatin1String("|")) {
            EXPECT_FALSE(session->action(id)->isEnabled()) << id.toStdString();
        }
    }

    EXPECT_TRUE(session->reconnectToolBar()->isHidden());
    EXPECT_EQ(layoutOf(session->reconnectToolBar()), QStringList{W::S_ACTION_R_RE_CONNECT_});
    expectButtons(*session, session->reconnectToolBar(),
                  {{W::S_ACTION_R_RE_CONNECT_, "Reconnect", "Re-connect to the server", true}});
}

TEST(SessionClose, ASessionWithoutAFileSystemEndsThroughTheTerminateOperation) {
    auto session = unconnectedSession();
    QSignalSpy closed(session.get(), &W::sessionClosed);
    {
        // The session's queue thread logs beside the close.
        const kobtest::CapturedLog log;
        session->beginClose();
        EXPECT_TRUE(log.contains("kob::cmdr::sess_wdgt::perf_close_op skipped [disconnected]."));
        EXPECT_TRUE(log.contains("kob::cmdr::sess_wdgt::push_and_exec_close_op done."));
    }
    EXPECT_TRUE(session->isClosing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 10000));
}

}  // namespace

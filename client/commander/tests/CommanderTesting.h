#pragma once
// A commander window against the real engine program and the test server
// (TCP, a document root of its own, a local folder beside it), the server
// key trusted; helpers to wait for a pane, to read a pane's names, to judge
// them by ls and to keep screenshots under the build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/commander/VeskCommanderWindow.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/qt/KobWidgetTesting.h"
#include "testsupport/qt/KobEngineServerTest.h"

namespace kobtest {

class TrustingListener : public UserAnsweringListener {
public:
    TrustingListener() : UserAnsweringListener("cmdr-user") {}
};

// Until the local listing last asked for shows: the local pane reads its
// folder on a worker. A pane that lists nothing returns at once.
inline void waitShown(const VeskFilePane* pane, int ms = 20000) {
    if (!QTest::qWaitFor([pane] { return !pane->model()->isListing(); }, ms)) {
        ADD_FAILURE() << "the local listing of " << pane->model()->localFolder().toStdString() << " did not show";
    }
}

// The names of a pane's rows in row order, once its listing shows.
inline QStringList paneNames(const VeskFilePane* pane) {
    waitShown(pane);
    QStringList names;
    for (const QFileItem* item : pane->model()->items()) names << item->filename();
    return names;
}

// What ls -a says of a folder, "." left out, in ls's own order.
// The names ls lists with "..", and with the dot files when hidden ones
// are shown.
inline QStringList lsNames(const std::string& folder, bool hidden = true) {
    const auto run = zyrtest::runCommand(
        {"sh", "-c", hidden ? "LC_ALL=C ls -a1 -- \"$1\"" : "LC_ALL=C ls -1 -- \"$1\"", "sh", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    QStringList names = QString::fromStdString(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.removeAll(QStringLiteral("."));
    if (!hidden) names << QStringLiteral("..");
    return names;
}

inline QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// Saves the widget as <build>/screenshots/<area>/<name>.png; fails when
// it is blank or larger than the screen.
inline void expectScreenshot(QWidget* window, const QString& name, const QString& area = QStringLiteral("commander")) {
    expectWindowScreenshot(window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/") + area, name);
}

// Fails when the status bar's message is not wholly in the room the bar
// draws it in: from 6 px at the left to 2 px before its first permanent
// widget (the indicators), or 12 px before its right edge.
inline void expectStatusMessageWhole(QMainWindow* window) {
    QApplication::processEvents();
    const QStatusBar* bar = window->statusBar();
    const QString message = bar->currentMessage();
    ASSERT_FALSE(message.isEmpty());
    int right = bar->width() - 12;
    if (const auto* indicators = bar->findChild<const QWidget*>(QStringLiteral("indicatorFrame"))) {
        right = std::min(right, indicators->x() - 2);
    }
    EXPECT_LE(QFontMetrics(bar->font()).horizontalAdvance(message), right - 6)
        << message.toStdString() << " in a " << bar->width() << " px wide bar";
}

// Fails when a header's text does not fit its section.
inline void expectHeadersFit(const VeskFileListView* view) {
    const QHeaderView* header = view->horizontalHeader();
    // A header that highlights the sections of a selection paints them bold.
    QFont painted = header->font();
    if (header->highlightSections()) painted.setBold(true);
    const QFontMetrics metrics(painted);
    for (int i = 0; i < header->count(); ++i) {
        const QString text = view->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_LT(metrics.horizontalAdvance(text), header->sectionSize(i)) << text.toStdString();
        // Wholly inside the pane, not behind its edge.
        EXPECT_GE(header->sectionViewportPosition(i), 0) << text.toStdString();
        EXPECT_LE(header->sectionViewportPosition(i) + header->sectionSize(i), header->viewport()->width())
            << text.toStdString();
    }
    // Every size shows whole.
    const QFontMetrics cells(view->font());
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QString size = view->model()->index(row, VeskFileListModel::COL_SIZE).data().toString();
        EXPECT_LE(cells.horizontalAdvance(size) + 6, header->sectionSize(VeskFileListModel::COL_SIZE))
            << size.toStdString();
    }
}

// Fails when the pane's widest name (by the view's font) is cut: its cell
// needs more than the name column holds.
inline void expectNamesWhole(const VeskFileListView* view) {
    const QFontMetrics metrics(view->font());
    int widest = -1, widestWidth = -1;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const int width =
            metrics.horizontalAdvance(view->model()->index(row, VeskFileListModel::COL_NAME).data().toString());
        if (width > widestWidth) widest = row, widestWidth = width;
    }
    ASSERT_GE(widest, 0);
    const QModelIndex name = view->model()->index(widest, VeskFileListModel::COL_NAME);
    const QHeaderView* header = view->horizontalHeader();
    EXPECT_LE(view->sizeHintForIndex(name).width(), header->sectionSize(VeskFileListModel::COL_NAME))
        << name.data().toString().toStdString() << " (" << widestWidth << " px of text)";
}

class Commander : public EngineServerTest {
protected:
    void SetUp() override {
        prepareServer("cmdr-user", "cmdr-pw-77c2");
        if (HasFatalFailure()) return;
        startServer();
        if (HasFatalFailure()) return;
        window = std::make_unique<VeskCommanderWindow>();
        window->setListenerFactory([](QWidget*) -> std::unique_ptr<zyrtpc::ZyrConnectListener> {
            return std::make_unique<TrustingListener>();
        });
        window->setSessionSetup([](VeskSessionWidget* widget) {
            widget->session()->setEnginePath(enginePath());
            widget->session()->setIgnoreUnknownCa(true);
        });
        window->show();
    }

    void TearDown() override {
        EngineServerTest::TearDown();
        window.reset();
        // A session closed during the test ends before the next test.
        VeskSessionWidget::finishClosingSessions();
        server.reset();
    }

    VeskEPServerConfiguration* newSite() {
        auto* site = new VeskEPServerConfiguration;
        site->setName(QStringLiteral("test server"));
        site->setHost(QStringLiteral("127.0.0.1"));
        site->setPortNumber(static_cast<quint16>(port));
        site->setUsername(QStringLiteral("cmdr-user"));
        site->setPassword(QStringLiteral("cmdr-pw-77c2"));
        site->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        site->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        site->setLocalInitialDirectory(QString::fromStdString(local));
        return site;
    }

    // Opens a session tab on the site (the window takes it; null: a new
    // one) and waits until its remote pane is listed.
    VeskSessionWidget* openSession(VeskEPServerConfiguration* site = nullptr) {
        VeskSessionWidget* opened = nullptr;
        auto c = QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened,
                                  [&](VeskSessionWidget* w) { opened = w; });
        window->doConnect(site != nullptr ? site : newSite(), nullptr);
        QObject::disconnect(c);
        EXPECT_NE(opened, nullptr);
        if (opened != nullptr) {
            EXPECT_TRUE(waitListed(opened)) << opened->remotePane()->findChild<QLabel*>("status")->text().toStdString();
            waitShown(opened->localPane());
        }
        return opened;
    }

    // Opens a session for a site with an id, as the site manager hands it
    // over, and waits until its remote pane is listed; store first writes
    // the site to the sites file, so that it keeps its folder bookmarks.
    VeskSessionWidget* openStoredSession(bool store, const QString& id) {
        if (store) {
            std::vector<VeskEPServerConfiguration*> sites;
            VeskPersistentUtility::loadServerConfigurations(sites, nullptr);
            sites.push_back(newSite());
            sites.back()->setId(id);
            EXPECT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites));
            VeskPersistentUtility::deleteServerConfigurations(sites);
        }
        VeskSessionWidget* opened = nullptr;
        auto c = QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened,
                                  [&](VeskSessionWidget* w) { opened = w; });
        VeskEPServerConfiguration* site = newSite();
        site->setId(id);
        window->doConnect(site, nullptr);
        QObject::disconnect(c);
        if (opened != nullptr) {
            EXPECT_TRUE(waitListed(opened));
        }
        return opened;
    }

    // Runs the event loop until the next remote listing of the widget has
    // arrived; true when it succeeded.
    static bool waitListed(VeskSessionWidget* widget, int ms = 20000) {
        bool done = false, ok = false;
        auto c1 = QObject::connect(widget, &VeskSessionWidget::remoteListed, [&](VeskSessionWidget*, bool good) {
            done = true;
            ok = good;
        });
        auto c2 = QObject::connect(widget, &VeskSessionWidget::connectFinished,
                                   [&](VeskSessionWidget*, bool connected, const QString&) {
                                       if (!connected) done = true;
                                   });
        // A listing that never comes leaves ok false.
        static_cast<void>(QTest::qWaitFor([&] { return done; }, ms));
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        return ok;
    }

    std::unique_ptr<VeskCommanderWindow> window;
};

// A commander window whose test starts from no preferences and no sites
// and leaves none.
class CommanderWithoutFiles : public Commander {
protected:
    void SetUp() override {
        removeFiles();
        Commander::SetUp();
    }
    void TearDown() override {
        Commander::TearDown();
        removeFiles();
    }
    static void removeFiles() {
        QFile::remove(VeskPersistentUtility::preferencesPath());
        QFile::remove(VeskPersistentUtility::serverConfigurationsPath());
    }
};

}  // namespace kobtest

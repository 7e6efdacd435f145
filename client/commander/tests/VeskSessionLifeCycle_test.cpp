// The session window's life cycle against the real engine and the test
// server: a session whose engine stops answering is closed without the
// window ever waiting for it (a timer on the GUI thread keeps ticking), and
// its engine still ends, also when the program ends with it open; a
// session whose server went away shows "Not Connected" and its Reconnect
// button, a reconnect that fails leaves it so, and one that succeeds lists
// the folder shown before and lets the download the loss suspended finish
// whole; a session closed while it connects to a server that never answers
// ends at once, its engine with it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <signal.h>

#include <atomic>
#include <map>
#include <thread>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/commander/tests/SessionCommandsTesting.h"
#include "client/session/widgets/VeskSessionOperationQueueView.h"
#include "testsupport/SilentTcpServer.h"

namespace session_life_cycle_test {

using namespace kobtest;

// The response time the stopped engine's answers are given up after, and
// half of it: a wait for the stopped engine lasts the whole of it at least,
// while a close that does not wait takes milliseconds, also on a loaded
// machine. Which thread waits for the engine is watched besides; the bounds
// catch any other wait of the GUI thread (a join, a process reaped).
constexpr int kStoppedEngineResponseMs = 20000;
constexpr qint64 kBelowTheResponseTimeMs = kStoppedEngineResponseMs / 2;

// The waits for the engine, on the GUI thread and on others, from
// watchEngineWaits on.
std::thread::id guiThread;
std::atomic<int> guiThreadEngineWaits{0};
std::atomic<int> otherEngineWaits{0};

void countEngineWait() {
    ++(std::this_thread::get_id() == guiThread ? guiThreadEngineWaits : otherEngineWaits);
}

void watchEngineWaits() {
    guiThread = std::this_thread::get_id();
    guiThreadEngineWaits = 0;
    otherEngineWaits = 0;
    zyrtpc::ZyrTerminalProxyClientHandler::onEngineWait = &countEngineWait;
}

bool processAlive(int64_t pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// The longest time the GUI thread went without running a 5 ms timer.
class LatencyProbe {
public:
    LatencyProbe() {
        _clock.start();
        _timer.setInterval(5);
        QObject::connect(&_timer, &QTimer::timeout, [this] { _longest = std::max(_longest, _clock.restart()); });
        _timer.start();
    }
    qint64 longestMs() const { return _longest; }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0;
};

class SessionLifeCycle : public Commander {
protected:
    void SetUp() override {
        Commander::SetUp();
        if (HasFatalFailure()) return;
        changePreferences([](VeskPreferences& p) { p.setTransferControlConcurrentLimit(0); });
        session = openSession();
        ASSERT_NE(session, nullptr);
    }

    void TearDown() override {
        zyrtpc::ZyrTerminalProxyClientHandler::onEngineWait = nullptr;
        Commander::TearDown();
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = 10000;
    }

    VeskSessionWidget* session = nullptr;

    // A 4 GiB download runs, and its engine is stopped (SIGSTOP): it
    // answers nothing more. Gives the engine's pid.
    int64_t downloadWithAStoppedEngine() {
        sh(root, "truncate -s 4G big.bin");
        session->refreshRemote();
        if (!waitListed(session)) return 0;
        selectNames(session->remotePane(), {"big.bin"});
        session->_remoteDownload();
        const VeskSessionOperation* op = session->operationQueueWidget()->model()->operationAt(0);
        if (op == nullptr) return 0;
        if (!QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 30000)) return 0;
        if (!op->isWorking()) {
            ADD_FAILURE() << "the download ended before the engine was stopped";
            return 0;
        }
        const int64_t pid = session->session()->enginePid();
        if (!processAlive(pid)) return 0;
        // The stopped engine's answers are given up on sooner.
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = kStoppedEngineResponseMs;
        return ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0 ? pid : 0;
    }
};

TEST_F(SessionLifeCycle, ASessionWhoseEngineStopsAnsweringClosesWithoutHoldingUpTheWindowAndItsEngineEnds) {
    const QString socket = session->session()->socketPath();
    // The download's run waits for the engine's answers on its own thread
    // from the start; which waits come once the engine has stopped depends
    // on where the run was then, so only the GUI thread's are counted anew.
    watchEngineWaits();
    const int64_t pid = downloadWithAStoppedEngine();
    ASSERT_NE(pid, 0);

    QPointer<VeskSessionWidget> closing(session);
    guiThreadEngineWaits = 0;
    LatencyProbe probe;
    QElapsedTimer clock;
    clock.start();
    window->closeSession(session);
    EXPECT_LT(clock.elapsed(), kBelowTheResponseTimeMs);
    EXPECT_TRUE(window->sessionWidgets().isEmpty());
    // The run, the engine and the widget go on their own, the waits for the
    // engine on threads of their own; the window goes on answering
    // meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull() && !processAlive(pid); }, 180000));
    EXPECT_EQ(guiThreadEngineWaits.load(), 0) << "the GUI thread waited for the engine";
    EXPECT_GT(otherEngineWaits.load(), 0);
    EXPECT_LT(probe.longestMs(), kBelowTheResponseTimeMs) << "the GUI thread waited";
    EXPECT_FALSE(QFileInfo::exists(socket));
}

TEST_F(SessionLifeCycle, TheProgramsEndWithAnEngineThatStoppedAnsweringWaitsInNoDestructorAndEndsTheEngine) {
    const int64_t pid = downloadWithAStoppedEngine();
    ASSERT_NE(pid, 0);
    QPointer<VeskSessionWidget> closing(session);
    watchEngineWaits();
    // The window goes as the program's end lets it go, its session open.
    QElapsedTimer clock;
    clock.start();
    window.reset();
    EXPECT_LT(clock.elapsed(), kBelowTheResponseTimeMs) << "the window's destruction waited";
    ASSERT_FALSE(closing.isNull()) << "the session window went before its session closed";
    // Past the program's patience the engine is ended, and the close ends
    // without it; the GUI thread goes on answering meanwhile.
    LatencyProbe probe;
    VeskSessionWidget::finishClosingSessions(300);
    EXPECT_TRUE(closing.isNull());
    EXPECT_FALSE(processAlive(pid));
    EXPECT_EQ(guiThreadEngineWaits.load(), 0) << "the GUI thread waited for the engine";
    EXPECT_LT(probe.longestMs(), kBelowTheResponseTimeMs) << "the GUI thread waited";
}

// Clicks the session's Reconnect button.
void clickReconnect(VeskSessionWidget* session) {
    auto* button = session->reconnectToolBar()->findChild<QToolButton*>(VeskSessionWidget::S_ACTION_R_RE_CONNECT_);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

QString remoteStatus(VeskSessionWidget* session) {
    return session->remotePane()->findChild<QLabel*>("status")->text();
}

TEST_F(SessionLifeCycle, ALostServerLeavesTheSessionNotConnectedAndAReconnectListsTheFolderAndFinishesTheDownload) {
    sh(root,
       "mkdir -p sub && printf one > sub/a.txt && truncate -s 1G sub/big.bin && "
       "head -c 1000000 /dev/urandom | dd of=sub/big.bin conv=notrunc status=none");
    session->navigateRemote(QStringLiteral("sub"));
    ASSERT_TRUE(waitListed(session));
    const QString folder = session->remotePane()->model()->getWorkingDirectory();
    ASSERT_EQ(folder, QString::fromStdString(root + "/sub"));
    const int64_t firstEngine = session->session()->enginePid();

    selectNames(session->remotePane(), {"big.bin"});
    session->_remoteDownload();
    VeskSessionOperation* op = session->operationQueueWidget()->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 30000));
    ASSERT_TRUE(op->isWorking()) << "the download ended before the server went";

    // The server goes: the download ends suspended and the session is
    // disconnected, its engine gone.
    bool lost = false;
    QObject::connect(session, &VeskSessionWidget::disconnected, [&] { lost = true; });
    server.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost; }, 60000));
    // A box says the connection is gone, without holding the window up.
    QMessageBox* box = session->findChild<QMessageBox*>(QStringLiteral("connectionLostBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->text().isEmpty());
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    expectScreenshot(box, QStringLiteral("session-lost-in-transfer"), QStringLiteral("session"));
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processAlive(firstEngine); }, 30000));
    EXPECT_EQ(op->state(), VeskSessionOperation::SESS_OP_STATE_SUSPENDED);
    EXPECT_FALSE(session->session()->isConnected());
    // The engine's report of the last second, which may come after the
    // loss, shows no speed of a connection that is gone: the status bar
    // keeps the idle figure of the disconnect.
    session->onTcpStatNotified(QStringLiteral("2026-01-01 00:00:00"), 0, 32771);
    QApplication::processEvents();
    const QLabel* throughput = window->statusBar()->findChild<QLabel*>(QStringLiteral("throughputTextLabel"));
    ASSERT_NE(throughput, nullptr);
    EXPECT_EQ(throughput->text().toStdString(), "0.00bps");
    // The header says so; the footer has nothing to count.
    EXPECT_EQ(session->remotePane()->locationLabel()->text(), QStringLiteral("Not Connected"));
    EXPECT_EQ(remoteStatus(session), QString());
    EXPECT_FALSE(session->remotePane()->view()->isEnabled());
    EXPECT_TRUE(session->reconnectToolBar()->isVisible());
    for (const QString& id : {VeskSessionWidget::S_ACTION_R_DOWNLOAD_, VeskSessionWidget::S_ACTION_R_REFRESH_,
                              VeskSessionWidget::S_ACTION_R_NEW_, VeskSessionWidget::S_ACTION_L_UPLOAD_}) {
        EXPECT_FALSE(session->action(id)->isEnabled()) << id.toStdString();
    }
    const int tab = window->tabWidget()->indexOf(session);
    EXPECT_FALSE(window->tabWidget()->tabIcon(tab).isNull());
    expectScreenshot(window.get(), QStringLiteral("session-disconnected"), QStringLiteral("session"));

    // A reconnect while the server is still away fails and leaves the
    // session as it was, to be tried again. A click while the lost
    // connection's file system is still closing reconnects once it has.
    bool started = false;
    QObject::connect(session, &VeskSessionWidget::reconnectStarted, [&] { started = true; });
    clickReconnect(session);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->isReconnecting(); }, 60000));
    EXPECT_FALSE(session->session()->isConnected());
    EXPECT_TRUE(session->reconnectToolBar()->isVisible());
    EXPECT_EQ(op->state(), VeskSessionOperation::SESS_OP_STATE_SUSPENDED);

    // With the server back on its port, the reconnect lists the folder
    // shown before, as ls lists it.
    startServer(8, port);
    ASSERT_FALSE(HasFatalFailure());
    bool reconnected = false, listed = false;
    // The status bar's notice shows for 3 s: a loaded machine's listing
    // may outlast it, so what it showed is kept.
    QStringList notices;
    QObject noticesScope;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged, &noticesScope,
                     [&](const QString& message) { notices.append(message); });
    QObject::connect(session, &VeskSessionWidget::reconnected, [&] { reconnected = true; });
    QObject::connect(session, &VeskSessionWidget::remoteListed, [&](VeskSessionWidget*, bool ok) {
        if (reconnected) listed = ok;
    });
    // The user worked in the local pane meanwhile.
    emit session->localPane()->view()->pressed(QModelIndex());
    ASSERT_EQ(session->localPane()->frameColor(), QColor(QStringLiteral("#99B4D1")));
    clickReconnect(session);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, 60000)) << remoteStatus(session).toStdString();
    EXPECT_TRUE(session->session()->isConnected());
    EXPECT_NE(session->session()->enginePid(), firstEngine);
    EXPECT_FALSE(session->reconnectToolBar()->isVisible());
    EXPECT_TRUE(session->remotePane()->view()->isEnabled());
    EXPECT_EQ(session->remotePane()->model()->getWorkingDirectory(), folder);
    EXPECT_EQ(sorted(paneNames(session->remotePane())), sorted(lsNames(root + "/sub")));
    // Back on the server, the remote pane is the active one.
    EXPECT_EQ(session->remotePane()->frameColor(), QColor(QStringLiteral("#99B4D1")));
    EXPECT_EQ(session->localPane()->frameColor(), QColor(QStringLiteral("#BFCDDB")));
    // The site's own icon again, in place of the suspended one.
    EXPECT_EQ(window->tabWidget()->tabIcon(tab).pixmap(16).toImage(), session->icon().pixmap(16).toImage());
    EXPECT_TRUE(notices.contains(QStringLiteral("Session is re-connected."))) << notices.join(u'|').toStdString();
    expectScreenshot(window.get(), QStringLiteral("session-reconnected"), QStringLiteral("session"));

    // The suspended download, resumed on the new connection, ends whole.
    op->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 180000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(root + "/sub", "sha256sum < big.bin"), sh(local, "sha256sum < big.bin"));
}

TEST_F(SessionLifeCycle, AnIdleSessionWhoseEngineIsKilledOrEndsIsDisconnectedAndSaysSoWithinSeconds) {
    // The engine killed, then (after a reconnect) ended by a signal it
    // handles: each time the session is disconnected, its engine reaped
    // and its socket gone, and a box says why while Reconnect is shown.
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        if (!session->session()->isConnected()) {
            bool listed = false;
            QObject listening;
            QObject::connect(session, &VeskSessionWidget::remoteListed, &listening,
                             [&](VeskSessionWidget*, bool ok) { listed = ok; });
            clickReconnect(session);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, 60000));
        }
        const int64_t pid = session->session()->enginePid();
        const QString socket = session->session()->socketPath();
        ASSERT_TRUE(processAlive(pid));
        bool lost = false;
        QObject scope;
        QObject::connect(session, &VeskSessionWidget::disconnected, &scope, [&] { lost = true; });
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), signal), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lost; }, 30000)) << "the lost engine went unnoticed";
        EXPECT_FALSE(session->session()->isConnected());
        EXPECT_EQ(session->remotePane()->locationLabel()->text(), QStringLiteral("Not Connected"));
        EXPECT_TRUE(session->reconnectToolBar()->isVisible());
        QMessageBox* box = session->findChild<QMessageBox*>(QStringLiteral("connectionLostBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("The transfer engine of this session stopped")))
            << box->text().toStdString();
        // What happened and what to do lead; the channel's words are detail.
        EXPECT_FALSE(box->text().contains(QStringLiteral("IPC"))) << box->text().toStdString();
        EXPECT_EQ(box->informativeText(), QStringLiteral("Reconnect connects the session again."));
        EXPECT_TRUE(box->detailedText().contains(QStringLiteral("finished unexpectedly.")))
            << box->detailedText().toStdString();
        if (signal == SIGKILL) {
            expectScreenshot(window.get(), QStringLiteral("session-engine-lost"), QStringLiteral("session"));
            expectScreenshot(box, QStringLiteral("session-engine-lost-box"), QStringLiteral("session"));
        }
        box->button(QMessageBox::Ok)->click();
        // No zombie is left: a process not yet reaped still answers kill 0.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !processAlive(pid); }, 30000)) << "the engine was not reaped";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(socket); }, 30000));
    }
}

TEST_F(SessionLifeCycle, IdleSessionsWhoseServerGoesAreToldWithinSecondsInEveryTab) {
    // Two idle sessions of one server, the first in a tab not shown: the
    // server goes, and each is disconnected with its box offering Reconnect,
    // the pane's status line left alone.
    VeskSessionWidget* other = openSession();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(window->tabWidget()->currentWidget(), other);
    std::map<VeskSessionWidget*, bool> lost;
    QObject scope;
    for (VeskSessionWidget* s : {session, other}) {
        lost[s] = false;
        QObject::connect(s, &VeskSessionWidget::disconnected, &scope, [&lost, s] { lost[s] = true; });
    }
    // While the server runs, the touches every second leave them be.
    QTest::qWait(3500);
    ASSERT_FALSE(lost[session] || lost[other]) << "a healthy idle session was taken for lost";
    server.reset();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost[session] && lost[other]; }, 60000))
        << "told: first " << lost[session] << ", second " << lost[other];
    std::printf("[ figures ] both idle sessions told %lld ms after the server went\n",
                static_cast<long long>(clock.elapsed()));
    for (VeskSessionWidget* s : {session, other}) {
        EXPECT_EQ(s->remotePane()->locationLabel()->text(), QStringLiteral("Not Connected"));
        EXPECT_EQ(remoteStatus(s), QString());
        EXPECT_TRUE(s->reconnectToolBar()->isVisibleTo(s));
        const QList<QMessageBox*> boxes = s->findChildren<QMessageBox*>(QStringLiteral("connectionLostBox"));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front()->informativeText(), QStringLiteral("Reconnect connects the session again."));
        EXPECT_TRUE(boxes.front()->text().contains(QStringLiteral("connection")))
            << boxes.front()->text().toStdString();
    }
    expectScreenshot(other->findChild<QMessageBox*>(QStringLiteral("connectionLostBox")),
                     QStringLiteral("session-server-gone-box"), QStringLiteral("session"));
    expectScreenshot(window.get(), QStringLiteral("session-server-gone"), QStringLiteral("session"));
}

TEST_F(SessionLifeCycle, AnEngineKilledUnderARefreshIsToldInOneBox) {
    // The refresh is surely out when the engine goes: the engine is
    // stopped first, so that it reads the listing's request and answers
    // nothing, then killed. Its loss and the listing's failure both tell of
    // it; the user sees one box, with Reconnect.
    const int64_t pid = session->session()->enginePid();
    ASSERT_TRUE(processAlive(pid));
    bool lost = false;
    QObject scope;
    QObject::connect(session, &VeskSessionWidget::disconnected, &scope, [&] { lost = true; });
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    session->refreshRemote();
    QTest::qWait(300);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost; }, 30000));
    // Whatever told it second has come by now.
    QTest::qWait(1500);
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
            shown << box->objectName() + QStringLiteral(": ") + box->text();
        }
    }
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("connectionLostBox: "))) << shown.front().toStdString();
    EXPECT_EQ(remoteStatus(session).toStdString(), "");
}

TEST_F(SessionLifeCycle, ResumingATransferOfADisconnectedSessionReconnectsFirst) {
    sh(root, "truncate -s 1G big.bin && head -c 1000000 /dev/urandom | dd of=big.bin conv=notrunc status=none");
    session->refreshRemote();
    ASSERT_TRUE(waitListed(session));
    selectNames(session->remotePane(), {"big.bin"});
    session->_remoteDownload();
    VeskSessionOperation* op = session->operationQueueWidget()->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 30000));
    ASSERT_TRUE(op->isWorking()) << "the download ended before the disconnect";
    const int64_t firstEngine = session->session()->enginePid();

    // The user disconnects: the download is suspended, the engine ends.
    emit session->disconnectRequested(session);
    EXPECT_FALSE(session->session()->isConnected());
    EXPECT_TRUE(session->reconnectToolBar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->state() == VeskSessionOperation::SESS_OP_STATE_SUSPENDED; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processAlive(firstEngine); }, 30000));

    // Resume from the queue: the session reconnects, then the download
    // runs on the new connection to its end.
    VeskSessionOperationQueueWidget* queue = session->operationQueueWidget();
    queue->view()->selectRow(0);
    queue->resumeSelectedOperations();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 180000));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_TRUE(session->session()->isConnected());
    EXPECT_FALSE(session->reconnectToolBar()->isVisible());
    EXPECT_EQ(sh(root, "sha256sum < big.bin"), sh(local, "sha256sum < big.bin"));
    // The bookmarks the disconnect let go are the session's again.
    EXPECT_NE(window->findSyncRunConfBookmark(session), nullptr);
}

TEST_F(Commander, ASessionClosedWhileItConnectsToAServerThatNeverAnswersEndsAtOnceWithItsEngine) {
    enum class Close { kSessionAtOnce, kSessionWhileConnected, kWindowWhileConnected };
    for (Close how : {Close::kSessionAtOnce, Close::kSessionWhileConnected, Close::kWindowWhileConnected}) {
        SCOPED_TRACE(static_cast<int>(how));
        zyrtest::SilentTcpServer silent;
        ASSERT_NE(silent.port(), 0);
        VeskEPServerConfiguration* site = newSite();
        site->setPortNumber(silent.port());
        QPointer<VeskSessionWidget> session;
        auto c = QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened,
                                  [&](VeskSessionWidget* w) { session = w; });
        window->doConnect(site, nullptr);
        QObject::disconnect(c);
        ASSERT_FALSE(session.isNull());
        int64_t pid = 0;
        if (how != Close::kSessionAtOnce) {
            // The engine has reached the server and waits for its greeting.
            ASSERT_TRUE(QTest::qWaitFor([&] { return silent.tookOne(); }, 30000));
            pid = session->session()->enginePid();
            ASSERT_TRUE(processAlive(pid));
        }
        if (how == Close::kWindowWhileConnected) {
            window->close();
        } else {
            window->closeSession(session);
        }
        EXPECT_TRUE(window->sessionWidgets().isEmpty());
        // Far less than the connect's own time-out of three minutes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return session.isNull(); }, 60000));
        EXPECT_FALSE(processAlive(pid));
        window->show();
    }
}

}  // namespace session_life_cycle_test

// The session window's life cycle against the real engine and the test
// server: a session whose engine stops answering is closed without the
// window ever waiting for it (a timer on the GUI thread keeps ticking), and
// its engine still ends.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <signal.h>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/main-window/commander/tests/SessionCommandsTesting.h"

namespace session_life_cycle_test {

using namespace kobtest;

bool processAlive(int64_t pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// The longest time the GUI thread went without running a 5 ms timer.
class LatencyProbe {
public:
    LatencyProbe() {
        _clock.start();
        _timer.setInterval(5);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            _longest = std::max(_longest, _clock.restart());
        });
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
        // A stopped engine's answers are given up on sooner.
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = 2000;
        Commander::SetUp();
        if (HasFatalFailure()) return;
        changePreferences([](VeskPreferences& p) { p.setTransferControlConcurrentLimit(0); });
        session = openSession();
        ASSERT_NE(session, nullptr);
    }

    void TearDown() override {
        Commander::TearDown();
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = 10000;
    }

    VeskSessionWidget* session = nullptr;
};

TEST_F(SessionLifeCycle, ASessionWhoseEngineStopsAnsweringClosesWithoutHoldingUpTheWindowAndItsEngineEnds) {
    sh(root, "truncate -s 4G big.bin");
    session->refreshRemote();
    ASSERT_TRUE(waitListed(session));
    selectNames(session->remotePane(), {"big.bin"});
    session->_remoteDownload();
    const VeskSessionOperation* op = session->operationQueueWidget()->model()->operationAt(0);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 30000));
    ASSERT_TRUE(op->isWorking()) << "the download ended before the engine was stopped";

    const int64_t pid = session->session()->enginePid();
    const QString socket = session->session()->socketPath();
    ASSERT_TRUE(processAlive(pid));
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);

    QPointer<VeskSessionWidget> closing(session);
    LatencyProbe probe;
    QElapsedTimer clock;
    clock.start();
    window->closeSession(session);
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_TRUE(window->sessionWidgets().isEmpty());
    // The run, the engine and the widget go on their own; the window goes
    // on answering meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull() && !processAlive(pid); }, 60000));
    EXPECT_LT(probe.longestMs(), 250) << "the GUI thread waited";
    EXPECT_FALSE(QFileInfo::exists(socket));
}

}  // namespace session_life_cycle_test

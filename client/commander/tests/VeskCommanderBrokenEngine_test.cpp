// A session window whose engine breaks off an answer halfway (a fake
// engine on the test tree's own IPC codec): the connect does not end as
// connected to an engine that no longer answers, and ends with the text
// that the connect's dialog tells the user.
#include <fstream>

#include "client/commander/tests/SessionCommandsTesting.h"

namespace commander_broken_engine_test {

using namespace kobtest;

class BrokenEngine : public Commander {
protected:
    void TearDown() override {
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = 10000;
        Commander::TearDown();
    }
};

TEST_F(BrokenEngine, AConnectWhoseEngineBreaksOffTheWorkingFolderHalfwayFailsSayingSo) {
    zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = 1000;
    std::ofstream(qgetenv("XDG_RUNTIME_DIR").toStdString() + "/fake-engine.mode") << "half-element-in-working-folder";
    window->setSessionSetup([](VeskSessionWidget* widget) { widget->session()->setEnginePath(FAKE_ENGINE); });
    VeskSessionWidget* opened = nullptr;
    int finished = 0;
    bool connected = true;
    QString told;
    QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened, [&](VeskSessionWidget* w) {
        opened = w;
        QObject::connect(w, &VeskSessionWidget::connectFinished, [&](VeskSessionWidget*, bool done, const QString& m) {
            ++finished;
            connected = done;
            told = m;
        });
    });
    window->doConnect(newSite(), nullptr);
    ASSERT_NE(opened, nullptr);
    // Two response times, with room for a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 30000));
    EXPECT_FALSE(connected);
    // What the connect's dialog tells the user.
    EXPECT_EQ(told, QStringLiteral("The transfer engine of this session stopped answering, so the session ended.\n\n"
                                   "The ZYR terminal proxy does not answer."));
    expectScreenshot(window.get(), QStringLiteral("broken-off-connect"));
}

}  // namespace commander_broken_engine_test

// A reconnect of a session on the real engine program against the test
// server: it logs in with the password the user answered for the first
// connect, unasked, and keeps the speed limit the user chose.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>

#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/session/VeskSession.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/qt/KobEngineServerTest.h"

namespace {

// Answers the password question with the user's password, counting.
class PasswordAnswering : public kobtest::UserAnsweringListener {
public:
    PasswordAnswering() : UserAnsweringListener("rc-user") {}
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&,
                               std::string& answer) override {
        ++asked;
        answer = "rc-pw-5e1a";
        return true;
    }
    std::atomic<int> asked{0};
};

class SessionReconnect : public kobtest::EngineServerTest {};

TEST_F(SessionReconnect, LogsInUnaskedAndKeepsTheSpeedLimit) {
    prepareServer("rc-user", "rc-pw-5e1a");
    startServer();
    auto site = std::unique_ptr<VeskEPServerConfiguration>(VeskEPServerConfiguration::asEmpty(nullptr));
    site->setId(QStringLiteral("{rc}"));
    site->setHost(QStringLiteral("127.0.0.1"));
    site->setPortNumber(port);
    site->setUsername(QStringLiteral("rc-user"));
    site->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
    site->setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
    site->setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
    PasswordAnswering listener;
    QString none;  // no password stored for the site: the engine asks
    VeskSession session(std::move(site), none, &listener);
    session.setEnginePath(engine);
    session.setIgnoreUnknownCa(true);
    QSignalSpy connected(&session, &VeskSession::connectFinished);
    session.start();
    ASSERT_TRUE(connected.wait(60000));
    ASSERT_TRUE(connected.takeFirst().at(0).toBool());
    EXPECT_EQ(listener.asked, 1);
    ASSERT_TRUE(session.runCommand([](fs::KobZyrFileSystem& f) { f.notifySpeedLimit(100 * 1024, "100 KiB/s"); }));

    QSignalSpy gone(&session, &VeskSession::fileSystemClosed);
    session.closeFileSystem();
    ASSERT_TRUE(gone.wait(60000));
    ASSERT_TRUE(session.reconnect());
    ASSERT_TRUE(connected.wait(60000));
    ASSERT_TRUE(connected.takeFirst().at(0).toBool());
    EXPECT_EQ(listener.asked, 1) << "the reconnect asked for the password again";
    std::string limit;
    ASSERT_TRUE(session.runCommand([&limit](fs::KobZyrFileSystem& f) { limit = f.getSpeedLimitAsFormatted(); }));
    EXPECT_EQ(limit, "100 KiB/s");

    QSignalSpy closed(&session, &VeskSession::closed);
    session.close();
    ASSERT_TRUE(closed.wait(60000));
}

}  // namespace

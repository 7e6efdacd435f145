// A terminal's events as the client reads them: the signal code and the
// event's values on the terminal's stream, nothing for the events that are
// not forwarded, and nothing (and the stream's lock free again) when the
// client has gone.
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalEventListener.h"

#include <gtest/gtest.h>

#include <memory>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"

namespace zyr_terminal_proxy_terminal_event_listener_test {

using _zyr::_pi::terminal::ZyrTerminalProxySender;
using _zyr::_pi::terminal::ZyrTerminalProxyTerminalEventListener;
using namespace zyr::evt::session;

struct Connection : ZyrConnectionEvent {
    Connection(int32_t error) { setValues("server", 2022, error, "TLS_AES_256_GCM_SHA384", "TLSv1.3"); }
};
struct Authentication : ZyrAuthenticationEvent {
    explicit Authentication(uint16_t reason) { setValues("server", "alice", true, reason); }
};
struct Operation : ZyrOperationEvent {};

class TerminalEvents : public ::testing::Test {
protected:
    void SetUp() override {
        sender.reset(ZyrTerminalProxySender::createInstace(channel.engine));
        ASSERT_EQ(sender->start(), 0);
        listener.setup(nullptr, sender.get());
    }
    void TearDown() override {
        sender->stop();
        sender->join();
    }

    zyrtptest::ProxyChannel channel;
    std::unique_ptr<ZyrTerminalProxySender> sender;
    ZyrTerminalProxyTerminalEventListener listener;
};

TEST_F(TerminalEvents, AFailedConnectionCarriesItsErrno) {
    listener.connectionConnectFailed(Connection(61));
    const zyrtptest::Notification n = zyrtptest::readNotification(channel.client, 5);
    EXPECT_EQ(n.code, 0x03040000u);
    EXPECT_EQ(n.op, 0);
    EXPECT_EQ(n.values[0].text, "server");
    EXPECT_EQ(n.values[1].number, 2022u);
    EXPECT_EQ(n.values[2].number, 61u);
    EXPECT_EQ(n.values[3].text, "TLS_AES_256_GCM_SHA384");
    EXPECT_EQ(n.values[4].text, "TLSv1.3");
}

TEST_F(TerminalEvents, AuthenticationSharesOneCodeForSuccessAndFailure) {
    for (uint16_t reason : {0, 0xB002}) {
        listener.authenticationCompleted(Authentication(reason));
        const zyrtptest::Notification n = zyrtptest::readNotification(channel.client, 2);
        EXPECT_EQ(n.code, 0x13400000u);
        EXPECT_EQ(n.values[0].number, reason);
        EXPECT_EQ(n.values[1].text, "alice");
    }
    listener.authenticationStarted(Authentication(0));
    EXPECT_EQ(zyrtptest::readNotification(channel.client, 0).code, 0x13800000u);
}

TEST_F(TerminalEvents, EventsNotForwardedAndAGoneClientSendNothing) {
    listener.operationWorking(Operation());
    listener.connectionClosed(Connection(0));
    listener.hostnameResolving(Connection(0));
    EXPECT_EQ(zyrtptest::readNotification(channel.client, 1).code, 0x03800000u);
    EXPECT_TRUE(zyrtptest::nothingPending(channel.clientFd));
    channel.closeClient();
    // The first write fails and disables the sender.
    for (int i = 0; i < 3; ++i) listener.connectionConnected(Connection(0));
    // The terminal-level stream's lock is free again.
    sender->startDataSequence();
    sender->endDataSequence();
}

}  // namespace zyr_terminal_proxy_terminal_event_listener_test

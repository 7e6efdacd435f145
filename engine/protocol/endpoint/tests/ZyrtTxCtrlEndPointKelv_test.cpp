// A message endpoint pair over one Kelv session on loopback carries the
// handshake and later messages, and answers the Kelv-only calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/transport/kelv/tests/KelvPair.h"

using namespace _zyr::proto::msg;
using _zyr::transport::ZyrtTxCtrlEndPoint;

TEST(ZyrtTxCtrlEndPointKelv, CarriesTheHandshakeAndMessagesOverAKelvSession) {
    kelvtest::KelvPair pair;
    ASSERT_TRUE(pair.connected());
    const int clientSock = pair.client;
    std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithKelv(pair.client, 5000000));
    std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithKelv(pair.server, -1));
    pair.client = pair.server = -1;
    EXPECT_TRUE(client->isKelv());
    EXPECT_EQ(client->getKelvSock(), clientSock);
    EXPECT_EQ(client->applyKelvTargetThroughput(), 5000000);
    client->setKelvCongestionMode(0x01);
    server->notifyKelvCongestionMode("FAIR");
    std::string protocol, local, peer;
    client->queryTransportEndPointDescription(protocol, local, peer);
    EXPECT_EQ(protocol, "Kelv [F]");

    std::unique_ptr<ZyrpWelcomeMessage> welcome(ZyrpWelcomeMessage::createInstance(true));
    welcome->setBufferSize(1 << 20);
    welcome->_fix2send();
    server->sendWelcome(welcome.get());
    ZyrpWelcomeMessage* gotWelcome = nullptr;
    client->receiveWelcome(&gotWelcome);
    ASSERT_NE(gotWelcome, nullptr);
    EXPECT_EQ(gotWelcome->getBufferSize(), 1u << 20);
    client->welcomeOnNotified(gotWelcome);

    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    hello->setBufferSize(1 << 16);
    hello->addSourcePath(3, "a/b");
    hello->_fix2send();
    client->sendHello(hello.get());
    ZyrpHelloMessage* gotHello = nullptr;
    server->receiveHello(&gotHello);
    ASSERT_NE(gotHello, nullptr);
    EXPECT_EQ(gotHello->getBufferSize(), 1u << 16);
    server->helloOnNotified(gotHello);

    // Many messages in a row, then a signal: each arrives whole and in order.
    std::thread sending([&] {
        for (int i = 1; i <= 500; ++i) {
            std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
            nop->setOperationSequence(i);
            nop->_fix2send();
            client->sendNop(nop.get());
        }
        std::unique_ptr<ZyrpSignalMessage> abort(client->abort(0x1234));
    });
    for (int i = 1; i <= 500; ++i) {
        ZyrpNopMessage* nop = nullptr;
        ZyrpSignalMessage* signal = nullptr;
        bool ended = false;
        server->receiveNextMessage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &signal,
                                   &nop, nullptr, nullptr, &ended);
        ASSERT_NE(nop, nullptr) << i;
        EXPECT_EQ(nop->getOperationSequence(), i);
        server->nopOnNotified(nop);
    }
    ZyrpSignalMessage* signal = nullptr;
    bool ended = false;
    server->receiveNextMessage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &signal, nullptr,
                               nullptr, nullptr, &ended);
    sending.join();
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(signal->getResetReason(), 0x1234);
    server->signalOnNotified(signal);
    EXPECT_EQ(client->tx(), server->rx());
    std::thread closing([&] { server.reset(); });
    client.reset();
    closing.join();
}

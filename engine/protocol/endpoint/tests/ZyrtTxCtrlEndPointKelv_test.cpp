// A message endpoint pair over one Kelv session on loopback carries the
// handshake and later messages, and answers the Kelv-only calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/transport/kelv/tests/KelvPair.h"

using namespace _zyr::proto::msg;
using _zyr::proto::Held;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;
using _zyr::transport::ZyrtMessageKind;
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
        Held<ZyrpNopMessage> nop =
            server->receiveNextMessage(ZyrtMessageKind::SIGNAL | ZyrtMessageKind::NOP).take<ZyrpNopMessage>();
        ASSERT_NE(nop, nullptr) << i;
        EXPECT_EQ(nop->getOperationSequence(), i);
        server->nopOnNotified(nop.release());
    }
    ZyrpSignalMessage* signal = server->receiveNextMessage(ZyrtMessageKind::SIGNAL).take<ZyrpSignalMessage>().release();
    sending.join();
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(signal->getResetReason(), 0x1234);
    server->signalOnNotified(signal);
    EXPECT_EQ(client->tx(), server->rx());
    std::thread closing([&] { server.reset(); });
    client.reset();
    closing.join();
}

// A message the sender seals straight into the Kelv send ring (sendThrough
// with the encryption filter's sendNextTo) crosses as the SECURE message
// that the filter's own buffer gives does: for each cipher family (CBC with
// its padding and an HMAC, CTR, GCM with its tag), at sizes around the
// smallest piece written in place and the largest reservation, alternating
// with copied envelopes that share the sequence. The receiver reads each as
// SECURE, its declared length and integrity checked, and opens it to the
// data sent.
TEST(ZyrtTxCtrlEndPointKelv, MessagesSealedIntoTheSendRingOpenAsCopiedOnesDo) {
    const uint8_t key[32] = {9, 1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9, 7, 9, 8, 9, 9, 9, 10, 9, 11};
    const size_t sizes[] = {0, 1, 4095, 4096, 70000, 262144 + 17, (size_t{1} << 20) + 3, 33};
    for (const uint8_t cipher : {uint8_t{0x17}, uint8_t{0x25}, uint8_t{0x31}}) {
        SCOPED_TRACE(int(cipher));
        kelvtest::KelvPair pair;
        ASSERT_TRUE(pair.connected());
        std::unique_ptr<ZyrtTxCtrlEndPoint> client(ZyrtTxCtrlEndPoint::createWithKelv(pair.client, -1));
        std::unique_ptr<ZyrtTxCtrlEndPoint> server(ZyrtTxCtrlEndPoint::createWithKelv(pair.server, -1));
        pair.client = pair.server = -1;
        ASSERT_TRUE(client->lendsRoom());
        std::unique_ptr<ZyrpMessageIOFilter> seal(
            ZyrpMessageIOFilter::createEncryptionIOFilter(cipher, key, sizeof key, 7, false, nullptr, 0));
        std::unique_ptr<ZyrpMessageIOFilter> open(
            ZyrpMessageIOFilter::createDecryptionIOFilter(cipher, key, sizeof key, 7, false, nullptr, 0));
        const auto data = [](size_t i, size_t size) { return kelvtest::randomBytes(size, static_cast<unsigned>(i)); };
        const size_t count = std::size(sizes) * 2;
        // A receive that fails closes the server's end at once, which ends
        // the sending with an exception instead of a wait for room.
        bool sendFailed = false;
        std::thread sending([&] {
            try {
                for (size_t i = 0; i < count; ++i) {
                    const size_t size = sizes[i / 2];
                    std::unique_ptr<ZyrpSingleDataChunkMessage> chunk(ZyrpSingleDataChunkMessage::createInstance(1));
                    const std::string bytes = data(i, size);
                    auto* payload = static_cast<uint8_t*>(std::malloc(size + 1));
                    std::memcpy(payload, bytes.data(), size);
                    chunk->setData(i, size, payload);
                    chunk->_fix2send();
                    if (i % 2 == 0) {
                        client->sendThrough([&](ZyrpMessageIOFilter* io) {
                            seal->getEncryptionFilter()->sendNextTo(io);
                            chunk->s_send(seal.get());
                        });
                        EXPECT_EQ(seal->getEncryptionFilter()->takeEncrypted(), nullptr);
                    } else {
                        chunk->s_send(seal.get());
                        std::unique_ptr<ZyrpSecureMessage> envelope(seal->getEncryptionFilter()->takeEncrypted());
                        envelope->_fix2send();
                        client->sendSecure(envelope.get());
                        envelope->takeSource();
                    }
                }
            } catch (...) {
                sendFailed = true;
            }
        });
        size_t opened = 0;
        const auto receiveAll = [&] {
            for (size_t i = 0; i < count; ++i) {
                const size_t size = sizes[i / 2];
                std::unique_ptr<ZyrpSecureMessage> envelope(
                    server->receiveNextMessage(ZyrtMessageKind::SECURE).take<ZyrpSecureMessage>().release());
                ASSERT_NE(envelope, nullptr) << i;
                EXPECT_EQ(envelope->getMessageBodyEncodingSequence(), i);
                open->getDecryptionFilter()->setEncrypted(envelope.get());
                std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
                bool end = false;
                header->s_recv(open.get(), &end);
                std::unique_ptr<ZyrpSingleDataChunkMessage> chunk(
                    ZyrpSingleDataChunkMessage::createInstance(header.release()));
                chunk->s_recv(open.get());
                ASSERT_EQ(chunk->getDataLength(), size) << i;
                EXPECT_EQ(chunk->getDataOffset(), i);
                EXPECT_TRUE(std::string(reinterpret_cast<const char*>(chunk->getDataPtr()), size) == data(i, size))
                    << i;
                server->secureOnNotified(envelope.get());
                ++opened;
            }
        };
        try {
            receiveAll();
        } catch (...) {
            ADD_FAILURE() << "message " << opened << " was not opened";
        }
        if (opened != count) server->shutdown(true, true, false);
        sending.join();
        EXPECT_FALSE(sendFailed);
        EXPECT_EQ(client->tx(), server->rx());
        std::thread closing([&] { server.reset(); });
        client.reset();
        closing.join();
    }
}

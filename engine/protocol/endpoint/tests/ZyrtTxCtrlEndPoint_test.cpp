#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageCompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using namespace _zyr::proto::msg;
using _zyr::transport::ZyrtTxCtrlEndPoint;
using filter::ZyrpMessageIOFilter;
using zyrptest::Bytes;

namespace {

// What a receiver expects: SIGNAL, COMPRESSED and SECURE, NOP unless told
// otherwise, REQUEST only when told; each holder takes the message only
// when the kind that came is its own.
struct Received {
    ZyrpRequestMessage* request = nullptr;
    ZyrpSignalMessage* signal = nullptr;
    ZyrpNopMessage* nop = nullptr;
    ZyrpCompressedMessage* compressed = nullptr;
    ZyrpSecureMessage* secure = nullptr;
    bool ended = false;

    void next(ZyrtTxCtrlEndPoint& e, bool expectNop = true, bool expectRequest = false) {
        using K = _zyr::transport::ZyrtMessageKind;
        _zyr::transport::ZyrtMessageKinds expected = K::SIGNAL | K::COMPRESSED | K::SECURE;
        if (expectNop) expected = expected | K::NOP;
        if (expectRequest) expected = expected | K::REQUEST;
        _zyr::transport::ZyrtReceived r = e.receiveNextMessage(expected);
        ended = r.ended;
        request = r.take<ZyrpRequestMessage>().release();
        signal = r.take<ZyrpSignalMessage>().release();
        nop = r.take<ZyrpNopMessage>().release();
        compressed = r.take<ZyrpCompressedMessage>().release();
        secure = r.take<ZyrpSecureMessage>().release();
    }
};

// A client endpoint and a server endpoint over one loopback TCP connection.
struct EndpointPair {
    zyrttest::LoopbackPair sockets;
    std::unique_ptr<ZyrtTxCtrlEndPoint> client{ZyrtTxCtrlEndPoint::createWithSocket(sockets.client)};
    std::unique_ptr<ZyrtTxCtrlEndPoint> server{ZyrtTxCtrlEndPoint::createWithSocket(sockets.server)};
    EndpointPair() { sockets.server = -1; }
};

// An endpoint reading raw peer bytes, then the end of the stream.
struct RawPeer {
    zyrttest::LoopbackPair sockets;
    std::unique_ptr<ZyrtTxCtrlEndPoint> endpoint;
    explicit RawPeer(const Bytes& bytes) {
        ::send(sockets.server, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(sockets.server, SHUT_WR);
        endpoint.reset(ZyrtTxCtrlEndPoint::createWithSocket(sockets.client));
    }
};

Bytes nopWire() {
    std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
    nop->_fix2send();
    return zyrptest::written([&](auto* io) { nop->s_send(io); });
}

// A NOP's bytes with another type in its message header.
Bytes retyped(uint8_t type) {
    Bytes b = nopWire();
    b[4] = static_cast<uint8_t>(0x80 | type);
    return b;
}

}  // namespace

TEST(ZyrtTxCtrlEndPoint, ExchangesTheHandshakeThenDispatchesEachKindByType) {
    EndpointPair p;
    std::unique_ptr<ZyrpWelcomeMessage> welcome(ZyrpWelcomeMessage::createInstance(true));
    welcome->setBufferSize(1 << 20);
    welcome->_fix2send();
    p.server->sendWelcome(welcome.get());
    ZyrpWelcomeMessage* got = nullptr;
    p.client->receiveWelcome(&got);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->getBufferSize(), 1u << 20);
    p.client->welcomeOnNotified(got);

    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    hello->setFlags(ZyrpHelloMessage::FLAGS_SRC_);
    hello->setBufferSize(1 << 16);
    hello->setEncoding(65001);
    hello->addSourcePath(3, "a/b");
    hello->addBlockCipherTransformation(0x25);
    hello->_fix2send();
    p.client->sendHello(hello.get());
    ZyrpHelloMessage* answer = nullptr;
    p.server->receiveHello(&answer);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->hasFlags(ZyrpHelloMessage::FLAGS_SRC_));
    EXPECT_EQ(answer->getBufferSize(), 1u << 16);
    EXPECT_EQ(answer->getEncoding(), 65001);
    ASSERT_EQ(answer->getNumberOfSourcePaths(), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer->getSourcePathPtr(0)), answer->getSourcePathLength(0)),
              "a/b");
    EXPECT_TRUE(answer->hasBlockCipherTransformation(0x25));
    p.server->helloOnNotified(answer);

    std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
    nop->setFlags(ZyrpNopMessage::FLAGS_PAUSE_);
    nop->setOperationSequence(9);
    nop->_fix2send();
    p.client->sendNop(nop.get());
    std::unique_ptr<ZyrpSignalMessage> abort(p.client->abort(0x1234));
    ASSERT_NE(abort, nullptr);

    std::unique_ptr<ZyrpMessageIOFilter> deflate(ZyrpMessageIOFilter::createCompressionIOFilter(0x0001));
    ZyrpNopMessage* inner = ZyrpNopMessage::createInstance(false);
    inner->_fix2send();
    inner->s_send(deflate.get());
    std::unique_ptr<ZyrpCompressedMessage> envelope(deflate->getCompressionFilter()->takeCompressed());
    envelope->_fix2send();
    p.client->sendCompressed(envelope.get());

    Received r;
    r.next(*p.server);
    ASSERT_NE(r.nop, nullptr);
    EXPECT_EQ(r.signal, nullptr);
    EXPECT_TRUE(r.nop->hasFlags(ZyrpNopMessage::FLAGS_PAUSE_));
    EXPECT_EQ(r.nop->getOperationSequence(), 9);
    p.server->nopOnNotified(r.nop);

    r = {};
    r.next(*p.server);
    ASSERT_NE(r.signal, nullptr);
    EXPECT_EQ(r.nop, nullptr);
    EXPECT_EQ(r.signal->getResetReason(), 0x1234);
    EXPECT_TRUE(r.signal->isSessionLayerMessage());
    p.server->signalOnNotified(r.signal);

    r = {};
    r.next(*p.server);
    ASSERT_NE(r.compressed, nullptr);
    EXPECT_EQ(r.compressed->getCompressedLength(), envelope->getCompressedLength());
    std::unique_ptr<ZyrpCompressedMessage> received(r.compressed);
    p.server->compressedOnNotified(r.compressed);  // stays the caller's
    EXPECT_EQ(p.client->tx(), p.server->rx());
}

// Envelopes cross a real connection whole: the receiver reads each as
// SECURE and opens it, in the order sent, to the NOP inside.
TEST(ZyrtTxCtrlEndPoint, SecureEnvelopesCrossTheConnectionAndOpen) {
    const uint8_t key[32] = {7, 1, 7, 2, 7, 3, 7, 4, 7, 5, 7, 6, 7, 7, 7, 8, 7, 9, 7, 10, 7, 11};
    const uint8_t aad[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    for (const uint8_t cipher : {uint8_t{0x17}, uint8_t{0x31}}) {
        EndpointPair p;
        std::unique_ptr<ZyrpMessageIOFilter> seal(
            ZyrpMessageIOFilter::createEncryptionIOFilter(cipher, key, sizeof key, 7, false, aad, sizeof aad));
        std::unique_ptr<ZyrpMessageIOFilter> open(
            ZyrpMessageIOFilter::createDecryptionIOFilter(cipher, key, sizeof key, 7, false, aad, sizeof aad));
        for (const uint32_t sequence : {11u, 12u}) {
            ZyrpNopMessage* inner = ZyrpNopMessage::createInstance(false);  // the envelope's from here on
            inner->setOperationSequence(sequence);
            inner->_fix2send();
            inner->s_send(seal.get());
            std::unique_ptr<ZyrpSecureMessage> envelope(seal->getEncryptionFilter()->takeEncrypted());
            envelope->_fix2send();
            p.client->sendSecure(envelope.get());
        }
        for (const uint32_t sequence : {11u, 12u}) {
            Received r;
            r.next(*p.server);
            ASSERT_NE(r.secure, nullptr) << int(cipher);
            EXPECT_EQ(r.nop, nullptr);
            std::unique_ptr<ZyrpSecureMessage> envelope(r.secure);
            EXPECT_EQ(envelope->getMessageBodyEncodingSequence(), sequence - 11);
            open->getDecryptionFilter()->setEncrypted(envelope.get());
            std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
            bool end = false;
            header->s_recv(open.get(), &end);
            ASSERT_TRUE(header->isNop()) << int(cipher);
            std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(header.release()));
            nop->s_recv(open.get());
            EXPECT_EQ(nop->getOperationSequence(), sequence) << int(cipher);
        }
        EXPECT_EQ(p.client->tx(), p.server->rx());
    }
}

TEST(ZyrtTxCtrlEndPoint, PeerClosingBetweenMessagesEndsTheStreamCleanly) {
    EndpointPair p;
    std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
    nop->_fix2send();
    p.client->sendNop(nop.get());
    p.client.reset();

    Received r;
    r.next(*p.server);
    ASSERT_NE(r.nop, nullptr);
    p.server->nopOnNotified(r.nop);
    r = {};
    r.next(*p.server);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.nop, nullptr);
    EXPECT_EQ(r.signal, nullptr);

    ZyrpWelcomeMessage* welcome = nullptr;
    p.server->receiveWelcome(&welcome);
    EXPECT_EQ(welcome, nullptr);
    ZyrpHelloMessage* hello = nullptr;
    p.server->receiveHello(&hello);
    EXPECT_EQ(hello, nullptr);
}

// Every refusal leaves the stream inside a message: the connection is closed
// with the error, and nothing more is read from it.
TEST(ZyrtTxCtrlEndPoint, RefusedKindsCloseTheConnection) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool expectNop;
        bool expectRequest;
        std::string text;
    };
    const Case cases[] = {
        {"NOP not expected", nopWire(), false, false, "A holder for a NOP message is null."},
        {"REQUEST not expected", retyped(0x03), true, false, "A holder for a request message is null."},
        {"welcome after the handshake", retyped(0x01), true, false, "Unknown message."},
        {"hello after the handshake", retyped(0x02), true, false, "Unknown message."},
        {"no such type", retyped(0x05), true, false, "Unknown message."},
    };
    for (const Case& c : cases) {
        RawPeer peer(c.bytes);
        Received r;
        try {
            r.next(*peer.endpoint, c.expectNop, c.expectRequest);
            ADD_FAILURE() << c.what;
        } catch (const sefo::_rt::SefoException& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_TRUE(peer.endpoint->isTransportClosed()) << c.what;
        EXPECT_EQ(r.nop, nullptr);
        EXPECT_EQ(r.request, nullptr);
    }
}

TEST(ZyrtTxCtrlEndPoint, HostileHeadersAndLengthsAreRefusedAndClose) {
    {
        // A declared length above the filter's limit.
        RawPeer peer(nopWire());
        peer.endpoint->getIOFilter()->setMessageLengthLimit(8);
        Received r;
        EXPECT_THROW(r.next(*peer.endpoint), ZyrpMessageException);
        EXPECT_TRUE(peer.endpoint->isTransportClosed());
    }
    {
        // A bad magic byte.
        Bytes b = nopWire();
        b[0] = 0x14;
        RawPeer peer(b);
        Received r;
        EXPECT_THROW(r.next(*peer.endpoint), ZyrpMessageException);
        EXPECT_TRUE(peer.endpoint->isTransportClosed());
    }
    {
        // Not WELCOME where the handshake expects it.
        RawPeer peer(nopWire());
        ZyrpWelcomeMessage* welcome = nullptr;
        EXPECT_THROW(peer.endpoint->receiveWelcome(&welcome), sefo::_rt::SefoIllegalArgumentException);
        EXPECT_EQ(welcome, nullptr);
        EXPECT_TRUE(peer.endpoint->isTransportClosed());
    }
    {
        // Not HELLO where the handshake expects it.
        RawPeer peer(retyped(0x01));
        ZyrpHelloMessage* hello = nullptr;
        try {
            peer.endpoint->receiveHello(&hello);
            ADD_FAILURE() << "accepted";
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find("not a hello message"), std::string::npos) << e.what();
        }
        EXPECT_EQ(hello, nullptr);
        EXPECT_TRUE(peer.endpoint->isTransportClosed());
    }
}

TEST(ZyrtTxCtrlEndPoint, WithoutATransportGuardedCallsThrowAndCountersAnswerNone) {
    ZyrtTxCtrlEndPoint none;
    EXPECT_THROW(none.setTimeout(5, 0), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(none.setNoBlockRecvMessageBoundary(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(none.shutdown(true, false, false), sefo::_rt::SefoIllegalStateException);
    none.shutdown(false, false, false);
    none.onTransportUnavailable();
    EXPECT_EQ(none.limit_tx(), -1);
    EXPECT_EQ(none.elapsed(), 0);
    EXPECT_FALSE(none.isTransportClosed());
    EXPECT_THROW(none.receiveNextMessage(_zyr::transport::ZyrtMessageKinds::all()),
                 sefo::_rt::SefoIllegalStateException);
}

// A sending stage that fails writes its abort's SIGNAL from its own thread
// while the session's sender may be writing a message: the two once wrote
// into one stream at once (a bad magic, then a MAC failure, at the peer).
// Each message goes out whole, one after the other.
TEST(ZyrtTxCtrlEndPoint, AnAbortFromAnotherThreadWaitsForTheMessageBeingSent) {
    constexpr int COUNT = 2000;
    EndpointPair p;
    std::thread sender([&] {
        for (int i = 0; i < COUNT; ++i) {
            std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(false));
            nop->_fix2send();
            p.server->sendNop(nop.get());
        }
    });
    std::thread aborting([&] {
        for (int i = 0; i < COUNT; ++i) p.client->signalOnNotified(p.server->abort(0x9FFD));
    });
    int nops = 0, signals = 0;
    for (int i = 0; i < 2 * COUNT; ++i) {
        Received r;
        ASSERT_NO_THROW(r.next(*p.client)) << i;
        ASSERT_FALSE(r.ended) << i;
        if (r.nop != nullptr) {
            ++nops;
            p.client->nopOnNotified(r.nop);
        }
        if (r.signal != nullptr) {
            ++signals;
            EXPECT_EQ(r.signal->getResetReason(), 0x9FFD);
            p.client->signalOnNotified(r.signal);
        }
    }
    sender.join();
    aborting.join();
    EXPECT_EQ(nops, COUNT);
    EXPECT_EQ(signals, COUNT);
}

/*
 * Checks the encryption and decryption filters that a session handler builds from its negotiated
 * cipher and shared key, and the additional data bound into them. Most checks seal a payload with
 * one side's filter, pass it through a wire round trip and open it with the other side's, so a
 * difference in key, cipher or additional data shows as a failed or changed payload. The getters
 * hand out one pair kept by the handler, while createSecureMessageIOFilters makes a new pair that
 * the caller owns. Sessions that are loop-back, plain or without keys get no filters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"
#include "engine/protocol/interaction/notices/ZyrpSessionEvent.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpSecureMessage;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;
using zyrptest::BlobMessage;
using zyrptest::Bytes;
using zyrsesstest::makeHandler;
using zyrsesstest::Role;
using zyrsesstest::ZyrpSessionHandler;
using zyrsesstest::ZyrpSessionHandlerTestAccess;
using zyrsesstest::ZyrpSessionProperties;

namespace {

class KeysTest : public session_log_capture::SessionLogCapture {};

// Returns a new object each time, since each side of a session needs its own; the values are set
// as if already negotiated.
ZyrpSessionProperties* propertiesWith(uint8_t transformation, uint8_t digest) {
    ZyrpSessionProperties* p = ZyrpSessionProperties::createInstance(1);
    p->setBlockCipherTransformation(transformation, true, true, false);
    p->setMessageDigset(digest, 256);
    return p;
}

// Both sides of one TCP session with the same negotiated cipher and keys.
struct Session : zyrsesstest::TcpSession {
    Session(uint8_t transformation, uint8_t digest)
        : TcpSession(propertiesWith(transformation, digest), propertiesWith(transformation, digest)) {}
};

// What the encryption filter makes of payload, opened by the decryption
// filter, both as the protocol layer's envelopes over the wire.
Bytes sealAndOpen(ZyrpMessageIOFilter* out, ZyrpMessageIOFilter* in, const Bytes& payload) {
    // Sending leaves the sealed envelope inside the encryption filter, from where takeEncrypted
    // moves it to the caller.
    auto* plain = new BlobMessage(payload);
    plain->s_send(out);
    std::unique_ptr<ZyrpSecureMessage> sent(out->getEncryptionFilter()->takeEncrypted());
    std::unique_ptr<ZyrpSecureMessage> received = zyrptest::overTheWire(sent.get());
    // The filter gets a bare pointer while received keeps the ownership, so the envelope has to
    // stay alive until readBlob has finished, and it must be set before reading.
    in->getDecryptionFilter()->setEncrypted(received.get());
    return zyrptest::readBlob(in)->payload;
}

// The string is used as a byte container, so keys with zero bytes still compare in full.
std::string sharedKeyOf(ZyrpSessionHandler& h) {
    return zyrsesstest::twoCallBytes(
        [&](void* b, size_t c) { return h.getSharedKeyBytes(static_cast<uint8_t*>(b), c); });
}

TEST_F(KeysTest, BothSidesOfATcpSessionBindTheSameAdditionalDataToTheServersPort) {
    Session s(0x17, 7);
    uint8_t client[8], server[8];
    EXPECT_EQ(s.client->queryAaData(client, sizeof client), 8u);
    EXPECT_EQ(s.server->queryAaData(server, sizeof server), 8u);
    // The server's port stands in bytes 4 and 5, high byte first: 4100, or 0x1004, would give 0x10
    // and 0x04. The client has to use the remote port and the server its local one, or the two
    // sides would not match.
    const uint8_t expected[8] = {
        0x13, 2, 1, 0, static_cast<uint8_t>(s.serverPort >> 8), static_cast<uint8_t>(s.serverPort & 0xFF), 0, 0};
    EXPECT_EQ(0, std::memcmp(client, expected, 8));
    EXPECT_EQ(0, std::memcmp(server, expected, 8));
    // One byte short of the 8 needed: the call returns 0 and leaves the buffer as it was, which
    // the 9 in front shows.
    uint8_t shortBuffer[7] = {9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(s.client->queryAaData(shortBuffer, sizeof shortBuffer), 0u);
    EXPECT_EQ(shortBuffer[0], 9);
    EXPECT_EQ(s.client->queryAaData(nullptr, 8), 0u);
    // With no channel there is no port to bind, and that throws, whereas a short or null buffer
    // just gives 0.
    auto channelless = makeHandler(Role::Client);
    EXPECT_THROW(channelless->queryAaData(client, sizeof client), sefo::_rt::SefoIllegalStateException);
}

// Each side's encryption filter matches the other's decryption filter and
// one made by the protocol layer from the shared key and the additional data.
TEST_F(KeysTest, TheFiltersOfBothSidesSpeakTheProtocolLayersSecureEnvelopes) {
    struct Suite {
        uint8_t cipher, digest;
        bool aead;
    };
    for (const Suite suite : {Suite{0x17, 7, false}, Suite{0x31, 7, true}, Suite{0x1A, 7, false}}) {
        SCOPED_TRACE(static_cast<int>(suite.cipher));
        Session s(suite.cipher, suite.digest);
        ASSERT_NE(s.client->getEncryptionMessageIOFilter(), nullptr);
        ASSERT_NE(s.server->getDecryptionMessageIOFilter(), nullptr);
        EXPECT_TRUE(s.client->isSecureSessionAvailable());
        EXPECT_TRUE(s.client->hasEncryptionMessageIOFilter(true));
        EXPECT_TRUE(s.server->hasDecryptionMessageIOFilter(true));
        EXPECT_EQ(s.client->getEncryptionMessageIOFilterMacAlgorithm(),
                  s.server->getDecryptionMessageIOFilterMacAlgorithm());
        // Compares two booleans, so it checks both directions: the AEAD cipher reports "AEAD" in
        // place of a separate MAC, and the others must not.
        EXPECT_EQ(s.client->getEncryptionMessageIOFilterMacAlgorithm() == "AEAD", suite.aead);
        const Bytes payload = zyrptest::compressible(5000);
        EXPECT_EQ(
            sealAndOpen(s.client->getEncryptionMessageIOFilter(), s.server->getDecryptionMessageIOFilter(), payload),
            payload);

        const std::string key = sharedKeyOf(*s.server);
        EXPECT_EQ(key, sharedKeyOf(*s.client));
        uint8_t aad[8];
        s.server->queryAaData(aad, sizeof aad);
        // Built without the handler, from the server's key, digest and additional data alone. It
        // opens the server's envelopes only if the handler derives its keys the way the protocol
        // layer does.
        std::unique_ptr<ZyrpMessageIOFilter> independent(ZyrpMessageIOFilter::createDecryptionIOFilter(
            suite.cipher, reinterpret_cast<const uint8_t*>(key.data()), key.size(), suite.digest, false, aad, 8));
        EXPECT_EQ(sealAndOpen(s.server->getEncryptionMessageIOFilter(), independent.get(), payload), payload);
    }
}

TEST_F(KeysTest, EachCallMakesAnIndependentPairWithTheSameKeys) {
    Session s(0x17, 7);
    ZyrpMessageIOFilter *e1 = nullptr, *d1 = nullptr, *e2 = nullptr, *d2 = nullptr;
    s.client->createSecureMessageIOFilters(&e1, &d1);
    s.server->createSecureMessageIOFilters(&e2, &d2);
    // The filters made by this call belong to the caller, unlike those returned by the getters, so
    // they are taken over at once.
    std::unique_ptr<ZyrpMessageIOFilter> own[] = {
        std::unique_ptr<ZyrpMessageIOFilter>(e1), std::unique_ptr<ZyrpMessageIOFilter>(d1),
        std::unique_ptr<ZyrpMessageIOFilter>(e2), std::unique_ptr<ZyrpMessageIOFilter>(d2)};
    ASSERT_NE(e1, nullptr);
    EXPECT_NE(e1, s.client->getEncryptionMessageIOFilter());
    const Bytes payload = {1, 2, 3, 4, 5};
    // Pairs are crossed between the sides, client to server and then server to client, because
    // each direction has to work with filters from separate calls.
    EXPECT_EQ(sealAndOpen(e1, d2, payload), payload);
    EXPECT_EQ(sealAndOpen(e2, d1, payload), payload);
    EXPECT_THROW(s.client->createSecureMessageIOFilters(nullptr, &d1), sefo::_rt::SefoNullPointerException);
}

TEST_F(KeysTest, OnlyAKeyedCryptographicNetworkSessionGetsFilters) {
    struct Case {
        const char* name;
        Role role;
        uint8_t transformation;
        bool keys;
        bool negotiated, chosen, exchange;
    };
    // Negotiated, chosen and exchange are independent answers. A plain session is negotiated but
    // has no secure cipher chosen, and may exchange operations; a cipher without its key blocks
    // the exchange, except on loop-back, which needs no key.
    const Case cases[] = {
        {"loop-back", Role::LoopbackClient, 0x17, false, true, true, true},
        {"plain", Role::Client, 1, true, true, false, true},
        {"no key", Role::Server, 0x17, false, true, true, false},
        {"nothing decided", Role::Server, 0, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = makeHandler(c.role, propertiesWith(c.transformation, 7));
        if (c.keys) zyrsesstest::exchangeKeys(*h);
        EXPECT_EQ(h->getEncryptionMessageIOFilter(), nullptr);
        EXPECT_EQ(h->getDecryptionMessageIOFilter(), nullptr);
        EXPECT_FALSE(h->isSecureSessionAvailable());
        EXPECT_EQ(h->isSecureSessionNegotiated(), c.negotiated);
        EXPECT_EQ(h->isSecureSessionChoosen(), c.chosen);
        EXPECT_EQ(h->isOperationExchangeAvailable(), c.exchange);
        // Asking for the MAC name throws when there is no filter, while the session event below
        // just leaves its cipher empty.
        EXPECT_THROW(h->getEncryptionMessageIOFilterMacAlgorithm(), sefo::_rt::SefoIllegalStateException);
        _zyr::proto::interaction::ZyrpSessionEvent event;
        h->querySessionEvent(event);
        EXPECT_EQ(event.getEncryptionCipher(), "");
    }
    auto loopback = makeHandler(Role::LoopbackServer);
    // The same call on two keyless sessions: loop-back has no shared key by nature and answers 0,
    // a network session reports an error.
    EXPECT_EQ(loopback->getSharedKeyBytes(nullptr, 0), 0u);
    auto keyless = makeHandler(Role::Client);
    EXPECT_THROW(keyless->getSharedKeyBytes(nullptr, 0), sefo::_rt::SefoInsufficientBufferException);
}

TEST_F(KeysTest, TheSessionEventNamesTheCipherAndItsMac) {
    Session s(0x17, 7);
    s.client->getEncryptionMessageIOFilter();
    _zyr::proto::interaction::ZyrpSessionEvent event;
    s.client->querySessionEvent(event);
    // The event joins the two names with a slash, cipher first.
    const std::string expected = s.client->getEncryptionMessageIOFilter()->getCipherAlgorithm() + "/" +
                                 s.client->getEncryptionMessageIOFilterMacAlgorithm();
    EXPECT_EQ(event.getEncryptionCipher(), expected);
    EXPECT_NE(expected.find("/Hmac"), std::string::npos);
    // The client's filters are requested several times in this test but set up once; later calls
    // get the stored pair.
    EXPECT_EQ(countContaining("setup_secure_msg_filter done."), 1u);
}

}  // namespace

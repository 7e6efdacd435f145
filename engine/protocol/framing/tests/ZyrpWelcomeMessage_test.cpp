// WELCOME as it travels: golden bytes written and read back, its chain of
// challenge, credentials and key exchange, and the refusals of a peer's
// malformed or over-long bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/transport/ZyrtIOException.h"

using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpWelcomeMessage;
using _zyr::transport::io::ZyrtIOException;
using zyrptest::Bytes;
using zyrptest::Reading;
using zyrptest::written;

namespace {

// Takes ownership of m, so a test can pass a fresh message straight in. _fix2send() has to come
// before s_send(), since it settles the lengths and next-body codes that are then written.
Bytes send(ZyrpWelcomeMessage* m) {
    std::unique_ptr<ZyrpWelcomeMessage> owned(m);
    m->_fix2send();
    return written([&](auto* io) { m->s_send(io); });
}

// Reads in two stages, as a connection would: the header first, then the body by the message that
// takes the header over. A refusal in either stage leaves as an exception, which the tests expect.
std::unique_ptr<ZyrpWelcomeMessage> receive(const Bytes& bytes) {
    Reading r(bytes);
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(r.io(), &end);
    std::unique_ptr<ZyrpWelcomeMessage> m(ZyrpWelcomeMessage::createInstance(header.release()));
    m->s_recv(r.io());
    return m;
}

// Turns pairs of hex digits into bytes. Blanks may stand between pairs but not inside one, so each
// group in the constants below has an even number of digits.
Bytes hex(const std::string& s) {
    Bytes out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// No bodies, one code page: a 20-byte payload; the header counts the code
// page list as 8 bytes, so it declares 36 for the 32 written.
const Bytes BARE = hex("13190080 81000024 00000000 00000000 00000000 00000000 00010000 0001fde9");

// Pre-challenge with authentication, two credentials (the first signed),
// the key exchange; code pages 65001 and 1 (counted as 8 for the 6 written).
const Bytes FULL =
    hex("13190080 8100005c 00000000"
        " 08000000 00000000 00000000 00100000 0002fde9 0001"
        " 12040002 01000001 00000000 00000000"
        " 12010003 01000002 cafe 01000000 00020003 abcd 616263 00"
        " 10000001 00000000"
        " 00000001 00000000");

// Builds the message whose bytes are FULL; the two must be changed together. The caller owns the
// result. The first credential takes 8 bytes of its own header, 2 of certificate, 8 of signature
// header, 2 of message and 3 of signature, 23 in all, padded to 24 and so written as 3 units.
ZyrpWelcomeMessage* full() {
    ZyrpWelcomeMessage* m = ZyrpWelcomeMessage::createInstance(true);
    m->setBufferSize(0x100000);
    m->addEncoding(65001);
    m->addEncoding(1);
    m->setChallenge(true, true, 0, nullptr, 0, nullptr);
    auto& c = m->credentials();
    const uint8_t server[] = {0xCA, 0xFE};
    const uint8_t message[] = {0xAB, 0xCD};
    c.setX509CredentialEncoded(sizeof server, server);
    c.setX509CredentialDigitalSignature(1, sizeof message, message, 3, "abc");
    // Closes the current credential; the setters after it start the next one.
    c.fixX509Credential();
    // An empty certificate without a signature still makes a body, of 1 unit (8 bytes).
    c.setX509CredentialEncoded(0, nullptr);
    c.fixX509Credential();
    m->setKeyExchange();
    return m;
}

TEST(ZyrpWelcomeMessage, GoldenBytesWrittenAndReadBack) {
    ZyrpWelcomeMessage* bare = ZyrpWelcomeMessage::createInstance(true);
    bare->setBufferSize(65536);
    bare->addEncoding(65001);
    EXPECT_EQ(send(bare), BARE);
    auto back = receive(BARE);
    EXPECT_EQ(back->getBufferSize(), 65536u);
    EXPECT_EQ(back->getNumberOfEncodings(), 1);
    EXPECT_EQ(back->getNextMessageBody(), 0);
    EXPECT_FALSE(back->hasChallenge() || back->hasKeyExchange());
    EXPECT_EQ(send(full()), FULL);
}

TEST(ZyrpWelcomeMessage, EveryBodyReadBackInOrder) {
    auto m = receive(FULL);
    // The chain in FULL runs by next-body codes: 8 for the challenge, 18 for each of the two
    // credentials, 16 for the key exchange, then 0 to end it.
    EXPECT_EQ(m->getNextMessageBody(), 8);
    EXPECT_EQ(m->getEncoding(0), 65001);
    EXPECT_EQ(m->getEncoding(1), 1);
    bool pre = false, auth = false;
    m->queryChallengeOptions(&pre, &auth);
    EXPECT_TRUE(pre && auth);
    EXPECT_EQ(m->getChallengeLength(), 0);
    ASSERT_EQ(m->getNumberOfX509Credentials(), 2u);
    auto& c = m->credentials();
    // The reset puts the iterator before the first credential, so nextX509Credential() has to be
    // called once before the getters mean anything.
    c.resetX509CredentialIterator();
    c.nextX509Credential();
    ASSERT_EQ(c.getX509CredentialEncodedLength(), 2);
    EXPECT_EQ(c.getX509CredentialEncodedPtr()[1], 0xFE);
    EXPECT_EQ(c.getX509CredentialDigitalSignatureAlgorithm(), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.getX509CredentialDigitalSignatureSignaturePtr()), 3), "abc");
    c.nextX509Credential();
    EXPECT_FALSE(c.hasX509CredentialDigitalSignature());
    EXPECT_FALSE(c.hasNextX509Credential());
    EXPECT_TRUE(m->hasKeyExchange());
    // Two code pages were read, so index 2 is the first one past the end.
    EXPECT_THROW(m->getEncoding(2), ZyrpMessageException);
}

TEST(ZyrpWelcomeMessage, ChainSkipsAbsentBodiesAndAnEmptyBundle) {
    ZyrpWelcomeMessage* m = ZyrpWelcomeMessage::createInstance(true);
    m->addEncoding(65001);
    m->credentials().setX509CredentialFlags(0x02);  // built, never fixed
    m->setKeyExchange();
    // Setting the key exchange twice must still give a single body: the size below is the 32 bytes
    // of a bare message plus 8.
    m->setKeyExchange();
    const Bytes bytes = send(m);
    // Byte 12 is the first after the header and holds the code of the first body. 16 there shows
    // that the unfixed credential left no link in the chain.
    EXPECT_EQ(bytes[12], 16);
    EXPECT_EQ(bytes.size(), 32u + 8);
    EXPECT_TRUE(receive(bytes)->hasKeyExchange());
}

TEST(ZyrpWelcomeMessage, RefusesUnsupportedCodePagesAndUnknownBodies) {
    std::unique_ptr<ZyrpWelcomeMessage> m(ZyrpWelcomeMessage::createInstance(true));
    EXPECT_THROW(m->addEncoding(932), ZyrpMessageException);
    EXPECT_EQ(m->getNumberOfEncodings(), 0);
    for (uint8_t code : {2, 9, 17}) {
        Bytes bytes = BARE;
        bytes[12] = code;
        // The declared length grows from 36 to 44 along with the 8 zero bytes appended, so that
        // only the unknown code is left to refuse.
        bytes[7] = static_cast<uint8_t>(bytes[7] + 8);
        bytes.insert(bytes.end(), 8, 0);
        try {
            receive(bytes);
            ADD_FAILURE() << int(code);
        } catch (const ZyrpMessageException& e) {
            EXPECT_NE(std::string(e.what()).find("Unknown next message body on WelcomeMessage."), std::string::npos);
        }
    }
}

TEST(ZyrpWelcomeMessage, PeerLengthsBeyondTheMessageAreRefusedBeforeAllocation) {
    // A credential announcing 0xFFFF units inside a 44-byte message, a
    // code-page count beyond it, a signature beyond its body, a body of 0
    // units, a cut stream.
    Bytes credential = BARE;
    // Announces a credential (18) as first body and raises the declared length from 36 to 44. The
    // 8 bytes appended are its header, with the unit count 0xFFFF at bytes 34 and 35.
    credential[12] = 18;
    credential[7] = 0x2C;
    for (uint8_t b : {0x00, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}) credential.push_back(b);
    EXPECT_THROW(receive(credential), ZyrpMessageException);
    Bytes encodings = BARE;
    encodings[28] = 0xFF;  // count 0xFF01
    EXPECT_THROW(receive(encodings), ZyrpMessageException);
    Bytes signature = FULL;
    signature[64] = 0xFF;  // message length of the signature
    EXPECT_THROW(receive(signature), ZyrpMessageException);
    // Keeps the valid code and length and clears just the unit count. The body's own header
    // already fills one unit, so 0 can't be right.
    Bytes empty = credential;
    empty[34] = 0;
    empty[35] = 0;
    EXPECT_THROW(receive(empty), ZyrpMessageException);
    // Each length in these bytes is valid, but the stream ends 3 bytes early, inside the key
    // exchange. That is an I/O error, not a message error.
    EXPECT_THROW(receive(Bytes(FULL.begin(), FULL.end() - 3)), ZyrtIOException);
}

}  // namespace

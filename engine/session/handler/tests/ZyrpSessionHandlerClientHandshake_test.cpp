// The requesting side's handshake inside the session handler, message by
// message: what WELCOME sets, what HELLO carries and what the first
// RESPONSE is allowed to choose.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/bodies/handshake/ZyrpStructEncoding.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpString.h"
#include "engine/session/tests/ZyrpClientSystemScope.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"

namespace {

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpSessionChannelDefaultHandler;
using _zyr::proto::ZyrpSessionHandler;
using _zyr::proto::ZyrpSessionHandlerTestAccess;
using _zyr::proto::ZyrpSessionProperties;
using _zyr::proto::ZyrpString;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::msg::ZyrpWelcomeMessage;

// Default version of the messages built by incoming, and the choice that the responses in the
// accepted cases name. The table of refused choices uses 0x1F as a version that is not supported.
constexpr uint8_t VERSION = 0x19;
// AES_CTR and PLAIN are the two transformations the fixture offers, in that order; another value,
// such as 0x27, counts as not offered.
constexpr uint8_t AES_CTR = 0x25;
constexpr uint8_t PLAIN = 1;
constexpr uint8_t SHA256 = 7;
// Bit 15 is set in this reason and in the 0x90xx ones. The handler treats a received reason with
// that bit as the end of the negotiation, and one without it, such as 0x2001, as a notice.
constexpr uint16_t PROTO_ERROR = 0xBFFF;
constexpr uint16_t KEY_EXCHANGE_REQUIRED = 0x900A;

// Builds a message as if it had come from the accepting side; the caller owns it. The version set
// here belongs to the message itself and is separate from the version a RESPONSE chooses with
// setProtocolVersionFirst.
template <class M>
std::unique_ptr<M> incoming(uint8_t version = VERSION) {
    std::unique_ptr<M> m(M::createInstance(true));
    m->setProtocolVersion(version);
    return m;
}

class ClientHandshake : public ::testing::Test {
protected:
    // Tests also call this in mid-test to start over. It replaces both handler and props, so a
    // user name or setting made earlier is gone and has to be made again.
    void SetUp() override {
        // The handler works on this same object and not on a snapshot: tests change props after
        // the handler exists, and the change shows in the next message.
        props = ZyrpSessionProperties::createInstance(1);
        props->setRemoteHostname("server.example.test");
        props->addCharacterTransferEncoding(65001);
        props->addMessageDigestAlgorithm(SHA256);
        props->addBlockCipherTransformation(AES_CTR);
        props->addBlockCipherTransformation(PLAIN);
        // The offered flag bits. A RESPONSE may choose within them: 0xC0 passes, while 0xC1 adds
        // bit 0 and is refused.
        props->setBlockCipherFlagsToNotify(0xC0);
        handler.reset(ZyrpSessionHandler::createInstanceAsClient(
            props, ZyrpSessionChannelDefaultHandler::createInstance(), nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr));
    }

    // First step of each handshake. The arguments matter together: preChallenge has an effect only
    // when authRequired is true, since otherwise no challenge is put into the message.
    void welcome(bool authRequired = false, bool preChallenge = true) {
        auto w = incoming<ZyrpWelcomeMessage>();
        w->addEncoding(65001);
        if (authRequired) w->setChallenge(preChallenge, true, 0, nullptr, 0, nullptr);
        handler->notifyWelcome(w.get());
    }

    // nextHello hands the message out through its pointer argument and the caller becomes the
    // owner. The result is null if no message was produced.
    std::unique_ptr<ZyrpHelloMessage> hello() {
        ZyrpHelloMessage* h = nullptr;
        handler->nextHello(&h, nullptr);
        return std::unique_ptr<ZyrpHelloMessage>(h);
    }

    // Stores the name in two forms, as a string and as counted bytes without terminator, both from
    // one source so that they cannot differ.
    void setUser(const std::string& name) {
        props->setUsername(name);
        props->setUsernameBytes(
            new ZyrpString(static_cast<uint16_t>(name.size()), reinterpret_cast<const uint8_t*>(name.data())));
    }

    // Declared first, so that it is in place before the handler is created and is destroyed after
    // it.
    zyrsesstest::ClientSystemScope system;
    // Not an owner: a handle on the current handler's settings, which goes stale once that handler
    // is replaced.
    ZyrpSessionProperties* props = nullptr;
    std::unique_ptr<ZyrpSessionHandler> handler;
};

TEST_F(ClientHandshake, EncodingIsTheFirstOwnChoiceThatWelcomeOffersElseUtf8) {
    struct Case {
        std::vector<uint16_t> own;
        std::vector<uint16_t> offered;
        uint16_t chosen;
    };
    // In the first case 12000 is not offered but 1200 is, so 1200 wins. In the second nothing
    // matches, and in the third there is no own choice; both fall back to 65001 although neither
    // list contains it.
    for (const Case& c :
         std::vector<Case>{{{12000, 1200}, {1200, 65001}, 1200}, {{12000}, {1200}, 65001}, {{}, {1}, 65001}}) {
        SetUp();
        // Uses separate settings because those of the fixture already list 65001, which would hide
        // the fallback.
        auto* p = ZyrpSessionProperties::createInstance(1);
        for (uint16_t cp : c.own) p->addCharacterTransferEncoding(cp);
        handler.reset(ZyrpSessionHandler::createInstanceAsClient(p, ZyrpSessionChannelDefaultHandler::createInstance(),
                                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                 nullptr, nullptr));
        auto w = incoming<ZyrpWelcomeMessage>();
        for (uint16_t cp : c.offered) w->addEncoding(cp);
        handler->notifyWelcome(w.get());
        EXPECT_EQ(p->getCharacterTransferEncoding(), c.chosen);
    }
}

// The exception leaves notifyWelcome directly, so no HELLO is made. It is caught by hand because
// the reason code has to be checked as well as the type.
TEST_F(ClientHandshake, AuthenticationDemandedWithoutPreChallengeIsAProtocolError) {
    try {
        welcome(true, false);
        FAIL() << "no exception";
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), PROTO_ERROR);
    }
}

TEST_F(ClientHandshake, MissingUserNameAbortsTheHelloWith9004) {
    welcome(true);
    auto h = hello();
    // A HELLO is still produced when the name is missing; it is the message that carries the abort
    // reason to the other side.
    ASSERT_TRUE(h);
    EXPECT_EQ(h->getAbortReason(), 0x9004);
    EXPECT_FALSE(h->hasChallengeResponse());
    // isNegotiated means that the negotiation is over, not that it succeeded; isEstablished tells
    // the two apart. A failed attempt therefore reads true and false here.
    EXPECT_TRUE(handler->isNegotiated());
    EXPECT_FALSE(handler->isEstablished());
}

// Without a verified server the user name is not sent in clear, unless the
// settings allow it.
TEST_F(ClientHandshake, UserNameGoesInClearOnlyWhenAnUnverifiedServerIsAccepted) {
    setUser("alice");
    welcome(true);
    auto refused = hello();
    EXPECT_EQ(refused->getAbortReason(), KEY_EXCHANGE_REQUIRED);
    EXPECT_FALSE(refused->hasChallengeResponse());
    EXPECT_EQ(handler->getReasonOnNegotiationFailure(), KEY_EXCHANGE_REQUIRED);

    // Starts over with the same name and the same demand for authentication, so that accepting an
    // unverified server is the one difference between the halves.
    SetUp();
    setUser("alice");
    props->setAcceptUnverifiedServer(true);
    welcome(true);
    auto allowed = hello();
    EXPECT_FALSE(allowed->hasAbort());
    ASSERT_TRUE(allowed->hasChallengeResponse());
    EXPECT_FALSE(allowed->hasChallengeResponseModifierProtected());
    // The modifier is compared by pointer and length, since it has no promised terminator;
    // unprotected, it is the plain user name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(allowed->getChallengeResponseModifierPtr()),
                          allowed->getChallengeResponseModifierLength()),
              "alice");
}

TEST_F(ClientHandshake, HelloCarriesTheOffers) {
    props->setCompressorAlgorithmToNotify(0x80);
    props->addCompressorLevelToNotify(0x0001);
    props->addCompressorFlagsToNotify(0xC0);
    welcome();
    auto h = hello();
    EXPECT_EQ(h->getEncoding(), 65001);
    ASSERT_EQ(h->getNumberOfMessageDigestAlgorithms(), 1);
    EXPECT_EQ(h->getMessageDigestAlgorithm(0), SHA256);
    ASSERT_EQ(h->getBlockCipherNumberOfTransformations(), 2);
    EXPECT_EQ(h->getBlockCipherTransformation(0), AES_CTR);
    EXPECT_EQ(h->getBlockCipherFlags(), 0xC0);
    EXPECT_EQ(h->getCompressorFlagsAlgorithm(), 0x80);
    EXPECT_EQ(h->getKeyExchangeResponseKeyLength(), 0);
    // Holds because welcome() without arguments asks for no authentication.
    EXPECT_FALSE(h->hasChallengeResponse());
}

// What the accepting side may choose in the first RESPONSE: only what was
// offered, never a plain transformation with an unverified server unless
// allowed, a version the process supports; each refusal is the reason the
// next REQUEST carries.
TEST_F(ClientHandshake, FirstResponseChoicesAreCheckedAgainstTheOffers) {
    // One RESPONSE and the verdict expected on it. The wider int fields leave room for -1, which
    // means the choice is left out of the message; a reason of 0 means the RESPONSE is accepted.
    struct Case {
        std::string name;
        uint8_t flags;
        uint8_t version;
        int cipher;  // -1: none
        uint8_t cipherFlags;
        int digest;      // -1: none
        int compressor;  // -1: none
        bool acceptUnverified;
        uint16_t reason;
    };
    // The second to sixth rows each change one value of the last, accepted row: cipher, cipher
    // flags, digest, compressor and version. The compressor 0x80 is refused because these settings
    // offer none. The two plain rows differ only in acceptUnverified, which turns 0x900A into 0.
    const std::vector<Case> cases = {
        {"without negotiated flag", 0x00, VERSION, -1, 0, -1, -1, false, PROTO_ERROR},
        {"cipher not offered", 0x02, VERSION, 0x27, 0xC0, SHA256, -1, false, PROTO_ERROR},
        {"cipher flag not offered", 0x02, VERSION, AES_CTR, 0xC1, SHA256, -1, false, PROTO_ERROR},
        {"digest not offered", 0x02, VERSION, AES_CTR, 0xC0, 9, -1, false, PROTO_ERROR},
        {"compressor not offered", 0x02, VERSION, AES_CTR, 0xC0, SHA256, 0x80, false, PROTO_ERROR},
        {"unknown protocol version", 0x02, 0x1F, AES_CTR, 0xC0, SHA256, -1, false, 0xBFFA},
        {"plain with an unverified server", 0x02, VERSION, PLAIN, 0xC0, -1, -1, false, KEY_EXCHANGE_REQUIRED},
        {"plain accepted by the settings", 0x02, VERSION, PLAIN, 0xC0, -1, -1, true, 0},
        {"offered cipher and digest", 0x02, VERSION, AES_CTR, 0xC0, SHA256, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorded refusal stays with the handler, so each case needs a new one.
        SetUp();
        props->setAcceptUnverifiedServer(c.acceptUnverified);
        welcome();
        auto r = incoming<ZyrpResponseMessage>();
        r->setFlags(c.flags);
        // Only the chosen version varies; the message's own version stays at VERSION, so 0x1F is
        // judged as a choice.
        r->setProtocolVersionFirst(c.version);
        if (c.cipher >= 0) {
            r->setBlockCipherTransformation(static_cast<uint16_t>(c.cipher));
            r->addBlockCipherFlags(c.cipherFlags);
        }
        if (c.digest >= 0) r->setMessageDigest(static_cast<uint8_t>(c.digest), 256);
        if (c.compressor >= 0) r->setCompressorScheme(static_cast<uint8_t>(c.compressor), 0x0001);
        // The step is called right after WELCOME, with no HELLO made in between; the offers it
        // checks against come from the settings.
        ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._notifyResponseOnNegotiation(r.get());
        EXPECT_EQ(handler->getReasonOnNegotiationFailure(), c.reason);
        // True for refused cases too: a refusal is at first only recorded, and the negotiation
        // ends when the next REQUEST has taken the reason along, as checked below.
        EXPECT_FALSE(handler->isNegotiated());
        if (c.reason == 0 && c.cipher >= 0) {
            // An accepted cipher is written back to the settings, where the rest of the session
            // finds it.
            EXPECT_EQ(props->getBlockCipherTransformation(), c.cipher);
        }
        if (c.reason != 0) {
            std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(true));
            ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._prepareRequestOnNegotiation(request.get());
            EXPECT_EQ(request->getAbortReason(), c.reason);
            EXPECT_TRUE(handler->isNegotiated());
        }
    }
}

TEST_F(ClientHandshake, AbortReasonInTheResponseEndsTheNegotiationOnlyWithBit15) {
    welcome();
    auto notice = incoming<ZyrpResponseMessage>();
    notice->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    notice->setProtocolVersionFirst(VERSION);
    // Bit 15 of 0x2001 is clear, so the rest of the message is processed as usual and no failure
    // reason is recorded.
    notice->setAbort(0x2001);
    ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._notifyResponseOnNegotiation(notice.get());
    EXPECT_FALSE(handler->isNegotiated());
    EXPECT_EQ(handler->getReasonOnNegotiationFailure(), 0);

    auto failure = incoming<ZyrpResponseMessage>();
    failure->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    // In 0x9008 bit 15 is set. This message names no version, which would throw without an abort,
    // so the abort has to be looked at before the version.
    failure->setAbort(0x9008);
    ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._notifyResponseOnNegotiation(failure.get());
    EXPECT_TRUE(handler->isNegotiated());
    EXPECT_FALSE(handler->isEstablished());
    EXPECT_EQ(handler->getReasonOnNegotiationFailure(), 0x9008);
}

TEST_F(ClientHandshake, FirstResponseWithoutVersionOrWithAnAlternativeIsRefused) {
    welcome();
    auto none = incoming<ZyrpResponseMessage>();
    none->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    // A missing version throws at once, unlike the refused choices of the table above, which are
    // kept for the next REQUEST.
    EXPECT_THROW(ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._notifyResponseOnNegotiation(none.get()),
                 ZyrpException);
    auto both = incoming<ZyrpResponseMessage>();
    both->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    both->setProtocolVersionFirst(VERSION);
    // Even an alternative equal to the first version is refused: the first RESPONSE has to settle
    // on a single one.
    both->setProtocolVersionSecond(VERSION);
    EXPECT_THROW(ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._notifyResponseOnNegotiation(both.get()),
                 ZyrpException);
}

TEST_F(ClientHandshake, AuthenticationRequiredWithoutChallengeFailsWith9008) {
    setUser("alice");
    props->setAcceptUnverifiedServer(true);
    welcome(true);
    auto r = incoming<ZyrpResponseMessage>();
    r->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    r->setProtocolVersionFirst(VERSION);
    // WELCOME demanded authentication but this RESPONSE brings no challenge to answer, so the
    // attempt fails here without waiting for a REQUEST.
    ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._notifyResponseOnNegotiation(r.get());
    EXPECT_TRUE(handler->isAuthenticationFailed());
    EXPECT_EQ(handler->getReasonOnNegotiationFailure(), 0x9008);
}

// An answer to the challenge that fails ends the attempt without leaving the
// pass phrase given up front in the session's settings, as an answer made
// does: here the only token asks for a password, which a session without a
// verified server key refuses to send.
TEST_F(ClientHandshake, AFailedAnswerToTheChallengeLeavesNoPassPhraseBehind) {
    setUser("alice");
    props->setPassphrase("secret");
    props->setLocalPasswordAuthentication(true);
    // Needed to get as far as the challenge: without it the plain transformation chosen below
    // would already be refused with 0x900A.
    props->setAcceptUnverifiedServer(true);
    welcome(true);
    auto r = incoming<ZyrpResponseMessage>();
    r->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    r->setProtocolVersionFirst(VERSION);
    r->setBlockCipherTransformation(PLAIN);
    r->addBlockCipherFlags(0xC0);
    const uint8_t localPassword[] = {1, 1, 0, 0x80};
    r->setChallenge(false, true, sizeof localPassword, localPassword, 0, nullptr);
    ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._notifyResponseOnNegotiation(r.get());
    // The RESPONSE itself is accepted and the challenge is pending, so the failure below can only
    // come from preparing the answer.
    ASSERT_EQ(handler->getReasonOnNegotiationFailure(), 0);
    ASSERT_TRUE(handler->isOnChallenge());
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(true));
    try {
        ZyrpSessionHandlerTestAccess::clientHandshake(*handler)._prepareRequestOnNegotiation(request.get());
        ADD_FAILURE() << "a password was answered on an unprotected session";
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0x9008);
    }
    // The pass phrase has to be cleared on the path that throws as well, not just after an answer
    // was made.
    EXPECT_TRUE(props->getPassphrase().empty());
}

}  // namespace

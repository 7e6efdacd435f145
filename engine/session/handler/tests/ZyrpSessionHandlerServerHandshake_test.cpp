/*
 * Plays the connecting peer against the accepting side of the handshake and checks what it
 * answers, records or throws. The order is fixed: WELCOME goes out, a HELLO is notified, the first
 * RESPONSE is fetched, and then each answer to the challenge is notified and its RESPONSE fetched.
 * A scripted back end supplies the challenge, judges the answers and counts how often it was
 * asked. Further tests look at what a successful authentication leaves in the session properties
 * and, without any handshake, at the secondary channels offered in a RESPONSE.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/properties/ZyrpSessionDocumentRoots.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelServiceProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace session_handler_server_handshake_test {

using _zyr::proto::msg::ZyrpReasonCodes;
using _zyr::proto::msg::ZyrpResponseMessage;
using zyrsesstest::AcceptingHandshake;
using zyrsesstest::ScriptedBackEnd;
using zyrsesstest::ServerSystemScope;

// The version the test HELLOs offer; VERSION - 1 serves as one that differs from it.
constexpr uint8_t VERSION = AcceptingHandshake::CURRENT_VERSION;

// The reason of the ZyrpException that the call throws; -1 when none.
template <class Call>
int thrownReason(Call call) {
    // Exceptions of other types are not caught and fail the calling test.
    try {
        call();
    } catch (const _zyr::proto::ZyrpException& e) {
        return e.getReason();
    }
    // Zero could not mean that nothing was thrown, as one of the HELLO cases below expects an
    // exception whose reason is 0.
    return -1;
}

class AcceptingHandshakeTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed after the test body, so the system scope and
    // the back end outlive the handshakes, which are locals of the tests.
    ServerSystemScope system;
    ScriptedBackEnd backEnd;

    // WELCOME and HELLO done, the first RESPONSE sent and returned.
    std::unique_ptr<ZyrpResponseMessage> upToChallenge(AcceptingHandshake& h, const std::string& user = "alice") {
        h.welcome();
        auto hello = AcceptingHandshake::hello(VERSION, user);
        h.notify(*hello);
        return h.response();
    }
};

TEST_F(AcceptingHandshakeTest, TheRightAnswerToTheChallengeAuthenticates) {
    AcceptingHandshake h(&backEnd);
    auto first = upToChallenge(h);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->hasFlags(ZyrpResponseMessage::FLAGS_NEG_));
    EXPECT_FALSE(first->hasAbort());
    ASSERT_TRUE(first->hasChallenge());
    // The challenge is a pointer with a length, so the string is built from both instead of
    // relying on a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->getChallengePtr()), first->getChallengeLength()),
              "challenge:alice");
    EXPECT_EQ(backEnd.user, "alice");

    auto answer = AcceptingHandshake::answer(backEnd.answer);
    h.notify(*answer);
    // Authentication is complete as soon as the answer has been notified, before the RESPONSE that
    // confirms it is fetched.
    EXPECT_TRUE(h.handler().isAuthenticationCompleted());
    auto second = h.response();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->hasFlags(ZyrpResponseMessage::FLAGS_ACK_));
    EXPECT_FALSE(second->hasAbort());
    EXPECT_EQ(backEnd.answers, 1);
}

TEST_F(AcceptingHandshakeTest, WithoutAuthenticationNoChallengeIsAskedAndTheBackEndIsNotAsked) {
    backEnd.required = false;
    AcceptingHandshake h(&backEnd);
    auto first = upToChallenge(h);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->hasChallenge());
    // Even with nothing to prove, the client has to send its next request: authentication
    // completes on that, not on the HELLO.
    auto empty = AcceptingHandshake::answer("");
    h.notify(*empty);
    EXPECT_TRUE(h.handler().isAuthenticationCompleted());
    EXPECT_EQ(backEnd.challenges, 0);
    EXPECT_EQ(backEnd.answers, 0);
}

TEST_F(AcceptingHandshakeTest, OnTheLoopBackThereIsNoAuthentication) {
    // Without a back end there is nobody to judge an answer, so the first RESPONSE has neither
    // challenge nor refusal and authentication is never entered.
    AcceptingHandshake h(nullptr);
    auto first = upToChallenge(h);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->hasAbort());
    EXPECT_FALSE(first->hasChallenge());
    EXPECT_FALSE(h.handler().isOnAuthentication());
}

// A client that keeps answering wrongly is heard at most the configured
// number of times, then refused with the authentication-failure reason.
TEST_F(AcceptingHandshakeTest, WrongAnswersEndAtTheTryLimit) {
    for (const int tries : {1, 3}) {
        SCOPED_TRACE(tries);
        // A new back end for each limit, so that its count of answers starts at zero.
        ScriptedBackEnd counted;
        AcceptingHandshake h(&counted, tries);
        ASSERT_TRUE(upToChallenge(h));
        uint16_t refusal = 0;
        int rounds = 0;
        // An abort reason of 0 means the RESPONSE carries no refusal. The cap of 64 keeps the loop
        // finite if a refusal never comes, and the check of the reason then fails.
        while (rounds < 64 && refusal == 0) {
            ++rounds;
            auto wrong = AcceptingHandshake::answer("guess " + std::to_string(rounds));
            h.notify(*wrong);
            auto answer = h.response();
            ASSERT_TRUE(answer);
            refusal = answer->getAbortReason();
        }
        EXPECT_EQ(refusal, ZyrpReasonCodes::REASON_AUTH_FAILED);
        EXPECT_EQ(counted.answers, tries);
        EXPECT_TRUE(h.handler().isAuthenticationFailed());
        // With a limit of 3 the back end judges three guesses, and the refusal has to arrive by
        // the fourth round at the latest.
        EXPECT_LE(rounds, tries + 1);
        // Answers after the refusal reach nobody.
        auto late = AcceptingHandshake::answer(counted.answer);
        // This one is the right answer, so it shows that a refusal is final and not just a
        // reaction to the last guess.
        h.notify(*late);
        EXPECT_EQ(counted.answers, tries);
        EXPECT_FALSE(h.handler().isAuthenticationCompleted());
    }
}

TEST_F(AcceptingHandshakeTest, NoTriesAllowedRefusesBeforeAnyChallenge) {
    AcceptingHandshake h(&backEnd, 0);
    // The refusal already sits in the first RESPONSE, and the back end is not asked for a
    // challenge it could never have answered.
    auto first = upToChallenge(h);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->hasChallenge());
    EXPECT_EQ(first->getAbortReason(), ZyrpReasonCodes::REASON_AUTH_FAILED);
    EXPECT_EQ(backEnd.challenges, 0);
    EXPECT_TRUE(h.handler().isAuthenticationFailed());
}

TEST_F(AcceptingHandshakeTest, AnAnswerBeforeHelloIsIgnored) {
    AcceptingHandshake h(&backEnd);
    h.welcome();
    // The answer is the correct one, so it is ignored for coming too early and not for being
    // wrong. Authentication is left open, neither passed nor failed.
    auto early = AcceptingHandshake::answer(backEnd.answer);
    h.notify(*early);
    EXPECT_EQ(backEnd.answers, 0);
    EXPECT_FALSE(h.handler().isAuthenticationFinished());
}

// What a HELLO can say wrong, and the reason the handshake ends with: a
// reason recorded for the first RESPONSE, or the exception thrown at once.
TEST_F(AcceptingHandshakeTest, BadHellosEndInTheirReason) {
    struct Case {
        const char* name;
        uint8_t version;
        std::string user;
        uint16_t abort;     // in the HELLO
        uint16_t recorded;  // negotiation-failure reason, 0: none
        int thrown;         // reason of the ZyrpException, -1: none
    };
    // The user name may have up to 256 characters: 256 pass, while 257 throw 0x9009. A thrown
    // value of 0 is an exception with reason 0, unlike the -1 for none. In these rows a reason is
    // either recorded or thrown, not both.
    const Case cases[] = {
        {"client gave up", VERSION, "alice", 0x9008, 0x9008, -1},
        {"unsupported version", 0xF8, "alice", 0, 0xBFFA, -1},
        {"no user name", VERSION, "", 0, 0, 0},
        {"user name over the limit", VERSION, std::string(257, 'u'), 0, 0, 0x9009},
        {"user name at the limit", VERSION, std::string(256, 'u'), 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcceptingHandshake h(&backEnd);
        h.welcome();
        auto hello = AcceptingHandshake::hello(c.version, c.user);
        if (c.abort != 0) hello->setAbort(c.abort);
        EXPECT_EQ(thrownReason([&] { h.notify(*hello); }), c.thrown);
        EXPECT_EQ(h.handler().getReasonOnNegotiationFailure(), c.recorded);
        if (c.recorded == 0) continue;
        // The recorded reason travels to the client in the first RESPONSE. That RESPONSE is
        // fetched only while the negotiation is still open.
        if (!h.handler().isNegotiated()) {
            auto first = h.response();
            ASSERT_TRUE(first);
            EXPECT_EQ(first->getAbortReason(), c.recorded);
        }
        EXPECT_FALSE(h.handler().isEstablished());
    }
}

// A second HELLO cannot change the version the first one negotiated.
TEST_F(AcceptingHandshakeTest, ASecondHelloKeepsTheNegotiatedVersion) {
    AcceptingHandshake h(&backEnd);
    h.welcome();
    auto first = AcceptingHandshake::hello(VERSION, "alice");
    h.notify(*first);
    // Repeating the same version is accepted. A different one throws, and the version from the
    // first HELLO must still be in place afterwards.
    auto again = AcceptingHandshake::hello(VERSION, "alice");
    EXPECT_NO_THROW(h.notify(*again));
    auto other = AcceptingHandshake::hello(VERSION - 1, "alice");
    EXPECT_THROW(h.notify(*other), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(h.handler().getNegotiatingProtocolVersion(), VERSION);
}

// A back end that names a home for the user it lets in.
class HomeBackEnd : public ScriptedBackEnd {
public:
    std::string home;
    std::string getUserHomeDirectory() override { return home; }
};

// One document root that grants everything and records the home it was
// narrowed to.
class OneDocumentRoot : public _zyr::proto::ZyrpSessionDocumentRoots {
public:
    explicit OneDocumentRoot(std::string path, std::string* isolatedHome)
        : _path(std::move(path)), _isolatedHome(isolatedHome) {}
    bool acquire(const _zyr::_rt::ZyrFile&, uint32_t, uint32_t&, bool) override { return true; }
    // Each call overwrites the string of the test, so it ends up with the home given last.
    void setupHomeIsolation(const std::string& home) override { *_isolatedHome = home; }
    const std::string* getDefaultDocumentRootPath() const override { return &_path; }

private:
    std::string _path;
    std::string* _isolatedHome;
};

// The authenticated user's home and working directory, from the back end's
// home (the password database's entry of this process's user), the
// settings and the document roots.
TEST_F(AcceptingHandshakeTest, ASuccessfulAuthenticationDeterminesTheUsersDirectories) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // Copied at once, because getpwuid() returns storage that a later call may overwrite.
    const std::string passwdHome = entry->pw_dir;
    const std::string missing = "/nonexistent/zyr-home";
    struct Case {
        const char* name;
        std::string home;    // from the back end
        bool rejectMissing;  // isRejectOnUserHomeDirectoryNotFound
        const char* root;    // default document root, or none
        const char* workingBefore;
        std::string expectHome;
        std::string expectWorking;
        int thrown;  // reason of the ZyrpException, -1: none
    };
    // In the refused case the home is stored before the exception, so the missing path is expected
    // as the home while the working directory stays unset. A document root steps in when the back
    // end names no home, and then serves as both directories. A working directory set beforehand,
    // /tmp here, is not replaced by the home.
    const Case cases[] = {
        {"home from the password database", passwdHome, false, nullptr, "", passwdHome, passwdHome, -1},
        {"a missing home refused", missing, true, nullptr, "", missing, "", 0xA001},
        {"a missing home taken as it is", missing, false, nullptr, "", missing, missing, -1},
        {"no home: the document root", "", false, "/srv/zyr", "", "/srv/zyr", "/srv/zyr", -1},
        {"a working directory kept", passwdHome, false, "/srv/zyr", "/tmp", passwdHome, "/tmp", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeBackEnd homes;
        homes.home = c.home;
        AcceptingHandshake h(&homes);
        _zyr::proto::ZyrpSessionProperties& properties = *h.handler().getProperties();
        // The settings and the document root must be in place before the answer is notified, since
        // that call determines the directories.
        properties.setRejectOnUserHomeDirectoryNotFound(c.rejectMissing);
        properties.setWorkingDirectory(c.workingBefore);
        std::string isolatedHome;
        if (c.root != nullptr) properties.setDocumentRoots(new OneDocumentRoot(c.root, &isolatedHome));
        ASSERT_TRUE(upToChallenge(h));
        // The challenge alone determines nothing; the home is still unset at this point.
        EXPECT_TRUE(properties.getUserHomeDirectory().empty());
        auto answer = AcceptingHandshake::answer(homes.answer);
        EXPECT_EQ(thrownReason([&] { h.notify(*answer); }), c.thrown);
        EXPECT_EQ(properties.getUserHomeDirectory(), c.expectHome);
        EXPECT_EQ(properties.getWorkingDirectory(), c.expectWorking);
        if (c.root != nullptr) {
            // The document root is narrowed to the same home that ends up in the properties,
            // including one taken from the root itself.
            EXPECT_EQ(isolatedHome, c.expectHome);
        }
    }
}

// Authentication that fails leaves the directories alone.
TEST_F(AcceptingHandshakeTest, AFailedAuthenticationDeterminesNoDirectories) {
    HomeBackEnd homes;
    // A directory that exists, so an unset working directory afterwards is due to the failed
    // authentication and not to a missing home.
    homes.home = "/";
    // A limit of one try makes the single wrong guess below final.
    AcceptingHandshake h(&homes, 1);
    ASSERT_TRUE(upToChallenge(h));
    auto wrong = AcceptingHandshake::answer("guess");
    h.notify(*wrong);
    EXPECT_TRUE(h.handler().isAuthenticationFailed());
    EXPECT_TRUE(h.handler().getProperties()->getWorkingDirectory().empty());
}

// The secondary channels the accepting side offers from one service
// description: a Kelv offer counted from the base ports gives each channel
// the next port pair (the primary channel keeps the base pair); any other
// offer shares the base ports. The connections the properties count, for
// which session keys are made ahead, are those offered and the primary.
class OfferRecorder : public _zyr::proto::ZyrpSessionChannelDefaultHandler {
public:
    // Writes into a vector the test owns, so the offers can be read without keeping a pointer to
    // the recorder.
    explicit OfferRecorder(std::vector<std::string>* offers) : _offers(offers) {}
    void onSecondaryChannelOptionLoaded(uint16_t option, uint16_t port, bool, bool, uint16_t kelvPort, bool, bool,
                                        const std::string&) override {
        _offers->push_back(std::to_string(option) + ":" + std::to_string(port) + "/" + std::to_string(kelvPort));
    }

private:
    std::vector<std::string>* _offers;
};

TEST_F(AcceptingHandshakeTest, SecondaryChannelOffersTakeTheirPorts) {
    struct Case {
        const char* name;
        uint16_t degree;
        bool kelv;
        bool fromBase;
        uint16_t port, kelvPort;
        std::vector<std::string> offered;  // index:port/kelvPort
    };
    // The degree includes the primary channel, so 3 gives two offers, and both 1 and 0 give none.
    // When counting passes 65535 it goes on at 1, as 0 is no usable port: from 65534 the offers
    // get 65535 and then 1, and from 65535 the Kelv ports are 1 and 2.
    const Case cases[] = {
        {"Kelv counted from the base", 3, true, true, 5000, 6000, {"0:5001/6001", "1:5002/6002"}},
        {"Kelv on the base ports", 3, true, false, 5000, 6000, {"0:5000/6000", "1:5000/6000"}},
        {"TCP only shares the base ports", 3, false, true, 5000, 6000, {"0:5000/6000", "1:5000/6000"}},
        {"the last port wraps to 1", 3, true, true, 65534, 65535, {"0:65535/1", "1:1/2"}},
        {"the primary channel alone", 1, true, true, 5000, 6000, {}},
        {"no channel at all", 0, false, false, 5000, 6000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> offered;
        auto* properties = _zyr::proto::ZyrpSessionProperties::createInstance(1);
        const _zyr::proto::ZyrpSessionSecondaryChannelServiceProperties service(
            c.degree, c.port, true, c.kelv, c.kelvPort, false, false, 0, "", c.fromBase);
        properties->addSecondaryChannelServiceProperties(service);
        // Declared before the handler that is built on it, so it is destroyed after it.
        _zyr::transport::ZyrtLocalLoopbackChannel transport;
        std::unique_ptr<_zyr::proto::ZyrpSessionHandler> handler(
            _zyr::proto::ZyrpSessionHandler::createInstanceAsServer(properties, new OfferRecorder(&offered), &backEnd));
        handler->buildPrimaryChannel(transport.getServer());
        // No HELLO is exchanged here, so the version is set by hand before the offers are prepared
        // directly on a RESPONSE.
        handler->_setValidatedProtocolVersion(VERSION);
        std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(true));
        ZyrpSessionHandlerTestAccess::serverHandshake(*handler)._prepareResponseForSupposedSecondaryChannels(
            response.get());
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(response->getNumberOfSessionSecondaryChannelOptions(), c.offered.size());
        // The session id is in the RESPONSE exactly when at least one secondary channel is
        // offered.
        EXPECT_EQ(response->getSessionIdEncodedLength() != 0, !c.offered.empty());
        // The session keys made ahead cover every connection offered.
        EXPECT_EQ(properties->countConnectionsOffered(), c.offered.size() + 1);
    }
}

}  // namespace session_handler_server_handshake_test

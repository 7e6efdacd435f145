// The login's handshake hook: which features it gives up against an older
// server, which of the later operations' features count as compromised,
// how it settles bonding, and where it hands messages to the login handler.
#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/operations/login/ZyrnInitiatorLoginProperties.h"
#include "engine/operations/tests/EndPointLogCapture.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace vuri_login_session_negotiation_intercepter_test {

using _zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter;
using _zyr::node::ZyrnInitiatorLoginProperties;
using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpHelloMessage;
using U = ZyrpProtocolVersionUtility;

uint8_t version(uint8_t number, uint8_t revision) {
    return ZyrpProtocolVersion::toVersionWithNumber(number, revision);
}

// A login against a server of the given version, with the three features
// the tools API lets every terminal give up.
struct Login {
    explicit Login(uint8_t peer, bool downgradeAllowed = false, int32_t degree = 0) {
        session.setPeerProtocolVersion(peer);
        for (int32_t f :
             {U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, U::FEATURE_CP_DEREF_SRC_, U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_})
            properties.addFeaturesToCompromise(f);
        properties.setEarlierServerSecurityDowngradeAllowed(downgradeAllowed);
        properties.setMultipleConnectionDegreeMaximum(degree);
        intercepter = std::make_unique<VuriLoginSessionNegotiationIntercepter>(&session, nullptr, properties, nullptr);
    }
    // The HELLO as the login prepared it after WELCOME.
    std::unique_ptr<ZyrpHelloMessage> hello() {
        std::unique_ptr<ZyrpHelloMessage> h(ZyrpHelloMessage::createInstance(false));
        h->setProtocolVersion(version(3, 1));
        intercepter->onNextMessage(session, VuriLoginSessionNegotiationIntercepter::STEP_WELCOME_, h.get(), false);
        return h;
    }
    std::set<int32_t> compromised() const {
        std::set<int32_t> out;
        for (int32_t f = 1; f <= 30; ++f)
            if (intercepter->hasCompromizedFeature(f)) out.insert(f);
        return out;
    }

    _zyr::proto::ZyrpSessionProperties session;
    ZyrnInitiatorLoginProperties properties;
    std::unique_ptr<VuriLoginSessionNegotiationIntercepter> intercepter;
};

class VuriLoginSessionNegotiationIntercepterTest : public endpoint_log_capture::EndPointLogCapture {};

TEST_F(VuriLoginSessionNegotiationIntercepterTest, GivesUpWhatTheServersVersionLacks) {
    struct Row {
        uint8_t peer;
        bool downgradeAllowed;
        std::set<int32_t> givenUp;  // among the features the login decides on
        std::set<int32_t> compromised;
    };
    const std::set<int32_t> links = {22, 24, 25};
    const std::vector<Row> rows = {
        {version(3, 1), false, {}, {}},
        {version(3, 1), true, {}, {}},
        // User-name protection (30) and isolation (28) stay unless allowed.
        {version(3, 0), false, {29}, {}},
        {version(3, 0), true, {28, 29, 30}, {}},
        {version(2, 1), false, {22, 23, 24, 25, 29}, links},
        {version(2, 1), true, {22, 23, 24, 25, 28, 29, 30}, links},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.peer) + (row.downgradeAllowed ? " allowed" : " not allowed"));
        const size_t before = recorded().size();
        Login login(row.peer, row.downgradeAllowed);
        login.hello();
        std::set<int32_t> decided;
        for (int32_t f : login.intercepter->_getFeaturesGivenUp())
            if (f == 19 || f == 22 || f == 23 || f == 24 || f == 25 || f >= 28) decided.insert(f);
        EXPECT_EQ(decided, row.givenUp);
        EXPECT_EQ(login.compromised(), row.compromised);
        bool warned = false;
        const auto lines = recorded();
        for (size_t i = before; i < lines.size(); ++i)
            warned = warned || (lines[i].slot == 4 && lines[i].text.find("user-name protection") != std::string::npos);
        EXPECT_EQ(warned, row.downgradeAllowed && row.givenUp.count(30) == 1);
    }
}

TEST_F(VuriLoginSessionNegotiationIntercepterTest, KeptProtectionKeepsAVersionThatHasIt) {
    for (const bool allowed : {false, true}) {
        Login login(version(3, 0), allowed);
        auto hello = login.hello();
        const uint8_t offered =
            hello->hasProtocolVersionFirst() ? hello->getProtocolVersionFirst() : hello->getProtocolVersion();
        EXPECT_EQ(U::isSupported(U::FEATURE_UNAME_PROTECT_, offered), !allowed);
    }
}

TEST_F(VuriLoginSessionNegotiationIntercepterTest, BondingFollowsTheDegreeAskedFor) {
    const uint8_t noBonding = version(1, 2);
    ASSERT_FALSE(U::isSupported(U::FEATURE_MULTI_CONN_, noBonding));

    Login one(version(3, 1), false, 1);
    auto hello = one.hello();
    EXPECT_TRUE(hello->hasSessionFlags(0x02));
    EXPECT_TRUE(one.session.getNoMultipleConnection());

    Login quiet(noBonding, false, 0);
    quiet.hello();
    EXPECT_TRUE(logged("A bonding of connections will be disabled since the server doesn't support it.", 3));
    EXPECT_EQ(quiet.intercepter->_getFeaturesGivenUp().count(U::FEATURE_MULTI_CONN_), 1u);

    Login demanded(noBonding, false, 2);
    demanded.hello();
    // The hint names this engine's own setting, not an option it lacks.
    EXPECT_TRUE(
        logged("The server doesn't support a bonding of connections. Please use a channel count of 1 or "
               "remove the option to continue.",
               3))
        << all();
    EXPECT_FALSE(logged("--mcd"));
    EXPECT_EQ(demanded.intercepter->_getFeaturesGivenUp().count(U::FEATURE_MULTI_CONN_), 0u);
}

TEST_F(VuriLoginSessionNegotiationIntercepterTest, OnlyTheOperationExchangeReachesTheHandler) {
    Login login(version(3, 1));
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request(
        _zyr::proto::msg::ZyrpRequestMessage::createInstance(false));
    // A REQUEST without operation parameters, or at another step, stays with
    // the base; the exchange's REQUEST needs the handler.
    EXPECT_NO_THROW(login.intercepter->onCompleted(login.session, 8, request.get(), false));
    EXPECT_NO_THROW(login.intercepter->onCompleted(login.session, 16, request.get(), true));
    EXPECT_THROW(login.intercepter->onCompleted(login.session, 8, request.get(), true),
                 sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(login.intercepter->onNextMessage(login.session, 4, nullptr, true),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(login.intercepter->exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

}  // namespace vuri_login_session_negotiation_intercepter_test

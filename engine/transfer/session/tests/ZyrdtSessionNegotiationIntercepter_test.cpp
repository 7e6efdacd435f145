// The transfer's handshake hook: the features it gives up after the
// peer's WELCOME, the bonding it turns off, and where it hands messages to
// the transfer's operation handler.
#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter;
using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpMessageException;

namespace zyrdt_session_negotiation_intercepter_test {

uint8_t version(uint8_t number, uint8_t revision) {
    return ZyrpProtocolVersion::toVersionWithNumber(number, revision);
}

// The version the HELLO announces: its extension field when set, else its
// header's.
uint8_t announced(const ZyrpHelloMessage& hello) {
    return hello.hasProtocolVersionFirst() ? hello.getProtocolVersionFirst() : hello.getProtocolVersion();
}

struct Rig {
    explicit Rig(uint8_t peer) { session.setPeerProtocolVersion(peer); }
    // The HELLO after the intercepter prepared it at the step after WELCOME.
    std::unique_ptr<ZyrpHelloMessage> hello(ZyrdtSessionNegotiationIntercepter& intercepter) {
        std::unique_ptr<ZyrpHelloMessage> h(ZyrpHelloMessage::createInstance(false));
        h->setProtocolVersion(version(3, 1));
        intercepter.onNextMessage(session, ZyrdtSessionNegotiationIntercepter::STEP_WELCOME_, h.get(), false);
        return h;
    }
    ZyrdtSessionNegotiationIntercepter requesting() { return {&session, nullptr, options, nullptr}; }

    _zyr::proto::ZyrpSessionProperties session;
    ZyrnInitiatorTransferProperties options;
};

TEST(ZyrdtSessionNegotiationIntercepter, UserNameProtectionAndIsolationAreGivenUpOnlyWhenAllowed) {
    const int32_t protection = ZyrpProtocolVersionUtility::FEATURE_UNAME_PROTECT_;
    const int32_t isolation = ZyrpProtocolVersionUtility::FEATURE_APP_ISO_ON_SESS_NEGO_;
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        Rig rig(version(3, 0));  // a server without either
        rig.options.setEarlierServerSecurityDowngradeAllowed(allowed);
        auto intercepter = rig.requesting();
        auto hello = rig.hello(intercepter);
        const auto& givenUp = intercepter._getFeaturesGivenUp();
        EXPECT_EQ(givenUp.count(protection), allowed ? 1u : 0u);
        EXPECT_EQ(givenUp.count(isolation), allowed ? 1u : 0u);
        // Without the downgrade the HELLO still asks for a version that has
        // user-name protection, which the old server refuses.
        EXPECT_EQ(ZyrpProtocolVersionUtility::isSupported(protection, announced(*hello)), !allowed);
    }
    // A server that has them keeps them whatever the setting.
    Rig current(version(3, 1));
    current.options.setEarlierServerSecurityDowngradeAllowed(true);
    auto intercepter = current.requesting();
    current.hello(intercepter);
    EXPECT_EQ(intercepter._getFeaturesGivenUp().count(protection), 0u);
}

TEST(ZyrdtSessionNegotiationIntercepter, OnlyTheOptionsTheTransferLeavesOffAreGivenUp) {
    const int32_t deref = ZyrpProtocolVersionUtility::FEATURE_CP_DEREF_SRC_;
    for (const bool dereference : {false, true}) {
        Rig rig(version(2, 0));  // lacks dereferencing the source (2.2)
        rig.options.setDereferenceSource(dereference);
        auto intercepter = rig.requesting();
        rig.hello(intercepter);
        EXPECT_EQ(intercepter._getFeaturesGivenUp().count(deref), dereference ? 0u : 1u);
    }
}

TEST(ZyrdtSessionNegotiationIntercepter, AnRsyncCompatibleTransferKeepsItsVersionAgainstA20Server) {
    for (const bool rsync : {false, true}) {
        SCOPED_TRACE(rsync ? "rsync compatible" : "plain");
        Rig rig(version(2, 0));
        rig.options.setSyncExRsyncCompatible(rsync);
        rig.options.setEarlierServerSecurityDowngradeAllowed(true);
        auto intercepter = rig.requesting();
        auto hello = rig.hello(intercepter);
        if (rsync)
            EXPECT_EQ(announced(*hello), version(3, 1));
        else
            EXPECT_LT(announced(*hello), version(3, 1));
    }
}

TEST(ZyrdtSessionNegotiationIntercepter, ADegreeOfOneTurnsBondingOffInTheHello) {
    Rig rig(version(3, 1));  // supports bonding
    rig.options.setMultipleConnectionDegreeMaximum(1);
    auto intercepter = rig.requesting();
    auto hello = rig.hello(intercepter);
    EXPECT_TRUE(rig.session.getNoMultipleConnection());
    EXPECT_TRUE(hello->hasSessionFlags(2));
}

TEST(ZyrdtSessionNegotiationIntercepter, ParameterMessagesNeedTheHandlerAndNothingCrossesProcesses) {
    Rig rig(version(3, 1));
    auto intercepter = rig.requesting();
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request(
        _zyr::proto::msg::ZyrpRequestMessage::createInstance(false));
    // Without the exchange flag only the base's hook runs.
    EXPECT_NO_THROW(intercepter.onCompleted(rig.session, 8, request.get(), false));
    EXPECT_THROW(intercepter.onCompleted(rig.session, 8, request.get(), true), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(intercepter.onComplete(rig.session, 4, nullptr, true), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(intercepter.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

// An operation handler that can neither write its parameters into a message
// nor read the peer's from one.
class UnreadableParameters : public _zyr::driver::transfer::session::VuriTransferSessionOperationHandler {
public:
    UnreadableParameters(_zyr::proto::ZyrpSessionProperties* session, const ZyrnInitiatorTransferProperties& options)
        : VuriTransferSessionOperationHandler(0, false, session, nullptr, nullptr, options, nullptr, nullptr) {}
    void onNextMessage(_zyr::proto::msg::ZyrpMessage*, int) override {
        throw ZyrpMessageException("UnreadableParameters", __LINE__);
    }
    void onNotified(_zyr::proto::msg::ZyrpMessage*, int) override {
        throw ZyrpMessageException("UnreadableParameters", __LINE__);
    }
};

TEST(ZyrdtSessionNegotiationIntercepter, ParametersThatCannotBeHandledEndTheHandshake) {
    // Going on with defaults would run a transfer the peer did not ask for.
    Rig rig(version(3, 1));
    UnreadableParameters handler(&rig.session, rig.options);
    ZyrdtSessionNegotiationIntercepter intercepter(&rig.session, &handler, rig.options, nullptr);
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request(
        _zyr::proto::msg::ZyrpRequestMessage::createInstance(false));
    std::unique_ptr<_zyr::proto::msg::ZyrpResponseMessage> response(
        _zyr::proto::msg::ZyrpResponseMessage::createInstance(false));
    EXPECT_THROW(intercepter.onNextMessage(rig.session, 4, request.get(), true), ZyrpMessageException);
    EXPECT_THROW(intercepter.onNotified(rig.session, 16, response.get(), true), ZyrpMessageException);
}

}  // namespace zyrdt_session_negotiation_intercepter_test

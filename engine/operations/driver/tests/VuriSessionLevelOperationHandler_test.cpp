// The login's and the logout's opening exchange: one REQUEST answered by
// one RESPONSE, negotiated once both are through in either order, the
// accepting login's working directory, and what the logout's REQUEST
// carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/operations/login/ZyrnInitiatorLoginProperties.h"
#include "engine/operations/logout/VuriLogoutSessionOperationHandler.h"
#include "engine/operations/logout/ZyrnInitiatorLogoutProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace vuri_session_level_operation_handler_test {

using _zyr::driver::login::session::VuriLoginSessionOperationHandler;
using _zyr::driver::logout::session::VuriLogoutSessionOperationHandler;
using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

constexpr int OPERATION = 2;

class ExchangeAvailable : public zyrsesstest::StubSessionHub {
public:
    bool isOperationExchangeAvailable() const override { return available; }
    bool available = true;
};

struct Messages {
    std::unique_ptr<ZyrpRequestMessage> request{ZyrpRequestMessage::createInstance(false)};
    std::unique_ptr<ZyrpResponseMessage> response{ZyrpResponseMessage::createInstance(false)};
};

TEST(VuriSessionLevelOperationHandler, TheRequestingLoginIsNegotiatedOnceBothMessagesAreThrough) {
    for (const bool responseFirst : {false, true}) {
        SCOPED_TRACE(responseFirst ? "response first" : "request first");
        _zyr::proto::ZyrpSessionProperties session;
        ExchangeAvailable hub;
        std::unique_ptr<VuriLoginSessionOperationHandler> login(VuriLoginSessionOperationHandler::createInstance(
            &session, &hub, nullptr, _zyr::node::ZyrnInitiatorLoginProperties()));
        EXPECT_TRUE(login->isSessionLevel());
        EXPECT_FALSE(login->hasSequence());
        Messages m;
        // Until the session can carry the exchange the login keeps asking.
        hub.available = false;
        login->onNextMessage(m.request.get(), OPERATION);
        EXPECT_TRUE(login->isNextMessageRequired(OPERATION));
        hub.available = true;
        login->onNextMessage(m.request.get(), OPERATION);
        EXPECT_FALSE(login->isNextMessageRequired(OPERATION));
        EXPECT_FALSE(m.request->hasOperationIndicator());
        EXPECT_FALSE(m.request->hasOperationOptions());
        if (responseFirst) {
            login->onNotified(m.response.get(), OPERATION);
            EXPECT_FALSE(login->isNegotiated());
            login->onCompleted(m.request.get(), OPERATION);
        } else {
            login->onCompleted(m.request.get(), OPERATION);
            EXPECT_FALSE(login->isNegotiated());
            login->onNotified(m.response.get(), OPERATION);
        }
        EXPECT_TRUE(login->isNegotiated());
        EXPECT_TRUE(login->isEstablished());
        EXPECT_THROW(login->onCompleted(m.request.get(), OPERATION), sefo::_rt::SefoIllegalStateException);
    }
}

TEST(VuriSessionLevelOperationHandler, WrongKindsAndExchangesAreRefused) {
    _zyr::proto::ZyrpSessionProperties session;
    ExchangeAvailable hub;
    std::unique_ptr<VuriLoginSessionOperationHandler> login(VuriLoginSessionOperationHandler::createInstance(
        &session, &hub, nullptr, _zyr::node::ZyrnInitiatorLoginProperties()));
    Messages m;
    EXPECT_THROW(login->onNextMessage(m.response.get(), OPERATION), ZyrpException);
    EXPECT_THROW(login->onNextMessage(m.request.get(), 1), ZyrpException);
    EXPECT_THROW(login->isNextMessageRequired(3), ZyrpException);
    EXPECT_THROW(login->onNotified(m.request.get(), OPERATION), ZyrpException);
    EXPECT_THROW(login->onCompleted(m.response.get(), OPERATION), ZyrpException);
    EXPECT_NO_THROW(login->onCompleted(m.request.get(), 1));
    EXPECT_NO_THROW(login->onNotified(nullptr, OPERATION));
    EXPECT_THROW(login->onComplete(m.request.get(), 3), ZyrpException);
    EXPECT_FALSE(login->isNegotiated());
}

TEST(VuriSessionLevelOperationHandler, TheAcceptingLoginMakesTheHomeTheWorkingDirectory) {
    for (const std::string home : {"/srv/home/alice", ""}) {
        SCOPED_TRACE("home '" + home + "'");
        _zyr::proto::ZyrpSessionProperties session;
        session.setUserHomeDirectory(home);
        session.setWorkingDirectory("/before");
        ExchangeAvailable hub;
        std::unique_ptr<VuriLoginSessionOperationHandler> login(VuriLoginSessionOperationHandler::createInstance(
            &session, &hub, nullptr, _zyr::node::ZyrnResponderProperties()));
        Messages m;
        EXPECT_FALSE(login->isNextMessageRequired(OPERATION));
        login->onNotified(m.request.get(), OPERATION);
        EXPECT_TRUE(login->isNextMessageRequired(OPERATION));
        login->onNextMessage(m.response.get(), OPERATION);
        EXPECT_FALSE(login->isNextMessageRequired(OPERATION));
        EXPECT_EQ(session.getWorkingDirectory(), "/before");
        login->onCompleted(m.response.get(), OPERATION);
        EXPECT_TRUE(login->isEstablished());
        EXPECT_EQ(session.getWorkingDirectory(), home.empty() ? "/before" : home);
    }
}

TEST(VuriSessionLevelOperationHandler, TheLogoutRequestCarriesItsSequenceAndOptionsTheVersionExchanges) {
    const uint8_t without = ZyrpProtocolVersion::toVersionWithNumber(0, 0);
    const uint8_t with = ZyrpProtocolVersion::toVersionWithNumber(3, 1);
    ASSERT_FALSE(
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_, without));
    for (const uint8_t negotiated : {without, with}) {
        _zyr::proto::ZyrpSessionProperties session;
        session.setNegotiatedProtocolVersion(negotiated);
        ExchangeAvailable hub;
        _zyr::node::ZyrnInitiatorLogoutProperties properties;
        // Host and port change nothing on the wire.
        properties.setHost("elsewhere");
        properties.setPort(2222);
        std::unique_ptr<VuriLogoutSessionOperationHandler> logout(
            VuriLogoutSessionOperationHandler::createInstance(4, &session, &hub, nullptr, properties));
        EXPECT_TRUE(logout->isLastSequence());
        Messages m;
        logout->onNextMessage(m.request.get(), OPERATION);
        EXPECT_EQ(m.request->getOperationIndicatorSequence(), 4);
        EXPECT_EQ(m.request->getOperationIndicatorType(), 0x7f);
        EXPECT_EQ(m.request->hasOperationOptions(), negotiated == with);
        EXPECT_FALSE(m.request->hasDestination());
        logout->onCompleted(m.request.get(), OPERATION);
        logout->onNotified(m.response.get(), OPERATION);
        EXPECT_TRUE(logout->isEstablished());
    }
    _zyr::proto::ZyrpSessionProperties session;
    EXPECT_THROW(VuriLogoutSessionOperationHandler::createInstance(0, &session, nullptr, nullptr,
                                                                   _zyr::node::ZyrnInitiatorLogoutProperties()),
                 sefo::_rt::SefoIllegalArgumentException);
}

}  // namespace vuri_session_level_operation_handler_test

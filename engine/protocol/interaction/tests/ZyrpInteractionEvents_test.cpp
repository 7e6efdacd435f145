#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/protocol/interaction/ZyrpWipedString.h"
#include "engine/protocol/interaction/notices/ZyrpAuthenticationEvent.h"
#include "engine/protocol/interaction/notices/ZyrpConnectionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpMessageEvent.h"
#include "engine/protocol/interaction/notices/ZyrpOperationEvent.h"
#include "engine/protocol/interaction/notices/ZyrpSessionEvent.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventResponse.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventResponse.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventResponse.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace {

using namespace _zyr::proto::interaction;

TEST(ZyrpInteractionEvents, FreshEventsAreEmpty) {
    const ZyrpAuthenticationEvent authentication;
    EXPECT_TRUE(authentication.getHostname().empty());
    EXPECT_TRUE(authentication.getUsername().empty());
    EXPECT_EQ(authentication.getReason(), 0);
    const ZyrpConnectionEvent connection;
    EXPECT_EQ(connection.getPortNumber(), 0);
    EXPECT_EQ(connection.getErrno(), 0);
    EXPECT_TRUE(connection.getWssCipherName().empty());
    const ZyrpHostnameResolutionEvent resolution;
    EXPECT_EQ(resolution.getErrno(), 0);
    const ZyrpMessageEvent message;
    EXPECT_EQ(message.getMessage(), nullptr);
    const ZyrpOperationEvent operation;
    EXPECT_EQ(operation.getSequence() + operation.getType() + operation.getReason(), 0);
}

TEST(ZyrpInteractionEvents, ResolutionInputAndSessionReset) {
    ZyrpHostnameResolutionEvent resolution;
    resolution.setInput("h.test", 33001);
    resolution.setResult(-2);
    EXPECT_EQ(resolution.getHostname(), "h.test");
    EXPECT_EQ(resolution.getPortNumber(), 33001);
    EXPECT_EQ(resolution.getErrno(), -2);

    ZyrpSessionEvent session;
    session.setReason(0x9009);
    session.setServerKeyAlgorithm("RSA 2048");
    session.setServerKeyFingerPrint("SHA256:x");
    session.setEncryptionCipher("AES/CBC");
    session.reset();
    EXPECT_EQ(session.getReason(), 0x9009);
    EXPECT_TRUE(session.getServerKeyAlgorithm().empty());
    EXPECT_TRUE(session.getServerKeyFingerPrint().empty());
    EXPECT_TRUE(session.getEncryptionCipher().empty());
}

TEST(ZyrpInteractionResponses, TextAnswersAreHandedOutAsCopies) {
    std::unique_ptr<ZyrpPassphraseInputEventResponse> passphrase(
        ZyrpPassphraseInputEventResponse::createInstance("s3cret"));
    std::string copy = passphrase->getValue();
    copy[0] = 'X';
    EXPECT_EQ(passphrase->getValue(), "s3cret");
    std::unique_ptr<ZyrpUsernameInputEventResponse> username(ZyrpUsernameInputEventResponse::createInstance(nullptr));
    EXPECT_EQ(username->getValue(), "");
}

TEST(ZyrpInteractionResponses, ProxyAnswerIsReadInTwoPartsAndClones) {
    std::unique_ptr<ZyrpWebSocketProxyAuthenticationEventResponse> response(
        ZyrpWebSocketProxyAuthenticationEventResponse::createInstance("proxyuser", "pw"));
    EXPECT_THROW(response->getValue(), sefo::_rt::SefoRuntimeException);
    std::unique_ptr<ZyrpWebSocketProxyAuthenticationEventResponse> clone(response->createClone());
    response.reset();
    EXPECT_EQ(clone->getUsername(), "proxyuser");
    EXPECT_EQ(clone->getPassphrase(), "pw");
}

TEST(ZyrpWipedString, TruncateKeepsTheHead) {
    ZyrpWipedString text("secret\r\nrest");
    text.truncate(text.str().find_first_of("\r\n"));
    EXPECT_EQ(text.str(), "secret");
    text.truncate(std::string::npos);
    EXPECT_EQ(text.str(), "secret");
}

}  // namespace

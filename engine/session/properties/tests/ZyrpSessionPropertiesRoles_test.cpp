// The session properties in the two roles that the lower parts of the
// session read them through: the operation table's settings and the
// security handlers' properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/auth-handlers/ZyrpKeyExchangeHandler.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/ZyrpSessionSecurityProperties.h"
#include "engine/session/operations/ZyrpSessionOperationManager.h"
#include "engine/session/events/ZyrpSessionPauseHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/properties/ZyrpSessionSettings.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"

using _zyr::proto::ZyrpSessionOperationManager;
using _zyr::proto::ZyrpSessionPauseHandler;
using _zyr::proto::ZyrpSessionSettings;
using _zyr::proto::security::ZyrpKeyExchangeHandler;
using _zyr::proto::security::ZyrpSessionSecurityProperties;
using zyrsesstest::dispose;
using zyrsesstest::FakeHub;
using zyrsesstest::makeHandler;
using zyrsesstest::Role;
using zyrsesstest::twoCallBytes;
using zyrsesstest::ZyrpResponseMessage;
using zyrsesstest::ZyrpSessionHandlerTestAccess;
using zyrsesstest::ZyrpSessionProperties;

namespace {

class Verbatim : public _zyr::proto::ZyrpSessionStringConverter {
public:
    _zyr::proto::ZyrpString* convert(const std::string& text) const override {
        return new _zyr::proto::ZyrpString(static_cast<uint16_t>(text.size()),
                                           reinterpret_cast<const uint8_t*>(text.data()));
    }
    std::string invert(const _zyr::proto::ZyrpString&) const override { return {}; }
};

}  // namespace

// The operation table answers the outcome of the environment modifiers that
// the properties recorded, in their order, in one session RESPONSE.
TEST(ZyrpSessionPropertiesRolesTest, TheOperationTableReadsTheRealPropertiesAsItsSettings) {
    std::unique_ptr<ZyrpSessionProperties> properties(ZyrpSessionProperties::createInstance(1));
    auto& results = properties->getEnvironmentVariableModifierSetAsResponse();
    results.init(true);
    results.add(1, true, "LANG", "C", 0);
    results.add(2, false, "TZ", "", 2);
    results.fix();
    properties->setIdleTimeout(30);

    ZyrpSessionSettings& settings = *properties;
    EXPECT_EQ(settings.getIdleTimeout(), 30u);
    FakeHub hub;
    ZyrpSessionPauseHandler pauses;
    ZyrpSessionOperationManager manager;
    manager.init(&settings, &hub, &pauses, nullptr, nullptr, false);
    Verbatim converter;
    manager.setStringConverter(&converter);
    manager.onPrivilegeSeparationPerformed();

    _zyr::proto::msg::ZyrpRequestMessage* request = nullptr;
    ZyrpResponseMessage* response = nullptr;
    _zyr::proto::msg::ZyrpFileRequestMessage* fileRequest = nullptr;
    _zyr::proto::msg::ZyrpDataChunkMessage* dataChunk = nullptr;
    _zyr::proto::msg::ZyrpFileResponseMessage* fileResponse = nullptr;
    _zyr::proto::msg::ZyrpFileSyncRequestMessage* syncRequest = nullptr;
    _zyr::proto::msg::ZyrpFileSyncResponseMessage* syncResponse = nullptr;
    _zyr::proto::msg::ZyrpTextBlockMessage* textBlock = nullptr;
    _zyr::proto::msg::ZyrpSignalMessage* signal = nullptr;
    _zyr::proto::msg::ZyrpNopMessage* nop = nullptr;
    bool finished = false;
    int code = 0;
    manager.nextMessage(&request, &response, &fileRequest, &dataChunk, &fileResponse, &syncRequest, &syncResponse,
                        &textBlock, &signal, &nop, false, &finished, code);
    ASSERT_NE(response, nullptr);
    ASSERT_EQ(response->getNumberOfEnvironmentModifiers(), 2u);
    response->resetEnvironmentModifierIterator();
    response->nextEnvironmentModifier();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(response->getEnvironmentModifierNamePtr()),
                          response->getEnvironmentModifierNameLength()),
              "LANG");
    response->nextEnvironmentModifier();
    EXPECT_EQ(response->getEnvironmentModifierErrorCode(), 2);
    dispose(request);
    dispose(response);
    dispose(signal);
    dispose(nop);
}

// The key exchange handler installs the session's data-encryption key into
// the real properties through their security role.
TEST(ZyrpSessionPropertiesRolesTest, TheKeyExchangeInstallsTheSharedKeyIntoTheRealProperties) {
    auto server = makeHandler(Role::Server);
    zyrsesstest::exchangeKeys(*server);
    _zyr::proto::security::ZyrpProtectedKeyManager& keys = *ZyrpSessionHandlerTestAccess::keyManager(*server);

    std::unique_ptr<ZyrpSessionProperties> properties(ZyrpSessionProperties::createInstance(1));
    properties->setUsername("alice");
    ZyrpSessionSecurityProperties& security = *properties;
    EXPECT_EQ(security.getUsername(), "alice");
    std::unique_ptr<ZyrpKeyExchangeHandler> exchange(
        ZyrpKeyExchangeHandler::createInstance(&security, &keys, nullptr, nullptr));
    std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(true));
    exchange->setupResponse(nullptr, response.get());

    EXPECT_TRUE(response->hasKeyExchangeResponse());
    const std::string key = twoCallBytes([&](void* b, size_t c) { return keys.getDataEncryptionKeyBytes(b, c); });
    ASSERT_FALSE(key.empty());
    ASSERT_EQ(properties->getSharedKeyLength(), key.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(properties->getSharedKeyPtr()), key.size()), key);
}

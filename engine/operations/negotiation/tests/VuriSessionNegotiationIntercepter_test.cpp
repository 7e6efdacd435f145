#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventHandler.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::driver::_session::VuriSessionNegotiationIntercepter;
using Intercepter = VuriSessionNegotiationIntercepter;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::ZyrpSessionProperties;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpMessage;

namespace vuri_session_negotiation_intercepter_test {

TEST(VuriSessionNegotiationIntercepterVocabulary, NamesMapToWireCodesExactly) {
    EXPECT_EQ(Intercepter::toCodePageOnTransport("UTF8"), 0xFDE9);
    EXPECT_EQ(Intercepter::toCodePageOnTransport("UTF16"), 0x04B0);
    EXPECT_EQ(Intercepter::toCodePageOnTransport("UTF32"), 0x2EE0);
    EXPECT_EQ(Intercepter::toCodePageOnTransport("US-ASCII"), 0x0001);
    EXPECT_EQ(Intercepter::toCodePageOnPresentation(0x2EE0), "UTF32");
    EXPECT_THROW(Intercepter::toCodePageOnTransport("utf8"), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(Intercepter::toCodePageOnPresentation(0x04B1), sefo::_rt::SefoIllegalArgumentException);

    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES128/CBC"), 2);
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES128/CBC/HMAC"), 2);
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES256/CTR/VMAC64"), 47);
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES192/GCM"), 50);
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("PLAIN"), 1);
    try {
        Intercepter::toCipherTransformationOnTransport("aes128/cbc");
        FAIL() << "lower case accepted";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("The given crypt method is not supported."), std::string::npos);
    }

    EXPECT_EQ(Intercepter::toMessageDigestAlgorithmOnTransport("XXH128"), 19);
    EXPECT_EQ(Intercepter::toMessageDigestAlgorithmOnTransport("SHA160"), 5);
    EXPECT_THROW(Intercepter::toMessageDigestAlgorithmOnTransport("SHA1"), sefo::_rt::SefoIllegalArgumentException);
}

TEST(VuriSessionNegotiationIntercepterVocabulary, DigestIdsAreReadBackOnlyWhereDefined) {
    const std::set<int> defined = {1, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21};
    for (int id = 0; id < 256; ++id) {
        if (defined.count(id) != 0) {
            const std::string& name = Intercepter::toMessageDigestAlgorithmOnPresentation(static_cast<uint8_t>(id));
            EXPECT_EQ(Intercepter::toMessageDigestAlgorithmOnTransport(name), id);
        } else {
            EXPECT_THROW(Intercepter::toMessageDigestAlgorithmOnPresentation(static_cast<uint8_t>(id)),
                         sefo::_rt::SefoIllegalArgumentException)
                << id;
        }
    }
}

TEST(VuriSessionNegotiationIntercepterVocabulary, DeflateLevelsAndTheAlgorithm) {
    EXPECT_EQ(Intercepter::toDeflateAlgorithmOnTransport(), 0x80);
    EXPECT_TRUE(Intercepter::isDeflateAlgorithmOnPresentation(0x80));
    EXPECT_FALSE(Intercepter::isDeflateAlgorithmOnPresentation(0x40));
    EXPECT_EQ(Intercepter::toDeflateLevelOnTransport(-1), 0x0001);
    EXPECT_EQ(Intercepter::toDeflateLevelOnTransport(0), 0x0002);
    EXPECT_EQ(Intercepter::toDeflateLevelOnTransport(9), 0x0400);
    for (int16_t level = -1; level <= 9; ++level) {
        EXPECT_EQ(Intercepter::toDeflateLevelOnPresentation(Intercepter::toDeflateLevelOnTransport(level)), level);
    }
    EXPECT_THROW(Intercepter::toDeflateLevelOnTransport(10), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(Intercepter::toDeflateLevelOnTransport(-2), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(Intercepter::toDeflateLevelOnPresentation(0x0800), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(Intercepter::toDeflateLevelOnPresentation(0x0003), sefo::_rt::SefoIllegalArgumentException);
}

// An operation's intercepter that can do without every feature the peer
// lacks, as the operations build it.
class LoweringIntercepter : public VuriSessionNegotiationIntercepter {
public:
    using VuriSessionNegotiationIntercepter::VuriSessionNegotiationIntercepter;
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override {
        std::set<int32_t> unsupported;
        for (int32_t feature = 1; feature <= 30; ++feature) {
            _addFeatureUnsupported(unsupported, feature, properties.getPeerProtocolVersion(), true);
        }
        VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message,
                                                                                             unsupported, "lowering");
    }
};

struct LoweringCase {
    const char* name;
    uint8_t peer;
    bool noEarlierServerCompatibility;
};

class ProtocolVersionLowering : public ::testing::TestWithParam<LoweringCase> {};

TEST_P(ProtocolVersionLowering, TheHelloOffersTheLowestVersionWithEverythingNeeded) {
    const LoweringCase& c = GetParam();
    std::unique_ptr<ZyrpSessionProperties> properties(ZyrpSessionProperties::createInstance(1));
    properties->setPeerProtocolVersion(c.peer);
    _zyr::node::ZyrnInitiatorProperties initiator;
    initiator.setNoEarlierServerCompatibility(c.noEarlierServerCompatibility);
    LoweringIntercepter intercepter(properties.get(), initiator, nullptr);
    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    constexpr uint8_t current = 0x19;
    hello->setProtocolVersion(current);
    properties->setECurvePubKeyAuthentication(true);
    intercepter.onNextMessage(*properties, Intercepter::STEP_WELCOME_, hello.get(), false);

    const bool eCurve =
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_ECURVE_PUB_KEY_AUTH_, c.peer);
    EXPECT_EQ(properties->getECurvePubKeyAuthentication(), eCurve);
    EXPECT_FALSE(properties->getSshKeyAgentAuthentication());
    if (c.noEarlierServerCompatibility) {
        EXPECT_EQ(hello->getProtocolVersion(), current);
        EXPECT_FALSE(hello->hasProtocolVersionFirst());
        return;
    }
    const bool viaExtension = ZyrpProtocolVersionUtility::isSupported(
        ZyrpProtocolVersionUtility::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, c.peer);
    const uint8_t offered = viaExtension ? hello->getProtocolVersionFirst() : hello->getProtocolVersion();
    EXPECT_EQ(hello->hasProtocolVersionFirst(), viaExtension);
    EXPECT_LE(offered, c.peer);
    // Every feature the peer has is still offered.
    for (int32_t feature = 1; feature <= 30; ++feature) {
        if (ZyrpProtocolVersionUtility::isSupported(feature, c.peer) &&
            !ZyrpProtocolVersionUtility::isIntroducedInNewerBranch(feature)) {
            EXPECT_TRUE(ZyrpProtocolVersionUtility::isSupported(feature, offered)) << feature;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, ProtocolVersionLowering,
                         ::testing::Values(LoweringCase{"old_peer", 0x08, false},
                                           LoweringCase{"newer_peer", 0x11, false},
                                           LoweringCase{"old_peer_no_compat", 0x08, true}),
                         [](const ::testing::TestParamInfo<LoweringCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace vuri_session_negotiation_intercepter_test

namespace vuri_session_negotiation_intercepter_test {

class AskedName : public _zyr::proto::interaction::handler::ZyrpUsernameInputEventHandler {
public:
    int asked = 0;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const _zyr::proto::interaction::ZyrpUsernameInputEvent&) override {
        ++asked;
        return _zyr::proto::interaction::ZyrpUsernameInputEventResponse::createInstance("asked");
    }
};

class TestIntercepter : public VuriSessionNegotiationIntercepter {
public:
    using VuriSessionNegotiationIntercepter::VuriSessionNegotiationIntercepter;
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
};

// The requesting side after WELCOME: a converter for the negotiated
// encoding, the user asked for a name the settings leave empty; then the
// HELLO carries the attributes and the modifiers, which the accepting side
// reads back.
TEST(VuriSessionNegotiationIntercepterSteps, WelcomeThenHelloCarryNameAttributesAndModifiers) {
    AskedName asker;
    // The session handlers own their properties.
    ZyrpSessionProperties* client = ZyrpSessionProperties::createInstance(1, &asker);
    client->setRequireAuth(true);
    client->setPeerProtocolVersion(0x19);
    client->setCharacterTransferEncoding(0xFDE9);
    client->getApplicationAttributes().addAttributeAsString(70, "name");
    client->getApplicationAttributes().addAttributeAsUint16(71, 0x1234);
    _zyr::proto::ZyrpEnvironmentVariableModifierSet& modifiers = client->getEnvironmentVariableModifierSet();
    modifiers.init(false);
    modifiers.add(1, true, "A", "1", 0);
    modifiers.add(2, false, "B", "", 0);
    modifiers.add(3, false, "C", "", 0);
    modifiers.fix();
    std::unique_ptr<_zyr::proto::ZyrpSessionHandler> handler(
        _zyr::proto::ZyrpSessionHandler::createInstanceAsLocalLoopbackClient(client, nullptr, nullptr));
    _zyr::node::ZyrnInitiatorProperties initiator;
    TestIntercepter requesting(client, initiator, nullptr);
    requesting.setSessionHandler(handler.get());

    std::unique_ptr<_zyr::proto::msg::ZyrpWelcomeMessage> welcome(
        _zyr::proto::msg::ZyrpWelcomeMessage::createInstance(true));
    requesting.onNotified(*client, Intercepter::STEP_WELCOME_, welcome.get(), false);
    ASSERT_NE(requesting.getStringConverter(), nullptr);
    EXPECT_EQ(asker.asked, 1);
    EXPECT_EQ(client->getUsername(), "asked");
    ASSERT_NE(client->getUsernameBytes(), nullptr);

    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    hello->setProtocolVersion(0x19);
    requesting.onNextMessage(*client, Intercepter::STEP_WELCOME_, hello.get(), false);
    std::vector<uint8_t> flags;
    hello->resetEnvironmentModifierIterator();
    while (hello->hasNextEnvironmentModifier()) {
        hello->nextEnvironmentModifier();
        flags.push_back(static_cast<uint8_t>((hello->hasEnvironmentModifierFlags(0x01) ? 0x01 : 0) |
                                             (hello->hasEnvironmentModifierFlags(0x40) ? 0x40 : 0)));
    }
    EXPECT_EQ(flags, (std::vector<uint8_t>{0x01, 0x00, 0x40}));

    ZyrpSessionProperties* server = ZyrpSessionProperties::createInstance(1);
    server->setCharacterTransferEncoding(0xFDE9);
    std::unique_ptr<_zyr::proto::ZyrpSessionHandler> serverHandler(
        _zyr::proto::ZyrpSessionHandler::createInstanceAsLocalLoopbackServer(server, nullptr));
    _zyr::node::ZyrnResponderProperties responder;
    TestIntercepter accepting(server, responder);
    accepting.setSessionHandler(serverHandler.get());
    accepting.onNotified(*server, Intercepter::STEP_HELLO_, hello.get(), false);
    _zyr::proto::ZyrpApplicationAttributes& heard = server->getCounterApplicationAttributes();
    heard.resetIterator();
    ASSERT_TRUE(heard.hasNextAsString());
    uint8_t id = 0;
    std::string text;
    heard.nextAsString(id, text);
    EXPECT_EQ(id, 70);
    EXPECT_EQ(text, "name");
    uint16_t number = 0;
    ASSERT_TRUE(heard.hasNextAsUint16());
    heard.nextAsUint16(id, number);
    EXPECT_EQ(number, 0x1234);
    _zyr::proto::ZyrpEnvironmentVariableModifierSet& received = server->getEnvironmentVariableModifierSet();
    EXPECT_TRUE(received.isFixed());
    received.resetIterator();
    int count = 0;
    while (received.hasNext()) {
        uint8_t command = 0;
        bool flag = false;
        std::string name;
        std::string value;
        uint16_t error = 0;
        received.next(command, flag, name, value, error);
        ++count;
        if (count == 1) {
            EXPECT_EQ(name, "A");
            EXPECT_EQ(value, "1");
            EXPECT_TRUE(flag);
        }
    }
    EXPECT_EQ(count, 3);
}

// A peer too old for application attributes gets a HELLO without them.
TEST(VuriSessionNegotiationIntercepterSteps, AnOldPeerGetsNoAttributes) {
    std::unique_ptr<ZyrpSessionProperties> client(ZyrpSessionProperties::createInstance(1));
    client->setPeerProtocolVersion(0x01);
    client->getApplicationAttributes().addAttributeAsUint8(64, 7);
    _zyr::node::ZyrnInitiatorProperties initiator;
    TestIntercepter requesting(client.get(), initiator, nullptr);
    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    requesting.onNextMessage(*client, Intercepter::STEP_WELCOME_, hello.get(), false);
    EXPECT_FALSE(hello->hasApplicationAttribute());
}

}  // namespace vuri_session_negotiation_intercepter_test

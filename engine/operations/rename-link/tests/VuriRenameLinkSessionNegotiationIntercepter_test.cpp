// The rename and link handshake hook after the peer's WELCOME: a link asks
// a server that cannot keep relative symbolic-link targets to expand them,
// when its property set allows it.
#include "engine/operations/rename-link/session/VuriRenameLinkSessionNegotiationIntercepter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace vuri_rename_link_session_negotiation_intercepter_test {

using namespace _zyr::driver::renamelink;
using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpHelloMessage;
using Handler = session::VuriRenameLinkSessionOperationHandler;
using Intercepter = session::VuriRenameLinkSessionNegotiationIntercepter;

constexpr int32_t KEEP_RELATIVE = 22;

struct Outcome {
    bool expandInHello;
    bool expandInHandler;
    bool keepRelativeGivenUp;
};

Outcome afterWelcome(VuriRenameLinkKind kind, _zyr::node::ZyrnInitiatorRenameLinkProperties& options, uint8_t peer) {
    _zyr::proto::ZyrpSessionProperties properties;
    properties.setPeerProtocolVersion(peer);
    Handler handler(kind, 0, &properties, nullptr, nullptr, options, nullptr, nullptr);
    Intercepter intercepter(&properties, &handler, options, nullptr);
    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(false));
    hello->setProtocolVersion(ZyrpProtocolVersion::toVersionWithNumber(3, 1));
    intercepter.onNextMessage(properties, Intercepter::STEP_WELCOME_, hello.get(), false);
    return {(hello->getOptions() & VuriRenameLinkOptionBits::EXPAND_RELATIVE_) != 0,
            handler.getSymlinkTargetExpandRelativeToAbsolute(),
            intercepter._getFeaturesGivenUp().count(KEEP_RELATIVE) == 1};
}

TEST(VuriRenameLinkSessionNegotiationIntercepter, ALinkExpandsRelativeTargetsOnlyForAServerThatCannotKeepThem) {
    const uint8_t without = ZyrpProtocolVersion::toVersionWithNumber(2, 1);
    const uint8_t with = ZyrpProtocolVersion::toVersionWithNumber(2, 2);
    ASSERT_FALSE(ZyrpProtocolVersionUtility::isSupported(KEEP_RELATIVE, without));
    ASSERT_TRUE(ZyrpProtocolVersionUtility::isSupported(KEEP_RELATIVE, with));
    struct Row {
        const char* name;
        const char* source;
        bool accept;
        uint8_t peer;
        Outcome expected;
    };
    const Row rows[] = {
        {"relative, accepted, old server", "../a", true, without, {true, true, true}},
        {"relative, not accepted, old server", "../a", false, without, {false, false, false}},
        {"relative, accepted, server keeps them", "../a", true, with, {false, false, false}},
        {"absolute, accepted, old server", "/a", true, without, {false, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        _zyr::node::ZyrnInitiatorLinkProperties options;
        options.setSymbolic(true);
        options.setSymlinkTargetAcceptExpandRelativeToAbsolute(row.accept);
        options.addSource(row.source);
        options.setDestination("/d");
        const Outcome got = afterWelcome(VuriRenameLinkKind::LINK, options, row.peer);
        EXPECT_EQ(got.expandInHello, row.expected.expandInHello);
        EXPECT_EQ(got.expandInHandler, row.expected.expandInHandler);
        EXPECT_EQ(got.keepRelativeGivenUp, row.expected.keepRelativeGivenUp);
    }
}

TEST(VuriRenameLinkSessionNegotiationIntercepter, ARenameGivesUpKeepingRelativeTargetsAndExpandsNothing) {
    _zyr::node::ZyrnInitiatorRenameProperties options;
    options.addSource("../a");
    options.setDestination("/d");
    const Outcome got =
        afterWelcome(VuriRenameLinkKind::RENAME, options, ZyrpProtocolVersion::toVersionWithNumber(2, 1));
    EXPECT_FALSE(got.expandInHello);
    EXPECT_TRUE(got.keepRelativeGivenUp);
}

}  // namespace vuri_rename_link_session_negotiation_intercepter_test

#include "testsupport/client/SecondaryChannels.h"

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"

namespace zyrtest {

using namespace _zyr::proto;

namespace {
constexpr uint8_t SESSION_FLAG_NO_MULTIPLE_CONNECTION = 0x02;
}

void ChannelRequest::applyTo(Properties& properties) const {
    if (_connections <= 1) {
        properties.setNoMultipleConnection(true);
        return;
    }
    properties.setMultipleConnectionDegreeMaximum(_connections);
    properties.setWaitForSecondaryChannelsStarted(true);
}

void ChannelRequest::onNextMessage(Properties& properties, int, Message* message, bool) {
    auto* hello = dynamic_cast<msg::ZyrpHelloMessage*>(message);
    if (hello != nullptr && properties.getNoMultipleConnection()) {
        hello->setSessionFlags(SESSION_FLAG_NO_MULTIPLE_CONNECTION);
    }
}

void spoilSecondaryChannelProofs(ZyrpSession& session) {
    ZyrpSessionSecondaryChannelCluster* cluster = session.getHandler()->getSecondaryChannelCluster();
    if (cluster == nullptr) return;
    const uint8_t notTheKey[32] = {0x5A};
    cluster->setupAuthenticationHandler(notTheKey, sizeof notTheKey);
}

uint16_t channelsEstablished(const ZyrpSession& session) {
    return session.getHandler()->getNumberOfChannelsEstablished();
}

}  // namespace zyrtest

/*
 * Binds the known-hosts key question's event class and answer class to the typed base template, so
 * a concrete handler only has to supply _createPerform. The protected constructor leaves creation
 * to subclasses.
 */
#pragma once

#include "engine/protocol/interaction/ZyrpTypedEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEvent.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventResponse.h"

namespace _zyr::proto::interaction::handler {

// Answers whether to trust a server key that the known-hosts file does not hold.
class ZyrpKnownHostsKeyConfirmationEventHandler
    : public ZyrpTypedEventHandler<ZyrpKnownHostsKeyConfirmationEventHandler, ZyrpKnownHostsKeyConfirmationEvent,
                                   ZyrpKnownHostsKeyConfirmationEventResponse> {
public:
    // Spells out the class's own qualified name by hand, so a rename has to change this text too.
    static constexpr const char* CLAZZ_ =
        "_zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler";

    ~ZyrpKnownHostsKeyConfirmationEventHandler() override = default;

protected:
    ZyrpKnownHostsKeyConfirmationEventHandler() = default;
};

}  // namespace _zyr::proto::interaction::handler

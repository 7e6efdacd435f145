#pragma once

#include "engine/protocol/interaction/ZyrpKnownHostsKeyConfirmationEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Asks on the controlling terminal and reads the answer from standard input:
// an answer that begins with "y" or "Y" trusts the key.
class ZyrpKnownHostsKeyConfirmationEventDefaultHandler : public ZyrpKnownHostsKeyConfirmationEventHandler {
public:
    ZyrpKnownHostsKeyConfirmationEventDefaultHandler() = default;
    ~ZyrpKnownHostsKeyConfirmationEventDefaultHandler() override = default;

    // The question's text; SefoInteractionException when the event sets
    // neither flag.
    static std::string makePrompt(const ZyrpKnownHostsKeyConfirmationEvent& event);
    // Whether an answer says yes.
    static bool isYes(const char* answer);

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrpKnownHostsKeyConfirmationEvent& event) override;
};

}  // namespace _zyr::proto::interaction::handler

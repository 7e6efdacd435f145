#pragma once

#include "engine/protocol/interaction/ZyrpKnownHostsKeyConfirmationEvent.h"
#include "engine/protocol/interaction/ZyrpKnownHostsKeyConfirmationEventResponse.h"
#include "sefo/util/SefoInteractiveEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Answers known-hosts key questions; an implementation asks the user in
// _createPerform.
class ZyrpKnownHostsKeyConfirmationEventHandler : public sefo::util::interaction::SefoInteractiveEventHandler {
public:
    ~ZyrpKnownHostsKeyConfirmationEventHandler() override = default;

    // The event must be exactly a known-hosts key question
    // (SefoIllegalArgumentException otherwise); the answer, owned by the
    // caller, is null or exactly a known-hosts key response
    // (SefoInteractionException otherwise).
    sefo::util::interaction::SefoInteractiveEventResponse* createPerform(
        const sefo::util::interaction::SefoInteractiveEvent& event) override;

protected:
    ZyrpKnownHostsKeyConfirmationEventHandler() = default;
    virtual sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrpKnownHostsKeyConfirmationEvent& event) = 0;
};

}  // namespace _zyr::proto::interaction::handler

/*
 * Builds the yes-or-no answer through the shared response factory, which gets the class name as
 * text beside the value; the caller owns the result.
 */
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventResponse.h"

#include "engine/protocol/interaction/ZyrpResponseFactory.h"

namespace _zyr::proto::interaction {

ZyrpKnownHostsKeyConfirmationEventResponse* ZyrpKnownHostsKeyConfirmationEventResponse::createInstance(bool value) {
    return zyrpCreateInstance<ZyrpKnownHostsKeyConfirmationEventResponse>(
        "_zyr::proto::interaction::ZyrpKnownHostsKeyConfirmationEventResponse", value);
}

}  // namespace _zyr::proto::interaction

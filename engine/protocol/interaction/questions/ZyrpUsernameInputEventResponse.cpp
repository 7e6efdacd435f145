/*
 * Creates the user name answer through the shared factory, handing on the class name as text and
 * the value pointer unchanged, null included.
 */
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventResponse.h"

#include "engine/protocol/interaction/ZyrpResponseFactory.h"

namespace _zyr::proto::interaction {

ZyrpUsernameInputEventResponse* ZyrpUsernameInputEventResponse::createInstance(const char* value) {
    return zyrpCreateInstance<ZyrpUsernameInputEventResponse>(
        "_zyr::proto::interaction::ZyrpUsernameInputEventResponse", value);
}

}  // namespace _zyr::proto::interaction

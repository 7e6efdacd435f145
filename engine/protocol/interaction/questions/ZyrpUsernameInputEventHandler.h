/*
 * Binds the login name question to its event and answer classes through the typed base template,
 * leaving the asking to a subclass's _createPerform. Events must be of exactly the named class:
 * even one derived from it is refused with SefoIllegalArgumentException.
 */
#pragma once

#include "engine/protocol/interaction/questions/ZyrpUsernameInputEvent.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventResponse.h"
#include "engine/protocol/interaction/ZyrpTypedEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Answers the question for the login user name.
class ZyrpUsernameInputEventHandler
    : public ZyrpTypedEventHandler<ZyrpUsernameInputEventHandler, ZyrpUsernameInputEvent,
                                   ZyrpUsernameInputEventResponse> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::proto::interaction::handler::ZyrpUsernameInputEventHandler";

    ~ZyrpUsernameInputEventHandler() override = default;

protected:
    ZyrpUsernameInputEventHandler() = default;
};

}  // namespace _zyr::proto::interaction::handler

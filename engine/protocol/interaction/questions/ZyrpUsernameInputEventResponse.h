#pragma once

#include "engine/protocol/interaction/ZyrpTextInputEventResponse.h"

namespace _zyr::proto::interaction {

// The answer to a user name question.
class ZyrpUsernameInputEventResponse : public ZyrpTextInputEventResponse {
public:
    // Owned by the caller; a null value is taken as empty.
    static ZyrpUsernameInputEventResponse* createInstance(const char* value);

    explicit ZyrpUsernameInputEventResponse(const char* value) : ZyrpTextInputEventResponse(value) {}
    ~ZyrpUsernameInputEventResponse() override = default;
};

}  // namespace _zyr::proto::interaction

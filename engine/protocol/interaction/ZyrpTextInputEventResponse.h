#pragma once

#include <string>

#include "engine/protocol/interaction/ZyrpWipedString.h"
#include "sefo/util/SefoInputEventResponse.h"

namespace _zyr::proto::interaction {

// The text answers (user name, passphrase): the text is kept wiped on
// destruction and handed out as a copy.
class ZyrpTextInputEventResponse : public sefo::util::interaction::SefoInputEventResponse {
public:
    ~ZyrpTextInputEventResponse() override = default;

    std::string getValue() override { return _value.str(); }

protected:
    explicit ZyrpTextInputEventResponse(const char* value) : _value(value != nullptr ? value : "") {}

private:
    ZyrpWipedString _value;
};

}  // namespace _zyr::proto::interaction

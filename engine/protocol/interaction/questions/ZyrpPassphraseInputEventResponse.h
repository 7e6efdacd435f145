#pragma once

#include "engine/protocol/interaction/ZyrpTextInputEventResponse.h"

namespace _zyr::proto::interaction {

// The answer to a passphrase question.
class ZyrpPassphraseInputEventResponse : public ZyrpTextInputEventResponse {
public:
    // Owned by the caller; a null value is taken as empty.
    static ZyrpPassphraseInputEventResponse* createInstance(const char* value);

    explicit ZyrpPassphraseInputEventResponse(const char* value) : ZyrpTextInputEventResponse(value) {}
    ~ZyrpPassphraseInputEventResponse() override = default;
};

}  // namespace _zyr::proto::interaction

/*
 * Binds the password and passphrase question to its event and answer classes through the typed
 * base template; a subclass does the asking in _createPerform.
 */
#pragma once

#include "engine/protocol/interaction/ZyrpTypedEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEvent.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventResponse.h"

namespace _zyr::proto::interaction::handler {

// Answers the question for a password or key passphrase.
class ZyrpPassphraseInputEventHandler
    : public ZyrpTypedEventHandler<ZyrpPassphraseInputEventHandler, ZyrpPassphraseInputEvent,
                                   ZyrpPassphraseInputEventResponse> {
public:
    // Public, so the base template, which is no friend of this class, can reach it.
    static constexpr const char* CLAZZ_ = "_zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler";

    ~ZyrpPassphraseInputEventHandler() override = default;

protected:
    ZyrpPassphraseInputEventHandler() = default;
};

}  // namespace _zyr::proto::interaction::handler

/*
 * Creates the passphrase answer through the shared factory, handing on the class name as text and
 * the value pointer unchanged, null included.
 */
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventResponse.h"

#include "engine/protocol/interaction/ZyrpResponseFactory.h"

namespace _zyr::proto::interaction {

ZyrpPassphraseInputEventResponse* ZyrpPassphraseInputEventResponse::createInstance(const char* value) {
    return zyrpCreateInstance<ZyrpPassphraseInputEventResponse>(
        "_zyr::proto::interaction::ZyrpPassphraseInputEventResponse", value);
}

}  // namespace _zyr::proto::interaction

#include "engine/protocol/interaction/ZyrpKnownHostsKeyConfirmationEventResponse.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::interaction {

ZyrpKnownHostsKeyConfirmationEventResponse* ZyrpKnownHostsKeyConfirmationEventResponse::createInstance(bool value) {
    try {
        return new ZyrpKnownHostsKeyConfirmationEventResponse(value);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("_zyr::proto::interaction::ZyrpKnownHostsKeyConfirmationEventResponse",
                                          __LINE__, e);
    }
}

}  // namespace _zyr::proto::interaction

#include "engine/protocol/interaction/ZyrpKnownHostsKeyConfirmationEventHandler.h"

#include <memory>
#include <typeinfo>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/util/SefoInteractionException.h"

namespace _zyr::proto::interaction::handler {

namespace {
const char* const CLAZZ = "_zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler";
}

sefo::util::interaction::SefoInteractiveEventResponse* ZyrpKnownHostsKeyConfirmationEventHandler::createPerform(
    const sefo::util::interaction::SefoInteractiveEvent& event) {
    if (typeid(event) != typeid(ZyrpKnownHostsKeyConfirmationEvent)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::unique_ptr<sefo::util::interaction::SefoInteractiveEventResponse> response(
        _createPerform(static_cast<const ZyrpKnownHostsKeyConfirmationEvent&>(event)));
    if (!response) return nullptr;
    const sefo::util::interaction::SefoInteractiveEventResponse& answer = *response;
    if (typeid(answer) != typeid(ZyrpKnownHostsKeyConfirmationEventResponse)) {
        throw sefo::util::interaction::SefoInteractionException(CLAZZ, __LINE__);
    }
    return response.release();
}

}  // namespace _zyr::proto::interaction::handler

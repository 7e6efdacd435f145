#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"

#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/session/ZyrpString.h"

namespace _zyr::driver::remove::session {

using Self = VuriRemoveInitiatorSessionAdapter;

Self::VuriRemoveInitiatorSessionAdapter(bool noMoreMessageSignal)
    : VuriFileOperationInitiatorSessionAdapter(CLAZZ_, noMoreMessageSignal, VuriRemoveWire::REQUEST_CONFIRM_,
                                               VuriRemoveWire::REQUEST_NOTIFY_) {}

Self::~VuriRemoveInitiatorSessionAdapter() = default;

void Self::_notifyRequestPaths(const RequestMessage& message, VuriRemoveInitiatorCallbacks& half) {
    if (!message.hasDestinationList()) return;
    for (uint16_t i = 0; i < message.getNumberOfDestinationListPaths(); ++i) {
        half.notifyRequestTarget(half.invert(
            _zyr::proto::ZyrpString(message.getDestinationListPathLength(i), message.getDestinationListPathPtr(i))));
    }
    if (message.hasDestinationListFlags(VuriRemoveWire::LIST_COMPLETE_)) half.notifyRequestTargetFinished();
}

}  // namespace _zyr::driver::remove::session

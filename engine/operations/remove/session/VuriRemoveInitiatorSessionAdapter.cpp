#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"

#include "engine/operations/remove/VuriRemoveWire.h"

namespace _zyr::driver::remove::session {

VuriRemoveInitiatorSessionAdapter::VuriRemoveInitiatorSessionAdapter(bool noMoreMessageSignal)
    : VuriConfirmingSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST,
                                   VuriRemoveWire::REQUEST_CONFIRM_, VuriRemoveWire::REQUEST_NOTIFY_) {}

VuriRemoveInitiatorSessionAdapter::~VuriRemoveInitiatorSessionAdapter() = default;

}  // namespace _zyr::driver::remove::session

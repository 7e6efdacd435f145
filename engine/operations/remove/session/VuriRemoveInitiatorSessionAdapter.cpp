#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"

#include "engine/operations/remove/VuriRemoveWire.h"

namespace _zyr::driver::remove::session {

using Self = VuriRemoveInitiatorSessionAdapter;

Self::VuriRemoveInitiatorSessionAdapter(bool noMoreMessageSignal)
    : VuriConfirmingSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST,
                                   VuriRemoveWire::REQUEST_CONFIRM_, VuriRemoveWire::REQUEST_NOTIFY_) {}

Self::~VuriRemoveInitiatorSessionAdapter() = default;

}  // namespace _zyr::driver::remove::session

#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"

namespace _zyr::driver::renamelink::session {

VuriRenameLinkInitiatorSessionAdapter::VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind,
                                                                             bool noMoreMessageSignal)
    : VuriConfirmingSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::SOURCES, VuriRenameLinkWire::REQUEST_CONFIRM_,
                                   VuriRenameLinkWire::REQUEST_NOTIFY_, kind) {}

VuriRenameLinkInitiatorSessionAdapter::~VuriRenameLinkInitiatorSessionAdapter() = default;

}  // namespace _zyr::driver::renamelink::session

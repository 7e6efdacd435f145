/*
 * Registers the owning half's three modules with its manager and passes the sources that arrive
 * from the other side on to it.
 */
#include "engine/operations/rename-link/ZyrdiRenameLinkInitiator.h"

#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"

namespace _zyr::driver::renamelink::initiator {

using Self = ZyrdiRenameLinkInitiator;

Self::ZyrdiRenameLinkInitiator(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                               const VuriStringConverter* converter)
    : VuriFileOperationOwningHalf(std::move(sessionManager), converter) {
    // Done in the constructor body because the manager and the workers belong to the base, which
    // is fully built by then.
    _manager.addModule(_finder.getState());
    _manager.addModule(_requester.getState());
    _manager.addModule(_performer.getState());
}

void Self::notifyRequestSource(const std::string& source) {
    _manager.addSource(source);
}

void Self::notifyRequestSourceFinished() {
    _manager.finishSources();
}

}  // namespace _zyr::driver::renamelink::initiator

#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"

namespace _zyr::driver::pwd::session {

VuriPrintWorkingDirectoryInitiatorSessionAdapter::~VuriPrintWorkingDirectoryInitiatorSessionAdapter() = default;

void VuriPrintWorkingDirectoryInitiatorSessionAdapter::_onTextBlock(
    VuriPrintWorkingDirectoryInitiatorCallbacks& half, bool sent, const _zyr::driver::_session::VuriTextBlock& block) {
    if (sent) {
        half.completeText(block.sequence, block.length);
    } else {
        half.failText(block.sequence, block.length);
    }
}

void VuriPrintWorkingDirectoryInitiatorSessionAdapter::notifyRequest(RequestMessage* message) {
    if (message != nullptr) _notifyRequestOf(*message, _waitForHalf());
}

}  // namespace _zyr::driver::pwd::session

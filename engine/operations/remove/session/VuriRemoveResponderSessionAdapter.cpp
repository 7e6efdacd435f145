#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"

#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/operations/halves/VuriHostPath.h"

namespace _zyr::driver::remove::session {

using W = VuriRemoveWire;

template <class M>
VuriRemoveFileRequest VuriRemoveResponderSessionAdapter::_read(const M& m, uint16_t abortReason, Half& half) const {
    VuriRemoveFileRequest r;
    r.sequence = m.getFileSequence();
    r.targetIndex = m.getSourceIndex();
    r.confirm = m.isRemoveFileRequestType(W::REQUEST_CONFIRM_);
    r.notify = m.isRemoveFileRequestType(W::REQUEST_NOTIFY_);
    r.deleteAsDirectory = m.hasRemoveFileRequestFlags(W::FLAG_AS_DIRECTORY_);
    r.requireInteractivePermission = m.hasRemoveFileRequestFlags(W::FLAG_INTERACTIVE_);
    r.deleted = m.hasRemoveFileRequestFlags(W::FLAG_DELETED_);
    r.parentDeleted = m.hasRemoveFileRequestFlags(W::FLAG_PARENT_DELETED_);
    r.directoryEnter = m.hasRemoveFileRequestFlagsExtension(W::EXTENSION_DIRECTORY_ENTER_);
    r.directoryExit = m.hasRemoveFileRequestFlagsExtension(W::EXTENSION_DIRECTORY_EXIT_);
    r.writeProtected = m.hasRemoveFileRequestFlagsExtension(W::EXTENSION_WRITE_PROTECTED_);
    r.reason = abortReason;
    if (const uint8_t* bytes = m.getRemoveFileRequestPathPtr())
        r.path = hostPath(half, m.getRemoveFileRequestPathLength(), bytes, m.getRemoveFileRequestPathSeparator());
    return r;
}

VuriRemoveResponderSessionAdapter::VuriRemoveResponderSessionAdapter(bool noMoreMessageSignal)
    : VuriReadingHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

VuriRemoveResponderSessionAdapter::~VuriRemoveResponderSessionAdapter() = default;

}  // namespace _zyr::driver::remove::session

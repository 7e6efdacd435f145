#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"

#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/session/ZyrpString.h"

namespace _zyr::driver::remove::session {

using W = VuriRemoveWire;

namespace {
// One element of a received remove request, single or multiple.
template <class M>
VuriRemoveFileRequest decode(const M& m, uint16_t abortReason, VuriRemoveResponderCallbacks& half) {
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
    if (const uint8_t* bytes = m.getRemoveFileRequestPathPtr()) {
        r.path = half.invert(_zyr::proto::ZyrpString(m.getRemoveFileRequestPathLength(), bytes));
        const char separator = m.getRemoveFileRequestPathSeparator();
        if (separator != '/') {
            for (char& c : r.path) {
                if (c == separator) c = '/';
            }
        }
    }
    return r;
}
}  // namespace

VuriRemoveResponderSessionAdapter::VuriRemoveResponderSessionAdapter(bool noMoreMessageSignal)
    : VuriRequestingHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

VuriRemoveResponderSessionAdapter::~VuriRemoveResponderSessionAdapter() = default;

VuriRemoveFileRequest VuriRemoveResponderSessionAdapter::_decode(const SingleRequest& message, uint16_t abortReason,
                                                                 Half& half) const {
    return decode(message, abortReason, half);
}

VuriRemoveFileRequest VuriRemoveResponderSessionAdapter::_decode(const MultipleRequest& message, uint16_t abortReason,
                                                                 Half& half) const {
    return decode(message, abortReason, half);
}

}  // namespace _zyr::driver::remove::session

#include "engine/operations/chattr/VuriChangeAttributeResponder.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::chattr {

using R = VuriChangeAttributeReasons;
using M = VuriFileOperationManager;

void VuriChangeAttributeResponder::notifyFileRequest(const VuriChangeAttributeRequest& request) {
    _isReady();
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (!request.notify) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    // A report of a file still in flight is the peer's repetition: the file
    // is answered once, and the record the other threads hold is never
    // touched from here.
    auto made = std::make_unique<VuriChangeAttributeFile>(request.sequence, request.sourceIndex, request.path);
    using Put = VuriFileOperationFileMap<VuriChangeAttributeFile>::Put;
    const Put put = _manager.putNewFile(made.get());
    if (put == Put::PRESENT) return;
    if (put == Put::FULL) {
        _adapter->respondFile(request.sequence, R::REASON_FILE_ENTRY_NOT_FOUND);
        return;
    }
    VuriChangeAttributeFile* file = made.release();
    file->setModified(request.modified);
    // Every report is accepted first; one with a reason is answered by
    // nobody.
    _manager.notifyFileAccepted(file);
    if (request.reason != 0) {
        _manager.finishFile(file, M::STATE_REJECTED_, request.reason);
        return;
    }
    // Told before the responder can take it.
    _manager.notifyFileNotifying(file);
    _manager.toAnswer().offer(file);
}

}  // namespace _zyr::driver::chattr

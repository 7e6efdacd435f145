#include "engine/operations/rename-link/ZyrdrRenameLinkResponder.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/rename-link/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink::responder {

using Self = ZyrdrRenameLinkResponder;
using R = VuriRenameLinkReasons;
using M = VuriRenameLinkSideManager;

void Self::notifyFileRequest(const VuriRenameLinkFileRequest& request) {
    _waitForLoaded();
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (request.confirm) {
        VuriRenameLinkFile* file = _manager.queryFile(request.sequence);
        if (file == nullptr) {
            VuriRenameLinkFileFacts facts;
            facts.sequence = request.sequence;
            facts.sourceIndex = request.sourceIndex;
            facts.specifier = request.path;
            facts.asDirectory = request.asDirectory;
            facts.destinationAsDirectory = request.destinationAsDirectory;
            file = new VuriRenameLinkFile(std::move(facts));
            if (!_manager.putFile(file)) {
                delete file;
                _SEFOLogInfo(CLAZZ_, 0, __LINE__, "File map full (%u).", request.sequence);
                _adapter->respondFile(request.sequence, R::FILE_REQQ_FULL_);
                return;
            }
        }
        file->facts().requireInteractivePermission = request.requireInteractivePermission;
        file->facts().targetExists = request.targetExists;
        if (request.reason != 0) {
            _manager.finishFile(file, M::STATE_REJECTED_, request.reason);
            return;
        }
        file->_updateState(M::STATE_CONFIRMING_);
        _manager.toConfirm().offer(file);
        return;
    }
    if (!request.notify) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    VuriRenameLinkFile* file = _manager.queryFile(request.sequence);
    if (file == nullptr) {
        _adapter->respondFile(request.sequence, R::FILE_ENTRY_NOT_FOUND_);
        return;
    }
    file->done = request.done;
    if (request.reason != 0) {
        _manager.finishFile(file, M::STATE_ERROR_, request.reason);
        return;
    }
    file->_updateState(M::STATE_NOTIFYING_);
    _manager.toAcknowledge().offer(file);
}

}  // namespace _zyr::driver::renamelink::responder

#include "engine/operations/chattr/responder/ZyrdrChangeAttributeWorkers.h"

#include "engine/operations/VuriException.h"

namespace _zyr::driver::chattr::responder {

using R = VuriChangeAttributeReasons;
using W = VuriChangeAttributeWire;
using M = VuriFileOperationManager;

ZyrdrChangeAttributeResponder::ZyrdrChangeAttributeResponder(ZyrdrChangeAttributeManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_RESPONDER_, manager.signal()), _manager(manager) {
    _setManager(&manager);
}

ZyrdrChangeAttributeResponder::~ZyrdrChangeAttributeResponder() {
    shutdown();
}

uint8_t ZyrdrChangeAttributeResponder::_step() {
    auto& adapter = _manager.adapter();
    if (VuriChangeAttributeFile* file = _manager.toAnswer().poll()) {
        while (!adapter.respondFile(file->getSequence(), 0)) {
            if (_hasAbort()) throw VuriException(_tag, __LINE__, true);
            adapter.waitForRespondFile(0);
        }
        if (file->isModified())
            _manager.finishFile(file, M::STATE_COMPLETED_, 0);
        else
            _manager.finishFile(file, M::STATE_ERROR_, R::NOT_MODIFIED_);
        return STEP_PROGRESS_;
    }
    if (!_lingerOver(adapter.hasBufferedFileResponses())) return STEP_WAIT_;
    adapter.flushFileResponses();
    if (!_manager.isFinReceived() || !_manager.toAnswer().empty()) return STEP_WAIT_;
    _manager.onModuleFinished(W::MODULE_RESPONDER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::chattr::responder

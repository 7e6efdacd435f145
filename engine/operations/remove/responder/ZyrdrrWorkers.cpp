#include "engine/operations/remove/responder/ZyrdrrWorkers.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::driver::remove::responder {

using M = VuriRemoveSideManager;
using W = VuriRemoveWire;

ZyrdrrFileAnswerer::ZyrdrrFileAnswerer(ZyrdrrManager& manager, bool confirming)
    : VuriSignalledWorker(confirming ? RESPONDER_ : MONITOR_, confirming ? W::MODULE_2_ : W::MODULE_1_,
                          manager.signal()),
      _manager(manager),
      _confirming(confirming) {
    _setManager(&manager);
}

ZyrdrrFileAnswerer::~ZyrdrrFileAnswerer() {
    shutdown();
}

void ZyrdrrFileAnswerer::_respond(uint32_t sequence, uint16_t reason) {
    auto& adapter = _manager.adapter();
    while (!adapter.respondFile(sequence, reason)) {
        if (_hasAbort()) throw VuriException(_tag, __LINE__, uint16_t{0});
        adapter.waitForRespondFile(0);
    }
}

uint8_t ZyrdrrFileAnswerer::_step() {
    ZyrdrrFileQueue& queue = _confirming ? _manager.toConfirm() : _manager.toAcknowledge();
    if (VuriRemoveFile* file = queue.poll()) {
        if (!_confirming) {
            _respond(file->getSequence(), 0);
            _manager.finishFile(file, M::STATE_COMPLETED_, 0);
            return STEP_PROGRESS_;
        }
        const uint16_t answer = _manager.answerFor(*file);
        _respond(file->getSequence(), answer);
        if (answer != 0)
            _manager.finishFile(file, M::STATE_REJECTED_, answer);
        else
            file->_updateState(M::STATE_ACCEPTED_);
        return STEP_PROGRESS_;
    }
    _manager.adapter().flushFileResponses();
    if (!_manager.isFinReceived() || !queue.empty()) return STEP_WAIT_;
    _manager.onModuleFinished(_confirming ? W::MODULE_2_ : W::MODULE_1_, VuriManager::MODULE_RESULT_FINISHED_,
                              getState());
    return STEP_FINISHED_;
}

ZyrdrRemoveTargetSupplier::ZyrdrRemoveTargetSupplier(ZyrdrrManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_3_, manager.signal()), _manager(manager) {
    _setManager(&manager);
}

ZyrdrRemoveTargetSupplier::~ZyrdrRemoveTargetSupplier() {
    shutdown();
}

uint8_t ZyrdrRemoveTargetSupplier::_step() {
    auto& adapter = _manager.adapter();
    auto& handler = _manager.handler();
    if (!_held.empty()) {
        // Sent once the REQUEST before it has gone.
        if (adapter.hasRequestMessage() || !adapter.requestPath(_held)) return STEP_WAIT_;
        _held.clear();
    }
    if (handler.hasNextSupplyingPath()) {
        std::string path = handler.getNextSuppliyingPath();
        if (!adapter.requestPath(path)) _held = std::move(path);
        return STEP_PROGRESS_;
    }
    adapter.requestPathsFinished();
    _manager.onModuleFinished(W::MODULE_3_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::remove::responder

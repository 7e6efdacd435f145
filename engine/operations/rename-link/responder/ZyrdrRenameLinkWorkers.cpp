#include "engine/operations/rename-link/responder/ZyrdrRenameLinkWorkers.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink::responder {

using M = VuriRenameLinkSideManager;

ZyrdrRenameLinkAnswerer::ZyrdrRenameLinkAnswerer(ZyrdrRenameLinkManager& manager, bool confirming)
    : VuriSignalledWorker(confirming ? RESPONDER_ : MONITOR_,
                          confirming ? VuriRenameLinkWire::MODULE_2_ : VuriRenameLinkWire::MODULE_1_, manager.signal()),
      _manager(manager),
      _confirming(confirming) {
    _setManager(&manager);
}

ZyrdrRenameLinkAnswerer::~ZyrdrRenameLinkAnswerer() {
    shutdown();
}

void ZyrdrRenameLinkAnswerer::_respond(uint32_t sequence, uint16_t reason) {
    auto& adapter = _manager.adapter();
    while (!adapter.respondFile(sequence, reason)) {
        if (_hasAbort()) throw VuriException(_tag, __LINE__, uint16_t{0});
        adapter.waitForRespondFile(0);
    }
}

uint8_t ZyrdrRenameLinkAnswerer::_step() {
    ZyrdiRenameLinkFileQueue& queue = _confirming ? _manager.toConfirm() : _manager.toAcknowledge();
    if (VuriRenameLinkFile* file = queue.poll()) {
        if (!_confirming) {
            _respond(file->getSequence(), 0);
            _manager.finishFile(file, M::STATE_COMPLETED_, 0);
            return STEP_PROGRESS_;
        }
        const uint16_t answer = _manager.answerFor(*file);
        // Accepted before the answer goes, so the owning side's report
        // that follows it always finds the file accepted.
        if (answer == 0) _manager.notifyFileState(file, M::STATE_ACCEPTED_);
        _respond(file->getSequence(), answer);
        if (answer != 0) _manager.finishFile(file, M::STATE_REJECTED_, answer);
        return STEP_PROGRESS_;
    }
    if (!_lingerOver(_manager.adapter().hasBufferedFileResponses())) return STEP_WAIT_;
    _manager.adapter().flushFileResponses();
    if (!_manager.isFinReceived() || !queue.empty()) return STEP_WAIT_;
    const uint8_t module = _confirming ? VuriRenameLinkWire::MODULE_2_ : VuriRenameLinkWire::MODULE_1_;
    _manager.onModuleFinished(module, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::renamelink::responder

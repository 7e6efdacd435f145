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

ZyrdrRenameLinkSourceSupplier::ZyrdrRenameLinkSourceSupplier(ZyrdrRenameLinkManager& manager)
    : VuriSignalledWorker(CLAZZ_, VuriRenameLinkWire::MODULE_3_, manager.signal(), BOUND_, SOURCES_SECURITY_MESSAGE_),
      _manager(manager) {
    _setManager(&manager);
}

ZyrdrRenameLinkSourceSupplier::~ZyrdrRenameLinkSourceSupplier() {
    shutdown();
}

uint8_t ZyrdrRenameLinkSourceSupplier::_step() {
    auto& adapter = _manager.adapter();
    auto& handler = _manager.handler();
    if (!_held.empty()) {
        // Sent once the REQUEST before it has gone.
        if (adapter.hasRequestMessage() || !adapter.requestPath(_held)) return STEP_WAIT_;
        _held.clear();
    }
    if (handler.hasNextSupplyingSource()) {
        std::string source = handler.getNextSuppliyingSource();
        if (!adapter.requestPath(source)) _held = std::move(source);
        return STEP_PROGRESS_;
    }
    adapter.requestPathFinished();
    _manager.onModuleFinished(VuriRenameLinkWire::MODULE_3_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::renamelink::responder

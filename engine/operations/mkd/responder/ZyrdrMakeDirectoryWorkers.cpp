#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryWorkers.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"

namespace _zyr::driver::mkd::responder {

using R = VuriMakeDirectoryReasons;
using S = VuriMakeDirectoryStates;
using W = VuriMakeDirectoryWire;

ZyrdrMakeDirectoryResponder::ZyrdrMakeDirectoryResponder(ZyrdrMakeDirectoryManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_RESPONDER_, manager.signal()), _manager(manager) {
    _setManager(&manager);
}

ZyrdrMakeDirectoryResponder::~ZyrdrMakeDirectoryResponder() {
    shutdown();
}

uint8_t ZyrdrMakeDirectoryResponder::_step() {
    auto& adapter = _manager.adapter();
    if (VuriMakeDirectoryDirectory* directory = _manager.toAnswer().poll()) {
        while (!adapter.respondFile(directory->getSequence(), 0)) {
            if (_hasAbort()) throw VuriException(_tag, __LINE__, true);
            adapter.waitForRespondFile(0);
        }
        if (directory->created || directory->alreadyExists)
            _manager.finishDirectory(directory, S::COMPLETED_, directory->created ? 0 : R::FILE_ALREADY_EXISTS_);
        else
            _manager.finishDirectory(directory, S::ERROR_, R::NOT_CREATED_);
        return STEP_PROGRESS_;
    }
    if (!_lingerOver(adapter.hasBufferedFileResponses())) return STEP_WAIT_;
    adapter.flushFileResponses();
    if (!_manager.isFinReceived() || !_manager.toAnswer().empty()) return STEP_WAIT_;
    _manager.onModuleFinished(W::MODULE_RESPONDER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

ZyrdrMakeDirectoryTargetSupplier::ZyrdrMakeDirectoryTargetSupplier(ZyrdrMakeDirectoryManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_SUPPLIER_, manager.signal()), _manager(manager) {
    _setManager(&manager);
}

ZyrdrMakeDirectoryTargetSupplier::~ZyrdrMakeDirectoryTargetSupplier() {
    shutdown();
}

uint8_t ZyrdrMakeDirectoryTargetSupplier::_step() {
    auto& adapter = _manager.adapter();
    auto& handler = _manager.handler();
    if (_holding) {
        // Sent once the REQUEST before it has gone.
        if (adapter.hasRequestMessage() || !adapter.requestPath(_held)) return STEP_WAIT_;
        _holding = false;
    }
    if (handler.hasNextSupplyingPath()) {
        std::string path = handler.getNextSuppliyingPath();
        if (!adapter.requestPath(path)) {
            _held = std::move(path);
            _holding = true;
        }
        return STEP_PROGRESS_;
    }
    adapter.requestPathFinished();
    _manager.onModuleFinished(W::MODULE_SUPPLIER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::mkd::responder

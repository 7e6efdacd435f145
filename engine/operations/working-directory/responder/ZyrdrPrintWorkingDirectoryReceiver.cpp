#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryReceiver.h"

#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"

namespace _zyr::driver::pwd::responder {

using W = VuriPrintWorkingDirectoryWire;

ZyrdrPrintWorkingDirectoryReceiver::ZyrdrPrintWorkingDirectoryReceiver(ZyrdrPrintWorkingDirectoryManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_RECEIVER_, manager.signal(), BOUND_,
                          "You have a security error during receiving a result about printing the working directory"),
      _manager(manager) {
    _setManager(&manager);
}

ZyrdrPrintWorkingDirectoryReceiver::~ZyrdrPrintWorkingDirectoryReceiver() {
    shutdown();
}

uint8_t ZyrdrPrintWorkingDirectoryReceiver::_step() {
    VuriPrintWorkingDirectoryText text;
    if (_manager.takeText(text)) {
        _manager.notifyWorkingDirectory(text.text);
        return STEP_PROGRESS_;
    }
    // Every text arrives before the FIN that ends the reception.
    if (!_manager.isFinReceived() || _manager.hasTexts()) return STEP_WAIT_;
    _manager.notifyReceptionEnded();
    _manager.onModuleFinished(W::MODULE_RECEIVER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::pwd::responder

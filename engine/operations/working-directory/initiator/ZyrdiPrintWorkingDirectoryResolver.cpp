#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryResolver.h"

#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::pwd::initiator {

using W = VuriPrintWorkingDirectoryWire;

ZyrdiPrintWorkingDirectoryResolver::ZyrdiPrintWorkingDirectoryResolver(ZyrdiPrintWorkingDirectoryManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_RESOLVER_, manager.signal(), BOUND_,
                          "You have a security error during resolving a directory to be printed as the working one"),
      _manager(manager) {
    _setManager(&manager);
}

ZyrdiPrintWorkingDirectoryResolver::~ZyrdiPrintWorkingDirectoryResolver() {
    shutdown();
}

std::string ZyrdiPrintWorkingDirectoryResolver::resolve(const std::string& workingDirectory, bool physical) {
    if (!physical || workingDirectory.empty()) return workingDirectory;
    const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(workingDirectory));
    return file->getCanonicalPath();
}

uint8_t ZyrdiPrintWorkingDirectoryResolver::_step() {
    auto& adapter = _manager.adapter();
    VuriPrintWorkingDirectoryText text;
    text.text = resolve(_manager.getCurrentDirectory(), _manager.isPhysical());
    text.sequence = static_cast<uint16_t>(_manager.nextSequence());
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "resolved %s (physical=%d)", VuriSafeName::escape(text.text).c_str(),
                  _manager.isPhysical() ? 1 : 0);
    while (!adapter.requestText(text)) {
        adapter.waitForRequestText(0);
        if (_hasAbort()) throw VuriException(_tag, __LINE__, true);
    }
    // The peer ends its reception when it hears that this module finished:
    // the text leaves first.
    if (_manager.supportsOperationModuleControl()) adapter.shutdownTextBlocks(true);
    _manager.onModuleFinished(W::MODULE_RESOLVER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::pwd::initiator

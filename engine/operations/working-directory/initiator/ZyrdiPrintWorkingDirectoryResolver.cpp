#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryResolver.h"

#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::pwd::initiator {

using W = VuriPrintWorkingDirectoryWire;

namespace {

// Whether the roots hold no part of path: a working directory resolved to
// where its links lead now (a folder swapped for a link out after the
// change) would tell the peer a place outside them.
bool outsideRoots(VuriManager& manager, const std::string& path) {
    if (!manager.hasDocumentRoots() || path.empty()) return false;
    const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
    VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    try {
        return !manager.acquire(*file, VuriDocumentRoot::DOC_ACC_READ_, reason, false) &&
               reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
    } catch (const VuriException&) {
        return true;
    }
}

}  // namespace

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
    if (outsideRoots(_manager, text.text)) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The working directory now lies outside the document roots.");
        _manager.abort(_zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT);
        return STEP_PROGRESS_;
    }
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

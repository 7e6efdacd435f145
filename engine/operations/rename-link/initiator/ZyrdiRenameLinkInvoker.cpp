#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkPerformer.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkWorkers.h"

namespace _zyr::driver::renamelink::initiator {

using P = VuriRenameLinkPaths;
using R = VuriRenameLinkReasons;
using B = VuriRenameLinkOptionBits;
using M = VuriRenameLinkSideManager;

ZyrdiRenameLinkInvoker::ZyrdiRenameLinkInvoker(ZyrdiRenameLinkManager& manager,
                                               const ZyrdiRenameLinkRequester& requester)
    : VuriSignalledWorker(CLAZZ_, VuriRenameLinkWire::MODULE_3_, manager.signal()),
      _manager(manager),
      _requester(requester) {
    _setManager(&manager);
}

ZyrdiRenameLinkInvoker::~ZyrdiRenameLinkInvoker() {
    shutdown();
}

uint8_t ZyrdiRenameLinkInvoker::_step() {
    VuriRenameLinkFile* file = _manager.accepted().poll();
    if (file == nullptr) {
        if (!_requester.isConfirmingFinished() || !_manager.accepted().empty()) return STEP_WAIT_;
        _manager.onModuleFinished(VuriRenameLinkWire::MODULE_3_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    const bool rename = _manager.kind() == VuriRenameLinkKind::RENAME;
    if (rename)
        _manager.notifyFileRenaming(file);
    else
        _manager.notifyFileCreating(file);
    const uint16_t reason = _perform(*file);
    if (reason == 0) {
        file->done = true;
        if (rename)
            _manager.notifyFileRenamed(file);
        else
            _manager.notifyFileCreated(file);
        _manager.performed().offer(file);
        return STEP_PROGRESS_;
    }
    // A failure is reported with its reason and ends the file here.
    auto& adapter = _manager.adapter();
    while (!adapter.requestFileToNotify(*file, reason)) {
        if (_hasAbort()) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
        adapter.waitForRequestFileToNotify(0);
    }
    _manager.finishFile(file, M::STATE_REJECTED_, reason);
    return STEP_PROGRESS_;
}

uint16_t ZyrdiRenameLinkInvoker::_perform(VuriRenameLinkFile& file) {
    const bool intoDirectory = file.facts().destinationAsDirectory;
    const char* format = nullptr;
    if (_manager.kind() == VuriRenameLinkKind::RENAME)
        format = intoDirectory ? "rename_file_to_dir %s => %s ..." : "rename_file_to_file %s => %s ...";
    else if (file.symbolic)
        format = intoDirectory ? "create_symlink_to_dir (%s => %s) ..." : "create_symlink_to_file (%s => %s) ...";
    else
        format = intoDirectory ? "create_link_to_dir (%s => %s) ..." : "create_link_to_file (%s => %s) ...";
    _SEFOLogDebug(getTag(), 0, __LINE__, format, VuriSafeName::escape(file.sourcePath).c_str(),
                  VuriSafeName::escape(_manager.getDestinationInUse()).c_str());
    if (intoDirectory) {
        const std::string& destination = _manager.getDestinationInUse();
        if (!P::existsFollowing(destination)) return R::REASON_FILE_NOT_FOUND;
        if (!P::isDirectoryFollowing(destination)) return R::REASON_NOT_DIR;
    }
    ZyrdiRenameLinkAction action;
    action.sourceGiven = file.sourcePath;
    action.source = file.sourcePath;
    action.target = file.targetPath;
    if (_manager.kind() == VuriRenameLinkKind::RENAME) {
        action.noOverwrite = _manager.hasOption(B::NO_OVERWRITE_);
        return ZyrdiRenameLinkPerformer::rename(_manager, action);
    }
    // An existing name is replaced only with force or after the user's yes.
    action.replace = _manager.hasOption(B::FORCE_) || _manager.hasOption(B::INTERACTIVE_);
    action.symbolic = file.symbolic;
    action.logical = _manager.hasOption(B::LOGICAL_);
    return ZyrdiRenameLinkPerformer::link(_manager, action);
}

}  // namespace _zyr::driver::renamelink::initiator

#include "engine/operations/rename-link/VuriRenameLinkSideManager.h"

#include "engine/operations/VuriModuleState.h"
#include "engine/operations/VuriSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink {

VuriRenameLinkSideManager::~VuriRenameLinkSideManager() = default;

void VuriRenameLinkSideManager::setupSide(session::VuriRenameLinkSessionManager& sessionManager,
                                          const _zyr::node::ZyrnProperties& properties,
                                          const VuriStringConverter* converter, DOC_ACC_TYPE access) {
    _sessionManager = &sessionManager;
    _setupSide(sessionManager, properties, converter, access);
}

session::VuriRenameLinkSessionOperationHandler& VuriRenameLinkSideManager::handler() const {
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    return _sessionManager->getOperationHandler();
}

VuriRenameLinkKind VuriRenameLinkSideManager::kind() const {
    return handler().getKind();
}

bool VuriRenameLinkSideManager::hasOption(uint32_t bits) const {
    return handler().hasOption(bits);
}

bool VuriRenameLinkSideManager::putFile(VuriRenameLinkFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    return _files.put(file);
}

void VuriRenameLinkSideManager::finishFile(VuriRenameLinkFile* file, uint8_t state, uint16_t reason) {
    if (file == nullptr)
        throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, "The given input transfer file is null.");
    file->_updateState(state, reason);
    _writeOutcome(*file, state, reason);
    VuriRenameLinkFileEvent event{file->getSourceIndex(), file->getSequence(), file->getSpecifier(), file->done,
                                  reason};
    const std::unique_ptr<VuriRenameLinkFile> owned = _files.take(file);
    if (state == STATE_COMPLETED_) {
        ++_completed;
        _listener->fileOnCompleted(event);
    } else if (state == STATE_REJECTED_) {
        ++_rejected;
        _listener->fileOnRejected(event);
    } else {
        ++_error;
        _listener->fileOnError(event);
    }
    _signal.ring();
}

void VuriRenameLinkSideManager::_onBegin() {
    _listener->onBegin();
}

void VuriRenameLinkSideManager::_onCompleted() {
    _listener->onCompleted();
}

void VuriRenameLinkSideManager::_onFailed(uint16_t reason) {
    _listener->onFailed(reason);
}

}  // namespace _zyr::driver::renamelink

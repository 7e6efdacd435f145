#include "engine/operations/rename-link/VuriRenameLinkSideManager.h"

#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink {

VuriRenameLinkSideManager::~VuriRenameLinkSideManager() = default;

void VuriRenameLinkSideManager::setupSide(session::VuriRenameLinkSessionManager& sessionManager,
                                          const _zyr::node::ZyrnProperties& properties,
                                          const VuriStringConverter* converter, DOC_ACC_TYPE access) {
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, access);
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
    std::lock_guard<std::mutex> guard(_filesLock);
    if (_files.size() >= _capacity) return false;
    _files[file->getSequence()].reset(file);
    return true;
}

VuriRenameLinkFile* VuriRenameLinkSideManager::queryFile(uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_filesLock);
    const auto found = _files.find(sequence);
    return found == _files.end() ? nullptr : found->second.get();
}

size_t VuriRenameLinkSideManager::filesInFlight() {
    std::lock_guard<std::mutex> guard(_filesLock);
    return _files.size();
}

void VuriRenameLinkSideManager::finishFile(VuriRenameLinkFile* file, uint8_t state, uint16_t reason) {
    if (file == nullptr)
        throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, "The given input transfer file is null.");
    file->_updateState(state, reason);
    _writeOutcome(*file, state, reason);
    VuriRenameLinkFileEvent event{file->getSourceIndex(), file->getSequence(), file->getSpecifier(), file->done,
                                  reason};
    std::unique_ptr<VuriRenameLinkFile> owned;
    {
        std::lock_guard<std::mutex> guard(_filesLock);
        const auto found = _files.find(file->getSequence());
        if (found != _files.end() && found->second.get() == file) {
            owned = std::move(found->second);
            _files.erase(found);
        }
    }
    if (owned == nullptr) owned.reset(file);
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
    signal().ring();
}

}  // namespace _zyr::driver::renamelink

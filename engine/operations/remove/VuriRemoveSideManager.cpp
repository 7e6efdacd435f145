#include "engine/operations/remove/VuriRemoveSideManager.h"

#include <memory>

#include "engine/operations/remove/session/VuriRemoveSessionManager.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::remove {

VuriRemoveSideManager::~VuriRemoveSideManager() = default;

void VuriRemoveSideManager::setupSide(session::VuriRemoveSessionManager& driver,
                                      const _zyr::node::ZyrnProperties& properties,
                                      const VuriStringConverter* converter, DOC_ACC_TYPE access) {
    _driver = &driver;
    _setupSettings(driver, properties, converter, access);
}

session::VuriRemoveSessionOperationHandler& VuriRemoveSideManager::handler() const {
    if (_driver == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    return _driver->getOperationHandler();
}

bool VuriRemoveSideManager::hasOption(uint32_t bits) const {
    return handler().hasOption(bits);
}

bool VuriRemoveSideManager::putFile(VuriRemoveFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    return _files.put(file);
}

VuriFileOperationFileMap<VuriRemoveFile>::Put VuriRemoveSideManager::putNewFile(VuriRemoveFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    return _files.putNew(file);
}

VuriRemoveFile* VuriRemoveSideManager::claimFile(uint32_t sequence, uint8_t from, uint8_t to, bool& found) {
    return _files.claim(
        sequence,
        [from, to](VuriRemoveFile& file) {
            if (file.getState() != from) return false;
            file._updateState(to);
            return true;
        },
        found);
}

namespace {
constexpr const char* NULL_FILE_ = "The given input transfer file is null.";

VuriRemoveFileEvent eventOf(const VuriRemoveFile& file, uint16_t reason) {
    return {file.getTargetIndex(), file.getSequence(), file.getSpecifier(), file.deleted, file.parentDeleted, reason};
}
}  // namespace

void VuriRemoveSideManager::notifyFileState(VuriRemoveFile* file, uint8_t state) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, NULL_FILE_);
    file->_updateState(state);
    _steps.tell(*_listener, state, [&] { return eventOf(*file, 0); });
}

void VuriRemoveSideManager::finishFile(VuriRemoveFile* file, uint8_t state, uint16_t reason) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, NULL_FILE_);
    file->_updateState(state, reason);
    _writeOutcome(*file, state, reason);
    const VuriRemoveFileEvent event = eventOf(*file, reason);
    const bool directory = file->facts().deleteAsDirectory;
    const std::unique_ptr<VuriRemoveFile> owned = _files.take(file);
    if (state == STATE_COMPLETED_) {
        ++_completed;
        if (directory) ++_directories;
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

}  // namespace _zyr::driver::remove

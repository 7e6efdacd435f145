#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/operations/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/VuriOperationPaths.h"
#include "engine/operations/VuriPathResolver.h"
#include "engine/operations/VuriSafeName.h"
#include "engine/operations/remove/initiator/ZyrdriWorkers.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::remove::initiator {

using P = VuriOperationPaths;
using R = VuriRemoveReasons;
using B = VuriRemoveOptionBits;
using M = VuriRemoveSideManager;
using Self = ZyrdriFileRemover;

namespace {
uint16_t errnoReason(int error) {
    switch (error) {
        case ENOENT:
            return R::FILE_NOT_FOUND_;
        case EACCES:
        case EPERM:
        case EROFS:
            return R::FILE_ACCESS_DENIED_;
        case EISDIR:
            return R::IS_DIR_;
        default:
            return R::DELETE_ERROR_;
    }
}

// Whether path is the walk's top directory or lies below it.
bool within(const std::string& top, const std::string& path) {
    if (top.empty() || path.size() < top.size() || path.compare(0, top.size(), top) != 0) return false;
    return path.size() == top.size() || path[top.size()] == '/';
}
}  // namespace

Self::ZyrdriFileRemover(ZyrdriManager& manager, const ZyrdriFileRequester& requester)
    : VuriSignalledWorker(CLAZZ_, VuriRemoveWire::MODULE_2_, manager.signal()),
      _manager(manager),
      _requester(requester) {
    _setManager(&manager);
}

Self::~ZyrdriFileRemover() {
    shutdown();
    _closeParent();
}

void Self::_closeParent() {
    if (_parentFd >= 0) ::close(_parentFd);
    _parentFd = -1;
    _parentPath.clear();
}

int Self::_parent(const std::string& path, uint16_t& reason) {
    const std::string parent = P::parent(path);
    if (_parentFd >= 0 && parent == _parentPath) return _parentFd;
    _closeParent();
    try {
        std::unique_ptr<_zyr::_rt::ZyrFile> directory(
            _zyr::_rt::ZyrFile::createInstance(VuriPathResolver::resolve(parent)));
        _parentFd = _manager.openBeneath(*directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", e.getMessages().c_str());
        reason = R::FILE_NOT_FOUND_;
        return -1;
    }
    _parentPath = parent;
    return _parentFd;
}

bool Self::_removeEmptyDirectory(const std::string& path) {
    uint16_t reason = 0;
    const int fd = _parent(path, reason);
    if (fd < 0) return false;
    return ::unlinkat(fd, P::lastName(path).c_str(), AT_REMOVEDIR) == 0;
}

uint16_t Self::_remove(VuriRemoveFile& file, bool& deleted) {
    deleted = false;
    if (const uint16_t refusal = _manager.acquireEntry(file.path)) return refusal;
    const VuriRemoveFileFacts& facts = file.facts();
    if (facts.directoryEnter) return 0;
    if (facts.directoryExit) {
        deleted = _removeEmptyDirectory(file.path);
        if (!deleted)
            _SEFOLogInfo(CLAZZ_, 0, __LINE__, "Directory was not removed since it is not empty (%s).",
                         VuriSafeName::escape(file.path).c_str());
        return 0;
    }
    uint16_t reason = 0;
    const int fd = _parent(file.path, reason);
    if (fd < 0) return reason;
    if (::unlinkat(fd, P::lastName(file.path).c_str(), facts.deleteAsDirectory ? AT_REMOVEDIR : 0) != 0)
        return errnoReason(errno);
    deleted = true;
    return 0;
}

bool Self::_removeParents(const VuriRemoveFile& file) {
    const VuriRemoveFileFacts& facts = file.facts();
    if (_manager.hasOption(B::PROMPT_EVERY_) || facts.directoryEnter || facts.directoryExit) return false;
    const bool recursive = _manager.hasOption(B::RECURSIVE_) && !file.noRecursiveRemove;
    if (!recursive && !_manager.hasOption(B::DELETE_EMPTY_DIRECTORY_)) return false;
    // Nothing above the directory the walk began at is ever removed.
    const std::string parent = P::parent(file.path);
    if (!within(file.top, parent)) return false;
    bool removed = _removeEmptyDirectory(parent);
    if (!recursive) return removed;
    for (const std::string& ancestor : file.parentsToRemove) {
        if (!within(file.top, ancestor)) break;
        removed = _removeEmptyDirectory(ancestor) && removed;
    }
    return removed;
}

uint8_t Self::_step() {
    VuriRemoveFile* file = _manager.accepted().poll();
    if (file == nullptr) {
        if (!_requester.isConfirmingFinished() || !_manager.accepted().empty()) return STEP_WAIT_;
        _closeParent();
        _manager.onModuleFinished(VuriRemoveWire::MODULE_2_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    file->_updateState(M::STATE_PERFORMING_);
    bool deleted = false;
    const uint16_t reason = _remove(*file, deleted);
    if (reason != 0) {
        // The failure is the entry's notification; no answer is awaited.
        auto& adapter = _manager.adapter();
        while (!adapter.requestFileToNotify(*file, reason)) {
            if (_hasAbort()) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
            adapter.waitForRequestFileToNotify(0);
        }
        _manager.finishFile(file, M::STATE_ERROR_, reason);
        return STEP_PROGRESS_;
    }
    file->deleted = deleted;
    file->parentDeleted = _removeParents(*file);
    file->_updateState(M::STATE_PERFORMED_);
    _manager.performed().offer(file);
    return STEP_PROGRESS_;
}

}  // namespace _zyr::driver::remove::initiator

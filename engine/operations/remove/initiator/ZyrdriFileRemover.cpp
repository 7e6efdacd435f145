/*
 * Takes the accepted entries of a remove one at a time and unlinks each through an open descriptor
 * of its directory. _step drives it: _remove asks the roots and does the unlink, _removeParents
 * tries the directories this emptied, and the entry goes on to the performed queue or ends as an
 * error. _directories holds the descriptors for both and is emptied once the requester has
 * finished confirming and the accepted queue is dry. In a measuring run nothing is opened or
 * unlinked.
 */
#include <fcntl.h>
#include <linux/landlock.h>
#include <unistd.h>

#include <cerrno>

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/document-roots/VuriLandlockRules.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/remove/initiator/ZyrdriWorkers.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::remove::initiator {

using P = VuriOperationPaths;
using R = _zyr::proto::msg::ZyrpReasonCodes;
using B = VuriRemoveOptionBits;
using M = VuriRemoveSideManager;

namespace {
uint16_t errnoReason(int error) {
    switch (error) {
        case ENOENT:
            return R::REASON_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return R::REASON_FILE_ACCESS_DENIED;
        case EISDIR:
            return R::REASON_IS_DIR;
        default:
            return R::REASON_DELETE_ERROR;
    }
}

// Whether path is the walk's top directory or lies below it.
bool within(const std::string& top, const std::string& path) {
    // A common prefix is not enough, the next character must end the name: with top /a/b, /a/b/c
    // is within and /a/bc is not. An empty top holds nothing.
    if (top.empty() || path.size() < top.size() || path.compare(0, top.size(), top) != 0) return false;
    return path.size() == top.size() || path[top.size()] == '/';
}
}  // namespace

ZyrdriFileRemover::ZyrdriFileRemover(ZyrdriManager& manager, const ZyrdriFileRequester& requester)
    : VuriSignalledWorker(CLAZZ_, VuriRemoveWire::MODULE_2_, manager.signal(), BOUND_,
                          "You have a security error during removing files or directories"),
      _manager(manager),
      _requester(requester),
      _directories(manager) {
    _setManager(&manager);
}

// Called here because _directories and this class's _step are already gone when a base destructor
// runs.
ZyrdriFileRemover::~ZyrdriFileRemover() {
    shutdown();
}

void ZyrdriFileRemover::run() {
    // Landlock binds the calling thread and cannot be lifted again, so this belongs on the
    // worker's own thread, before its loop starts.
    if (!_manager.isNoApplicationIO() && _manager.hasDocumentRoots()) {
        VuriLandlockRules::confineThread(LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR,
                                         _manager.getDocumentRoots()->placesGranting(VuriDocumentRoot::DOC_ACC_DELETE_),
                                         CLAZZ_);
    }
    VuriSignalledWorker::run();
}

bool ZyrdriFileRemover::_removeEmptyDirectory(const VuriRemoveDirectory* directory, const std::string& path) {
    if (directory == nullptr) return false;
    ZyrdriOpenDirectories::Directory* parent = _directories.open(*directory);
    // The roots are asked before the unlink. The kernel itself refuses AT_REMOVEDIR on a directory
    // with entries, so no separate test for emptiness is needed.
    if (parent == nullptr || _directories.refusalIn(*parent) != 0 ||
        ::unlinkat(parent->fd, P::lastName(path).c_str(), AT_REMOVEDIR) != 0)
        return false;
    _directories.forget(path);
    return true;
}

uint16_t ZyrdriFileRemover::_remove(VuriRemoveFile& file, bool& deleted) {
    deleted = false;
    if (_manager.isNoApplicationIO()) {
        // Measuring: every entry counts as removed and nothing goes, no
        // directory either; no directory is even opened.
        if (const uint16_t refusal = _manager.acquireEntry(file.path)) return refusal;
        deleted = !file.facts().directoryEnter && !file.facts().directoryExit;
        return 0;
    }
    ZyrdriOpenDirectories::Directory* parent = file.directory != nullptr ? _directories.open(*file.directory) : nullptr;
    // Without an open parent the roots are still asked by path, so a refusal is reported in
    // preference to REASON_FILE_NOT_FOUND below.
    const uint16_t refusal = parent != nullptr ? _directories.refusalIn(*parent) : _manager.acquireEntry(file.path);
    if (refusal != 0) return refusal;
    const VuriRemoveFileFacts& facts = file.facts();
    if (facts.directoryEnter) return 0;
    if (facts.directoryExit) {
        deleted = _removeEmptyDirectory(file.directory.get(), file.path);
        if (!deleted)
            _SEFOLogInfo(CLAZZ_, 0, __LINE__, "Directory was not removed since it is not empty (%s).",
                         VuriSafeName::escape(file.path).c_str());
        return 0;
    }
    if (parent == nullptr) return R::REASON_FILE_NOT_FOUND;
    if (::unlinkat(parent->fd, P::lastName(file.path).c_str(), facts.deleteAsDirectory ? AT_REMOVEDIR : 0) != 0)
        return errnoReason(errno);
    if (facts.deleteAsDirectory) _directories.forget(file.path);
    deleted = true;
    return 0;
}

bool ZyrdriFileRemover::_removeParents(const VuriRemoveFile& file) {
    if (_manager.isNoApplicationIO()) return false;
    const VuriRemoveFileFacts& facts = file.facts();
    if (_manager.hasOption(B::PROMPT_EVERY_) || facts.directoryEnter || facts.directoryExit) return false;
    const bool recursive = _manager.hasOption(B::RECURSIVE_) && !file.noRecursiveRemove;
    if (!recursive && !_manager.hasOption(B::DELETE_EMPTY_DIRECTORY_)) return false;
    // Nothing above the directory the walk began at is ever removed; each
    // directory goes from the one the finder found it in.
    const VuriRemoveDirectory* directory = file.directory.get();
    if (directory == nullptr || !within(file.top, directory->path) || !file.lastInDirectory) return false;
    // For /a/b/c/f as the last entry of /a/b/c, c is removed through the descriptor of /a/b.
    // Without recursive that one level is all.
    bool removed = _removeEmptyDirectory(directory->parent.get(), directory->path);
    if (!recursive) return removed;
    // The chain is climbed in step with the list, so parentsToRemove must run from the nearest
    // ancestor upwards; one out of order exhausts the chain and ends the loop.
    for (const std::string& ancestor : file.parentsToRemove) {
        if (!within(file.top, ancestor)) break;
        while (directory != nullptr && directory->path != ancestor) directory = directory->parent.get();
        if (directory == nullptr) break;
        // The call stands before && so that this ancestor is tried even after an earlier failure;
        // removed stays true only when every attempt succeeded.
        removed = _removeEmptyDirectory(directory->parent.get(), ancestor) && removed;
    }
    return removed;
}

uint8_t ZyrdriFileRemover::_step() {
    VuriRemoveFile* file = _manager.accepted().poll();
    if (file == nullptr) {
        // The queue is looked at again after the flag, since an entry may have been accepted
        // between the poll and the requester's finish.
        if (!_requester.isConfirmingFinished() || !_manager.accepted().empty()) return STEP_WAIT_;
        _directories.clear();
        _manager.onModuleFinished(VuriRemoveWire::MODULE_2_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    _manager.notifyFileDeleting(file);
    bool deleted = false;
    const uint16_t reason = _remove(*file, deleted);
    if (reason != 0) {
        // The failure is the entry's notification; no answer is awaited.
        auto& adapter = _manager.adapter();
        // Tried until the adapter takes the request; an abort ends the wait by exception, before
        // finishFile is reached.
        while (!adapter.requestFileToNotify(*file, reason)) {
            if (_hasAbort()) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
            adapter.waitForRequestFileToNotify(0);
        }
        _manager.finishFile(file, M::STATE_ERROR_, reason);
        return STEP_PROGRESS_;
    }
    // Both flags must be set before notifyFileDeleted shows the entry to the output listener. The
    // offer comes last, since another worker may take the entry from then on.
    file->deleted = deleted;
    file->parentDeleted = _removeParents(*file);
    _manager.notifyFileDeleted(file);
    _manager.performed().offer(file);
    return STEP_PROGRESS_;
}

}  // namespace _zyr::driver::remove::initiator

#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncDeleter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyruUserFolder.h"
#include "engine/transfer/ZyrdtOfferWaiting.h"
#include "engine/transfer/output/ZyrdtRecordLock.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/responder/mirroring/ZyrdrTransferDelayedDeleteFiles.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFile.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = ZyrdtrFileSyncDeleter::TAG_;

// Where the delayed-deletion list is kept: ".zyr" in the home directory of
// the session's user, which only the accepting side knows; the requesting
// side uses its own user's folder (ZyruUserFolder). Never the file system's
// root.
std::string delayedListDirectoryOf(const ZyrdtrManager& manager) {
    const std::string home = ZyrdtrBeneathDirectory::trimmed(manager.getHomeDirectory());
    const std::string directory = home.empty()  ? _zyr::util::ZyruUserFolder::path()
                                  : home == "/" ? std::string()
                                                : home + "/.zyr";
    if (directory.empty()) {
        throw VuriException(CLAZZ, __LINE__, "No home directory to keep the files deleted in delay.",
                            ZyrpReasonCodes::REASON_SETUP_FAILURE);
    }
    return directory;
}

// The level of the protected partial directory (ZyrdtrProperties::
// getProtectedPartialDirectory) that the finder passed over in the folder at
// relative: its last level in a folder that holds the levels before it, or
// its first level in any folder; empty for none.
std::string partialLevelIn(const std::string& relative, const std::string& partial) {
    if (partial.empty()) return std::string();
    const std::string folder = "/" + relative;
    for (size_t slash = partial.rfind('/'); slash != std::string::npos && slash != 0;
         slash = partial.rfind('/', slash - 1)) {
        const std::string before = "/" + partial.substr(0, slash);
        if (folder.size() >= before.size() &&
            folder.compare(folder.size() - before.size(), before.size(), before) == 0) {
            const size_t next = partial.find('/', slash + 1);
            return partial.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        }
    }
    return partial.substr(0, partial.find('/'));
}

}  // namespace

ZyrdtrFileSyncDeleter::ZyrdtrFileSyncDeleter() {
    _arriveBy(_arrived);
}

void ZyrdtrFileSyncDeleter::setRequesterState(ZyrdtModuleState* state) {
    _requesterState = state;
    if (state != nullptr) state->addOnFinished([this] { _arrived.ring(); });
}

ZyrdtrFileSyncDeleter::~ZyrdtrFileSyncDeleter() {
    stop();
    join();
}

void ZyrdtrFileSyncDeleter::setManager(ZyrdtrManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtrManager& ZyrdtrFileSyncDeleter::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

ZyrdtrFileSyncDeleter::ZyrpSessionResponder_& ZyrdtrFileSyncDeleter::_session() const {
    if (_responder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_responder;
}

// Set-up.

void ZyrdtrFileSyncDeleter::setup() {
    ZyrdtrManager& manager = _manager();
    _deleting.setCapacity(QUEUE_CAPACITY_);
    if (const ZyrdtrDestination* destination = manager.getDestination()) _root = destination->getBeneathRoot();
    manager.getReplacedDirectories().follow();
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteAfter())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    // The manager releases a deleter held for delayed deletion only in
    // rsync-compatible mode, so only there is it held.
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteDelay()) {
        _delayed.reset(ZyrdrTransferDelayedDeleteFiles::createInstance(delayedListDirectoryOf(manager), manager));
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdtrFileSyncDeleter::start() {
    _startAs(TAG_);
}

// Answers, on the session's thread.

void ZyrdtrFileSyncDeleter::notifyFileSyncResponse(ZyrdtrSyncFile* file, uint16_t reason) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    ZyrdtrManager& manager = _manager();
    _claimAnswer(*file);
    // The deleter is woken for a deletion, or once its requester has
    // finished, when whatever becomes of the answer may leave it its last
    // one: an answer that keeps its entry while queries still go out
    // leaves it nothing to do, and an up-to-date mirror woke it for every
    // entry. Its end check reads the requester's end before the count of
    // sync files, and that end rings it too.
    bool queued = false;
    const sefo::_rt::SefoScopeGuard ring([this, &queued] {
        if (queued || _requesterState == nullptr || _requesterState->isFinished()) _arrived.ring();
    });
    if (reason != 0 && reason != ZyrpReasonCodes::REASON_FILE_NOT_FOUND) {
        _statistics.updateOnFileForErrorConfirming(0);
        manager.notifySyncFileRejected(file, reason);
        if (ZyrpReasonCodes::isFailure(reason) && reason != ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT &&
            manager.isHaltInFailure())
            _handleAbort(reason);
        return;
    }
    _statistics.updateOnFileForAccepted(0);
    manager.notifySyncFileAccepted(file, reason);
    if (reason == 0) {
        _statistics.updateOnFileForCompleted(0);
        manager.notifySyncFileCompleted(file, false, 0);
        return;
    }
    if (_delayed != nullptr) {
        file->_export(*_delayed);
        manager.removeSyncFile(file->getSequence());
        delete file;
        return;
    }
    offerWaiting(
        _deleting, file, CLAZZ, [] {}, [this] { return _hasAbort(); });
    queued = true;
}

// A path takes one answer, and only once it has been asked about: a peer
// that answers twice, or before the query, would otherwise have the path
// deleted or released while another module still holds it.
void ZyrdtrFileSyncDeleter::_claimAnswer(ZyrdtrSyncFile& file) {
    {
        ZyrdtRecordLock held(file);
        if (file.getState() == ZyrdtrSyncFile::STATE_CONFIRMING_) {
            file._updateState(ZyrdtrSyncFile::STATE_ACCEPTED_);
            return;
        }
    }
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "An answer for a file not being asked about was refused (%u).",
                 file.getSequence());
    throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
}

// The step.

uint8_t ZyrdtrFileSyncDeleter::perform() {
    return _performFrameEnding(
        TAG_, _state, "You have a security error during deleting files on synchronization", [this] { _endAborted(); },
        [this] { return _step(); });
}

void ZyrdtrFileSyncDeleter::_endAborted() {
    ZyrpSessionResponder_& session = _session();
    session.flushSyncFileRequests();
    session.waitForSyncFileRequestsSunk(0);
    _manager().onModuleFinished(ZyrdtrManager::MODULE_FILE_SYNC_DELETER_, STEP_ABORTED_, _state);
}

uint8_t ZyrdtrFileSyncDeleter::_step() {
    ZyrdtrManager& manager = _manager();
    _session();
    if (_requesterState == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (_delayed != nullptr && !_delayed->isImporting() && !_delayed->isClosed()) {
        // Every answer must be in the list before it is read back.
        if (!_requesterState->isFinished() || manager.getSizeOfSyncFiles() != 0) {
            _idleUntilRung();
            return STEP_WAIT_;
        }
        _delayed->fixExport();
    }
    return _stepInner();
}

ZyrdtrSyncFile* ZyrdtrFileSyncDeleter::_next() {
    if (_delayed == nullptr) {
        while (ZyrdtrSyncFile* taken = _take()) _line(*taken);
    } else if (_inLine.empty()) {
        // Read back one at a time: the list keeps what waits out of memory.
        if (ZyrdtrSyncFile* taken = _take()) _line(*taken);
    }
    if (_inLine.empty() || _waitsForAnOffer(*_inLine.front())) return nullptr;
    ZyrdtrSyncFile* file = _inLine.front();
    _inLine.pop_front();
    return file;
}

// A directory the sending side lacks is replaced by no offer: what waited
// beneath it goes before it.
void ZyrdtrFileSyncDeleter::_line(ZyrdtrSyncFile& file) {
    _inLine.push_back(&file);
    const std::string& specifier = file.getSpecifier();
    if (_root.empty() || specifier.empty() || specifier.back() != '/') return;
    try {
        _manager().getReplacedDirectories().settleMissing(
            ZyrdtrBeneathDirectory::joined(_root, ZyrdtrDestination::_checkPeerPath(specifier)));
    } catch (const sefo::_rt::SefoException& e) {
        // Its deletion refuses the name.
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
    }
}

// This differs from the documented behaviour, where a path is deleted as
// soon as the sending side answers that it lacks it: that answer comes for
// y/inner where y became a file whenever the query comes, and deleting it
// before y's offer was accepted emptied the folder that was to stay whole
// until the new file is complete. The answers are still all taken as they
// come; only the deletions wait, in order.
bool ZyrdtrFileSyncDeleter::_waitsForAnOffer(const ZyrdtrSyncFile& file) {
    ZyrdtrManager& manager = _manager();
    if (_root.empty() || !manager.judgesOffersMeanwhile()) return false;
    try {
        return manager.getReplacedDirectories().above(_root, ZyrdtrDestination::_checkPeerPath(file.getSpecifier())) ==
               ZyrdtrReplacedDirectories::Above::UNDECIDED;
    } catch (const sefo::_rt::SefoException&) {
        // Its deletion refuses the name.
        return false;
    }
}

ZyrdtrSyncFile* ZyrdtrFileSyncDeleter::_take() {
    if (_delayed == nullptr) return static_cast<ZyrdtrSyncFile*>(_deleting.poll());
    if (_delayed->isClosed()) return nullptr;
    std::unique_ptr<ZyrdtrSyncFile> read(ZyrdtrSyncFile::createInstanceByImport(*_delayed));
    if (read == nullptr) {
        _delayed->close();
        return nullptr;
    }
    // The list is a file on disk: the path it names is not trusted, the
    // specifier alone says what is deleted, beneath the walked directory.
    std::unique_ptr<ZyrdtrSyncFile> file(
        ZyrdtrSyncFile::createInstance(_zyr::_rt::ZyrFile(ZyrdtrBeneathDirectory::joined(
                                           _root, ZyrdtrDestination::_checkPeerPath(read->getSpecifier()))),
                                       read->getSequence(), read->getSpecifier()));
    file->_setStateAndReason(read->getState(), read->getReason());
    ZyrdtrManager& manager = _manager();
    while (!manager.putSyncFile(file.get())) {
        manager.waitForPutSyncFile(0);
        if (_hasAbort()) throw VuriException(CLAZZ, __LINE__, true);
    }
    return file.release();
}

uint8_t ZyrdtrFileSyncDeleter::_stepInner() {
    ZyrdtrManager& manager = _manager();
    try {
        if (ZyrdtrSyncFile* file = _next()) {
            _statistics.updateOnFileForSyncing(0);
            manager.notifySyncFileSyncing(file);
            _delete(*file);
            return STEP_PROGRESS_;
        }
    } catch (const VuriException& e) {
        if (e.isThrownByAnotherReason()) throw;
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during deleting a file at synchronization (%s).", e.what());
        _handleAbort(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
        return STEP_PROGRESS_;
    } catch (const sefo::_rt::SefoSecurityException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during deleting a file at synchronization (%s).", e.what());
        _handleAbort(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
        return STEP_PROGRESS_;
    }
    if (!_requesterState->isFinished() || _deleting.size() != 0 || !_inLine.empty() ||
        manager.getSizeOfSyncFiles() != 0) {
        // A path in line waits for another module's judgement of an offer,
        // which rings nothing: that wait keeps its timed pauses.
        if (_inLine.empty()) _idleUntilRung();
        return STEP_IDLE_;
    }
    if (_delayed != nullptr && !_delayed->isClosed()) return STEP_IDLE_;
    ZyrpSessionResponder_& session = _session();
    session.flushSyncFileRequests();
    session.waitForSyncFileRequestsSunk(0);
    manager.onModuleFinished(ZyrdtrManager::MODULE_FILE_SYNC_DELETER_, STEP_FINISHED_, _state);
    return STEP_FINISHED_;
}

// Deleting one path.

bool ZyrdtrFileSyncDeleter::_deleteBeneath(const ZyrdtrSyncFile& file, bool& held) const {
    const std::string relative = ZyrdtrDestination::_checkPeerPath(file.getSpecifier());
    if (relative == "." || _root.empty()) {
        // The walked directory itself is never deleted.
        errno = EINVAL;
        return false;
    }
    // Through the destination's directories held open beneath its root, as
    // the writes are: a link swapped in at the destination or above it
    // since never leads a deletion out of it.
    // (_root is set only from a destination.)
    const ZyrdtrBeneathEntry entry =
        _manager().getDestination()->openBeneathEntry(ZyrdtrBeneathDirectory::joined(_root, relative));
    // The listing passed by what the run held as its own then; what it
    // holds by now (a leftover that a resumed file continues) stays too.
    bool removed = false;
    int error = 0;
    const bool directory = entry.isDirectory();
    const auto removeEntry = [&] {
        held = !ZyrdtrLiveTemporaryFiles::unlessHeld(entry.getParent().descriptor(), entry.getName(), [&] {
            _manager().changeInFolder(entry.getParent(), [&] {
                removed = entry.getParent().remove(entry.getName(), directory) == 0;
                error = errno;
            });
        });
    };
    removeEntry();
    if (removed || held || !directory || (error != ENOTEMPTY && error != EEXIST)) {
        errno = error;
        return removed;
    }
    // A folder the source lacks goes whole, the partial directory the walk
    // left in it too, as rsync's perishable rule for its partial directory
    // lets it go with an extraneous folder; a partial file a live writer
    // holds there stays, and the folder with it.
    const std::string level = partialLevelIn(ZyrdtrBeneathDirectory::trimmed(relative),
                                             _manager().getProperties().getProtectedPartialDirectory());
    const std::unique_ptr<ZyrdtrBeneathDirectory> folder =
        level.empty() ? nullptr : entry.getParent().tryOpenBelow(entry.getParent().pathOf(entry.getName()));
    const auto unlessLive = [](int at, const std::string& name, int flags) {
        bool gone = false;
        ZyrdtrLiveTemporaryFiles::unlessHeld(at, name, [&] { gone = ::unlinkat(at, name.c_str(), flags) == 0; });
        return gone;
    };
    if (folder != nullptr && folder->removeTree(level, unlessLive)) removeEntry();
    errno = error;
    return removed;
}

bool ZyrdtrFileSyncDeleter::_backUp(ZyrdtrSyncFile& file, bool& held) const {
    ZyrdtrManager& manager = _manager();
    bool moved = false;
    int error = 0;
    const auto backUp = [&] {
        moved = manager.backupFileRsyncCompatible(file, file.getSpecifier(), true);
        error = errno;
    };
    const std::shared_ptr<const ZyrdtrBeneathDirectory> directory =
        _root.empty()
            ? nullptr
            : manager.getDestination()->tryOpenHeldDirectory(ZyrdtrBeneathDirectory::parentOf(
                  ZyrdtrBeneathDirectory::joined(_root, ZyrdtrDestination::_checkPeerPath(file.getSpecifier()))));
    if (directory == nullptr) {
        backUp();
    } else {
        held = !ZyrdtrLiveTemporaryFiles::unlessHeld(directory->descriptor(),
                                                     ZyrdtrBeneathDirectory::nameOf(file.getSpecifier()),
                                                     [&] { manager.changeInFolder(*directory, backUp); });
    }
    errno = error;
    return moved;
}

// One deletion the peer allowed: the entry removed (or backed up), the
// outcome told back to a peer that keeps rsync's results, and the sync
// file closed. A run without application I/O removes nothing and counts
// the entry as deleted.
void ZyrdtrFileSyncDeleter::_delete(ZyrdtrSyncFile& file) {
    ZyrdtrManager& manager = _manager();
    bool deleted = false;
    uint16_t reason = 0;
    if (manager.getProperties().isNoApplicationIO()) {
        deleted = true;
    } else {
        bool held = false;
        int error = 0;
        deleted = _remove(file, held, error);
        reason = _outcomeOf(file, deleted, held, error);
        if (manager.isSyncExRsyncCompatible()) _notify(file, reason);
    }
    _statistics.updateOnFileForCompleted(0);
    manager.notifySyncFileCompleted(&file, deleted, reason);
}

bool ZyrdtrFileSyncDeleter::_remove(ZyrdtrSyncFile& file, bool& held, int& error) const {
    ZyrdtrManager& manager = _manager();
    try {
        // Beneath a directory a file on its way replaces: the file's commit
        // removes the whole tree, which stays whole until then.
        if (!_root.empty() &&
            manager.getReplacedDirectories().above(_root, ZyrdtrDestination::_checkPeerPath(file.getSpecifier())) ==
                ZyrdtrReplacedDirectories::Above::REPLACED)
            return true;
        const bool backUp = manager.isSyncExRsyncCompatible() && manager.getProperties().isSyncExBackup();
        const bool removed = backUp ? _backUp(file, held) : _deleteBeneath(file, held);
        if (!removed) error = errno;
        return removed;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
        return false;
    }
}

uint16_t ZyrdtrFileSyncDeleter::_outcomeOf(const ZyrdtrSyncFile& file, bool deleted, bool held, int error) const {
    const std::string specifier = ZyrdtSafeName::escape(file.getSpecifier());
    if (deleted) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "delete_sync_file deleting %s", specifier.c_str());
        return ZyrpReasonCodes::REASON_DELETED;
    }
    if (held) {
        // The run's own, as the listing would have found it now: kept,
        // and neither a failure nor a deletion to tell.
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "delete_sync_file skipped [own_temporary_file] %s", specifier.c_str());
        return 0;
    }
    // Only a peer that keeps rsync's results tells one failure from another.
    if (!_manager().isSyncExRsyncCompatible()) return REASON_NOT_DELETED_;
    if (error == ENOTEMPTY || error == EEXIST) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "delete_sync_file skipped [cannot_del_non_empty_dir] %s", specifier.c_str());
        return ZyrpReasonCodes::REASON_DIRECTORY_NOT_EMPTY;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "delete_sync_file skipped [del_error] %s", specifier.c_str());
    return ZyrpReasonCodes::REASON_DELETE_ERROR;
}

void ZyrdtrFileSyncDeleter::_notify(ZyrdtrSyncFile& file, uint16_t reason) {
    ZyrpSessionResponder_& session = _session();
    while (!session.requestSyncFileToNotify(&file, reason)) {
        session.waitForRequestSyncFile(0);
        if (_hasAbort()) throw VuriException(CLAZZ, __LINE__, true);
    }
}

}  // namespace _zyr::driver::transfer::responder

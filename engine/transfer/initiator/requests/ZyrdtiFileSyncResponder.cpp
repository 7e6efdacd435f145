#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/ZyrdtOfferWaiting.h"
#include "engine/transfer/files/ZyrdtClimbingName.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiFileSyncResponder::TAG_;
constexpr auto WAIT_SLICE = std::chrono::milliseconds(16);

using filter::VuriTransferFileFilter;

// An absolute specifier, or one with a ".." component, could name a path
// above the source it is mapped onto.
bool climbsOut(const std::string& specifier) {
    return (!specifier.empty() && specifier.front() == '/') || climbsWithParent(specifier);
}

// One look at the path the peer asks about, its own last name not followed
// ("y/" is asked for as y, whatever y is). Something is there (a dangling
// link too; "y/" for a non-directory y is y), or a file lies on its way
// (its "y/inner" where the source's y has become a file): then the source
// holds nothing there, and the path cannot be resolved for the document
// roots' check either. Or the look failed otherwise (a folder on the way
// this user may not enter): whether the source holds the path is not known.
struct SourceLook {
    bool exists = false;
    bool behindANonDirectory = false;
    int error = 0;
};

// Beneath a source sent as a directory (sourceFolder, its local path;
// empty for a source sent as a file), a name its folder's listing holds
// needs no look of its own; once a look has gone through a folder, the
// folder is listed for the entries asked about next.
SourceLook lookAtSource(const std::string& path, std::string_view sourceFolder, ZyrdtiSourceFolderNames& folders) {
    const std::string plain = sefo::io::SefoFile::normalizeTrailingDirectorySeparator(path, false);
    SourceLook look;
    if (!sourceFolder.empty() && folders.holds(plain)) {
        look.exists = true;
        return look;
    }
    struct stat st {};
    look.exists = ::lstat(plain.c_str(), &st) == 0;
    const int error = look.exists ? 0 : errno;
    look.behindANonDirectory = error == ENOTDIR;
    if (error != ENOENT && error != ENOTDIR) look.error = error;
    if (!sourceFolder.empty() && (look.exists || error == ENOENT)) folders.list(plain, sourceFolder);
    return look;
}
}  // namespace

ZyrdtiFileSyncResponder::~ZyrdtiFileSyncResponder() {
    stop();
    join();
}

void ZyrdtiFileSyncResponder::setManager(ZyrdtiManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtiManager& ZyrdtiFileSyncResponder::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

ZyrdtiFileSyncResponder::ZyrpSessionInitiator_& ZyrdtiFileSyncResponder::_session() const {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_initiator;
}

// Set-up and sources.

void ZyrdtiFileSyncResponder::setup() {
    ZyrdtiManager& manager = _manager();
    _work.setCapacity(QUEUE_CAPACITY_);
    _results.setCapacity(QUEUE_CAPACITY_);
    ZyrdtiProperties& properties = manager.getProperties();
    properties.resetSourceIterator();
    for (uint32_t index = 0; properties.hasNextSource(); ++index) {
        const std::string& path = properties.nextSource();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup src %s", ZyrdtSafeName::escape(path).c_str());
        _sources.add(_makeSource(path, index));
    }
    if (properties.isSourceSupplyFinished()) _sources.finishSupply();

    _maximumDeletions = manager.isSyncEx() ? manager.getSyncExNumberOfMaximumDeletion() : -1;
    _deletions = 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup max_delete max=%lld, count=%llu",
                  static_cast<long long>(_maximumDeletions), static_cast<unsigned long long>(_deletions));
    // In rsync-compatible delete-after mode the manager resumes the module
    // once the transfer is done.
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteAfter())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    // Only an rsync-compatible peer reports its deletions.
    _syncDeleterFinished = !manager.isSyncExRsyncCompatible();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdtiFileSyncResponder::start() {
    _startAs(TAG_);
}

ZyrdtiSource* ZyrdtiFileSyncResponder::_makeSource(const std::string& path, uint32_t index) const {
    const _zyr::_rt::ZyrFile given(path);
    if (given.isAbsolute()) return ZyrdtiSource::createInstance(path, "", index);
    ZyrdtiManager& manager = _manager();
    if (manager.getCurrentDirectory().empty()) throw VuriException(CLAZZ, __LINE__, true);
    // Below the folder the file finder takes the same source below (the
    // files-from list's source folder), so that each query is answered from
    // the tree that was sent, not from one below the current folder.
    ZyrdtiSource::EntrySettings below;
    below.syncExRsyncCompatible = manager.isSyncExRsyncCompatible();
    below.syncExFilesFrom = manager.getSyncExFilesFrom();
    below.syncExFilesFromSourceDirectory = manager.getSyncExFilesFromSourceDirectory();
    below.currentDirectory = manager.getCurrentDirectory();
    const _zyr::_rt::ZyrFile joined(ZyrdtiSource::baseOfRelative(below), path);
    return ZyrdtiSource::createInstance(joined.getPath(), path, index);
}

void ZyrdtiFileSyncResponder::notifySource(const std::string& path) {
    _manager();
    if (_sources.isSupplyFinished()) throw VuriException(CLAZZ, __LINE__, true);
    _sources.add(_makeSource(path, static_cast<uint32_t>(_sources.size())));
}

void ZyrdtiFileSyncResponder::notifyFin() {
    if (!_finReceived.exchange(true)) _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
    _arrived.ring();
}

void ZyrdtiFileSyncResponder::notifySyncDeleterFin() {
    _manager();
    if (!_syncDeleterFinished.exchange(true)) _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
    _arrived.ring();
}

// Queries and results.

template <class Before>
void ZyrdtiFileSyncResponder::_offerWaiting(VuriOperationFileQueue& queue, ZyrdtiSyncFile* file, Before&& before) {
    offerWaiting(queue, file, CLAZZ, std::forward<Before>(before), [this] { return _hasAbort(); });
}

// The peer holds at most as many queries open as the map holds, and a sync
// file leaves the map before its answer goes out, so a query finds room. With
// rsync compatibility a deletion's sync file stays until the peer's result is
// closed here, which comes after the peer has let it go and may already have
// asked more: such a query waits for the worker to close the results ahead of
// it. A map full of sync files the peer still holds means it asked beyond the
// bound it was given: refused, the transfer aborted as a protocol error.
ZyrdtiSyncFile* ZyrdtiFileSyncResponder::ensureSyncFile(const std::string& path, uint32_t sequence) {
    ZyrdtiManager& manager = _manager();
    for (;;) {
        // Read before the look: a result is counted until its sync file has
        // left the map.
        const uint64_t resultsToClose = _resultsToClose.load();
        if (ZyrdtiSyncFile* file = manager.ensureSyncFile(path, sequence)) return file;
        if (resultsToClose == 0) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "The peer asked about more entries at once than can be held (seq=%u, held=%llu).", sequence,
                         static_cast<unsigned long long>(ZyrdtiManager::SYNC_FILE_CAPACITY_));
            manager.abort(ZyrpReasonCodes::REASON_PROTO_ERROR);
            throw VuriException(CLAZZ, __LINE__, true);
        }
        manager.waitForSyncFileRoom(0);
        if (_hasAbort()) throw VuriException(CLAZZ, __LINE__, true);
    }
}

void ZyrdtiFileSyncResponder::notifyFileSync(ZyrdtiSyncFile* file, uint16_t reason, bool check) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (check) {
        file->setAbortReason(reason);
        ++_resultsToClose;
        _offerWaiting(_results, file, [] {});
        _arrived.ring();
        return;
    }
    ZyrdtiManager& manager = _manager();
    _statistics.updateOnFileForConfirming(0);
    manager.notifySyncFileConfirming(file);
    file->setAbortReason(reason);
    _statistics.updateOnFileForAccepted(0);
    // Accepted before the worker can take it up.
    _offerWaiting(_work, file, [&] { manager.notifySyncFileAccepted(file); });
    _arrived.ring();
}

// The step.

uint8_t ZyrdtiFileSyncResponder::perform() {
    return _performFrame(TAG_, ZyrdtiManager::MODULE_FILE_SYNC_RESPONDER_, _state,
                         "You have a security error during responding to requests of file synchronization",
                         [this] { return _step(); });
}

uint8_t ZyrdtiFileSyncResponder::_step() {
    ZyrdtiManager& manager = _manager();
    bool answered = false;
    if (auto* query = static_cast<ZyrdtiSyncFile*>(_work.poll())) {
        _statistics.updateOnFileForSyncing(0);
        manager.notifySyncFileSyncing(query);
        _answer(*query);
        answered = true;
    }
    if (auto* result = static_cast<ZyrdtiSyncFile*>(_results.poll())) {
        _statistics.updateOnFileForCompleted(0);
        manager.notifySyncFileCompleted(result, result->getAbortReason());
        --_resultsToClose;
        return STEP_PROGRESS_;
    }
    // A step that answered a query goes on at once with the next one: the
    // peer asks about every entry of its destination, and waiting after each
    // answer would put a pause of a millisecond or two on every file of a
    // mirror.
    // The answers are flushed once the queries run out.
    if (answered) return STEP_PROGRESS_;
    _session().flushSyncFileResponses();
    // The peer reports its ends after its last query and result, so the
    // queues are looked at after the flags.
    if (!_finReceived || !_syncDeleterFinished || _work.size() != 0 || _results.size() != 0) {
        _idleUntilRung();
        return STEP_IDLE_;
    }
    manager.onModuleFinished(ZyrdtiManager::MODULE_FILE_SYNC_RESPONDER_, STEP_FINISHED_, _state);
    return STEP_FINISHED_;
}

// A query is answered once every source is known: the wait ends when the
// last one is, and looks for an abort at least every slice.
void ZyrdtiFileSyncResponder::_waitForSources() {
    for (;;) {
        const uint64_t seen = _arrived.count();
        if (_sources.isSupplyFinished()) return;
        _arrived.waitAfter(seen, WAIT_SLICE);
        if (_hasAbort()) throw VuriException(CLAZZ, __LINE__, true);
    }
}

// Worked out at a source's first query only: the walk of the source took
// it as what it was when the walk began, and so does every answer, with no
// look at the source again for each entry of the peer's destination. What
// the source's path gives the mapping of each query is worked out once too.
const ZyrdtiFileSyncResponder::SourceMapping& ZyrdtiFileSyncResponder::_mappingOf(const ZyrdtiSource& source) {
    const auto found = _mappings.find(&source);
    if (found != _mappings.end()) return found->second;
    ZyrdtiManager& manager = _manager();
    SourceMapping mapping;
    mapping.asDirectory = source.willPerformAsDirectory(manager.isFindInRecursive(), manager.isSyncEx(),
                                                        manager.isFollowSymbolicLink(), manager.isDereferenceSource());
    if (mapping.asDirectory)
        mapping.below = ZyrdtiSourceBelow::of(source, manager.isSyncExRsyncCompatible() && manager.isSyncExRelative());
    return _mappings.emplace(&source, std::move(mapping)).first->second;
}

// A query is answered in three steps: refused when its specifier could
// climb out of the source, else looked for in each source in turn, and
// else, when a source sent as a folder should hold it, judged for deletion.
void ZyrdtiFileSyncResponder::_answer(ZyrdtiSyncFile& file) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_fsync_resp %s ...", ZyrdtSafeName::escape(file.getSpecifier()).c_str());
    if (climbsOut(file.getSpecifier())) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_fsync_resp refused [out_of_src].");
        _reject(file, ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT);
        return;
    }
    _waitForSources();
    switch (_answerFromSources(file)) {
        case SourcesAnswer::ANSWERED:
            return;
        case SourcesAnswer::NOT_BELOW_A_FOLDER:
            // No source sent as a folder could hold the entry, so whether it
            // belongs is not known: the peer keeps it.
            _complete(file, 0, "make_fsync_resp done (not_determined_in_existence, unknown_source_index).");
            return;
        case SourcesAnswer::MISSING:
            _answerMissing(file);
            return;
    }
}

// The sources are tried in the order they were given, as the walk sent
// them: the first that holds the entry answers it, so the peer keeps it.
ZyrdtiFileSyncResponder::SourcesAnswer ZyrdtiFileSyncResponder::_answerFromSources(ZyrdtiSyncFile& file) {
    bool belowAFolder = false;
    _sources.resetIterator();
    while (_sources.hasNext()) {
        const ZyrdtiSource* source = _sources.next();
        if (source == nullptr) continue;
        const SourceMapping& mapping = _mappingOf(*source);
        if (!(mapping.asDirectory ? file.setSourceBelow(*source, mapping.below) : file.setSource(*source, false))) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_fsync_resp set_src_failed");
            continue;
        }
        belowAFolder = belowAFolder || mapping.asDirectory;
        if (_answerFromSource(file, *source, mapping)) return SourcesAnswer::ANSWERED;
    }
    return belowAFolder ? SourcesAnswer::MISSING : SourcesAnswer::NOT_BELOW_A_FOLDER;
}

// The query is mapped onto this source already. Answers it and says so when
// the source holds the entry, or when the look or the document roots leave
// no other answer; false sends the query on to the next source.
bool ZyrdtiFileSyncResponder::_answerFromSource(ZyrdtiSyncFile& file, const ZyrdtiSource& source,
                                                const SourceMapping& mapping) {
    const SourceLook look = lookAtSource(
        file.getPath(), mapping.asDirectory ? std::string_view(mapping.below.local) : std::string_view(), _folderNames);
    if (look.behindANonDirectory) return false;
    // A path the source could not be looked at for may well be there:
    // the peer keeps its entry, told why, as rsync deletes nothing after
    // such a failure. Answered as missing, a mirror by a user who may
    // not enter a folder of the source would delete that folder's
    // contents on the destination.
    if (look.error != 0) {
        _reject(file,
                look.error == EACCES ? ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED : ZyrpReasonCodes::REASON_READ_ERROR);
        return true;
    }
    if (const uint16_t refused = _refusal(file); refused != 0) {
        _reject(file, refused);
        return true;
    }
    if (!_existsOrOutOfFileSystem(file, source, look.exists) || _manager().isNoApplicationIO()) return false;
    file.fixSourceIndex();
    _complete(file, 0, "make_fsync_resp done.");
    return true;
}

// No source holds the entry: the peer may delete it, unless an earlier
// step marked it with a reason, the deletion limit is reached, or a filter
// rule keeps it. Every deletion allowed counts toward the limit.
void ZyrdtiFileSyncResponder::_answerMissing(ZyrdtiSyncFile& file) {
    ZyrdtiManager& manager = _manager();
    const uint16_t abortReason = file.getAbortReason();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_fsync_resp not_found_in_any_sources_as_dir");
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_fsync_resp check_delete_limit (count=%lld, max=%lld, abort=%u) ...",
                  static_cast<long long>(_deletions), static_cast<long long>(_maximumDeletions),
                  static_cast<unsigned>(abortReason));
    if (abortReason != 0) {
        _reject(file, abortReason);
        return;
    }
    if (_maximumDeletions >= 0 && _deletions >= _maximumDeletions) {
        _reject(file, REASON_DELETIONS_REACHED_);
        return;
    }
    if (!manager.isSyncExDeleteExcluded() && _protectedByFilter(file.getSpecifier())) {
        _complete(file, ZyrpReasonCodes::REASON_SKIPPED, "make_fsync_resp done (reason 2FFF).");
        return;
    }
    // With rsync compatibility the peer's result closes the sync file.
    if (manager.isSyncExRsyncCompatible()) {
        _respond(file.getSequence(), ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
    } else {
        _complete(file, ZyrpReasonCodes::REASON_FILE_NOT_FOUND, "make_fsync_resp done (not_found).");
    }
    ++_deletions;
}

// Judged as rsync judges it: a folder a rule excludes is never entered, so
// nothing beneath it is extraneous, and a folder is judged as a folder.
// Asked about the entry alone with the folder flag false, a folder-only
// rule ("- build/") would match neither what lies beneath the folder nor
// the folder ("build/"), and a mirror would delete what the user had
// excluded.
bool ZyrdtiFileSyncResponder::_protectedByFilter(const std::string& specifier) const {
    const filter::VuriTransferFileFilterList& rules = _manager().getSyncExFileFilterList();
    if (rules.size() == 0) return false;
    std::string path = VuriTransferFileFilter::normalizePathSpecifier(specifier);
    const bool folder = path.size() > 1 && path.back() == '/';
    if (folder) path.pop_back();
    const auto rejects = [&rules](const std::string& entry, bool isDirectory) {
        bool accepted = false;
        bool rejected = false;
        return rules.performFilter(entry, isDirectory, VuriTransferFileFilter::OP_SOURCE_FILE_DELETE_CHECKING, accepted,
                                   rejected) &&
               rejected;
    };
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (rejects(path.substr(0, slash), true)) return true;
    }
    return rejects(path, folder);
}

uint16_t ZyrdtiFileSyncResponder::_refusal(const ZyrdtiSyncFile& file) const {
    ZyrdtiManager& manager = _manager();
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (manager.acquire(file, VuriDocumentRoot::DOC_ACC_READ_, refusal, manager.isCopySymbolicLink())) return 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_fsync_resp refused [doc_root %u] (%s).", static_cast<unsigned>(refusal),
                  ZyrdtSafeName::escape(file.getPath()).c_str());
    if (refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_) return ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
    if (refusal == VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_) return ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
    return ZyrpReasonCodes::REASON_GENERAL_ERROR;
}

bool ZyrdtiFileSyncResponder::_existsOrOutOfFileSystem(const ZyrdtiSyncFile& file, const ZyrdtiSource& source,
                                                       bool exists) const {
    ZyrdtiManager& manager = _manager();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "exists_or_out_of_fs %s src %s ...",
                  ZyrdtSafeName::escape(file.getPath()).c_str(), ZyrdtSafeName::escape(source.getPath()).c_str());
    const bool oneFileSystem = manager.keepsTransferInOneFileSystem();
    if (!oneFileSystem || exists) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "exists_or_out_of_fs done (exists=%d, keep_one_fs=%d).", exists ? 1 : 0,
                      oneFileSystem ? 1 : 0);
        return exists;
    }
    // The entry's nearest existing ancestor on another device than the
    // source's lies outside the transfer's file system: the peer keeps it.
    std::unique_ptr<_zyr::_rt::ZyrFile> directory(file.createParent());
    while (directory && !directory->exists() && !directory->equals(source)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "exists_or_out_of_fs %s",
                      ZyrdtSafeName::escape(directory->getPath()).c_str());
        directory.reset(directory->createParent());
    }
    const bool outside = directory && !directory->residesInDeviceOf(source, manager.isFollowSymbolicLink());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "exists_or_out_of_fs done (exists=%d, out_of_fs=%d, keep_one_fs=%d).", 0,
                  outside ? 1 : 0, 1);
    return outside;
}

void ZyrdtiFileSyncResponder::_respond(uint32_t sequence, uint16_t reason) {
    // Every answer reaches the peer, the session's queue full or not.
    ZyrpSessionInitiator_& session = _session();
    while (!session.respondSyncFile(sequence, reason, false)) {
        session.waitForRespondSyncFile(0);
        if (_hasAbort()) throw VuriException(CLAZZ, __LINE__, true);
    }
}

// The sync file is closed before its answer is queued: once the answer is
// out, the peer counts the query as done and may ask its next one at once,
// which must find the sync file gone from the map, or a map the peer filled
// to its bound overflows by the one still being closed here.
void ZyrdtiFileSyncResponder::_complete(ZyrdtiSyncFile& file, uint16_t reason, const char* done) {
    const uint32_t sequence = file.getSequence();
    _statistics.updateOnFileForCompleted(0);
    _manager().notifySyncFileCompleted(&file, reason);
    _respond(sequence, reason);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", done);
}

void ZyrdtiFileSyncResponder::_reject(ZyrdtiSyncFile& file, uint16_t reason) {
    const uint32_t sequence = file.getSequence();
    _statistics.updateOnFileForCompleted(0);
    _manager().notifySyncFileRejected(&file, reason);
    _respond(sequence, reason);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_fsync_resp done (reason %04X).", static_cast<unsigned>(reason));
}

}  // namespace _zyr::driver::transfer::initiator

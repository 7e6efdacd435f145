#include "engine/transfer/responder/destination/ZyrdtrFileFinderContext.h"

#include <cerrno>
#include <mutex>

#include <boost/regex.hpp>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/queues/VuriOperationFileQueue.h"
#include "engine/operations/VuriUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFile.h"
#include "engine/transfer/responder/writer/ZyrdtrBackup.h"
#include "engine/transfer/responder/writer/ZyrdtrBackupStamp.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::responder {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrFileFinderContext";

using _zyr::_rt::ZyrFile;

// The path-append rule: no doubled separator.
std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::unique_ptr<ZyrFile> cloneOf(const ZyrFile& file) {
    try {
        return std::unique_ptr<ZyrFile>(file.createClone());
    } catch (const sefo::_rt::SefoSecurityException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

template <class T>
T& checked(T* pointer, int line) {
    if (pointer == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, line);
    return *pointer;
}

}  // namespace

ZyrdtrFileFinderContext::ZyrdtrFileFinderContext(ZyrdtrManager* manager, VuriOperationFileQueue* queue,
                                                 const ZyrdtrDestination* destination)
    : _manager(&checked(manager, __LINE__)), _queue(&checked(queue, __LINE__)), _prefix("./") {
    const ZyrdtrDestination& root = checked(destination, __LINE__);
    if (root.isDirectory() || root.isFile()) {
        _directory = cloneOf(root);
        // The destination the user named is walked through a link to a
        // directory; every link below it is offered as itself.
        _rootFollowsLink = root.isDirectory();
        _limitsTopFolders = root.isDirectory() && manager->limitsMirrorToSourceFolders();
    } else {
        _directory.reset(root.createParent());
        if (_directory == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
        const std::string name = root.getName();
        const bool regex = manager->getProperties().isRegex();
        try {
            _pattern = std::make_shared<const boost::regex>(regex ? name : VuriUtility::makeRegexAsWildcard(name));
        } catch (const std::exception& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
    }
    if (manager->keepsTransferInOneFileSystem()) _findBase = cloneOf(*_directory);
    _partialDirectory = manager->getProperties().getProtectedPartialDirectory();
    const std::string backups = manager->getBackupDirectoryRoot();
    if (!backups.empty()) _backupDirectory = ZyrdtrBeneathDirectory::normal(backups);
    _holdDirectoryStatus();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct find_at %s", safe(_directory->getPath()).c_str());
}

ZyrdtrFileFinderContext::ZyrdtrFileFinderContext(ZyrdtrManager* manager, VuriOperationFileQueue* queue,
                                                 ZyrdtrFileFinderContext* parent)
    : _manager(&checked(manager, __LINE__)), _queue(&checked(queue, __LINE__)), _parent(&checked(parent, __LINE__)) {
    // The entry as the parent listed it, with the status it was listed
    // with.
    checked(parent->_entered.get(), __LINE__);
    _directory = std::move(parent->_entered);
    _findBase = parent->_findBase;
    _pattern = parent->_pattern;
    _partialDirectory = parent->_partialDirectory;
    _backupDirectory = parent->_backupDirectory;
    _prefix = parent->_prefix + parent->_entryName + "/";
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct find_at %s (%s)", safe(_directory->getPath()).c_str(),
                  safe(_prefix).c_str());
}

ZyrdtrFileFinderContext::~ZyrdtrFileFinderContext() {
    // Once in the manager's map a sync file is the map's to delete.
    (void)_pendingOffer.release();
}

ZyrdtrManager& ZyrdtrFileFinderContext::_checkManager() const {
    if (_manager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_manager;
}

// The walk asks what the directory is before each entry it takes: one look
// at its start answers them all, as the entries' own looks answer what is
// asked of each entry (and of a child's directory, which is one of them).
void ZyrdtrFileFinderContext::_holdDirectoryStatus() {
    _directory->holdStatus();
}

bool ZyrdtrFileFinderContext::_walksDirectory() const {
    return _rootFollowsLink ? _directory->isDirectory() : _directory->isDirectory(true);
}

// The step.

uint8_t ZyrdtrFileFinderContext::perform() {
    if (!_handOn()) return PERF_PENDING_;
    Entry entry;
    try {
        if (_limitsTopFolders && !_checkManager().getMirroredFolders().isDecided()) return PERF_PENDING_;
        if (!_takeEntry(entry)) return PERF_END_;
    } catch (const VuriException&) {
        throw;
    } catch (const sefo::_rt::SefoSecurityException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    if (entry.file == nullptr) return PERF_NEXT_;
    if (entry.endOfDirectory) return _performEndOfDirectory(entry);
    if (!entry.file->isDirectory(true)) return _performFile(entry);
    const uint8_t result = _performChildDirectory(entry);
    if (result != PERF_NEW_CTX_) return result;
    if (_limitsTopFolders) return _enterTopFolder(entry);
    _entered = std::move(entry.file);
    return result;
}

// A top-level folder of a mirroring run's destination is walked when a
// source maps onto it: a folder no source maps onto holds nothing the run
// deletes (the sending side answers each of its entries with "keep"), so it
// is not walked, as rsync --delete leaves such a folder unvisited.
uint8_t ZyrdtrFileFinderContext::_enterTopFolder(Entry& entry) {
    if (!_checkManager().getMirroredFolders().covers(entry.name)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_child_dir skipped [outside_mirrored_folders] (%s).",
                      safe(entry.file->getPath()).c_str());
        return PERF_NEXT_;
    }
    _entered = std::move(entry.file);
    return PERF_NEW_CTX_;
}

// Fills the next entry; false when there is none left. An entry without a
// file is one the listing passed over.
bool ZyrdtrFileFinderContext::_takeEntry(Entry& entry) {
    if (!_walksDirectory()) {
        // A root that is a single file is its only entry.
        if (_entries != 0) return false;
        ++_entries;
        entry.file = cloneOf(*_directory);
        entry.name = entry.file->getName();
        entry.relative = entry.name;
        _entryName = entry.name;
        return true;
    }
    if (_listingHasNext()) {
        // One look at the entry, as it is listed, answers its type,
        // link-ness and size for the walk's rules and its offer.
        entry.file = _listing->takeNext(&entry.name);
        if (entry.file == nullptr) return true;
        ++_entries;
        entry.relative = join(_prefix, entry.name);
        _entryName = entry.name;
        return true;
    }
    if (_parent == nullptr || _endProduced) return false;
    _endProduced = true;
    entry.empty = _entries == 0;
    ++_entries;
    entry.file = cloneOf(*_directory);
    entry.name = "./";
    entry.relative = _prefix;
    entry.endOfDirectory = true;
    _entryName = entry.name;
    return true;
}

// A folder beneath the walk that went, or became something else, after its
// parent listed it (a file of the transfer committed over it, and the old
// tree removed) holds nothing left to mirror: its listing ends there, as one
// made a moment later would have found no folder. The walk failed and ended
// the transfer 0x9007.
bool ZyrdtrFileFinderContext::_listingHasNext() {
    try {
        if (_listing == nullptr) _listing = _openListing();
        return _listing->hasNext();
    } catch (const sefo::_rt::SefoStdException& e) {
        if (_parent == nullptr || (e.getErrorCode() != ENOENT && e.getErrorCode() != ENOTDIR)) throw;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file listing_ended [directory_gone] (%s).", e.what());
        return false;
    }
}

std::unique_ptr<ZyrdtWalkedDirectory> ZyrdtrFileFinderContext::_openListing() {
    if (_directory->listsInventedEntries()) return ZyrdtWalkedDirectory::ofInventedEntries(*_directory);
    ZyrdtrManager& manager = _checkManager();
    if (_parent == nullptr || _parent->_listing == nullptr)
        return ZyrdtWalkedDirectory::openStart(manager, *_directory);
    return _parent->_listing->openEntry(manager, *_directory, _parent->_entryName);
}

// The rules.

bool ZyrdtrFileFinderContext::_outOfFileSystem(const ZyrFile& file) const {
    ZyrdtrManager& manager = _checkManager();
    if (!manager.isSyncExRsyncCompatible() || _findBase == nullptr) return false;
    return !file.residesInDeviceOf(*_findBase, manager.getProperties().isFollowSymbolicLink());
}

bool ZyrdtrFileFinderContext::_matchesPattern(const std::string& name) const {
    return _pattern == nullptr || VuriUtility::matchesWithRegex(name, *_pattern);
}

uint8_t ZyrdtrFileFinderContext::_performChildDirectory(const Entry& entry) {
    const ZyrdtrManager& manager = _checkManager();
    const ZyrdtrProperties& options = manager.getProperties();
    // Spelt only for a debug line: escaped for every entry, it cost a copy
    // and an escape of each path of the destination a mirror walks.
    const auto path = [&entry] { return safe(entry.file->getPath()); };
    const auto skipped = [&](const char* why) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_child_dir skipped [%s] (%s).", why, path().c_str());
        return PERF_NEXT_;
    };
    if (entry.relative.size() >= MAX_PATH_LENGTH_) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_child_dir skipped [over_max_path_len] (%s, %s).", path().c_str(),
                      safe(entry.relative).c_str());
        return PERF_PATH_TOO_DEEP_;
    }
    if (_outOfFileSystem(*entry.file)) return skipped("out_of_file_system");
    if (_isDatedBackup(manager, entry.name, true)) return skipped("dated_backup");
    if (options.isNoCopyDirectoryStartInDot() && !entry.name.empty() && entry.name.front() == DOT_)
        return skipped("name_start_with_dot");
    if (!options.isCopyInRecursive()) return skipped("no_recursive");
    if (entry.file->isHidden() && !options.isCopyHidden()) return skipped("hidden_file");
    if (_pattern != nullptr && !options.isAnyDirs() && !_matchesPattern(entry.name))
        return skipped("regex_not_matched");
    if (_ownTemporaryFile(entry.name)) return skipped("own_temporary_file");
    if (_isPartialDirectory(entry.relative)) return skipped("partial_dir");
    // A backup folder inside the destination is the run's own, never
    // extraneous. rsync deletes it as any other, which with backups moves
    // what it holds into itself run after run; here the deletion runs beside
    // the writer, which moves this run's backups into it meanwhile, so that
    // it took up some of those too and an earlier run's backup was lost.
    if (!_backupDirectory.empty() && ZyrdtrBeneathDirectory::normal(entry.file->getPath()) == _backupDirectory)
        return skipped("backup_dir");
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_child_dir dir found_at %s (%s)", path().c_str(),
                  safe(entry.name).c_str());
    return PERF_NEW_CTX_;
}

uint8_t ZyrdtrFileFinderContext::_performEndOfDirectory(Entry& entry) {
    const ZyrdtrManager& manager = _checkManager();
    const auto path = [&entry] { return safe(entry.file->getPath()); };
    if (_outOfFileSystem(*entry.file)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_empty_or_end_of_dir skipped [out_of_file_system] (%s).",
                      path().c_str());
        return PERF_NEXT_;
    }
    if (entry.empty && manager.getProperties().isNoCopyEmptyDirectory()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_empty_or_end_of_dir skipped [no_cp_empty_dir] (%s).",
                      path().c_str());
        return PERF_NEXT_;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_empty_or_end_of_dir %s found_at %s (%s, r=%s)",
                  entry.empty ? "empty_dir" : "end_of_dir", path().c_str(), safe(entry.name).c_str(),
                  safe(entry.relative).c_str());
    return _offer(entry);
}

// The backups the overwrite modes that keep what a file replaces made, in
// this run or an earlier one: a file renamed aside with its time, or the
// dated folder beside it that overwritten files are moved into. They are
// never extraneous, as rsync --backup protects its own backups from
// --delete: a mirror deleted every earlier run's backups, and could take
// this run's own as soon as they were made.
bool ZyrdtrFileFinderContext::_isDatedBackup(const ZyrdtrManager& manager, const std::string& name, bool directory) {
    if (manager.isRenameIfDestExists()) return ZyrdtrBackupStamp::isRenamedAside(name);
    return directory && manager.isMoveIfDestExists() && ZyrdtrBackupStamp::isStamp(name);
}

// An entry this process has in flight under a name of its own in the folder
// listed (ZyrdtrLiveTemporaryFiles: a temporary file, the folder set aside
// to take a file's place, the old tree a commit parked under a temporary
// file's name): not extraneous, whatever the source holds, and a folder of
// them is not entered.
bool ZyrdtrFileFinderContext::_ownTemporaryFile(const std::string& name) {
    if (!ZyrdtrLiveTemporaryFiles::any() || _listing == nullptr) return false;
    if (!_listedLooked) _listedLooked = _listing->lookAtItself(_listed);
    return _listedLooked && ZyrdtrLiveTemporaryFiles::holds(_listed.st_dev, _listed.st_ino, name);
}

// Whether relative (beneath the walked directory, from "./") is the
// protected partial directory of the folder that holds it.
bool ZyrdtrFileFinderContext::_isPartialDirectory(const std::string& relative) const {
    const std::string& partial = _partialDirectory;
    return !partial.empty() && relative.size() > partial.size() &&
           relative.compare(relative.size() - partial.size(), partial.size(), partial) == 0 &&
           relative[relative.size() - partial.size() - 1] == '/';
}

uint8_t ZyrdtrFileFinderContext::_performFile(Entry& entry) {
    ZyrdtrManager& manager = _checkManager();
    const ZyrdtrProperties& options = manager.getProperties();
    const ZyrFile& file = *entry.file;
    const auto path = [&file] { return safe(file.getPath()); };
    const auto skipped = [&](const char* why) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file skipped [%s] (%s).", why, path().c_str());
        return PERF_NEXT_;
    };
    if (_outOfFileSystem(file)) return skipped("out_of_file_system");
    if (_isDatedBackup(manager, entry.name, false)) return skipped("dated_backup");
    if (manager.isSyncExRsyncCompatible() && options.isSyncExBackup() && options.getSyncExBackupDirectory().empty()) {
        if (ZyrdtrBackup::isBackupName(entry.name, manager.getBackupSuffix()))
            return skipped("backup_suffix_found_on_path_tail");
    }
    if (file.isHidden() && !options.isCopyHidden()) return skipped("hidden_file");
    if (options.isNoCopyEmptyFile() && file.isEmpty()) return skipped("empty_file");
    if (options.getNoDeadSymbolicLink() && file.isDeadSymlink()) return skipped("dead_symlink");
    if (options.isNoCopyFileStartInDot() && !entry.name.empty() && entry.name.front() == DOT_)
        return skipped("name_start_with_dot");
    if (!_matchesPattern(entry.name)) return skipped("regex_not_matched");
    if (_ownTemporaryFile(entry.name)) return skipped("own_temporary_file");
    const int64_t maximum = options.getMaximumFileSize();
    if (maximum >= 0 && file.isFile(true) && file.length() > static_cast<uint64_t>(maximum)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file skipped [over_max_fsize] (%s, %lld).", path().c_str(),
                      static_cast<long long>(maximum));
        return PERF_NEXT_;
    }
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (!manager.acquireMirroredEntry(file, VuriDocumentRoot::DOC_ACC_READ_, refusal)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file skipped [docroot] (%s, reason=%u).", path().c_str(),
                      static_cast<unsigned>(refusal));
        return PERF_NEXT_;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file file found_at %s (%s, r=%s)", path().c_str(),
                  safe(entry.name).c_str(), safe(entry.relative).c_str());
    return _offer(entry);
}

// Handing sync files on.

uint8_t ZyrdtrFileFinderContext::_offer(Entry& entry) {
    ZyrdtrManager& manager = _checkManager();
    try {
        // The entry ends here: its file and specifier go to the record.
        _pendingPut.reset(ZyrdtrSyncFile::createInstanceTaking(std::move(*entry.file), manager.nextSequence(),
                                                               std::move(entry.relative)));
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    return _handOn() ? PERF_NEXT_ : PERF_PENDING_;
}

// Puts the sync file held back into the map, then offers it to the waiting
// queue; false while one of them has no room.
bool ZyrdtrFileFinderContext::_handOn() {
    ZyrdtrManager& manager = _checkManager();
    if (_pendingPut != nullptr) {
        if (!manager.putSyncFile(_pendingPut.get())) return false;
        _pendingOffer = std::move(_pendingPut);
    }
    if (_pendingOffer == nullptr) return true;
    // Told waiting under the queue's lock, before the requester can take it
    // up and tell it confirming.
    std::lock_guard<std::mutex> lock(_queue->getMutex());
    if (!_queue->offerInLock(_pendingOffer.get())) return false;
    ZyrdtrSyncFile* offered = _pendingOffer.release();
    _statistics.updateOnFileOfferedForWaiting(offered->isFile(true) ? offered->length() : 0);
    manager.notifySyncFileWaiting(offered);
    return true;
}

}  // namespace _zyr::driver::transfer::responder

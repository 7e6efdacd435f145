#include "engine/transfer/responder/destination/ZyrdtrFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/VuriUtility.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "engine/runtime/string.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/output/ZyrdtRecordLock.h"
#include "engine/transfer/responder/offers/ZyrdtrAheadLook.h"
#include "engine/transfer/responder/offers/ZyrdtrAttributeChoice.h"
#include "engine/transfer/responder/writer/ZyrdtrBackup.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"
#include "engine/transfer/responder/destination/ZyrdtrEarlierTemporaryFiles.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/writer/ZyrdtrSavingFolderReason.h"
#include "engine/transfer/responder/writer/ZyrdtrTemporaryName.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {
// The receiving side's older log tag names this class.
constexpr const char* CLAZZ = "_zyr::driver::responder::ZyrdtrFile";
constexpr int BACKUP_NAME_TRIALS = 1000;

using sefo::io::SefoFileAttributes;

// The value the file system gives; its failure becomes the driver's
// exception with it as cause.
template <class Get>
auto guarded(int line, Get get) {
    try {
        return get();
    } catch (const VuriException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, line, &e, static_cast<uint16_t>(0));
    }
}

// A backup folder at fault is told by its cause (reason), not as a failed
// write.
[[noreturn]] void backupFailed(int line, uint16_t reason = 0) {
    if (reason != 0) throw VuriException(CLAZZ, line, reason);
    throw VuriException(CLAZZ, line, true);
}

// The directory made (with its ancestors) beneath the destination's root
// held; missing the document roots' consent, or failing, gives null. A
// failure for the folder's own cause (savingFolderReason) gives that
// cause's reason to folderReason.
std::unique_ptr<ZyrdtrBeneathDirectory> madeBeneath(ZyrdtrManager& manager, const std::string& path, size_t* created,
                                                    uint16_t* folderReason) {
    if (!_zyr::_rt::ZyrFile(path).exists(false)) {
        VuriManager::DOC_RJT_REASON reason{};
        if (!manager.acquireMkdir(_zyr::_rt::ZyrFile(path), reason, false)) return nullptr;
    }
    const ZyrdtrDestination& destination = *manager.getDestination();
    try {
        return destination.makeHeldDirectory(path, created, manager.isSyncExRsyncCompatible());
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
        *folderReason = savingFolderReason(ZyrdtrBeneathDirectory::trimmed(destination.getBeneathRoot()), path);
        return nullptr;
    }
}

// Whether a file of size is written through a temporary file: asked, and
// not below the threshold (negative: none is).
bool savesAtomicallyAt(bool asked, int64_t threshold, uint64_t size) {
    return asked && threshold >= 0 && (static_cast<int64_t>(size) < 0 || size >= static_cast<uint64_t>(threshold));
}

// A destination that exists is not truncated before its new contents are
// complete: they are written beside it and renamed over it, with file locks
// on as well (the file being written is locked, and so is the one it
// replaces: ZyrdtrFileWriter::_lockReplaced). An overwrite
// mode's backup moves it away whole before anything is written, and such a
// file is never written beside; rsync's kind of backup moves it away just
// before the commit. So when looked is set the commit's owner and mode come
// from found.
void writeBesideFound(ZyrdtrFileWriterSettings& chosen, const struct stat& found, bool looked) {
    chosen.besideExisting = true;
    chosen.temporaryPrefix = ".";
    chosen.temporarySuffix = "RAND";
    chosen.randomPrefixLength = 0;
    chosen.randomSuffixLength = 6;
    chosen.temporaryDirectory.clear();
    chosen.partialDirectory.clear();
    chosen.keepOnAbort = false;
    chosen.keepOnPartialDirectory = false;
    chosen.rsyncCompatible = false;
    chosen.replacedLooked = looked;
    chosen.replaced = found;
}

}  // namespace

boost::intrusive_ptr<ZyrdtrFile> ZyrdtrFile::createInstance(const std::string& specifier, uint64_t size,
                                                            uint32_t sequence, const Backup& backup,
                                                            const VuriAccessRightsToken* token, uint32_t sourceIndex,
                                                            bool directoryEnter, bool directoryExit,
                                                            int32_t modifyWindow) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] {
        return boost::intrusive_ptr<ZyrdtrFile>(new ZyrdtrFile(specifier, size, sequence, backup, token, sourceIndex,
                                                               directoryEnter, directoryExit, modifyWindow),
                                                false);
    });
}

ZyrdtrFile::ZyrdtrFile(const std::string& specifier, uint64_t size, uint32_t sequence, const Backup& backup,
                       const VuriAccessRightsToken* token, uint32_t sourceIndex, bool directoryEnter,
                       bool directoryExit, int32_t modifyWindow)
    : ZyrdtFile(specifier, size, sequence, sourceIndex, directoryEnter, directoryExit, false),
      _backup(backup),
      _token(token),
      _offeredSize(size),
      _modifyWindow(modifyWindow) {}

void ZyrdtrFile::setAheadLook(std::unique_ptr<ZyrdtrAheadLook> look) {
    _aheadLook = std::move(look);
}

std::unique_ptr<ZyrdtrAheadLook> ZyrdtrFile::takeAheadLook() {
    return std::move(_aheadLook);
}

// The writer goes before the rest: deleting an unfinished one removes or
// keeps its temporary file.
ZyrdtrFile::~ZyrdtrFile() {
    _writer.reset();
    _reader.reset();
}

// ---- state ----------------------------------------------------------------

namespace {
// The state to store for a new one: a late write start does not move a file
// back from FIN received or write finished, and the second of those two
// completes it.
uint8_t combined(uint8_t current, uint8_t state) {
    if (state == ZyrdtrFile::STATE_WRITE_STARTED_ &&
        (current == ZyrdtrFile::STATE_FIN_RECEIVED || current == ZyrdtrFile::STATE_WRITE_FINISHED))
        return current;
    if ((state == ZyrdtrFile::STATE_FIN_RECEIVED && current == ZyrdtrFile::STATE_WRITE_FINISHED) ||
        (state == ZyrdtrFile::STATE_WRITE_FINISHED && current == ZyrdtrFile::STATE_FIN_RECEIVED))
        return ZyrdtFile::STATE_COMPLETED_;
    return state;
}
}  // namespace

uint8_t ZyrdtrFile::updateState(uint8_t state, uint8_t* previous) {
    ZyrdtRecordLock held(*this);
    const uint8_t stored = combined(getState(), state);
    _updateState(stored, previous);
    return stored;
}

uint8_t ZyrdtrFile::updateState(uint8_t state, uint16_t reason, uint8_t* previous) {
    ZyrdtRecordLock held(*this);
    const uint8_t stored = combined(getState(), state);
    _updateState(stored, reason, previous);
    return stored;
}

// ---- path -----------------------------------------------------------------

void ZyrdtrFile::setPath(const std::string& path, const std::string& linkTarget, bool modeAbsent, uint16_t mode,
                         bool numbersAbsent, int32_t deviceNumbers, bool asDirectory, bool asLink, bool asDevice,
                         bool asSpecial, const std::string& partialDirectory, const ZyrdtrDestination* destination) {
    if (destination == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _destination = destination;
    _loadFile(path);
    _names.emplace(*this);
    _setKind(asDirectory, asLink, asDevice, asSpecial);
    _linkTarget = linkTarget;
    _modeAbsent = modeAbsent;
    _sourceMode = mode;
    _numbersAbsent = numbersAbsent;
    _deviceNumbers = deviceNumbers;
    _loaded = true;

    _partialDirFile.reset();
    _partialDirAbsolute = !partialDirectory.empty() && partialDirectory.front() == '/';
    if (!partialDirectory.empty()) {
        std::string directory = partialDirectory;
        if (directory.front() != '/') {
            const std::string parent = ZyrdtrBeneathDirectory::parentOf(path);
            if (parent.empty()) throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__);
            directory = ZyrdtrBeneathDirectory::joined(parent, directory);
            if (directory.front() != '/') throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        }
        _partialDirFile.reset(allocateOrThrow(CLAZZ, __LINE__, [&] {
            return new _zyr::_rt::ZyrFile(
                ZyrdtrBeneathDirectory::joined(ZyrdtrBeneathDirectory::trimmed(directory), getName()));
        }));
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_path device/special=%d/%d, mode=%o, majorMinor=%llu", asDevice ? 1 : 0,
                  asSpecial ? 1 : 0, static_cast<unsigned>(mode),
                  static_cast<unsigned long long>(static_cast<uint32_t>(deviceNumbers)));
}

const ZyrdtFileNames& ZyrdtrFile::getNames() const {
    if (!_names) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_names;
}

void ZyrdtrFile::setModificationRequirements(bool copyIfChanged, int64_t sourceModified) {
    _copyIfChanged = copyIfChanged;
    _sourceModified = sourceModified;
}

void ZyrdtrFile::takeLook(const struct stat* entry, bool followed) {
    if (_lookTaken) return;
    _lookTaken = true;
    _updateDerefSymlink(entry != nullptr && followed && !isToPerformAsLink());
    if (entry == nullptr) return;
    // Held only while the attributes are read from it: the file is written
    // after this.
    holdStatus(*entry);
    const sefo::_rt::SefoScopeGuard release([this] { releaseStatus(); });
    readFileAttributes(0);
}

void ZyrdtrFile::noteLook(const struct stat* entry, uint64_t generation) {
    _judgedLookKnown = entry != nullptr;
    if (entry == nullptr) return;
    _judgedLook = *entry;
    _judgedGeneration = generation;
}

const _zyr::_rt::ZyrFile& ZyrdtrFile::getPartialDirFile() const {
    if (!_partialDirFile) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_partialDirFile;
}

// ---- comparisons ----------------------------------------------------------

bool ZyrdtrFile::_destinationExists() const {
    return guarded(__LINE__, [this] { return exists(true); });
}

int64_t ZyrdtrFile::_destinationTime() const {
    struct timespec modified {};
    return getMTime(&modified);
}

bool ZyrdtrFile::isModified() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_modified ...");
    if (!_destinationExists()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_modified done [modified=1, file_not_found].");
        return true;
    }
    if (!hasFileAttributes()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_modified done [modified=1, file_attrs_not_found].");
        return true;
    }
    const bool modified = _destinationTime() < _sourceModified;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_modified done [modified=%d].", modified ? 1 : 0);
    return modified;
}

bool ZyrdtrFile::isDifferent() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_diffrent ...");
    if (!_destinationExists()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_different done [different=1, file_not_found].");
        return true;
    }
    if (!hasFileAttributes()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_different done [different=1, file_attrs_not_found].");
        return true;
    }
    const bool modified = _destinationTime() < _sourceModified;
    bool differentSize = false;
    try {
        differentSize = length() != getFileSize();
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_different aborted [exception].");
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    const bool different = modified || differentSize;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_different done [different=%d, modified=%d, different_size=%d].",
                  different ? 1 : 0, modified ? 1 : 0, differentSize ? 1 : 0);
    return different;
}

bool ZyrdtrFile::isEqualDigests() const {
    if (!_received.present() || !_calculated.present()) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    }
    if (_received.algorithm() != _calculated.algorithm()) return false;
    return _zyr::security::ZyrsUtility::isEqual(_received.data(), _received.length(), _calculated.data(),
                                                _calculated.length());
}

bool ZyrdtrFile::_requireForSync(int line) const {
    if (!_destinationExists()) throw sefo::io::SefoFileNotFoundException(CLAZZ, line);
    return true;
}

// Whether the two times count as the same under the modify window.
bool ZyrdtrFile::_withinWindow() const {
    const int64_t destination = _destinationTime();
    if (_modifyWindow == 0) return _sourceModified == destination;
    const int64_t window = _modifyWindow < 0 ? -static_cast<int64_t>(_modifyWindow) : _modifyWindow;
    const int64_t distance =
        _sourceModified > destination ? _sourceModified - destination : destination - _sourceModified;
    if (distance > window) return false;
    // A negative window asks for a finer comparison than seconds.
    if (_modifyWindow < 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return true;
}

bool ZyrdtrFile::isSyncExSourceModifiedIdent() const {
    _requireForSync(__LINE__);
    return _withinWindow();
}

bool ZyrdtrFile::isSyncExSourceModifiedNewer() const {
    _requireForSync(__LINE__);
    if (_modifyWindow != 0 && _withinWindow()) return false;
    return _destinationTime() < _sourceModified;
}

bool ZyrdtrFile::isSyncExSourceModifiedOlder() const {
    _requireForSync(__LINE__);
    if (_modifyWindow != 0 && _withinWindow()) return false;
    return _sourceModified < _destinationTime();
}

bool ZyrdtrFile::isSyncExSourceSizeIdent() const {
    if (!guarded(__LINE__, [this] { return exists(false); }))
        throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__);
    return guarded(__LINE__, [this] { return length() == getFileSize(); });
}

bool ZyrdtrFile::isAlreadyCreatedAsIdentLink() const {
    if (!isToPerformAsLink() || _linkTarget.empty() || !_loaded) return false;
    // Byte for byte: a target that differs in letter case names another
    // file on this file system.
    return guarded(__LINE__, [this] { return isSymlink() && getSymlinkTargetName() == _linkTarget; });
}

// ---- digests and resume ---------------------------------------------------

void ZyrdtrFile::setDigest(const uint8_t* bytes, uint16_t length, uint8_t algorithm) {
    _received.set(CLAZZ, bytes, length, algorithm);
}

void ZyrdtrFile::setDigestWriter(const uint8_t* bytes, uint16_t length) {
    _written.set(CLAZZ, bytes, length, 0);
}

void ZyrdtrFile::setDigestCalculated(const uint8_t* bytes, uint16_t length, uint8_t algorithm) {
    _calculated.set(CLAZZ, bytes, length, algorithm);
}

void ZyrdtrFile::setResume(uint64_t position, bool restOnly) {
    _resume.set(CLAZZ, getFileSize(), position, restOnly);
    _holdContinued();
}

// What a resumed file continues, an earlier run's leftover beside the
// destination or its partial file, is this run's own from the moment it is
// chosen (ZyrdtrLiveTemporaryFiles): a mirror that deleted it before its
// writer opened it failed the file. Held whether the run mirrors or not; it
// costs a look at one directory for a resumed file.
void ZyrdtrFile::_holdContinued() {
    const bool leftover = !_leftoverName.empty();
    if (_resume.position() == 0 || _noApplicationIO || _destination == nullptr || (!leftover && !_partialDirFile)) {
        _continued = ZyrdtrLiveTemporaryFiles::Hold();
        return;
    }
    const std::string path =
        leftover ? ZyrdtrBeneathDirectory::joined(ZyrdtrBeneathDirectory::parentOf(getPath()), _leftoverName)
                 : _partialDirFile->getPath();
    // A partial directory outside the destination is listed by no mirror.
    const std::shared_ptr<const ZyrdtrBeneathDirectory> directory =
        _destination->tryOpenHeldDirectory(ZyrdtrBeneathDirectory::parentOf(path));
    const std::string name = ZyrdtrBeneathDirectory::nameOf(path);
    dev_t device = 0;
    ino_t inode = 0;
    // The claim the judgement took on the partial file stays the hold: let
    // go and taken again, it would leave another resume a moment to find
    // the file free.
    if (directory && directory->identity(device, inode) && _continued.isOf(device, inode, name)) return;
    _continued = directory ? ZyrdtrLiveTemporaryFiles::holdIn(*directory, name) : ZyrdtrLiveTemporaryFiles::Hold();
}

bool ZyrdtrFile::claimPartialFile(dev_t device, ino_t directory, const std::string& name) {
    if (holdsItsPartialFile() && _continued.isOf(device, directory, name))
        return ZyrdtrLiveTemporaryFiles::holders(device, directory, name) <= 1;
    ZyrdtrLiveTemporaryFiles::Hold claimed = ZyrdtrLiveTemporaryFiles::holdUnlessOthersHold(device, directory, name, 0);
    if (!claimed.isHeld()) return false;
    _continued = std::move(claimed);
    return true;
}

// ---- writing --------------------------------------------------------------

void ZyrdtrFile::onBeforePerformingOperation(bool detectNewFileCreation) {
    _detectCreation = detectNewFileCreation;
    if (detectNewFileCreation && _destinationExists()) {
        guarded(__LINE__, [this] {
            _getFile().readAttributes(_before, isDereferenceSymlink(), 0);
            return true;
        });
    }
}

ZyrdtrFileWriter* ZyrdtrFile::getWriterPtr(ZyrdtrDirectoryModifier& modifier, const WriterSetup& setup,
                                           ZyrdtrManager& manager, bool* created) {
    if (_writer) return _writer.get();
    if (!_loaded) throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    _takeWriterSetup(setup);
    // The file's directory is taken from the destination's held directories
    // once: to know it is there, to look at the file's entry in it and to
    // write the file in it.
    const ZyrdtrDestination* destination = manager.getDestination();
    const uint64_t generation = ZyrdtrBeneathDirectory::directoryGeneration();
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory;
    if (!_noApplicationIO) directory = _openOrMakeParent(modifier, manager, destination);
    ZyrdtrFileWriterSettings settings = _settingsForWriter(setup.settings);
    // A destination found at the name is written beside it (below); where
    // nothing else depends on what is there, the name is not looked at
    // first: the writer makes the file exclusively, which tells as much,
    // and only a name found taken (NameTaken: nothing made) is looked at and
    // decided on. A new file is so made without a look of its own. While
    // names are found taken (a copy over a tree), each is looked at first,
    // which costs less than a making that fails. A regular file the
    // judgement's last look found there stands for that look while this
    // process has removed or renamed nothing there since but commits of
    // other files (ZyrdtrBeneathDirectory::treeUnchangedFor): another
    // process's change since then is met as one after a look of the
    // writer's own would be, by the exclusive making or by the commit.
    // A backup of rsync's kind is made as the complete file is committed,
    // as rsync makes it: the file found stays whole at its name while the
    // new one is written beside it, so that a transfer broken off (a full
    // disk, a lost peer) leaves it there and a later run does not take the
    // cut file for the one to keep, replacing the backup with it. The
    // overwrite modes that keep what a file replaces move it aside before
    // anything is written.
    const bool backupFirst = (_backup.byRenaming || _backup.byMoving) && !_backup.rsyncCompatible;
    const bool besideWhenFound =
        !_atomicLikeSaving && !settings.resumed && !setup.settings.inPlace && !_noApplicationIO && !backupFirst;
    // Under document roots a file to be written in place that has another
    // name, which may lie outside them, is replaced instead: written beside
    // and renamed over, as a file not written in place is.
    settings.oneNameInPlace = !besideWhenFound && !_atomicLikeSaving && manager.hasDocumentRoots();
    _makeWriter(settings, setup, manager, destination, std::move(directory), generation, besideWhenFound);
    if (created != nullptr) {
        _updateDerefSymlink(true);
        *created = true;
    }
    return _writer.get();
}

bool ZyrdtrFile::lockAhead(const WriterSetup& setup) {
    const ZyrdtrFileWriterSettings& s = setup.settings;
    if (!s.useFileLock || s.noApplicationIO || !_loaded || _destination == nullptr) return true;
    // As _takeWriterSetup and getWriterPtr decide the file's way.
    const uint64_t size = getFileSize();
    const int64_t threshold = setup.atomicLikeSavingThreshold;
    const bool temporary =
        savesAtomicallyAt(s.atomicLikeSaving, threshold, size) || (_resume.position() != 0 && !_leftoverName.empty());
    const bool backupFirst = (_backup.byRenaming || _backup.byMoving) && !_backup.rsyncCompatible;
    // The judgement of the go looked at the name just now (noteLook): where
    // it found no regular file, the writer makes one or meets another kind,
    // and waits for no lock another may hold.
    if (temporary || backupFirst || !_judgedLookKnown || !S_ISREG(_judgedLook.st_mode)) return true;
    const std::string path = getPath();
    const std::shared_ptr<const ZyrdtrBeneathDirectory> directory =
        _destination->tryOpenHeldDirectory(ZyrdtrBeneathDirectory::parentOf(path));
    const int fd = directory ? directory->openFile(ZyrdtrBeneathDirectory::nameOf(path), O_RDONLY | O_NONBLOCK, 0) : -1;
    if (fd < 0) return true;
    if (!_lockedAhead) _lockedAhead = std::make_unique<ZyrdtrDestinationLock>();
    return _lockedAhead->waitFor(fd, s.lockRetries, s.lockRetryInterval, s.stopped) != ZyrdtFileLockOutcome::STOPPED;
}

void ZyrdtrFile::_takeWriterSetup(const WriterSetup& setup) {
    _committedStatusKnown = false;
    _committedDirectory.reset();
    const ZyrdtrFileWriterSettings& requested = setup.settings;
    _noApplicationIO = requested.noApplicationIO;

    const uint64_t size = getFileSize();
    const int64_t threshold = setup.atomicLikeSavingThreshold;
    _atomicLikeSaving = savesAtomicallyAt(requested.atomicLikeSaving, threshold, size);
    if (requested.atomicLikeSaving && !_atomicLikeSaving) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_writer als_skipped [threshold_conf] (%lld, filesize=%llu).",
                      static_cast<long long>(threshold), static_cast<unsigned long long>(size));
    }
    _detectCreation = setup.detectNewFileCreation;
    if (_detectCreation && _destinationExists()) {
        guarded(__LINE__, [this] {
            _getFile().readAttributes(_before, isDereferenceSymlink(), SefoFileAttributes::ATTR_SIZE);
            return true;
        });
    }
}

std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrFile::_openOrMakeParent(ZyrdtrDirectoryModifier& modifier,
                                                                            ZyrdtrManager& manager,
                                                                            const ZyrdtrDestination* destination) {
    const std::string parent = ZyrdtrBeneathDirectory::parentOf(getPath());
    if (parent.empty()) return nullptr;
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory;
    if (destination != nullptr) directory = destination->tryOpenHeldDirectory(parent);
    if (directory || _zyr::_rt::ZyrFile(parent).exists(false)) return directory;
    VuriManager::DOC_RJT_REASON reason{};
    if (!manager.acquireMkdir(_zyr::_rt::ZyrFile(parent), reason, false)) throw VuriException(CLAZZ, __LINE__, true);
    try {
        modifier.makeDirectories(parent, manager.isSyncExRsyncCompatible());
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
        // The system call's failure keeps its cause, by which the writer
        // reports the file as what it met (a folder the file system lets no
        // one change, the destination removed meanwhile, a full disk)
        // rather than as a write error.
        if (dynamic_cast<const sefo::io::SefoIOException*>(&e) != nullptr) throw VuriException(CLAZZ, __LINE__, &e, 0);
        throw VuriException(CLAZZ, __LINE__, true);
    }
    return destination != nullptr ? destination->tryOpenHeldDirectory(parent) : nullptr;
}

ZyrdtrFileWriterSettings ZyrdtrFile::_settingsForWriter(const ZyrdtrFileWriterSettings& requested) {
    ZyrdtrFileWriterSettings settings = requested;
    settings.resumed = _resume.position() != 0;
    settings.expectedSize = getOfferedSize();
    settings.lockedAhead = _lockedAhead.get();
    if (!_modeAbsent) settings.newFileMode = static_cast<mode_t>(_sourceMode & 0777);
    if (!_leftoverName.empty()) {
        // What an earlier run left beside the destination is continued, or
        // goes when the file is sent whole.
        if (settings.resumed) {
            _atomicLikeSaving = true;
            settings.resumeName = _leftoverName;
        } else {
            _removeLeftover();
        }
    }
    return settings;
}

void ZyrdtrFile::_makeWriter(const ZyrdtrFileWriterSettings& settings, const WriterSetup& setup, ZyrdtrManager& manager,
                             const ZyrdtrDestination* destination,
                             std::shared_ptr<const ZyrdtrBeneathDirectory> directory, uint64_t generation,
                             bool besideWhenFound) {
    std::atomic<bool>& nameFoundTaken = *setup.nameFoundTaken;
    bool taken = false;
    bool otherNames = false;
    bool judged = besideWhenFound && _judgedLookKnown && S_ISREG(_judgedLook.st_mode) &&
                  ZyrdtrBeneathDirectory::treeUnchangedFor(getPath(), _judgedGeneration);
    for (bool look = judged || !besideWhenFound || nameFoundTaken.load(std::memory_order_relaxed);; look = true) {
        ZyrdtrFileWriterSettings chosen = settings;
        chosen.unlooked = !look;
        // A directory the file replaces (its validation left it for the
        // commit) stays until the file is complete, as an existing file does.
        struct stat entry {};
        if (judged) entry = _judgedLook;
        const bool there = judged || (look && !_noApplicationIO && _lookAtItself(directory.get(), entry));
        judged = false;
        taken = taken || there;
        chosen.replacesDirectory = there && S_ISDIR(entry.st_mode);
        otherNames = otherNames || (settings.oneNameInPlace && !settings.resumed && there && S_ISREG(entry.st_mode) &&
                                    entry.st_nlink > 1);
        if ((besideWhenFound || otherNames) && ((there && S_ISREG(entry.st_mode)) || chosen.replacesDirectory)) {
            _atomicLikeSaving = true;
            writeBesideFound(chosen, entry, besideWhenFound && there && S_ISREG(entry.st_mode));
        }
        // Where the name was not looked at, nothing found there is backed
        // up first: the exclusive making tells whether it is taken, and a
        // regular file found then is written beside and backed up at the
        // commit as any found is.
        if (!_atomicLikeSaving && look) {
            try {
                onBeforeOverwrite(manager);
            } catch (const VuriException& e) {
                throw VuriException(CLAZZ, __LINE__, &e, e.getReason());
            }
        }
        chosen.atomicLikeSaving = _atomicLikeSaving;
        // A backup made on the way may have moved what the directory was
        // taken from: the writer then takes it afresh.
        if (generation != ZyrdtrBeneathDirectory::directoryGeneration()) directory.reset();
        if (_tryMakeWriter(chosen, setup.budget, destination, directory, taken, otherNames)) break;
    }
    if (besideWhenFound) nameFoundTaken.store(taken, std::memory_order_relaxed);
}

bool ZyrdtrFile::_tryMakeWriter(const ZyrdtrFileWriterSettings& chosen,
                                const std::shared_ptr<VuriTransferIOManagedContext>& budget,
                                const ZyrdtrDestination* destination,
                                const std::shared_ptr<const ZyrdtrBeneathDirectory>& directory, bool& taken,
                                bool& otherNames) {
    try {
        _writer = allocateOrThrow(CLAZZ, __LINE__, [&] {
            return std::make_unique<ZyrdtrFileWriter>(sefo::io::SefoFile(getPath()), budget, chosen, destination,
                                                      directory);
        });
        return true;
    } catch (const ZyrdtrFileWriter::NameTaken&) {
        taken = true;
    } catch (const ZyrdtrFileWriter::OtherNames&) {
        // Given another name since it was looked at, and again after.
        if (otherNames) throw VuriException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        otherNames = true;
    } catch (const VuriException&) {
        throw;
    } catch (const sefo::io::SefoIOException& e) {
        // A directory the file cannot be written in (gone, or a link in
        // its place) fails this file, not the transfer.
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    return false;
}

bool ZyrdtrFile::_lookAtItself(const ZyrdtrBeneathDirectory* directory, struct stat& st) const {
    if (directory != nullptr) return directory->lookAt(ZyrdtrBeneathDirectory::nameOf(getPath()), st);
    return ::lstat(getPath().c_str(), &st) == 0;
}

std::optional<uint64_t> ZyrdtrFile::takeLeftover() {
    _leftoverName.clear();
    if (_noApplicationIO || _destination == nullptr) return std::nullopt;
    const std::string path = getPath();
    const ZyrdtrTemporaryName pattern = ZyrdtrTemporaryName::beside(ZyrdtrBeneathDirectory::nameOf(path));
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory;
    try {
        directory = _destination->openHeldDirectory(ZyrdtrBeneathDirectory::parentOf(path));
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "take_leftover no directory: %s", e.getMessages().c_str());
        return std::nullopt;
    }
    const std::vector<std::pair<std::string, uint64_t>> found = ZyrdtrEarlierTemporaryFiles::list(
        *directory, [&pattern](const std::string& name) { return pattern.matches(name); });
    if (found.empty()) return std::nullopt;
    const auto largest =
        std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [name, length] : found) {
        if (name != largest->first && directory->remove(name) != 0)
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing an earlier run's temporary file was failed (%s).",
                         directory->pathOf(name).c_str());
    }
    _leftoverName = largest->first;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "take_leftover %s (%llu).", directory->pathOf(_leftoverName).c_str(),
                  static_cast<unsigned long long>(largest->second));
    return largest->second;
}

void ZyrdtrFile::_removeLeftover() {
    const std::string name = _leftoverName;
    _leftoverName.clear();
    _continued = ZyrdtrLiveTemporaryFiles::Hold();
    try {
        const auto directory = _destination->openHeldDirectory(ZyrdtrBeneathDirectory::parentOf(getPath()));
        if (directory->remove(name) != 0 && errno != ENOENT)
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing an earlier run's temporary file was failed (%s).",
                         directory->pathOf(name).c_str());
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
    }
}

void ZyrdtrFile::closeWriter(ZyrdtrManager& manager) {
    if (!_writer) return;
    if (_writer->inPlaceDescriptor() >= 0) {
        _writer->onSavingCompleted();
        return;
    }
    _writer->_close(static_cast<int64_t>(getFileSize()));
    // The backup is made before the file counts as saved: one that fails
    // leaves the file found as it was, as rsync does, where a complete file
    // kept on an abort then replaced it with no backup made.
    if (_atomicLikeSaving) {
        sefo::_rt::SefoScopeGuard dropped([this] { _writer->dropKeptBeside(); });
        onBeforeOverwrite(manager);
        dropped.dismiss();
    }
    _writer->onSavingCompleted();
    if (_atomicLikeSaving) _writer->fixAtomicLikeSaving();
    _replacedHold = _writer->takeReplacedHold();
    const struct stat* committed = _writer->committedStatus();
    _committedStatusKnown = committed != nullptr;
    if (committed != nullptr) _committedStatus = *committed;
    _committedDirectory = _writer->committedDirectory();
    _writer.reset();
}

void ZyrdtrFile::releaseWriter() {
    _committedDirectory.reset();
    _replacedHold.release();
    // The lock had ahead outlasts the writer's own use of it, as the lock the
    // writer takes itself does: the in-place descriptor, the hold.
    const sefo::_rt::SefoScopeGuard unlocked([this] {
        if (_lockedAhead) _lockedAhead->release();
    });
    if (!_writer) return;
    _writer->_close(static_cast<int64_t>(getFileSize()));
    _writer.reset();
}

void ZyrdtrFile::abandonWriter() noexcept {
    _replacedHold.release();
    _writer.reset();
    // Made before the file was admitted (lockAhead), on another thread: read
    // only once it was.
    if (isDataAdmitted() && _lockedAhead) _lockedAhead->release();
}

void ZyrdtrFile::onPrePrivilegeSeparationReverting() {
    if (_writer) _writer->onPrePrivilegeSeparationReverting();
}

ZyrdtFileReader* ZyrdtrFile::getReaderPtr(const ZyrdtFileReader::Options& options,
                                          const _zyr::util::ZyruHashWrapper* digest) {
    if (_reader) return _reader.get();
    if (!_loaded) throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    const std::string path = !_leftoverName.empty() ? ZyrdtrBeneathDirectory::joined(
                                                          ZyrdtrBeneathDirectory::parentOf(getPath()), _leftoverName)
                             : _partialDirFile ? _partialDirFile->getPath()
                                               : getPath();
    if (options.noApplicationIO || options.usingSpecialDevices) {
        _reader = ZyrdtFileReader::create(CLAZZ, sefo::io::SefoFile(path), options, digest,
                                          static_cast<int64_t>(getFileSize()));
        return _reader.get();
    }
    // The destination and a partial file in a relative partial directory are
    // read beneath the transfer's destination, a partial file in an absolute
    // one beneath that directory; neither through a final link.
    const bool inPartialDirectory = _partialDirFile && _leftoverName.empty();
    const ZyrdtrBeneathEntry entry = guarded(__LINE__, [&] {
        return inPartialDirectory && _partialDirAbsolute
                   ? ZyrdtrBeneathEntry::open(ZyrdtrBeneathDirectory::parentOf(path), path)
                   : _destination->openBeneathEntry(path);
    });
    ZyrdtFileReader::Options beneath = options;
    beneath.openFlags |= O_NOFOLLOW;
    _reader = ZyrdtFileReader::create(CLAZZ, sefo::io::SefoFile(entry.getParent().throughDescriptor(entry.getName())),
                                      beneath, digest, static_cast<int64_t>(getFileSize()));
    return _reader.get();
}

void ZyrdtrFile::closeReader() {
    if (!_reader) return;
    _reader->_close();
    _reader.reset();
}

// ---- backups --------------------------------------------------------------

void ZyrdtrFile::onBeforeOverwrite(ZyrdtrManager& manager) {
    if (_noApplicationIO || (!_backup.byRenaming && !_backup.byMoving) || !_destinationExists()) return;
    const std::string path = getPath();
    try {
        if (_backup.byRenaming) {
            _backupByRenaming(*manager.getDestination(), path);
        } else if (_backup.byMoving) {
            _backupByMoving(manager, path);
        }
    } catch (const VuriException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
        backupFailed(__LINE__);
    }
}

void ZyrdtrFile::_backupByRenaming(const ZyrdtrDestination& destination, const std::string& path) const {
    if (_backup.rsyncCompatible) {
        if (!ZyrdtrBackup::renameWithSuffix(destination, path, _backup.suffix)) backupFailed(__LINE__);
        return;
    }
    const ZyrdtrBeneathEntry source = destination.openBeneathEntry(path);
    const time_t now = ::time(nullptr);
    struct tm local {};
    if (now == static_cast<time_t>(-1) || ::localtime_r(&now, &local) == nullptr) backupFailed(__LINE__);
    for (int n = 0; n < BACKUP_NAME_TRIALS; ++n) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, ".%04u%02u%02u_%02u%02u%02u.%03u",
                      static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
                      static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec),
                      static_cast<unsigned>(n));
        const std::string name = source.getName() + stamp;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "rename_to_bk %s remove_on_exists=%d ...", (path + stamp).c_str(), 0);
        if (source.getParent().renameTo(source.getName(), source.getParent(), name, RENAME_NOREPLACE) == 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "rename_to_bk done.");
            return;
        }
        if (errno == EEXIST) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "rename_to_bk move_to_found.");
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Renaming a file to be overwritten was skipped since the destination exists (from=%s, to=%s).",
                         path.c_str(), (path + stamp).c_str());
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "rename_to_bk skipped [no_need_delete_on_exists].");
        } else {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Renaming a file to be overwritten was failed (from=%s, to=%s).",
                         path.c_str(), (path + stamp).c_str());
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "rename_to_bk skipped [could_not_be_moved].");
        }
    }
    backupFailed(__LINE__);
}

void ZyrdtrFile::_backupByMoving(ZyrdtrManager& manager, const std::string& path) const {
    const ZyrdtrDestination* destination = manager.getDestination();
    if (_backup.rsyncCompatible) {
        uint16_t reason = 0;
        if (!moveToBackupDirRsyncCompatible(this, getSpecifier(), false, destination, manager, _backup.directory,
                                            _backup.directorySuffix, &reason)) {
            backupFailed(__LINE__, reason);
        }
        return;
    }
    const std::string parent = ZyrdtrBeneathDirectory::parentOf(path);
    const std::string directory = ZyrdtrBeneathDirectory::joined(parent, _backup.directory);
    size_t created = 0;
    uint16_t reason = 0;
    const std::unique_ptr<ZyrdtrBeneathDirectory> backup = madeBeneath(manager, directory, &created, &reason);
    if (!backup) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Making a backup directory to which a file will be moved was failed (%s, backup_dir=%s).",
                     path.c_str(), directory.c_str());
        backupFailed(__LINE__, reason);
    }
    // Only a directory made here is handed to the authenticated user.
    if (_token != nullptr && created != 0) {
        _zyr::_rt::ZyrFile(backup->throughDescriptor())
            .writeUnixOwners(_token->getUID(), VuriAccessRightsToken::GROUP_OF_MADE);
    }
    const ZyrdtrBeneathEntry source = destination->openBeneathEntry(path);
    if (source.getParent().renameTo(source.getName(), *backup, source.getName(), 0) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Moving a file to be overwritten to one in a backup directory was failed (from=%s, to=%s).",
                     path.c_str(), backup->pathOf(source.getName()).c_str());
        backupFailed(__LINE__);
    }
}

bool ZyrdtrFile::moveToBackupDirRsyncCompatible(const _zyr::_rt::ZyrFile* file, const std::string& /*relative*/,
                                                bool forRemoval, const ZyrdtrDestination* destination,
                                                ZyrdtrManager& manager, const std::string& backupDirectory,
                                                const std::string& suffix, uint16_t* reason) {
    if (file == nullptr || destination == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Only this side's own user may name a backup directory outside the
    // destination.
    return ZyrdtrBackup::moveIntoDirectory(*destination, file->getPath(), backupDirectory, suffix, forRemoval,
                                           !manager.isAcceptingSide(), manager, reason);
}

// ---- attributes -----------------------------------------------------------

void ZyrdtrFile::setFileAttributesToWrite(uint8_t kind, const uint8_t* data, uint64_t length) {
    if (data == nullptr)
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given attribute buffer is null.");
    std::unique_ptr<uint8_t[]> onHeap;
    uint8_t* copy = _attributesInline;
    if (length > INLINE_ATTRIBUTES_LENGTH) {
        onHeap = allocateOrThrow(CLAZZ, __LINE__, [&] { return std::make_unique<uint8_t[]>(length); });
        copy = onHeap.get();
    }
    if (length != 0) std::memmove(copy, data, length);
    _attributesOnHeap = std::move(onHeap);
    _attributes = copy;
    _attributesKind = kind;
    _attributesLength = length;
}

// Runs write on this file: through the descriptor it was written with in
// place, through a descriptor of the file committed at its name, else by
// its name in its directory (write's arguments: the file named so, the
// descriptor or -1, the directory's descriptor or -1, and the status its
// maker gave it).
void ZyrdtrFile::_applyAttributes(const AttributesWrite& write) {
    // A file just written in place takes them through the descriptor it was
    // written with; any other entry by its name in its directory, through
    // the at-calls on the directory's descriptor (its path through that
    // descriptor names it in messages), a file just committed there with
    // the owner and mode its writer gave it in place of a look. A file its
    // writer has just committed by a rename takes them in the directory the
    // rename went into, the one its writer checked and held: the file that
    // was made, and no look-up of the directory again; beneath document
    // roots only while it still lies within them, and there a regular file
    // committed so takes them through a descriptor opened at its name and
    // found to be the very file the commit put there: a hard link of
    // another file put at the name since (whose other name may lie outside
    // the roots) takes none of them, where a change by name changed that
    // other file. One this side may not open for reading takes them by name.
    const int inPlace = _writer ? _writer->inPlaceDescriptor() : -1;
    guarded(__LINE__, [&] {
        if (inPlace >= 0) return write(*this, inPlace, -1, _writer->madeStatus());
        if (_committedStatusKnown && _committedDirectory && _committedDirectory->isWithinBounds()) {
            const ZyrdtrBeneathDirectory& directory = *_committedDirectory;
            const std::string name = ZyrdtrBeneathDirectory::nameOf(getPath());
            const _zyr::_rt::ZyrFile self(directory.throughDescriptor(name));
            const int fd = directory.hasBounds() && S_ISREG(_committedStatus.st_mode)
                               ? ::openat(directory.descriptor(), name.c_str(),
                                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                               : -1;
            if (fd < 0) return write(self, -1, directory.descriptor(), committedStatus());
            const sefo::_rt::SefoScopeGuard closed([fd] { ::close(fd); });
            struct stat now {};
            if (::fstat(fd, &now) != 0 || now.st_dev != _committedStatus.st_dev ||
                now.st_ino != _committedStatus.st_ino) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__,
                             "Another file stands where %s was committed: its attributes are left as they are.",
                             getPath().c_str());
                return true;
            }
            return write(self, fd, -1, committedStatus());
        }
        const ZyrdtrBeneathEntry entry = _destination->openBeneathEntry(getPath());
        return write(_zyr::_rt::ZyrFile(entry.getParent().throughDescriptor(entry.getName())), -1,
                     entry.getParent().descriptor(), committedStatus());
    });
}

void ZyrdtrFile::writeFileAttributes(const ZyrdtrAttributeChoice& c, bool isDirectory, bool* written) {
    if (!_loaded) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_fattr skipped [file_not_loaded].");
        return;
    }
    if (_attributesKind == 0 || _attributes == nullptr || _attributesLength == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_fattr skipped [attr_not_given].");
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_fattr %u, %u, %p, %s", static_cast<unsigned>(_attributesKind),
                  static_cast<unsigned>(_attributesLength), static_cast<const void*>(_attributes), getPath().c_str());
    const bool knownMode = c.executability && _detectCreation && !_before.empty();
    bool modeModified = false;
    const auto write = [&](const _zyr::_rt::ZyrFile& self, int descriptor, int directory, const struct stat* known) {
        VuriUtility::modifyFileAttributes(self, _attributesKind, _attributes, _attributesLength, c.all, c.mode,
                                          c.ownerGroup, c.timestamps, c.winAttributes, c.executability, knownMode,
                                          knownMode ? _before.getMode() : 0, c.owner, c.group, c.modified, c.accessed,
                                          c.created, c.ownerMaps, c.groupMaps, c.byNames, c.modeModifiers, isDirectory,
                                          modeModified, c.setIdBits, descriptor, known, directory);
        return true;
    };
    _applyAttributes(write);
    if (written != nullptr && modeModified) *written = true;
}

void ZyrdtrFile::writeUnixOwners(uint32_t uid, uint32_t gid) {
    if (!_loaded) throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    // Through a descriptor of the entry itself, never through a link.
    guarded(__LINE__, [&] {
        _destination->openBeneathEntry(getPath()).giveOwner(uid, gid);
        return true;
    });
}

void ZyrdtrFile::keepModeOrOthersAsPossible(bool executability) {
    if (!_atomicLikeSaving) return;
    if (_before.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const bool knownMode = executability && _detectCreation;
    bool modeModified = false;
    _applyAttributes([&](const _zyr::_rt::ZyrFile& self, int descriptor, int directory, const struct stat* known) {
        VuriUtility::modifyFileAttributes(
            self, _before.getType(), _before.getBufferPtr(), _before.getLength(), false, true, false, false, false,
            executability, knownMode, knownMode ? _before.getMode() : 0, false, false, false, false, false, nullptr,
            nullptr, false, nullptr, false, modeModified, false, descriptor, known, directory);
        return true;
    });
}

uint16_t ZyrdtrFile::getModeBeforePerforming() const {
    if (_before.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _before.getMode();
}

void ZyrdtrFile::writeWin32ReadOnlyFromFileAttributes(uint8_t kind, const uint8_t* data, uint64_t length) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_win32_ro_from_fattrs %u, %u, %p, %s", static_cast<unsigned>(kind),
                  static_cast<unsigned>(length), static_cast<const void*>(data), getPath().c_str());
    VuriUtility::modifyWin32ReadOnlyFromFileAttributes(*this, kind, data, length);
}

// ---- item changes ---------------------------------------------------------

void ZyrdtrFile::makeItemChanges(bool checksum, bool times, bool permissions, bool owner, bool group, bool accessTimes,
                                 bool creationTimes) {
    std::memset(_itemChanges, 0, sizeof _itemChanges);
    if (!hasFileAttributes()) return;
    constexpr uint8_t NEW = 1, CHANGED = 2, ALTERNATIVE = 3, BOTH = 4, SAME = 15;
    uint8_t* r = _itemChanges;
    r[0] = 0x80;
    if (_before.empty()) {
        std::memset(r + 3, NEW, ITEM_CHANGES_LENGTH_ - 3);
    } else {
        struct timespec a {
        }, b{};
        const auto seconds = [](int64_t (SefoFileAttributes::*get)(struct timespec*) const,
                                const SefoFileAttributes& attributes,
                                struct timespec* t) { return (attributes.*get)(t); };
        r[3] = !checksum ? SAME : (_received.present() && _calculated.present() && isEqualDigests() ? SAME : CHANGED);
        r[4] = _before.getSize() == length() ? SAME : CHANGED;
        r[5] = seconds(&SefoFileAttributes::getMTime, _before, &a) == getMTime(&b) ? SAME
               : times                                                             ? CHANGED
                                                                                   : ALTERNATIVE;
        r[6] = !permissions || _before.getMode() == getMode() ? SAME : CHANGED;
        r[7] = !owner || _before.getUID() == getUID() ? SAME : CHANGED;
        r[8] = !group || _before.getGID() == getGID() ? SAME : CHANGED;
        const bool access = accessTimes && seconds(&SefoFileAttributes::getATime, _before, &a) != getATime(&b);
        const bool creation = creationTimes && seconds(&SefoFileAttributes::getCTime, _before, &a) != getCTime(&b);
        r[9] = access && creation ? BOTH : access ? CHANGED : creation ? ALTERNATIVE : SAME;
        r[10] = SAME;
        r[11] = SAME;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_item_changes done %s", _zyr::_rt::to_hex_tstring(r, 12).c_str());
}

void ZyrdtrFile::queryItemChanges(uint8_t* out) const {
    std::memcpy(out, _itemChanges, sizeof _itemChanges);
}

}  // namespace _zyr::driver::transfer::responder

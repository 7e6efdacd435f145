#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/operations/files/VuriBeneathOpener.h"
#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/VuriTransferIOManagedContext.h"
#include "engine/transfer/reading/ZyrdtFileLockWait.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/writer/ZyrdtrSavingFolderReason.h"
#include "engine/transfer/responder/writer/ZyrdtrTemporaryName.h"
#include "sefo/_std/log.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoSecurityException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrFileWriter";
// Random names are drawn again while taken; this many taken in a row means
// something other than chance is at work.
constexpr int MAX_NAME_TRIALS = 1000;
// The file reader's reason for a file lock it did not get.
constexpr uint16_t REASON_NOT_LOCKED = 1;

[[noreturn]] void ioFailure(int line, const std::string& message, int error, uint16_t reason = 0) {
    const sefo::io::SefoIOException cause(CLAZZ, line, message, error);
    throw VuriException(CLAZZ, line, message, &cause, reason);
}

// A local copy's source that ended before its listed size, as a racer
// shrinking it makes it: told as the reading side tells a file that became
// shorter while read (0xA008), not as a failed write, which the reason a
// failure without one gets says of a full disk.
[[noreturn]] void sourceEnded(int line, const std::string& path) {
    ioFailure(line, "The source of " + path + " ended while it was copied.", 0, ZyrpReasonCodes::REASON_READ_ERROR);
}

// A file that cannot be opened or made: a refused access is a security
// failure, as the foundation's file opening reports it, so that the file
// fails as access denied rather than as a write error.
[[noreturn]] void openFailure(int line, const std::string& message, int error) {
    if (error != EACCES) ioFailure(line, message, error);
    const sefo::_rt::SefoSecurityException cause(CLAZZ, line, message + " Permission denied.");
    throw VuriException(CLAZZ, line, message, &cause, 0);
}

// The mode a file made in the directory open as directory gets once it is
// complete: what making it there with bits gives under the directory's
// default access list or else the process umask, and the extra file mask,
// as a file written in place gets; unreadable, the file stays 0600.
mode_t completedFileMode(mode_t bits, int directory) {
    uint16_t umask = 0177;
    Sefo_umask_of_directory(directory, &umask);
    return static_cast<mode_t>(bits & ~(umask | Sefo_umask_get_extra_fumask()));
}

// Gives the file open as fd the owner and the permission bits of the file
// whose status model holds, as far as this process may: the owner and group
// where it may set them (else the group alone, else neither), and the
// set-id and sticky bits only where both came over, so that no other
// user's set-id bits go to a file of this user's. known: the file's status
// taken since it was made, which gives its owner without another look; null
// when there is none. given, when not null, receives the file's status with
// the owner and mode it has then. False with errno when the bits could not
// be set.
bool takeOwnerAndMode(int fd, const struct stat& model, const struct stat* known = nullptr,
                      struct stat* given = nullptr) {
    struct stat now {};
    if (known != nullptr)
        now = *known;
    else if (::fstat(fd, &now) != 0)
        return false;
    // Looked at again only after an owner was given: a file that has the
    // model's owner already keeps what the first look saw.
    if (now.st_uid != model.st_uid || now.st_gid != model.st_gid) {
        if (::fchown(fd, model.st_uid, model.st_gid) != 0 && now.st_gid != model.st_gid)
            ::fchown(fd, static_cast<uid_t>(-1), model.st_gid);
        if (::fstat(fd, &now) != 0) return false;
    }
    const bool sameOwner = now.st_uid == model.st_uid && now.st_gid == model.st_gid;
    // A file made with the mode it is to have (0600) keeps it as it is.
    const mode_t mode = model.st_mode & (sameOwner ? 07777 : 0777);
    if ((now.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0) return false;
    if (given != nullptr) {
        *given = now;
        given->st_mode = (now.st_mode & S_IFMT) | mode;
    }
    return true;
}

std::string notRegular(const std::string& path) {
    return "The destination (" + path + ") is not a regular file.";
}

// A directory moved out of the document root between its look-up and the
// making of the file in it: the file fails as one outside the root. One
// whose name is too long to tell where it lies (cause ENAMETOOLONG) fails as
// a file too long to make does.
[[noreturn]] void movedOutFailure(int line, const std::string& path, int cause) {
    if (cause == ENAMETOOLONG)
        ioFailure(line, "The directory of " + path + " has a path too long to tell where it lies.", cause,
                  ZyrpReasonCodes::REASON_WRITE_ERROR);
    ioFailure(line, "The directory of " + path + " was moved out of the document root.", EXDEV,
              ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT);
}

// The temporary file a commit or an abort's keeping was to rename, gone.
VuriException temporaryNotFound(int line, const std::string& path) {
    return VuriException(CLAZZ, line, "The expected temporary file on atomic like saving was not found (" + path + ").",
                         ZyrdtrFileWriter::REASON_COMMIT_FAILED_);
}

// Copies the whole of from into to, both open; false with errno.
bool copyContents(int from, int to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            done += n;
        }
    }
}

std::string parentOf(const std::string& path) {
    return ZyrdtrBeneathDirectory::parentOf(path);
}

std::string nameOf(const std::string& path) {
    return ZyrdtrBeneathDirectory::nameOf(path);
}

bool beneath(const std::string& root, const std::string& path) {
    return !VuriBeneathOpener::_relativeTo(root, ZyrdtrBeneathDirectory::trimmed(path)).empty();
}

// The parent of directory: through held (the file's destination folder)
// where it lies at or below that, so that it is found wherever someone has
// moved the destination folder or one above it since (its descriptor still
// leads there, where the path taken then leads nowhere); else by its path
// beneath its root.
std::unique_ptr<ZyrdtrBeneathDirectory> parentThrough(const ZyrdtrBeneathDirectory& directory,
                                                      const ZyrdtrBeneathDirectory* held) {
    const std::string parent = ZyrdtrBeneathDirectory::parentOf(directory.getPath());
    if (held && directory.getPath() != held->getPath() && ZyrdtrBeneathDirectory::isAtOrBelow(parent, held->getPath()))
        return held->openBelow(parent);
    return directory.openParent();
}

// Removes directory once it is empty, and then its parents up to levels in
// all while each is left empty; rmdir refuses a directory that still has
// entries. The parents are found through held (parentThrough).
void removeEmptyLevels(const ZyrdtrBeneathDirectory& directory, size_t levels, const ZyrdtrBeneathDirectory* held) {
    try {
        std::string name = nameOf(directory.getPath());
        std::unique_ptr<ZyrdtrBeneathDirectory> parent = levels > 0 ? parentThrough(directory, held) : nullptr;
        for (size_t level = 0; parent && level < levels; ++level) {
            const bool deleted = parent->remove(name, true) == 0;
            if (!deleted && (errno == ENOTEMPTY || errno == EEXIST)) {
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "clean_temp_dir skipped [not_empty_dir].");
                break;
            }
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "clean_temp_dir done (deleted=%d).", deleted ? 1 : 0);
            if (!deleted) break;
            name = nameOf(parent->getPath());
            if (level + 1 < levels) parent = parentThrough(*parent, held);
        }
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
    }
}

}  // namespace

ZyrdtrFileWriter::ZyrdtrFileWriter(const sefo::io::SefoFile& destination,
                                   std::shared_ptr<VuriTransferIOManagedContext> budget,
                                   const ZyrdtrFileWriterSettings& settings,
                                   const ZyrdtrDestination* transferDestination,
                                   std::shared_ptr<const ZyrdtrBeneathDirectory> directory)
    : _budget(std::move(budget)),
      _noApplicationIO(settings.noApplicationIO),
      _replacedLooked(settings.replacedLooked),
      _replaced(settings.replaced),
      _newFileMode(settings.newFileMode & 0777),
      _mirrored(settings.mirrored) {
    const std::string path = destination.getPath();
    if (_noApplicationIO) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct create_writer done [noio] (%s).", path.c_str());
        return;
    }
    if (path == "/dev/null") {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Writing to /dev/null.");
        _fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (_fd < 0) throw VuriException(CLAZZ, __LINE__, true);
        _device = true;
        return;
    }
    if (path.empty() || path[0] != '/')
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The destination must be absolute.");
    _destinationName = nameOf(path);
    if (!ZyrdtrBeneathDirectory::isPlainName(_destinationName))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The destination has no file name.");
    try {
        _root = transferDestination != nullptr ? transferDestination->getBeneathRoot() : parentOf(path);
        if (transferDestination != nullptr) _directories = transferDestination->getBeneathDirectories(_root);
        if (_directories && directory && directory->getPath() == parentOf(path)) {
            _destinationDirectory = std::move(directory);
        } else {
            _destinationDirectory = _directories ? _directories->open(parentOf(path))
                                                 : std::shared_ptr<const ZyrdtrBeneathDirectory>(
                                                       ZyrdtrBeneathDirectory::open(_root, parentOf(path)));
        }
    } catch (const sefo::io::SefoIOException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, 0);
    }
    if (settings.atomicLikeSaving) {
        _setupAwaringAtomicLikeSaving(destination, settings);
    } else {
        _openDestination(settings);
    }
    sefo::_rt::SefoScopeGuard undo([&] {
        _closeDescriptor();
        _releaseReplacedLock();
        if (_temporary && !settings.resumed) {
            _cleanTempFile();
            _cleanTempDir();
        }
    });
    if (settings.useFileLock) _lockFile(settings);
    if (settings.useFileLock && settings.besideExisting) _lockReplaced(settings);
    // A file found empty is not truncated: besides being no change, a
    // truncation to nothing makes some file systems (ext4) start writing
    // the file back when it is closed. Under a lock, whatever wrote to
    // the file before the lock was taken shows in its size.
    _lockedStatusKnown = settings.useFileLock && ::fstat(_fd, &_lockedStatus) == 0;
    const bool empty = _openedEmpty && (!settings.useFileLock || (_lockedStatusKnown && _lockedStatus.st_size == 0));
    if (!settings.atomicLikeSaving && !settings.resumed && !empty && ::ftruncate(_fd, 0) != 0)
        ioFailure(__LINE__, "Truncating the destination (" + _writingPath + ") was failed.", errno);
    undo.dismiss();
    // A file continued by appending has its blocks up to where it stopped.
    if (!_appending) _allocation.start(_fd, settings.expectedSize);
}

ZyrdtrFileWriter::~ZyrdtrFileWriter() {
    _closeDescriptor();
    _releaseReplacedLock();
    try {
        _removeTempFile(_keepOnAbort || _keepOnPartialDirectory || _keepBeside, true);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    }
}

// ---- set-up -------------------------------------------------------------

void ZyrdtrFileWriter::_openDestination(const ZyrdtrFileWriterSettings& s) {
    const mode_t mode = static_cast<mode_t>(_newFileMode & ~Sefo_umask_get_extra_fumask());
    _appending = s.resumed;
    _inPlace = true;
    _writingPath = _destinationDirectory->pathOf(_destinationName);
    // Opened without waiting, so that a FIFO in the destination's place does
    // not stop the writer for ever; only a regular file is written in place,
    // never a FIFO or a device. Truncated only once the lock is held (below),
    // so that a file another process has locked is left as it is.
    const int flags = O_WRONLY | O_NONBLOCK | (s.resumed ? O_APPEND : 0);
    // The common case, a destination that is not there yet: made exclusively,
    // it is a new, empty regular file, and nothing about it needs a look. A
    // resumed file is looked for first. One found is opened without O_CREAT,
    // so that whatever is opened and found in a directory moved out of the
    // document root was never made there; one gone meanwhile is made.
    bool exclusive = !s.resumed;
    for (int trial = 1;; ++trial) {
        if (exclusive) {
            _fd = _destinationDirectory->openFile(_destinationName, (flags & ~O_NONBLOCK) | O_CREAT | O_EXCL, mode);
            if (_fd >= 0) {
                if (!_destinationDirectory->keepsMade(_destinationName, _fd)) {
                    const int cause = errno;
                    _closeDescriptor();
                    movedOutFailure(__LINE__, _writingPath, cause);
                }
                _openedEmpty = true;
                _made = true;
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct get_fchannel done fd=%d[created], flock=%d.", _fd,
                              s.useFileLock ? 1 : 0);
                return;
            }
            if (errno != EEXIST)
                openFailure(__LINE__, "Opening the destination (" + _writingPath + ") was failed.", errno);
            if (s.unlooked) throw NameTaken{};
        }
        _fd = _destinationDirectory->openFile(_destinationName, flags, 0);
        if (_fd >= 0) break;
        // Opened without waiting, a FIFO no one reads (or a device with
        // nothing behind it) answers ENXIO: a destination of another kind.
        if (errno == ENXIO)
            ioFailure(__LINE__, notRegular(_writingPath), ENXIO, ZyrpReasonCodes::REASON_KIND_NOT_REPLACED);
        if (errno != ENOENT || trial >= MAX_NAME_TRIALS)
            openFailure(__LINE__, "Opening the destination (" + _writingPath + ") was failed.", errno);
        exclusive = true;
    }
    struct stat st {};
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(_fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const bool otherKind = st.st_mode != 0 && !S_ISREG(st.st_mode);
        _closeDescriptor();
        ioFailure(__LINE__, notRegular(_writingPath), EINVAL,
                  otherKind ? ZyrpReasonCodes::REASON_KIND_NOT_REPLACED : uint16_t{0});
    }
    if (!_destinationDirectory->isWithinBounds()) {
        const int cause = errno;
        _closeDescriptor();
        movedOutFailure(__LINE__, _writingPath, cause);
    }
    if (s.oneNameInPlace && st.st_nlink > 1) {
        _closeDescriptor();
        if (!s.resumed) throw OtherNames{};
        throw VuriException(CLAZZ, __LINE__,
                            "The destination (" + _writingPath + ") has another name; it is not continued in place.",
                            ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    }
    _openedEmpty = st.st_size == 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct get_fchannel done fd=%d[append=%d], flock=%d.", _fd, s.resumed ? 1 : 0,
                  s.useFileLock ? 1 : 0);
}

void ZyrdtrFileWriter::_setupAwaringAtomicLikeSaving(const sefo::io::SefoFile& destination,
                                                     const ZyrdtrFileWriterSettings& s) {
    const bool leftover = s.resumed && !s.resumeName.empty();
    if (s.resumed && !leftover && (!(s.keepOnAbort || s.keepOnPartialDirectory) || s.partialDirectory.empty()))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _keepOnAbort = s.keepOnAbort;
    _keepOnPartialDirectory = s.keepOnPartialDirectory;
    _keepBeside = s.besideExisting || leftover;
    _replacesDirectory = s.replacesDirectory;
    // A leftover lies beside the destination; a file written beside an
    // existing destination is written there, where a resumed run finds it.
    const std::string temporaryDirectory = leftover    ? _setupTemporaryDirectory("", false, s)
                                           : s.resumed ? _setupTemporaryDirectory(s.partialDirectory, true, s)
                                           : s.besideExisting
                                               ? _setupTemporaryDirectory("", false, s)
                                               : _setupTemporaryDirectory(s.temporaryDirectory, false, s);
    if (!leftover && !s.resumed && !s.besideExisting) _keepTemporaryDirectoryOnDestinationFileSystem();
    _setupPartialDirectory(s);
    // A destination that is not there (ENOENT) is none to refuse; the access
    // check tells that as well as a look of its own would.
    if (!s.rsyncCompatible2 && !_destinationDirectory->canWrite(_destinationName, s.effectiveAccessValidation) &&
        errno != ENOENT) {
        // EPERM: the file system refuses the change even to root (an
        // immutable file), which is not a question of rights.
        const int error = errno;
        throw VuriException(CLAZZ, __LINE__,
                            "File as destination on atomic like saving is not writable (" + destination.getPath() +
                                "). " + std::strerror(error),
                            error == EPERM ? ZyrpReasonCodes::REASON_OPERATION_NOT_PERMITTED
                                           : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_aware_als tempDir=%s, partDir=%s, keepOnAbort=%d, keepOnPartDir=%d.",
                  temporaryDirectory.c_str(), _partialDirectory.c_str(), _keepOnAbort ? 1 : 0,
                  _keepOnPartialDirectory ? 1 : 0);
    _openTemporaryFile(s);
}

// The directory a temporary or partial directory setting names. A relative
// setting lies under the transfer's directory (relativeToFile: under the
// destination file's own directory); an absolute one is taken as it is, but
// one from the peer only when it lies beneath the transfer's directory.
// Either is taken by its levels: a setting ending in "." (".partial/.")
// named the directory made for it ".", which its removal once empty never
// took, so that every folder written to kept an empty partial directory.
std::string ZyrdtrFileWriter::_directoryOf(const std::string& setting, bool relativeToFile, bool fromPeer) const {
    if (setting.find('\0') != std::string::npos) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (setting.empty()) return _destinationDirectory->getPath();
    const std::string levels = ZyrdtrBeneathDirectory::normal(setting);
    if (setting[0] != '/')
        return ZyrdtrBeneathDirectory::joined(relativeToFile ? _destinationDirectory->getPath() : _root, levels);
    if (fromPeer && !beneath(_root, levels))
        throw sefo::_rt::SefoIllegalArgumentException(
            CLAZZ, __LINE__, "A directory the peer names for temporary files must lie beneath the destination.");
    return levels;
}

std::string ZyrdtrFileWriter::_setupTemporaryDirectory(const std::string& setting, bool relativeToFile,
                                                       const ZyrdtrFileWriterSettings& s) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_temp_dir ...");
    const char* const kind = setting.empty()     ? "empty_given"
                             : setting[0] == '/' ? "absolute"
                             : relativeToFile    ? "relative_on_file"
                                                 : "relative_on_dest";
    if (!setting.empty() && setting[0] != '/' && !relativeToFile)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_temp_dir dest %s", _root.c_str());
    const std::string path = _directoryOf(setting, relativeToFile, s.settingsFromPeer);
    // Beside the destination, temporary files are made in the directory
    // that was checked; beneath the root, in one opened from the root held.
    // A local setting outside the destination is its own root: the files in
    // it are still opened without following links.
    try {
        if (path == _destinationDirectory->getPath()) {
            _temporaryDirectory = _destinationDirectory;
        } else if (_directories && beneath(_root, path)) {
            _temporaryDirectory = _directories->open(path);
        } else {
            _temporaryDirectory = ZyrdtrBeneathDirectory::open(beneath(_root, path) ? _root : path, path);
        }
    } catch (const sefo::io::SefoIOException&) {
        // Told by its cause (a link leading out, a folder missing or a
        // file), not as a failed write.
        const std::string message =
            "The temporary directory (" + path + ") is not a directory beneath the destination.";
        if (const uint16_t reason = savingFolderReason(_root, path))
            throw VuriException(CLAZZ, __LINE__, message, reason);
        throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__, message);
    }
    _temporaryDirectoryLevels = relativeToFile && !setting.empty() && setting[0] != '/' ? 1 : 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_temp_dir done (%s, %s).", kind, path.c_str());
    return path;
}

// Only on the destination's file system does the commit's rename work: a
// temporary file written elsewhere had to be copied over at its end, needing
// its room twice. It is written in the destination's own directory instead,
// as a partial directory elsewhere leaves its file beside the destination,
// and under the name a file beside its destination takes (the configured
// one may be the destination's own name, which only another directory
// allows).
void ZyrdtrFileWriter::_keepTemporaryDirectoryOnDestinationFileSystem() {
    if (_temporaryDirectory == _destinationDirectory) return;
    struct stat here {
    }, there{};
    if (_temporaryDirectory->lookAt(".", there) && _destinationDirectory->lookAt(".", here) &&
        here.st_dev == there.st_dev)
        return;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "The temporary directory (%s) is not on the destination's file system.",
                 _temporaryDirectory->getPath().c_str());
    _temporaryDirectory = _destinationDirectory;
    _temporaryDirectoryLevels = 0;
    _temporaryDirectoryElsewhere = true;
}

void ZyrdtrFileWriter::_setupPartialDirectory(const ZyrdtrFileWriterSettings& s) {
    if (s.partialDirectory.empty()) return;
    const std::string path = _directoryOf(s.partialDirectory, true, s.settingsFromPeer);
    if (s.partialDirectory[0] == '/' && ::access(path.c_str(), F_OK) != 0 &&
        ::access(parentOf(path).c_str(), F_OK) != 0) {
        if (_keepOnPartialDirectory)
            throw sefo::io::SefoFileNotFoundException(
                CLAZZ, __LINE__, "The partial directory (" + path + ") and its parent do not exist.");
        _keepOnAbort = false;
        return;
    }
    _partialDirectory = path;
    // Every level of a relative setting is the file's own (".partial/sub"
    // has two): whichever of the transfers writing there ends last removes
    // them all once they are empty, not only the level it found missing.
    if (s.partialDirectory[0] != '/') {
        const std::string levels = ZyrdtrBeneathDirectory::normal(s.partialDirectory);
        _partialDirectoryOwnLevels = levels.empty() ? 0 : 1 + std::count(levels.begin(), levels.end(), '/');
    }
}

void ZyrdtrFileWriter::_openTemporaryFile(const ZyrdtrFileWriterSettings& s) {
    if (s.resumed) {
        _continueTemporaryFile(s);
        return;
    }
    if (!s.besideExisting && _openPartialFile()) return;
    // A partial directory that cannot hold the file (a link, another file
    // system) leaves it beside the destination, under the name a resumed
    // run looks for there, and kept there when this run ends part-way.
    if (_partialDirectoryUnusable) {
        _temporaryDirectory = _destinationDirectory;
        _temporaryDirectoryLevels = 0;
        _keepBeside = true;
    }
    const bool noRandomPrefix = s.rsyncCompatible && !s.temporaryDirectory.empty();
    const ZyrdtrTemporaryName names =
        _partialDirectoryUnusable || _temporaryDirectoryElsewhere
            ? ZyrdtrTemporaryName::beside(_destinationName)
            : ZyrdtrTemporaryName(_destinationName, noRandomPrefix ? "NONE" : s.temporaryPrefix, s.temporarySuffix,
                                  noRandomPrefix ? 0 : s.randomPrefixLength, s.randomSuffixLength);
    _createTemporaryFile(names, s);
}

void ZyrdtrFileWriter::_continueTemporaryFile(const ZyrdtrFileWriterSettings& s) {
    _temporaryName = s.resumeName.empty() ? _destinationName : s.resumeName;
    if (!s.resumeName.empty() &&
        (!ZyrdtrBeneathDirectory::isPlainName(_temporaryName) || _temporaryName == _destinationName))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "No temporary name to continue.");
    _writingPath = _temporaryDirectory->pathOf(_temporaryName);
    _ownTemporary = _heldIn(*_temporaryDirectory, _temporaryName);
    // Opened without waiting (a FIFO put there), and continued only as
    // the regular file of this user that an earlier run left, with no
    // other name: one put there as a hard link of a file elsewhere,
    // outside the document root too, would be written through.
    _fd = _temporaryDirectory->openFile(_temporaryName, O_WRONLY | O_APPEND | O_NONBLOCK, 0);
    _appending = true;
    if (_fd < 0 && errno == ENOENT)
        throw VuriException(
            CLAZZ, __LINE__,
            "Temporary file not found on atomic like saving with appending mode (" + _writingPath + ").",
            REASON_TEMPORARY_FILE_);
    if (_fd < 0) openFailure(__LINE__, "Opening the partial file (" + _writingPath + ") was failed.", errno);
    struct stat st {};
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1 ||
        ::fcntl(_fd, F_SETFL, O_APPEND) != 0) {
        _closeDescriptor();
        throw VuriException(
            CLAZZ, __LINE__,
            "The partial file (" + _writingPath + ") is not a regular file of this user with no other name.",
            REASON_TEMPORARY_FILE_);
    }
    if (!_temporaryDirectory->isWithinBounds()) {
        const int cause = errno;
        _closeDescriptor();
        movedOutFailure(__LINE__, _writingPath, cause);
    }
    _temporary = true;
}

void ZyrdtrFileWriter::_createTemporaryFile(const ZyrdtrTemporaryName& names, const ZyrdtrFileWriterSettings& s) {
    bool replaced = false;
    for (int trial = 1;; ++trial) {
        _temporaryName = names.next();
        _writingPath = _temporaryDirectory->pathOf(_temporaryName);
        if (!ZyrdtrBeneathDirectory::isPlainName(_temporaryName) || _temporaryName == _destinationName)
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "No temporary name (" + _writingPath + ").");
        // Held before it is made: a listing that finds it finds it held.
        _ownTemporary = _heldIn(*_temporaryDirectory, _temporaryName);
        _fd = _temporaryDirectory->openFile(_temporaryName, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (_fd >= 0 && !_temporaryDirectory->keepsMade(_temporaryName, _fd)) {
            const int cause = errno;
            _closeDescriptor();
            movedOutFailure(__LINE__, _writingPath, cause);
        }
        if (_fd >= 0) {
            if (names.isRandom())
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_temp_fname with_random_strings trials=%d, %s", trial,
                              _temporaryName.c_str());
            break;
        }
        if (errno != EEXIST)
            openFailure(__LINE__, "Creating the temporary file (" + _writingPath + ") was failed.", errno);
        if (names.isRandom() && trial < MAX_NAME_TRIALS) continue;
        if (names.isRandom() || replaced || !s.overwriteTemporaryFile || s.rejectOverwriteOfTemporaryFile)
            throw VuriException(CLAZZ, __LINE__,
                                "Temporary file already exists on atomic like saving (" + _writingPath + ").",
                                REASON_TEMPORARY_FILE_);
        if (_temporaryDirectory->remove(_temporaryName) != 0 && errno != ENOENT)
            throw VuriException(CLAZZ, __LINE__,
                                "Removing the temporary file on atomic like saving was failed (" + _writingPath + ").",
                                static_cast<uint16_t>(0));
        replaced = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_aware_als exist_temp removed (%s).", _writingPath.c_str());
    }
    _temporary = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_aware_als temp_file_writer %s.", _writingPath.c_str());
}

// A file whose data is kept in a partial directory is written there under
// its own name from its first byte: the very file a resumed run continues.
// So whatever ends this run, a SIGKILL of the process included, the data
// received so far is where the next run looks for it, and no temporary file
// stays behind beside the destination. The complete file is committed over
// the destination by one rename as any temporary file is. The name is
// created exclusively, owner-only and without following a link, so nothing
// found there (an earlier run's partial file that this run does not
// continue, a link) is taken. False when the directory cannot be made or
// the name is taken: the file is then written through a temporary file, and
// kept only if this run ends by an abort.
bool ZyrdtrFileWriter::_openPartialFile() {
    if (_partialDirectory.empty() || !(_keepOnAbort || _keepOnPartialDirectory)) return false;
    size_t made = 0;
    std::unique_ptr<ZyrdtrBeneathDirectory> partial;
    try {
        partial = _makePartDir(&made);
    } catch (const sefo::io::SefoFileNotFoundException&) {
        _partialDirectoryUnusable = true;
        return false;
    }
    // Only on the destination's file system does the commit's rename work;
    // elsewhere the file is written beside the destination.
    struct stat here {
    }, there{};
    if (!partial->lookAt(".", there) || !_destinationDirectory->lookAt(".", here) || here.st_dev != there.st_dev) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The partial directory (%s) is not on the destination's file system.",
                     partial->getPath().c_str());
        removeEmptyLevels(*partial, made, _destinationDirectory.get());
        _partialDirectoryUnusable = true;
        return false;
    }
    // The name is held only where no other transfer holds it, in the same
    // step as that look: a resume that has chosen to continue the file
    // found there holds it, and a hold raised beside its own for the moment
    // this writer tried the name made the resume, looking again, find its
    // file taken and fail. A name another holds is taken, as a file found
    // there is.
    dev_t device = 0;
    ino_t inode = 0;
    const bool identified = partial->identity(device, inode);
    ZyrdtrLiveTemporaryFiles::Hold held =
        identified ? ZyrdtrLiveTemporaryFiles::holdUnlessOthersHold(device, inode, _destinationName, 0)
                   : ZyrdtrLiveTemporaryFiles::Hold();
    const bool othersHold = identified && !held.isHeld();
    const int fd = othersHold ? -1 : partial->openFile(_destinationName, O_WRONLY | O_CREAT | O_EXCL, 0600);
    const int error = othersHold ? EEXIST : errno;
    const std::string path = partial->pathOf(_destinationName);
    if (fd >= 0 && !partial->keepsMade(_destinationName, fd)) {
        const int cause = errno;
        ::close(fd);
        movedOutFailure(__LINE__, path, cause);
    }
    if (fd < 0) {
        _stalePartial = error == EEXIST;
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The partial file (%s) could not be made: %s.", path.c_str(),
                     std::strerror(error));
        removeEmptyLevels(*partial, made, _destinationDirectory.get());
        return false;
    }
    _fd = fd;
    _ownTemporary = std::move(held);
    _temporaryDirectory = std::move(partial);
    // A partial directory of the file's own goes once empty, whichever run
    // or file made it; of an absolute one only what was made here.
    _temporaryDirectoryLevels = std::max(made, _partialDirectoryOwnLevels);
    _temporaryName = _destinationName;
    _writingPath = path;
    _temporary = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_aware_als temp_file_writer %s.", _writingPath.c_str());
    return true;
}

void ZyrdtrFileWriter::_lockFile(const ZyrdtrFileWriterSettings& s) {
    _locked = _lockExclusively(_fd, _writingPath, s);
    if (!_locked) throw VuriException(CLAZZ, __LINE__, true);
}

// A file found at the destination is written beside it (writeBesideFound),
// so the lock the writer takes is on a file no one else knows of. The one it
// replaces is locked too, until the rename is over (held past it, until the
// hold is let go), so that a file another process holds locked is not
// replaced under it, as it is not written in place under it. Nothing found
// there any more is nothing to lock. Not had, it fails the file with the
// reason the reader gives a lock it did not get (1), as a mirror written in
// place, which reads the file first, tells it.
void ZyrdtrFileWriter::_lockReplaced(const ZyrdtrFileWriterSettings& s) {
    // The lock had before the data was asked for is held on through the
    // descriptor it was had through, as the writer's own would be.
    if (s.lockedAhead != nullptr &&
        (_replacedLockFd = s.lockedAhead->takeIfNamed(*_destinationDirectory, _destinationName)) >= 0)
        return;
    _replacedLockFd = _destinationDirectory->openFile(_destinationName, O_RDONLY | O_NONBLOCK, 0);
    if (_replacedLockFd < 0) return;
    if (!_lockExclusively(_replacedLockFd, _destinationDirectory->pathOf(_destinationName), s))
        throw VuriException(CLAZZ, __LINE__, REASON_NOT_LOCKED);
}

void ZyrdtrFileWriter::_releaseReplacedLock() noexcept {
    if (_replacedLockFd >= 0) ::close(_replacedLockFd);
    _replacedLockFd = -1;
}

bool ZyrdtrFileWriter::_lockExclusively(int fd, const std::string& path, const ZyrdtrFileWriterSettings& s) {
    const ZyrdtrDestinationLock::Cover ahead =
        s.lockedAhead != nullptr ? s.lockedAhead->covers(fd) : ZyrdtrDestinationLock::Cover::NONE;
    if (ahead != ZyrdtrDestinationLock::Cover::NONE) {
        const bool held = ahead == ZyrdtrDestinationLock::Cover::HELD;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct lock_fchannel done [ahead] : flock=%d.", held ? 1 : 0);
        return held;
    }
    const ZyrdtFileLockWait wait = waitForFileLock(
        [&] {
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EWOULDBLOCK) return false;
                if (errno != EINTR) ioFailure(__LINE__, "Locking " + path + " was failed.", errno);
            }
            return true;
        },
        s.lockRetries, s.lockRetryInterval, s.stopped);
    const bool locked = wait.outcome == ZyrdtFileLockOutcome::LOCKED;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct lock_fchannel done : flock=%d, num_retries=%u.", locked ? 1 : 0,
                  wait.failed);
    if (wait.outcome == ZyrdtFileLockOutcome::STOPPED) throw VuriException(CLAZZ, __LINE__, true);
    return locked;
}

// ---- position and writing -----------------------------------------------

void ZyrdtrFileWriter::_checkRf() const {
    if (!_noApplicationIO && _fd < 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

int64_t ZyrdtrFileWriter::_offset() {
    _checkRf();
    if (_noApplicationIO || _device) {
        std::lock_guard<std::mutex> guard(_positionLock);
        return _position;
    }
    if (_fileOffset >= 0) return _fileOffset;
    const off_t at = ::lseek(_fd, 0, SEEK_CUR);
    if (at < 0) ioFailure(__LINE__, "Reading the position of " + _writingPath + " was failed.", errno);
    _fileOffset = at;
    return at;
}

void ZyrdtrFileWriter::_seek(long long position) {
    _checkRf();
    if (_noApplicationIO || _device) {
        std::lock_guard<std::mutex> guard(_positionLock);
        _position = position;
        return;
    }
    _fileOffset = -1;
    const off_t at = ::lseek(_fd, static_cast<off_t>(position), SEEK_SET);
    if (at < 0) ioFailure(__LINE__, "Seeking in " + _writingPath + " was failed.", errno);
    _fileOffset = at;
}

size_t ZyrdtrFileWriter::_acquire(size_t length) {
    if (!_budget || !_budget->isBandwidthManaged()) return length;
    return static_cast<size_t>(_budget->acquireWaiting(static_cast<int32_t>(std::min<size_t>(length, INT32_MAX))));
}

// One write(2) for the whole block; another only after a short write.
void ZyrdtrFileWriter::_writeAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(_fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            _writeFailed = true;
            ioFailure(__LINE__, "Writing " + (_device ? std::string("/dev/null") : _writingPath) + " was failed.",
                      errno);
        }
        data += n;
        length -= static_cast<size_t>(n);
        _fileOffset = _appending || _fileOffset < 0 ? -1 : _fileOffset + n;
    }
}

bool ZyrdtrFileWriter::_gathers() const {
    return !_noApplicationIO && !_device && !(_budget && _budget->isBandwidthManaged());
}

void ZyrdtrFileWriter::_writeGathered(std::vector<iovec>& parts, size_t length) {
    _checkRf();
    _allocation.beforeWriting(_fd, _fileOffset, length);
    size_t first = 0;
    while (first < parts.size()) {
        const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
        const ssize_t n = ::writev(_fd, parts.data() + first, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            _writeFailed = true;
            ioFailure(__LINE__, "Writing " + _writingPath + " was failed.", errno);
        }
        _fileOffset = _appending || _fileOffset < 0 ? -1 : _fileOffset + n;
        // A short write leaves the rest of the part it ended in, and the
        // parts after it.
        auto left = static_cast<size_t>(n);
        while (first < parts.size() && left >= parts[first].iov_len) left -= parts[first++].iov_len;
        if (left != 0) {
            parts[first].iov_base = static_cast<uint8_t*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
}

void ZyrdtrFileWriter::_write(const void* data, size_t length, size_t alignedLength) {
    _SEFOLogTrace(CLAZZ, 0, __LINE__, "_write len=%zu aligned_len=%zu ...", length, alignedLength);
    _checkRf();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const bool counted = _noApplicationIO || _device;
    if (!counted) {
        _allocation.beforeWriting(_fd, _fileOffset, length);
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "_write acquiring remain=%zu", length);
    }
    for (size_t done = 0; done < length;) {
        const size_t grant = _acquire(length - done);
        if (!_noApplicationIO) _writeAll(bytes + done, grant);
        done += grant;
        if (!counted)
            _SEFOLogTrace(CLAZZ, 0, __LINE__, "_write acquiring acquired=%zu remain=%zu", grant, length - done);
    }
    if (counted) {
        {
            std::lock_guard<std::mutex> guard(_positionLock);
            _position += static_cast<int64_t>(length);
        }
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "_write done (noio or fd_dev_null).");
    } else {
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "_write done.");
    }
}

void ZyrdtrFileWriter::_copyFrom(int source, int64_t offset, size_t length) {
    _checkRf();
    if (_noApplicationIO || _device) {
        std::vector<uint8_t> bytes(length);
        for (size_t done = 0; done < length;) {
            const ssize_t n = ::pread(source, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ioFailure(__LINE__, "Reading the source of " + _writingPath + " was failed.", errno);
            if (n == 0) sourceEnded(__LINE__, _writingPath);
            done += static_cast<size_t>(n);
        }
        _write(bytes.data(), length, 0);
        return;
    }
    _allocation.beforeWriting(_fd, _fileOffset, length);
    loff_t from = static_cast<loff_t>(offset);
    for (size_t done = 0; done < length;) {
        const size_t grant = _acquire(length - done);
        size_t granted = 0;
        // The kernel copies what it can; a file system or descriptor it
        // cannot copy between (or any failure) goes on through memory,
        // whose write tells of a full disk as any write does.
        bool kernel = !_appending;
        while (kernel && granted < grant) {
            const ssize_t n = ::copy_file_range(source, &from, _fd, nullptr, grant - granted, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                kernel = false;
                break;
            }
            granted += static_cast<size_t>(n);
            _fileOffset = _fileOffset < 0 ? -1 : _fileOffset + n;
        }
        if (granted < grant) {
            std::vector<uint8_t> bytes(grant - granted);
            for (size_t got = 0; got < bytes.size();) {
                const ssize_t n = ::pread(source, bytes.data() + got, bytes.size() - got, static_cast<off_t>(from));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) ioFailure(__LINE__, "Reading the source of " + _writingPath + " was failed.", errno);
                if (n == 0) {
                    _writeFailed = true;
                    sourceEnded(__LINE__, _writingPath);
                }
                got += static_cast<size_t>(n);
                from += n;
            }
            _writeAll(bytes.data(), bytes.size());
        }
        done += grant;
    }
}

void ZyrdtrFileWriter::_close(int64_t fileSize) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "_close fsize=%lld ...", static_cast<long long>(fileSize));
    _checkRf();
    if (_noApplicationIO) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "_close done (noio).");
        return;
    }
    const int fd = _fd;
    _fd = -1;
    _allocation.giveBack(fd);
    // A temporary file, owner-only while it is written, gets the mode of a
    // new file once complete, or, when it is to replace a regular file, that
    // file's owner and mode, as writing in place keeps them and as rsync
    // without -p leaves them (kept permissions and owners are set after the
    // commit). It is not synced to disk before the rename that puts it in
    // place, as cp and rsync do not; a write or close error still keeps it
    // from counting as done.
    // The destination is looked at here unless the caller's look found the
    // file replaced. The temporary file's status (after the lock, where one
    // was taken: only this writer has changed it since) gives its owner and
    // names it for the commit.
    struct stat replaced = _replaced;
    _replacesEntry = _temporary && (_replacedLooked || _destinationDirectory->lookAt(_destinationName, replaced));
    const bool replacing = _replacesEntry && S_ISREG(replaced.st_mode);
    _replacesFile = replacing;
    if (_temporary) {
        _closedStatus = _lockedStatus;
        _closedStatusKnown = _lockedStatusKnown || ::fstat(fd, &_closedStatus) == 0;
    }
    _givenStatus = _closedStatus;
    const mode_t newMode =
        _temporary && !replacing ? completedFileMode(_newFileMode, _destinationDirectory->descriptor()) : 0;
    const bool newModeHeld = _closedStatusKnown && (_closedStatus.st_mode & 07777) == newMode;
    if (_temporary &&
        !(replacing ? takeOwnerAndMode(fd, replaced, _closedStatusKnown ? &_closedStatus : nullptr, &_givenStatus)
                    : newModeHeld || ::fchmod(fd, newMode) == 0)) {
        const int e = errno;
        ::close(fd);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "_close aborted [io_exception].");
        ioFailure(__LINE__, "Setting the mode of " + _writingPath + " was failed.", e);
    }
    if (!replacing) _givenStatus.st_mode = (_givenStatus.st_mode & S_IFMT) | newMode;
    // Set-id bits may be dropped by the kernel as they are set (a group the
    // process is not in): a mode with them is looked at again after the
    // commit.
    _givenStatusKnown = _temporary && _closedStatusKnown && (_givenStatus.st_mode & 07000) == 0;
    // Closing gives up the lock as well.
    if (::close(fd) != 0 && errno != EINTR) {
        const int e = errno;
        _writeFailed = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "_close aborted [io_exception].");
        ioFailure(__LINE__, "Closing " + _writingPath + " was failed.", e);
    }
    _locked = false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, _device ? "_close done (fd_dev_null)." : "_close done.");
}

void ZyrdtrFileWriter::_closeDescriptor() {
    _allocation.giveBack(_fd);
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

void ZyrdtrFileWriter::onSavingCompleted() {
    _savingCompleted = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_save_completed at_file (%s).", _writingPath.c_str());
}

// ---- commit and abort ---------------------------------------------------

bool ZyrdtrFileWriter::fixAtomicLikeSaving() {
    return _removeTempFile(true, false);
}

void ZyrdtrFileWriter::onPrePrivilegeSeparationReverting() {
    if (_savingCompleted) return;
    try {
        _removeTempFile(_keepOnAbort || _keepOnPartialDirectory || _keepBeside, true);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
    }
}

// Moves the temporary file where the state says, or removes it; true when
// it did either. The rename is the only step that touches the target: a
// committed file replaces the destination in one rename(2), and partial data
// taken for keep on abort never replaces a destination that exists.
bool ZyrdtrFileWriter::_removeTempFile(bool keep, bool removeOnPartialDirectoryFailure) {
    if (_noApplicationIO || !_temporary) return false;
    const std::string temporaryPath = _temporaryDirectory->pathOf(_temporaryName);
    if (!keep) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_temp_file removing ... (%s).", temporaryPath.c_str());
        if (_temporaryDirectory->remove(_temporaryName) != 0 && errno != ENOENT)
            throw VuriException(CLAZZ, __LINE__,
                                "Removing the temporary file on atomic like saving was failed (" + temporaryPath + ").",
                                static_cast<uint16_t>(0));
        _temporary = false;
        _cleanTempDir();
        return true;
    }
    std::unique_ptr<ZyrdtrBeneathDirectory> partial;
    size_t madeLevels = 0;  // of the partial directory, made here
    const ZyrdtrBeneathDirectory* target = _destinationDirectory.get();
    if (!_savingCompleted) {
        if (_keepBeside) return _keptBeside();
        if (_keepOnPartialDirectory && _partialDirectory.empty())
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        if (!_keepOnPartialDirectory && !_keepOnAbort) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_temp_file rename_skipped [no_keep_on_abort] (%s).",
                          temporaryPath.c_str());
            return false;
        }
        // Nothing received is nothing to resume from: no empty file, nor a
        // partial directory made for it, is left behind.
        if (!_holdsData()) {
            _cleanTempFile();
            _cleanTempDir();
            return true;
        }
        if (_partialDirectory.empty()) return _keptBesideOnAbort();
        try {
            partial = _makePartDir(&madeLevels);
        } catch (const sefo::io::SefoFileNotFoundException&) {
            if (removeOnPartialDirectoryFailure && !_cleanTempFile())
                _SEFOLogInfo(CLAZZ, 0, __LINE__,
                             "Removing a temporary file was failed in an error when creating a partial directory (%s).",
                             temporaryPath.c_str());
            throw;
        }
        target = partial.get();
    }
    return _renameTempFile(*target, partial.get(), madeLevels, temporaryPath);
}

bool ZyrdtrFileWriter::_renameTempFile(const ZyrdtrBeneathDirectory& target, const ZyrdtrBeneathDirectory* partial,
                                       size_t madeLevels, const std::string& temporaryPath) {
    const std::string targetPath = target.pathOf(_destinationName);
    if (targetPath == temporaryPath) return false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_temp_file renaming ... (%s -> %s).", temporaryPath.c_str(),
                  targetPath.c_str());
    // The file made is named by its status as it closed, as a look at its
    // name would name it; without one (an abort before the close) it is
    // looked at. Either way a temporary file gone fails as not found.
    struct stat made = _closedStatus;
    if (!_closedStatusKnown && !_temporaryDirectory->lookAt(_temporaryName, made))
        throw temporaryNotFound(__LINE__, temporaryPath);
    // A directory the complete file replaces changes places with it in one
    // rename, so that the path holds the old tree or the new file at every
    // moment, and the old tree, now under the temporary name, goes after.
    // (A conflicting directory deleted when the file was accepted, before
    // its data arrived, left neither where the transfer broke in between.)
    // An exchange moves a directory; a file over a file moves none.
    const bool exchange = _replacesDirectory && _savingCompleted && target.isDirectory(_destinationName);
    // A directory moved out of the document root since its look-up gets
    // nothing: what a commit would replace there stays as it is, and a file
    // committed there all the same, as the directory moved at that moment,
    // goes again (an exchange is undone).
    if ((exchange || _replacesEntry || !_savingCompleted) && !target.isWithinBounds()) {
        const int cause = errno;
        _cleanTempFile();
        movedOutFailure(__LINE__, targetPath, cause);
    }
    // A complete file over a file: the one replaced is freed where the hold
    // is let go, not in the rename. The descriptor its lock was taken
    // through holds it already: that one is held, and the lock, on a file no
    // longer at the name, goes with the hold, when the file is finished.
    if (!exchange && _savingCompleted && _replacesFile) {
        if (_replacedLockFd < 0) {
            _replacedHold = ZyrdtrReplacedFileHold::of(target, _destinationName);
        } else if ((_replacedHold = ZyrdtrReplacedFileHold::taking(_replacedLockFd)).descriptor() >= 0) {
            _replacedLockFd = -1;
        }
    }
    int renamed = 0, e = 0;
    const auto rename = [&] {
        renamed = exchange ? _temporaryDirectory->renameTo(_temporaryName, target, _destinationName, RENAME_EXCHANGE)
                           : _temporaryDirectory->renameFileTo(_temporaryName, target, _destinationName);
        e = errno;
    };
    // An aborted part goes to the partial file's name only while no other
    // transfer writes there: another run of the same file (the same download
    // started twice) took that name first and goes on writing it, and its
    // commit would take this part for the whole file. Its data is there, and
    // this part, of no more use, goes.
    if (partial && !ZyrdtrLiveTemporaryFiles::unlessHeld(partial->descriptor(), _destinationName, rename)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_temp_file rename_skipped [live_partial_file] (%s).",
                      targetPath.c_str());
        _cleanTempFile();
        _cleanTempDir();
        return true;
    }
    if (!partial) rename();
    _releaseReplacedLock();
    if (renamed != 0) return _renameTempFileFailed(target, partial, madeLevels, e, temporaryPath);
    _settleRenamedTempFile(target, exchange, made, targetPath, temporaryPath);
    return true;
}

bool ZyrdtrFileWriter::_renameTempFileFailed(const ZyrdtrBeneathDirectory& target,
                                             const ZyrdtrBeneathDirectory* partial, size_t madeLevels, int error,
                                             const std::string& temporaryPath) {
    _replacedHold.release();
    struct stat still {};
    if (error == ENOENT && _closedStatusKnown && !_temporaryDirectory->lookAt(_temporaryName, still))
        throw temporaryNotFound(__LINE__, temporaryPath);
    // A complete file in a directory on another file system is copied
    // beside the destination and committed from there; it is never lost.
    if (error == EXDEV && _savingCompleted) {
        _commitByCopy(target);
        return true;
    }
    // The file goes, and the partial directory it was written in once
    // empty, as after a commit.
    _cleanTempFile();
    _cleanTempDir();
    if (partial) removeEmptyLevels(*partial, madeLevels, _destinationDirectory.get());
    ioFailure(__LINE__,
              "Renaming the temporary file to a file to save on atomic like saving was failed (" + temporaryPath + ").",
              error, REASON_COMMIT_FAILED_);
}

void ZyrdtrFileWriter::_settleRenamedTempFile(const ZyrdtrBeneathDirectory& target, bool exchange,
                                              const struct stat& made, const std::string& targetPath,
                                              const std::string& temporaryPath) {
    if (exchange ? !target.isWithinBounds() : !target.keepsMade(_destinationName, made)) {
        const int cause = errno;
        // The temporary name is free once renamed from; after an exchange
        // undone it is the file's again.
        if (exchange && _temporaryDirectory->renameTo(_temporaryName, target, _destinationName, RENAME_EXCHANGE) == 0)
            _cleanTempFile();
        _temporary = false;
        movedOutFailure(__LINE__, targetPath, cause);
    }
    _temporary = false;
    _committedByRename = _savingCompleted && !exchange && _givenStatusKnown;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_temp_file renamed (%s -> %s).", temporaryPath.c_str(),
                  targetPath.c_str());
    if (exchange && !_temporaryDirectory->removeTree(_temporaryName)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing the directory replaced by a file was failed (%s).",
                     temporaryPath.c_str());
    }
    _cleanTempDir();
    if (_savingCompleted) _removeStalePartial();
}

// An abort of a file written beside its destination: the data received so
// far stays under its temporary name for a resumed run, unless there is
// none or writing it failed (a full disk gets nothing more to hold, as
// rsync leaves it).
bool ZyrdtrFileWriter::_keptBeside() {
    if (!_writeFailed && _holdsData()) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The data received so far is kept beside the destination (%s).",
                     _temporaryDirectory->pathOf(_temporaryName).c_str());
        _temporary = false;
        return true;
    }
    _cleanTempFile();
    return true;
}

// Keep on abort without a partial directory, for a file that received
// data. The text puts the data received so far in place of a destination
// that is not there; here it stays beside the destination under a temporary
// name (ZyrdtrTemporaryName::beside), where a resumed run finds and
// continues it as it does what a killed run leaves: under the destination's
// name it could pass for the complete file, and a resume cannot tell it from
// a good file of the user's own, which is never continued, so that it was
// sent again whole. A destination that is there keeps its place and the
// data goes, as it never replaces one.
bool ZyrdtrFileWriter::_keptBesideOnAbort() {
    const std::string temporaryPath = _temporaryDirectory->pathOf(_temporaryName);
    struct stat st {};
    if (_destinationDirectory->lookAt(_destinationName, st)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "The data received so far was not kept, since it would replace the destination (%s).",
                     _destinationDirectory->pathOf(_destinationName).c_str());
        _cleanTempFile();
        _cleanTempDir();
        return true;
    }
    const ZyrdtrTemporaryName names = ZyrdtrTemporaryName::beside(_destinationName);
    std::string keptName = _temporaryName;
    bool kept = _temporaryDirectory->getPath() == _destinationDirectory->getPath() && names.matches(_temporaryName);
    struct stat made {};
    if (!kept) _temporaryDirectory->lookAt(_temporaryName, made);
    int error = 0;
    for (int trial = 0; !kept && trial < MAX_NAME_TRIALS; ++trial) {
        keptName = names.next();
        kept = _temporaryDirectory->renameTo(_temporaryName, *_destinationDirectory, keptName, RENAME_NOREPLACE) == 0;
        error = errno;
        if (!kept && error != EEXIST) break;
    }
    if (!kept) {
        _cleanTempFile();
        _cleanTempDir();
        ioFailure(__LINE__,
                  "Keeping the data received so far beside the destination was failed (" + temporaryPath + ").", error,
                  REASON_COMMIT_FAILED_);
    }
    _temporary = false;
    if (keptName != _temporaryName && !_destinationDirectory->keepsMade(keptName, made)) {
        const int cause = errno;
        movedOutFailure(__LINE__, _destinationDirectory->pathOf(keptName), cause);
    }
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "The data received so far is kept beside the destination (%s).",
                 _destinationDirectory->pathOf(keptName).c_str());
    _cleanTempDir();
    return true;
}

// A partial file under the file's own name is held in every run, mirror or
// not: another writer of the same file (a second session uploading it into
// the same folder) finds that name taken, writes through a temporary file
// and, once it has committed, removes what it found there unless it is held
// (_removeStalePartial).
ZyrdtrLiveTemporaryFiles::Hold ZyrdtrFileWriter::_heldIn(const ZyrdtrBeneathDirectory& directory,
                                                         const std::string& name) const {
    if (!_mirrored && name != _destinationName) return ZyrdtrLiveTemporaryFiles::Hold();
    return ZyrdtrLiveTemporaryFiles::holdIn(directory, name);
}

bool ZyrdtrFileWriter::_holdsData() const {
    struct stat st {};
    return _temporaryDirectory->lookAt(_temporaryName, st) && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Commits the complete temporary file, which lies on another file system
// than target, through a copy made beside the destination: the copy is
// renamed over it, then the temporary file is removed. Should any step
// fail, the copy goes and the complete temporary file stays where it is.
void ZyrdtrFileWriter::_commitByCopy(const ZyrdtrBeneathDirectory& target) {
    const std::string temporaryPath = _temporaryDirectory->pathOf(_temporaryName);
    const ZyrdtrTemporaryName names = ZyrdtrTemporaryName::beside(_destinationName);
    std::string copyName;
    ZyrdtrLiveTemporaryFiles::Hold copyHeld;
    int to = -1;
    for (int trial = 0; to < 0 && trial < MAX_NAME_TRIALS; ++trial) {
        copyName = names.next();
        copyHeld = _heldIn(target, copyName);
        to = target.openFile(copyName, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (to < 0 && errno != EEXIST) break;
    }
    if (to >= 0 && !target.keepsMade(copyName, to)) {
        ::close(to);
        to = -1;
    }
    int error = errno;
    const int from = to < 0 ? -1 : _temporaryDirectory->openFile(_temporaryName, O_RDONLY, 0);
    if (to >= 0 && from < 0) error = errno;
    bool done = from >= 0 && copyContents(from, to);
    if (from >= 0 && !done) error = errno;
    struct stat st {};
    if (done && (::fstat(from, &st) != 0 || !takeOwnerAndMode(to, st))) {
        error = errno;
        done = false;
    }
    if (from >= 0) ::close(from);
    if (to >= 0 && ::close(to) != 0 && done) {
        error = errno;
        done = false;
    }
    if (done && !target.isWithinBounds()) {
        error = EXDEV;
        done = false;
    }
    if (done && target.renameTo(copyName, target, _destinationName, 0) != 0) {
        error = errno;
        done = false;
    }
    if (!done) {
        if (to >= 0) target.remove(copyName);
        _temporary = false;
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The complete file stays at %s.", temporaryPath.c_str());
        ioFailure(__LINE__, "Copying the complete file (" + temporaryPath + ") to its destination was failed.", error,
                  REASON_COMMIT_FAILED_);
    }
    if (_temporaryDirectory->remove(_temporaryName) != 0 && errno != ENOENT)
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing a temporary file was failed (%s).", temporaryPath.c_str());
    _temporary = false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_temp_file copied (%s -> %s).", temporaryPath.c_str(),
                  target.pathOf(_destinationName).c_str());
    _cleanTempDir();
    _removeStalePartial();
}

// The partial file an earlier run left under the file's name, which this
// run did not continue, has no use once the file is committed. One that a
// live writer of this process holds is not a leftover: another session's
// transfer of the same file still writes it, and would fail at its commit.
void ZyrdtrFileWriter::_removeStalePartial() {
    if (!_stalePartial || _partialDirectory.empty()) return;
    _stalePartial = false;
    try {
        size_t made = 0;
        const std::unique_ptr<ZyrdtrBeneathDirectory> partial = _makePartDir(&made);
        bool failed = false;
        const bool unheld = ZyrdtrLiveTemporaryFiles::unlessHeld(partial->descriptor(), _destinationName, [&] {
            failed = partial->remove(_destinationName) != 0 && errno != ENOENT;
        });
        if (!unheld)
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_stale_partial skipped [live_partial_file] (%s).",
                          partial->pathOf(_destinationName).c_str());
        if (failed)
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing an earlier partial file was failed (%s).",
                         partial->pathOf(_destinationName).c_str());
        // A partial directory of the file's own is removed once empty, as
        // one made for it would be; of an absolute one, the user's, only
        // what this look made again after it was removed.
        removeEmptyLevels(*partial, std::max(made, _partialDirectoryOwnLevels), _destinationDirectory.get());
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
    }
}

// The partial directory, made with its missing ancestors (made receives how
// many); a failure logs and throws SefoFileNotFoundException.
std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrFileWriter::_makePartDir(size_t* made) const {
    try {
        if (_directories && beneath(_root, _partialDirectory))
            return _directories->getRoot()->makeBelow(_partialDirectory, made);
        return ZyrdtrBeneathDirectory::make(beneath(_root, _partialDirectory) ? _root : parentOf(_partialDirectory),
                                            _partialDirectory, made);
    } catch (const sefo::io::SefoIOException& e) {
        // A level of the path that is there as something else than a
        // directory (a file, a link) is told as such.
        if (e.getErrno() == ENOTDIR || e.getErrno() == EEXIST || e.getErrno() == ELOOP) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "The specified path to save partial files is not a directory (%s).",
                         _partialDirectory.c_str());
        } else {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Creating a directory to save partial files was failed (%s).",
                         _partialDirectory.c_str());
        }
        throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__, _partialDirectory);
    }
}

bool ZyrdtrFileWriter::_cleanTempFile() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "clean_temp_file ...");
    if (!_temporary) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "clean_temp_file skipped [temp_file_null_or_not_exists].");
        return true;
    }
    const bool deleted = _temporaryDirectory->remove(_temporaryName) == 0;
    const bool gone = deleted || errno == ENOENT;
    if (!gone)
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing a temporary file was failed (%s).",
                     _temporaryDirectory->pathOf(_temporaryName).c_str());
    _temporary = false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "clean_temp_file done (deleted=%d).", deleted ? 1 : 0);
    return gone;
}

// Removes the partial directory the file was written in once it is empty,
// with as many of its ancestors as the writer made (one for the relative
// partial directory of a resumed file).
void ZyrdtrFileWriter::_cleanTempDir() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "clean_temp_dir ...");
    if (!_temporaryDirectory || _temporaryDirectoryLevels == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "clean_temp_dir skipped [not_to_clean_it_or_temp_dir_null].");
        return;
    }
    removeEmptyLevels(*_temporaryDirectory, _temporaryDirectoryLevels, _destinationDirectory.get());
}

}  // namespace _zyr::driver::transfer::responder

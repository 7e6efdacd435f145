/*
 * Changes the mode, owner and group of one path and, when asked, of the tree below it. modify
 * opens the path as an O_PATH descriptor; _walk decides from the flags whether a symbolic link,
 * its target or neither is changed. _walkDirectory lists a directory and sends its entries through
 * _changeNamed by name, or opened back into _walk. Work goes through descriptors or names relative
 * to an open directory, not through full paths that may be renamed meanwhile. _keepWithin then
 * asks whether that directory is still permitted and has the change undone if not. A failed change
 * leaves as a VuriException and ends the walk.
 */
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeModification.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/VuriUtility.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver::chattr::initiator {

using P = VuriOperationPaths;
using R = VuriChangeAttributeReasons;

namespace {

// The modifier's own work: its lines go under the modifier's tag.
constexpr const char* CLAZZ = "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier";

// What a refusal or failure of one path says: the modifier logs the
// exception's text once, as the file's failure.
std::string about(const char* what, const std::string& path) {
    return std::string(what) + " (" + VuriSafeName::escape(path) + ").";
}

// The reason of a failed system call on a file.
uint16_t reasonOf(int error) {
    // ENOENT or EIO, for example, take the default and become FILE_ERROR_.
    switch (error) {
        case EACCES:
            return R::REASON_FILE_ACCESS_DENIED;
        case EPERM:
        case EROFS:
            return R::REASON_OPERATION_NOT_PERMITTED;
        default:
            return R::FILE_ERROR_;
    }
}

// The error comes in by value, so callers pass errno before the building of the message can alter
// it.
[[noreturn]] void fail(int line, int error, const std::string& path) {
    throw VuriException(
        CLAZZ, line,
        "A file could not be changed (" + VuriSafeName::escape(path) + ", errno=" + std::to_string(error) + ").",
        reasonOf(error));
}

// fchmodat2 (Linux 6.6 on), which changes a mode without following a link
// and through an O_PATH descriptor; false once the kernel turned out not to
// have it.
std::atomic<bool> haveFchmodat2{true};

int fchmodat2(int directory, const char* name, mode_t mode, int flags) {
    constexpr long FCHMODAT2 = 452;
    const int result = static_cast<int>(::syscall(FCHMODAT2, directory, name, mode, flags));
    // ENOSYS is remembered for the whole process, so that later files skip the useless call.
    // Relaxed order is enough, as no other data depends on the flag.
    if (result != 0 && errno == ENOSYS) haveFchmodat2.store(false, std::memory_order_relaxed);
    return result;
}

// Changes the mode of the entry an O_PATH descriptor names, whatever its
// path names by now: on the descriptor itself, or where the kernel lacks
// that through the descriptor's /proc link.
int changeMode(int fd, mode_t mode) {
    if (haveFchmodat2.load(std::memory_order_relaxed) && fchmodat2(fd, "", mode, AT_EMPTY_PATH) == 0) return 0;
    // The flag is read again because the call above may have cleared it. Still set means a real
    // failure, returned with its errno; cleared means the kernel lacks the call and the /proc way
    // is tried.
    if (haveFchmodat2.load(std::memory_order_relaxed)) return -1;
    return ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode);
}

// Turns an I/O failure of the resolver into the VuriException the rest of this code works with,
// its errno mapped by reasonOf.
std::string resolved(const std::string& path) {
    try {
        return VuriPathResolver::resolve(path);
    } catch (const sefo::io::SefoIOException& e) {
        fail(__LINE__, e.getErrno(), path);
    }
}

}  // namespace

// Owns one open descriptor together with the stat data read from it, so that decisions and changes
// concern the same file. It can be moved but not copied, as two owners would close the descriptor
// twice; -1 means none is held.
struct ZyrdiChangeAttributeModification::Entry {
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    Entry(Entry&& other) noexcept : fd(std::exchange(other.fd, -1)), st(other.st) {}
    Entry& operator=(Entry&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) ::close(fd);
            fd = std::exchange(other.fd, -1);
            st = other.st;
        }
        return *this;
    }
    ~Entry() {
        if (fd >= 0) ::close(fd);
    }
    // Takes fd over and reads what it is.
    void take(int descriptor, const std::string& path) {
        // Stored before the checks: when fstat fails and this throws, the destructor still closes
        // the descriptor. It expects an Entry that holds none yet, as an older one is not closed
        // here.
        fd = descriptor;
        if (fd < 0) fail(__LINE__, errno, path);
        if (::fstat(fd, &st) != 0) fail(__LINE__, errno, path);
    }

    int fd = -1;
    struct stat st {};
};

// A null list counts as no modifiers, so the question can be asked before the settings are filled.
bool ZyrdiChangeAttributeSettings::changesMode() const {
    return usingModeSubstitute || usingModePlus || usingModeMinus || (modifiers != nullptr && !modifiers->empty());
}

// Whether there are document roots is asked once. It decides later if files with several names are
// held back and if _changeNamed must read a file's data first.
ZyrdiChangeAttributeModification::ZyrdiChangeAttributeModification(VuriManager& manager,
                                                                   const ZyrdiChangeAttributeSettings& settings)
    : _manager(manager), _settings(settings), _roots(manager.hasDocumentRoots()) {}

// Without ignoreLink the three follow settings count in a recursive run alone. So noFollow with
// recursive sets linkItself and links are changed themselves, while noFollow without recursive is
// not looked at and noDereference decides. With ignoreLink the follow settings are taken as they
// are and linkItself keeps its default.
ZyrdiChangeAttributeModification::Flags ZyrdiChangeAttributeModification::_flagsFor() const {
    Flags f;
    if (_settings.ignoreLink) {
        f.followOperandLinks = _settings.followCmdLinkDir;
        f.followAllLinks = _settings.followAll;
        f.followNoLinks = _settings.noFollow;
    } else {
        if (_settings.recursive) {
            f.followOperandLinks = _settings.followCmdLinkDir;
            f.followAllLinks = _settings.followAll;
            f.followNoLinks = _settings.noFollow;
        }
        f.linkItself = f.followNoLinks || _settings.noDereference;
    }
    f.ignoreLinks = _settings.ignoreLink;
    f.recursive = _settings.recursive;
    return f;
}

// The visited set belongs to one path and starts empty, so an earlier path does not hide
// directories from this one.
void ZyrdiChangeAttributeModification::modify(const std::string& path) {
    _visited.clear();
    Entry entry = _open(path);
    _walk(path, entry, _flagsFor());
    // Files held back for having several names do not stop the walk; the rest of the tree is
    // changed first and the refusal is reported here at the end.
    if (_withheld != 0) throw VuriException(CLAZZ, __LINE__, _withheldMessage, _withheld);
}

// Under document roots a file with a link count of 2 is held back, since its other name cannot be
// checked from here. Directories are exempt, because their count also grows with their
// subdirectories. Without roots everything passes. The message keeps the first path held back,
// even if more follow.
bool ZyrdiChangeAttributeModification::_changesInPlace(const std::string& path, const struct stat& st) {
    if (!_roots || S_ISDIR(st.st_mode) || st.st_nlink <= 1) return true;
    if (_withheld == 0)
        _withheldMessage = about(
            "A file with more than one name was not changed: another of its names may lie outside the "
            "permitted places",
            path);
    _withheld = R::REASON_OPERATION_NOT_PERMITTED;
    return false;
}

// Answers 0 when writing to the path is granted, else the reason to report. It does not throw for
// a refusal, so callers can use it as a plain question.
uint16_t ZyrdiChangeAttributeModification::_refusal(const std::string& path) {
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (_manager.acquire(*file, VuriDocumentRoot::DOC_ACC_WRITE_, refusal, false)) return 0;
    return refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? R::REASON_FILE_OUT_OF_DOC_ROOT
                                                              : R::REASON_FILE_ACCESS_DENIED;
}

void ZyrdiChangeAttributeModification::_checkGranted(const std::string& path) {
    const uint16_t refusal = _refusal(path);
    if (refusal == 0) return;
    throw VuriException(CLAZZ, __LINE__, about("A file outside the permitted places was not changed", path), refusal);
}

// Asks by the open descriptor and not by the path, so a directory that was moved is judged by
// where it is now. The caller keeps granted between calls; it is handed in again at the next check
// of the same directory. errno must be read right after the refusal, before another call can
// change it.
void ZyrdiChangeAttributeModification::_checkStillGranted(const Entry& directory, const std::string& path,
                                                          std::string& granted) {
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (_manager.acquireOpenDirectory(directory.fd, VuriDocumentRoot::DOC_ACC_WRITE_, refusal, granted)) return;
    // One too deep for its place to be told stays unchanged too, with what
    // it holds, failed as a change that could not be made: it is no
    // directory that left the permitted places.
    if (errno == ENAMETOOLONG) {
        const std::string message = about(
            "A directory's path is too long to tell that it lies in the permitted places; nothing more "
            "changed in it",
            path);
        const sefo::io::SefoIOException cause(CLAZZ, __LINE__, message, ENAMETOOLONG);
        throw VuriException(CLAZZ, __LINE__, message, &cause, R::FILE_ERROR_);
    }
    throw VuriException(CLAZZ, __LINE__,
                        about("A directory left the permitted places; nothing more changed in it", path),
                        refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? R::REASON_FILE_OUT_OF_DOC_ROOT
                                                                           : R::REASON_FILE_ACCESS_DENIED);
}

// real must be resolved already, since O_NOFOLLOW refuses to pass through a link at its end and
// would open the link itself. path serves the error text alone, so a failure names what the caller
// asked for.
ZyrdiChangeAttributeModification::Entry ZyrdiChangeAttributeModification::_openResolved(const std::string& real,
                                                                                        const std::string& path) {
    _checkGranted(real);
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(real));
    Entry entry;
    entry.take(_manager.openBeneath(*file, O_PATH | O_NOFOLLOW, 0, false), path);
    return entry;
}

// Resolves the parent but not the last name, so that a link given as path is opened as a link. For
// /a/b/c the directory is the resolved /a/b, and c is opened relative to it.
ZyrdiChangeAttributeModification::Entry ZyrdiChangeAttributeModification::_open(const std::string& path) {
    const std::string name = P::lastName(path);
    // These names have no entry of their own in a parent that could be opened, so the whole path
    // is resolved instead.
    if (name == "." || name == ".." || name.empty() || name == "/") return _openResolved(resolved(path), path);
    const std::string parent = resolved(P::parent(path));
    // A document root itself, named: its parent lies outside every root.
    if (_refusal(parent) != 0 && !P::isSymlink(path) && _refusal(P::join(parent, name)) == 0)
        return _openResolved(resolved(path), path);
    // Reached with a refused parent too, where the case above did not apply; then this throws the
    // refusal.
    _checkGranted(parent);
    std::unique_ptr<_zyr::_rt::ZyrFile> directory(_zyr::_rt::ZyrFile::createInstance(parent));
    const int parentFd = _manager.openBeneath(*directory, O_PATH | O_DIRECTORY | O_NOFOLLOW, 0, false);
    if (_expected) {
        // The directory listed was swapped meanwhile: its namesake is not
        // the file found.
        struct stat st {};
        // Device and inode identify a directory whatever its name. A parent that could not be
        // opened fails the fstat and so counts as not the same.
        const bool same = ::fstat(parentFd, &st) == 0 && std::make_pair(st.st_dev, st.st_ino) == *_expected;
        if (!same) {
            ::close(parentFd);
            throw VuriException(CLAZZ, __LINE__,
                                about("A directory is no longer the one listed; nothing changed in it", path),
                                R::FILE_ERROR_);
        }
    }
    const int fd = ::openat(parentFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // close may overwrite errno, and take below reads it to report why openat failed; it is saved
    // and put back around the close.
    const int error = errno;
    ::close(parentFd);
    errno = error;
    Entry entry;
    entry.take(fd, path);
    return entry;
}

// The resolved path is passed for the error text as well, so a failure names the target and not
// the link.
ZyrdiChangeAttributeModification::Entry ZyrdiChangeAttributeModification::_openTarget(const std::string& path) {
    const std::string real = resolved(path);
    return _openResolved(real, real);
}

// A link is followed, changed itself, changed through its target or passed over; a directory is
// changed and then entered if recursive; anything else is just changed. The entry must be the
// opened file of path, as the choice rests on its stat data.
void ZyrdiChangeAttributeModification::_walk(const std::string& path, Entry& entry, const Flags& flags) {
    if (S_ISLNK(entry.st.st_mode)) {
        // Following means walking into a target directory. A named link is followed under
        // ignoreLinks whatever the follow flags say; a link found in a tree needs followAllLinks,
        // because followOperandLinks is cleared below the top.
        const bool mayFollow = (flags.operand && flags.ignoreLinks) ||
                               ((flags.followOperandLinks || flags.followAllLinks) && !flags.followNoLinks);
        // With ignoreLinks a link found inside a tree has neither its target nor, unless
        // linkItself is set, itself changed: it is passed over without an error.
        const bool changesTarget = !flags.linkItself && (!flags.ignoreLinks || flags.operand);
        // The link's target, opened only when needed: a dangling link
        // fails only where its target is to change.
        Entry target;
        uint16_t targetFailure = R::FILE_ERROR_;
        if (mayFollow || changesTarget) {
            try {
                target = _openTarget(path);
                targetFailure = 0;
            } catch (const VuriException& e) {
                // The failure is kept and not thrown yet, since the link itself may be all that is
                // to change. A reason of 0 is replaced by FILE_ERROR_, as 0 stands for success
                // here.
                targetFailure = e.getReason() != 0 ? e.getReason() : R::FILE_ERROR_;
            }
        }
        const bool followed = mayFollow && targetFailure == 0 && S_ISDIR(target.st.st_mode);
        if (followed) {
            if (flags.linkItself) _change(path, entry, flags.inGrantedDirectory);
            Flags below = flags;
            below.operand = false;
            below.followOperandLinks = false;
            below.throughLink = true;
            // The target may lie anywhere, so the grant of the link's directory does not carry
            // over and the target is checked by itself.
            below.inGrantedDirectory = false;
            _walk(resolved(path), target, below);
            return;
        }
        if (flags.linkItself) {
            _change(path, entry, flags.inGrantedDirectory);
        } else if (changesTarget) {
            if (targetFailure != 0) throw VuriException(CLAZZ, __LINE__, targetFailure);
            // Reached for a target that is not a directory, or for a directory that is not to be
            // walked into. The resolved path is used so that the grant is checked for the target's
            // place.
            _change(resolved(path), target);
        }
        return;
    }
    if (S_ISDIR(entry.st.st_mode)) {
        // Followed links can lead back to a directory above. Device and inode are recorded before
        // going down, so a loop ends at the second arrival, and a directory reachable by two ways
        // is handled once.
        if (!_visited.insert({entry.st.st_dev, entry.st.st_ino}).second) return;
        // With linkItself the link was changed in place of the directory it leads to, so the
        // directory keeps its attributes. What it holds is still changed, as throughLink is
        // cleared for its entries.
        if (!(flags.linkItself && flags.throughLink)) _change(path, entry, flags.inGrantedDirectory);
        if (flags.recursive) _walkDirectory(path, entry, flags);
        return;
    }
    _change(path, entry, flags.inGrantedDirectory);
}

void ZyrdiChangeAttributeModification::_walkDirectory(const std::string& path, Entry& directory, const Flags& flags) {
    // The entry's descriptor is O_PATH and cannot be read from, so the same directory is opened
    // again through it for listing, without going by its path.
    const int listing = ::openat(directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) fail(__LINE__, errno, path);
    DIR* stream = ::fdopendir(listing);
    if (stream == nullptr) {
        const int error = errno;
        ::close(listing);
        // fdopendir takes the descriptor over only on success; on failure it was closed by hand
        // above, with errno saved first.
        fail(__LINE__, error, path);
    }
    // The names are copied and the stream closed before anything is changed. So the changes cannot
    // disturb the listing, and a deep tree holds no open stream for each level.
    std::vector<std::pair<std::string, unsigned char>> names;
    while (const struct dirent* item = ::readdir(stream)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") names.emplace_back(name, item->d_type);
    }
    ::closedir(stream);
    Flags below = flags;
    below.operand = false;
    below.recursive = true;
    below.followOperandLinks = false;
    below.throughLink = false;
    // One question for the directory spares one for each entry. If it is refused the walk goes on,
    // and every entry is then checked by its own path.
    below.inGrantedDirectory = _refusal(path) == 0;
    // Where the directory lies is asked before its first entry and after
    // each change in it, which is put back when the directory left the
    // roots meanwhile: nothing outside them keeps a change.
    Within within{&directory, path, {}};
    _checkStillGranted(directory, path, within.granted);
    Within* const above = std::exchange(_within, &within);
    // Puts the outer directory's record back on every way out, a throw included; otherwise _within
    // would point at a local that is gone.
    struct Restore {
        Within*& within;
        Within* above;
        ~Restore() { within = above; }
    } restore{_within, above};
    for (const auto& [name, type] : names) {
        const std::string child = P::join(path, name);
        // Entries listed as neither directory, link nor unknown are changed by name, which saves
        // opening them. A false answer from _changeNamed falls through to the open below, as do
        // file systems that report DT_UNKNOWN.
        if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN &&
            _changeNamed(directory.fd, name, child, below.inGrantedDirectory))
            continue;
        Entry entry;
        entry.take(::openat(directory.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), child);
        _walk(child, entry, below);
    }
}

// checked means the directory holding the entry was granted already. The mode goes first, then
// owner and group, then the check that the directory is still permitted. A file held back by
// _changesInPlace returns without an error here; modify reports it.
void ZyrdiChangeAttributeModification::_change(const std::string& path, const Entry& entry, bool checked) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_modification %s", VuriSafeName::escape(path).c_str());
    const bool link = S_ISLNK(entry.st.st_mode);
    // A link changed itself lives in its directory.
    if (!checked) _checkGranted(link ? P::parent(path) : path);
    if (!_changesInPlace(path, entry.st)) return;
    // A symbolic link's own mode cannot change here: it stays, and only
    // its owner and group change.
    if (_settings.changesMode() && !link) {
        const auto current = static_cast<uint16_t>(entry.st.st_mode);
        const uint16_t mode =
            VuriUtility::computeMode(current, _settings.usingModeSubstitute, _settings.usingModePlus,
                                     _settings.usingModeMinus, _settings.modesSubstitute, _settings.modesPlus,
                                     _settings.modesMinus, _settings.modifiers, S_ISDIR(entry.st.st_mode), false, 0);
        // The mask keeps the permission, set-ID and sticky bits and drops the file type: a regular
        // file of 0100644 compares as 0644. If the computed bits are 0644 too, no call is made.
        if ((mode & 07777) != (current & 07777) && changeMode(entry.fd, mode & 07777) != 0) fail(__LINE__, errno, path);
    }
    if (_settings.changesOwner()) {
        // Starts from the present owner and group, so the one not asked for is written back as it
        // was.
        uint32_t uid = entry.st.st_uid;
        uint32_t gid = entry.st.st_gid;
        VuriUtility::computeOwnerGroup(_settings.usingUidNumber, _settings.usingGidNumber, _settings.usingUidString,
                                       _settings.usingGidString, _settings.uidNumber, _settings.gidNumber,
                                       _settings.uidString, _settings.gidString, uid, gid);
        if (::fchownat(entry.fd, "", uid, gid, AT_EMPTY_PATH) != 0) fail(__LINE__, errno, path);
    }
    _keepWithin(path, [&] {
        // Owner and group go back before the mode, because a chown can clear the set-ID bits that
        // the mode then restores. Results are dropped, as the refusal is thrown in any case.
        if (_settings.changesOwner()) (void)::fchownat(entry.fd, "", entry.st.st_uid, entry.st.st_gid, AT_EMPTY_PATH);
        if (_settings.changesMode() && !link) (void)changeMode(entry.fd, entry.st.st_mode & 07777);
    });
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_modification done.");
}

// Runs undo once if the directory being walked is no longer permitted, then throws with the first
// refusal as cause and its reason kept. Undo must rely on what was read before the change.
void ZyrdiChangeAttributeModification::_keepWithin(const std::string& path, const std::function<void()>& undo) {
    // No directory is being walked, as for a path that was named itself, so there is no place to
    // watch.
    if (_within == nullptr) return;
    try {
        _checkStillGranted(*_within->directory, _within->path, _within->granted);
    } catch (const VuriException& e) {
        undo();
        throw VuriException(CLAZZ, __LINE__,
                            about("A file changed as its directory left the permitted places was put back", path), &e,
                            e.getReason());
    }
}

// Answers true when the entry is dealt with, whether changed or held back, and false when the
// caller must open it and go through _walk. False is given before anything was changed, so the
// second way starts from an untouched file.
bool ZyrdiChangeAttributeModification::_changeNamed(int directory, const std::string& name, const std::string& path,
                                                    bool checked) {
    const bool mode = _settings.changesMode();
    // Without fchmodat2 a mode cannot be set by name here without the risk of following a link, so
    // the opened way is used.
    if (mode && !haveFchmodat2.load(std::memory_order_relaxed)) return false;
    struct stat st {};
    // With an owner change alone and no document roots this call is saved: _changesInPlace then
    // lets the file pass without looking at st.
    if (mode || _roots) {
        if (::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) fail(__LINE__, errno, path);
        // The type from the listing may be outdated: a name listed as a file can be a directory or
        // a link by now, and those need the decisions of _walk.
        if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_modification %s", VuriSafeName::escape(path).c_str());
    if (!checked) _checkGranted(path);
    if (!_changesInPlace(path, st)) return true;
    if (mode) {
        const auto current = static_cast<uint16_t>(st.st_mode);
        const uint16_t changed = VuriUtility::computeMode(
            current, _settings.usingModeSubstitute, _settings.usingModePlus, _settings.usingModeMinus,
            _settings.modesSubstitute, _settings.modesPlus, _settings.modesMinus, _settings.modifiers, false, false, 0);
        if ((changed & 07777) != (current & 07777) &&
            fchmodat2(directory, name.c_str(), changed & 07777, AT_SYMLINK_NOFOLLOW) != 0) {
            // On an older kernel the first file finds out: the call gives ENOSYS, the flag is
            // cleared, and this file is opened and changed through /proc. The files after it
            // already turn back at the top.
            if (!haveFchmodat2.load(std::memory_order_relaxed)) return false;
            fail(__LINE__, errno, path);
        }
    }
    if (_settings.changesOwner()) {
        // What does not change is left to the system as -1.
        uint32_t uid = static_cast<uint32_t>(-1);
        uint32_t gid = static_cast<uint32_t>(-1);
        VuriUtility::computeOwnerGroup(_settings.usingUidNumber, _settings.usingGidNumber, _settings.usingUidString,
                                       _settings.usingGidString, _settings.uidNumber, _settings.gidNumber,
                                       _settings.uidString, _settings.gidString, uid, gid);
        // As in the other calls by name, AT_SYMLINK_NOFOLLOW makes a link put in the file's place
        // meanwhile be met itself, not its target.
        if (::fchownat(directory, name.c_str(), uid, gid, AT_SYMLINK_NOFOLLOW) != 0) fail(__LINE__, errno, path);
    }
    // Under document roots st was read above.
    _keepWithin(path, [&] {
        if (_settings.changesOwner())
            (void)::fchownat(directory, name.c_str(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
        if (mode) (void)fchmodat2(directory, name.c_str(), st.st_mode & 07777, AT_SYMLINK_NOFOLLOW);
    });
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_modification done.");
    return true;
}

}  // namespace _zyr::driver::chattr::initiator

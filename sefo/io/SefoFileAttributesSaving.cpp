// Applying a file's attributes: by path, descriptor or name in a folder,
// the owner before the mode and the times last, an owner, a mode or times
// the file already has left unwritten.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::io {

using sefo::_rt::SefoException;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;

namespace {

const char* const CLAZZ = "sefo::io::SefoFileAttributes";

}  // namespace

void SefoFileAttributes::save(const std::string& path) {
    bool modeChanged = false;
    save(path, modeChanged);
}

void SefoFileAttributes::save(const std::string& path, bool& modeChanged) {
    _save(Target{path, -1}, modeChanged);
}

void SefoFileAttributes::save(int descriptor, const std::string& path, bool& modeChanged, const struct stat* known) {
    if (descriptor < 0) throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The descriptor is not open.");
    _save(Target{path, descriptor, known}, modeChanged);
}

void SefoFileAttributes::saveAt(int directory, const std::string& name, const std::string& path, bool& modeChanged,
                                const struct stat* known) {
    if (directory < 0) throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The directory is not open.");
    _save(Target{path, -1, known, directory, name.c_str()}, modeChanged);
}

void SefoFileAttributes::_save(const Target& target, bool& modeChanged) {
    const std::string& path = target.path;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save %s (fd=%d) ...", path.c_str(), target.descriptor);
    if (path.empty())
        throw SefoIllegalStateException(CLAZZ, __LINE__,
                                        "The path length is empty where to read attributes of a file.");
    switch (_kind) {
        case TYPE_STAT:
        case TYPE_PACKED:
            _saveAsStatPosix(target, modeChanged);
            break;
        case TYPE_LSTAT:
            _saveAsLstat(target);
            break;
        case TYPE_WINDOWS:
            _saveAsWin(path);
            break;
        default:
            throw SefoIllegalStateException(CLAZZ, __LINE__, "A type of file attributes is unknown.");
    }
}

void SefoFileAttributes::_saveAsWin(const std::string&) {
    throw SefoException(CLAZZ, __LINE__);
}

// The stat-based way. The owner is applied before the mode because changing
// the owner clears the set-user-id and set-group-id bits on Linux; the times
// come last so that nothing after them touches the file. A record received
// as a packed form never follows a symbolic link at the path: a link that
// replaced the file must not redirect the changes to its target. The status
// is taken first, once, when a step keeps something from it or where it
// lets an owner or a mode the file already has go unwritten (as rsync does,
// by path as well): each change is a write of the inode, and a look costs
// less than a change (by path, the change itself is several calls).
void SefoFileAttributes::_saveAsStatPosix(const Target& target, bool& modeChanged) {
    StatPosixSave save;
    _saveAsStatPosixLook(target, save);
    bool ownerKept = false;
    const bool ownerWritten = _saveAsStatPosixOwner(target, save, ownerKept);
    _saveAsStatPosixMode(target, save, ownerWritten, ownerKept, modeChanged);
    _saveAsStatPosixTimes(target, save);
    _handleErrorOnSave(target.path, 0, "", save.firstErrno, save.firstCall, true, false);
}

void SefoFileAttributes::_saveAsStatPosixLook(const Target& target, StatPosixSave& save) const {
    if (target.known != nullptr && !_saveAsStatPosixNeedsStatus()) {
        // Only the owner, the group and the mode are compared with it. By
        // name, whatever another process puts at the name meanwhile is met
        // by the changes as after a look: none of them follows a link.
        save.st = *target.known;
    } else if (_saveAsStatPosixNeedsStatus() ||
               (_flags & (ATTR_UID | ATTR_GID | ATTR_MODE | ATTR_MODE_READ | ATTR_MODE_WRITE | ATTR_MODE_EXECUTE |
                          ATTR_MODE_EXECNISE)) != 0) {
        const int rc = target.descriptor >= 0
                           ? ::fstat(target.descriptor, &save.st)
                           : ::fstatat(target.directory, target.at(), &save.st, _received ? AT_SYMLINK_NOFOLLOW : 0);
        if (rc != 0) save.statErrno = errno != 0 ? errno : EIO;
        save.looked = rc == 0;
    }
    // By path the look and the change are two calls on the name, as a
    // change by path alone would meet whatever the name holds by then. A
    // symbolic link found at the name has no mode of its own to compare:
    // the changes go ahead and fail as they did without a look.
    save.held = save.statOk() && !S_ISLNK(save.st.st_mode);
}

// A change of owner, even to the same one, clears the set-id bits, so a
// mode with them is written again after one.
bool SefoFileAttributes::_saveAsStatPosixOwner(const Target& target, StatPosixSave& save, bool& ownerKept) {
    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    if (!hasUid && !hasGid) return false;
    if ((!hasUid || !hasGid) && !save.statOk()) {
        _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
        return false;
    }
    uint32_t uid = hasUid ? _uid : save.st.st_uid;
    uint32_t gid = hasGid ? _gid : save.st.st_gid;
    _saveAsStatPosixResolveUidByName(uid);
    _saveAsStatPosixResolveGidByName(gid);
    const bool written = !save.held || uid != save.st.st_uid || gid != save.st.st_gid;
    ownerKept = !written || (_received ? _saveAsStatPosixLchown(target, uid, gid, save.firstErrno, save.firstCall)
                                       : _saveAsStatPosixChown(target, uid, gid, save.firstErrno, save.firstCall));
    return written;
}

bool SefoFileAttributes::_saveAsStatPosixNewMode(const Target& target, StatPosixSave& save, uint32_t& newMode) {
    if (_flags & ATTR_MODE) {
        newMode = _mode;
        return true;
    }
    if (_flags & (ATTR_MODE_READ | ATTR_MODE_WRITE | ATTR_MODE_EXECUTE)) {
        if (!save.statOk()) {
            _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
            return false;
        }
        newMode = save.st.st_mode;
        if (_flags & ATTR_MODE_READ) newMode |= _mode & 0444;
        if (_flags & ATTR_MODE_WRITE) newMode |= _mode & 0222;
        if (_flags & ATTR_MODE_EXECUTE) newMode |= _mode & 0111;
        return true;
    }
    if ((_flags & ATTR_MODE_EXECNISE) == 0) return false;
    uint32_t base = _baseMode;
    if (!_baseModeSpecified) {
        if (!save.statOk()) {
            _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
            return false;
        }
        base = save.st.st_mode;
    }
    const bool recordExec = (_mode & 0111) != 0;
    const bool baseExec = (base & 0111) != 0;
    if (recordExec == baseExec) return false;
    newMode = recordExec ? (base | ((base & 0444) >> 2)) : (base & ~uint32_t(0111));
    return true;
}

void SefoFileAttributes::_saveAsStatPosixMode(const Target& target, StatPosixSave& save, bool ownerWritten,
                                              bool ownerKept, bool& modeChanged) {
    uint32_t newMode = 0;
    if (!_saveAsStatPosixNewMode(target, save, newMode)) return;
    newMode &= 07777;
    // A peer's set-user-id (set-group-id) bit stays only with the owner
    // (group) it came with, and only where the caller lets it. On a folder
    // the bits give no rights (set-group-id only hands the folder's group on
    // to new entries), so a folder keeps them as rsync does.
    const bool folder = save.statOk() && S_ISDIR(save.st.st_mode);
    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    if (_received && !folder && !(_preserveSetIdBits && ownerKept && hasUid)) newMode &= ~uint32_t(S_ISUID);
    if (_received && !folder && !(_preserveSetIdBits && ownerKept && hasGid)) newMode &= ~uint32_t(S_ISGID);
    const bool modeKept =
        save.held && (save.st.st_mode & 07777) == newMode && (!ownerWritten || (newMode & (S_ISUID | S_ISGID)) == 0);
    if (modeKept)
        modeChanged = true;
    else
        _saveAsStatPosixChmod(target, static_cast<uint16_t>(newMode), modeChanged, save.firstErrno, save.firstCall);
}

void SefoFileAttributes::_saveAsStatPosixTimes(const Target& target, StatPosixSave& save) {
    const bool hasA = (_flags & ATTR_ATIME) != 0;
    const bool hasM = (_flags & ATTR_MTIME) != 0;
    if (!hasA && !hasM) return;
    if ((!hasA || !hasM) && !save.statOk()) {
        _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
        return;
    }
    struct timespec times[2];
    if (hasA) {
        times[0].tv_sec = static_cast<time_t>(_atime);
        times[0].tv_nsec = 0;
    } else {
        times[0] = save.st.st_atim;
    }
    if (hasM) {
        times[1].tv_sec = static_cast<time_t>(_mtime);
        times[1].tv_nsec = 0;
    } else {
        times[1] = save.st.st_mtim;
    }
    // Times the entry has already are not written again, as rsync leaves
    // them: a folder of an up-to-date mirror, set when the walk enters it and
    // again when it leaves, had its inode changed twice for nothing on each
    // run.
    if (save.looked && save.held && _sameTimes(times, save.st)) return;
    if (_received)
        _saveAsStatPosixLutime(target, times, save.firstErrno, save.firstCall);
    else
        _saveAsStatPosixUtime(target, times, save.firstErrno, save.firstCall);
}

bool SefoFileAttributes::_sameTimes(const struct timespec* times, const struct stat& st) {
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return same(times[0], st.st_atim) && same(times[1], st.st_mtim);
}

bool SefoFileAttributes::_saveAsStatPosixNeedsStatus() const {
    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    const bool hasA = (_flags & ATTR_ATIME) != 0;
    const bool hasM = (_flags & ATTR_MTIME) != 0;
    const bool modeFromStatus =
        (_flags & ATTR_MODE) == 0 && ((_flags & (ATTR_MODE_READ | ATTR_MODE_WRITE | ATTR_MODE_EXECUTE)) != 0 ||
                                      ((_flags & ATTR_MODE_EXECNISE) != 0 && !_baseModeSpecified));
    return hasUid != hasGid || modeFromStatus || hasA != hasM;
}

}  // namespace sefo::io

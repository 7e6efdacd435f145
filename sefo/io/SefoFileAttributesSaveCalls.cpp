// The system calls that apply a file's attributes, with a link itself when
// it is one, the owner and group names resolved to ids, and what a failed
// call reports.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "sefo/_std/log.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"

namespace sefo::io {

using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoSecurityException;
using sefo::_rt::SefoUnpermittedOperationException;

namespace {

// Applies the owner, mode and times of a record to one file through the POSIX calls, working on an
// open descriptor when the target has one and on a name relative to a directory otherwise. The
// link-based way runs its own sequence here, while the smaller methods are steps that the
// stat-based way calls too. Owner and group names are turned into ids just before a change of
// owner. The steps pass their failures, with the same firstErrno and firstCall, to one handler,
// which throws, logs or keeps the first until a closing call, depending on the modification mode.
const char* const CLAZZ = "sefo::io::SefoFileAttributes";

}  // namespace

// The lstat-based way: the path itself, never a mode change.
void SefoFileAttributes::_saveAsLstat(const Target& target) {
    const std::string& path = target.path;
    struct stat st {};
    int statErrno = 0;
    // The status is taken once for both steps below. A failure is only remembered here, since it
    // matters just when a step has to keep a value that the record lacks.
    const int rc = target.descriptor >= 0 ? ::fstat(target.descriptor, &st)
                                          : ::fstatat(target.directory, target.at(), &st, AT_SYMLINK_NOFOLLOW);
    if (rc != 0) statErrno = errno != 0 ? errno : EIO;
    const bool statOk = rc == 0;

    int firstErrno = 0;
    std::string firstCall;

    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    if (hasUid || hasGid) {
        // The chown call sets both ids, so an id missing from the record must come from the
        // status. With only ATTR_UID set, _uid 1000 and a link of group 50, the call gets 1000 and
        // 50. Without a status there is nothing to keep, and the step is reported as a failed
        // lstat instead.
        if ((!hasUid || !hasGid) && !statOk) {
            _handleErrorOnSave(path, statErrno, "lstat", firstErrno, firstCall, false, false);
        } else {
            uint32_t uid = hasUid ? _uid : st.st_uid;
            uint32_t gid = hasGid ? _gid : st.st_gid;
            // A name that resolves wins over the numeric id. An id taken from the status is left
            // alone, because its flag is not set and the resolver returns at once.
            _saveAsStatPosixResolveUidByName(uid);
            _saveAsStatPosixResolveGidByName(gid);
            _saveAsStatPosixLchown(target, uid, gid, firstErrno, firstCall);
        }
    }

    const bool hasA = (_flags & ATTR_ATIME) != 0;
    const bool hasM = (_flags & ATTR_MTIME) != 0;
    if (hasA || hasM) {
        if ((!hasA || !hasM) && !statOk) {
            _handleErrorOnSave(path, statErrno, "lstat", firstErrno, firstCall, false, false);
        } else {
            // The time the record does not carry stays as the link has it,
            // nanoseconds too, and times the link has already are not written
            // again, as in the stat-based way: cut to whole seconds, an
            // up-to-date mirror wrote each link's times on every run.
            struct timespec times[2];
            times[0] = hasA ? timespec{static_cast<time_t>(_atime), 0} : st.st_atim;
            times[1] = hasM ? timespec{static_cast<time_t>(_mtime), 0} : st.st_mtim;
            // Without a status, st is still all zeros, so comparing with it would make a record
            // with both times 0 look up to date and skip the write. The statOk test therefore
            // comes first.
            if (!statOk || !_sameTimes(times, st)) _saveAsStatPosixLutime(target, times, firstErrno, firstCall);
        }
    }

    // The closing call throws the first stored failure in the raise-at-end mode and does nothing
    // in the others. The 0 and the empty name are not used.
    _handleErrorOnSave(path, 0, "", firstErrno, firstCall, true, false);
}

void SefoFileAttributes::_saveAsStatPosixChmod(const Target& target, uint16_t mode, bool& modeChanged, int& firstErrno,
                                               std::string& firstCall) {
    const std::string& path = target.path;
    modeChanged = true;
    // A descriptor already names the opened file, so the question of following a link arises only
    // by name. There a received record must not reach through a link to its target.
    const int rc = target.descriptor >= 0
                       ? ::fchmod(target.descriptor, mode)
                       : ::fchmodat(target.directory, target.at(), mode, _received ? AT_SYMLINK_NOFOLLOW : 0);
    if (rc != 0) {
        _handleErrorOnSave(path, errno, "chmod", firstErrno, firstCall, false, false);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_chmod done %08o(%d, %d%d%d, %d), %s", unsigned(mode),
                  hasAttribute(ATTR_MODE) ? 1 : 0, hasAttribute(ATTR_MODE_READ) ? 1 : 0,
                  hasAttribute(ATTR_MODE_WRITE) ? 1 : 0, hasAttribute(ATTR_MODE_EXECUTE) ? 1 : 0,
                  hasAttribute(ATTR_MODE_EXECNISE) ? 1 : 0, path.c_str());
}

// The result becomes ownerKept in _saveAsStatPosixOwner, which decides whether a received set-id
// bit may stay. A failed change must therefore give false, also when the handler returns instead
// of throwing.
bool SefoFileAttributes::_saveAsStatPosixChown(const Target& target, uint32_t uid, uint32_t gid, int& firstErrno,
                                               std::string& firstCall) {
    const std::string& path = target.path;
    // The flag 0 follows a link at the name, which is why this variant serves records that were
    // not received.
    if ((target.descriptor >= 0 ? ::fchown(target.descriptor, uid, gid)
                                : ::fchownat(target.directory, target.at(), uid, gid, 0)) != 0) {
        _handleErrorOnSave(path, errno, "chown", firstErrno, firstCall, false, false);
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_chown done uid=%u(%d), gid=%u(%d), %s", uid,
                  hasAttribute(ATTR_UID) ? 1 : 0, gid, hasAttribute(ATTR_GID) ? 1 : 0, path.c_str());
    return true;
}

// Serves both the link-based way and received records in the stat-based way. It differs from
// _saveAsStatPosixChown only by name, where a link is changed itself; with a descriptor both make
// the same fchown call.
bool SefoFileAttributes::_saveAsStatPosixLchown(const Target& target, uint32_t uid, uint32_t gid, int& firstErrno,
                                                std::string& firstCall) {
    const std::string& path = target.path;
    if ((target.descriptor >= 0 ? ::fchown(target.descriptor, uid, gid)
                                : ::fchownat(target.directory, target.at(), uid, gid, AT_SYMLINK_NOFOLLOW)) != 0) {
        // The reported call name follows the kind of record, as stat-based records come through
        // here as well.
        _handleErrorOnSave(path, errno, _kind == TYPE_LSTAT ? "lchown" : "chown", firstErrno, firstCall, false, false);
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_lchown done uid=%u(%d), gid=%u(%d), %s", uid,
                  hasAttribute(ATTR_UID) ? 1 : 0, gid, hasAttribute(ATTR_GID) ? 1 : 0, path.c_str());
    return true;
}

void SefoFileAttributes::_saveAsStatPosixUtime(const Target& target, const struct timespec* times, int& firstErrno,
                                               std::string& firstCall) {
    const std::string& path = target.path;
    // The system calls take null times as a request to set the current time, so null is refused
    // before it can reach them. In the array, index 0 is the access time and index 1 the
    // modification time.
    if (times == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((target.descriptor >= 0 ? ::futimens(target.descriptor, times)
                                : ::utimensat(target.directory, target.at(), times, 0)) != 0) {
        _handleErrorOnSave(path, errno, "utime", firstErrno, firstCall, false, false);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_utime done mtime=%lld(%d), atime=%lld(%d), %s",
                  static_cast<long long>(times[1].tv_sec), hasAttribute(ATTR_MTIME) ? 1 : 0,
                  static_cast<long long>(times[0].tv_sec), hasAttribute(ATTR_ATIME) ? 1 : 0, path.c_str());
}

// The counterpart of _saveAsStatPosixUtime that changes a link itself when working by name.
// Callers fill both entries, nanoseconds included, since both are written.
void SefoFileAttributes::_saveAsStatPosixLutime(const Target& target, const struct timespec* times, int& firstErrno,
                                                std::string& firstCall) {
    const std::string& path = target.path;
    if (times == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((target.descriptor >= 0 ? ::futimens(target.descriptor, times)
                                : ::utimensat(target.directory, target.at(), times, AT_SYMLINK_NOFOLLOW)) != 0) {
        _handleErrorOnSave(path, errno, _kind == TYPE_LSTAT ? "lutimes" : "utime", firstErrno, firstCall, false, false);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_lutimes done mtime=%lld(%d), atime=%lld(%d), %s",
                  static_cast<long long>(times[1].tv_sec), hasAttribute(ATTR_MTIME) ? 1 : 0,
                  static_cast<long long>(times[0].tv_sec), hasAttribute(ATTR_ATIME) ? 1 : 0, path.c_str());
}

// A name holding a NUL byte would be looked up as a different, shorter name;
// such a name is not resolved.
void SefoFileAttributes::_saveAsStatPosixResolveUidByName(uint32_t& uid) const {
    // Both the id and the name must be in the record. On every path without a match uid keeps the
    // value it came in with, so the numeric id is the fallback.
    if (!(_flags & ATTR_UID) || !(_flags & ATTR_OWNER_NAME) || _ownerName == nullptr) return;
    // The string is built from the stored length, so a NUL inside the name is kept and can be
    // found below. A name of length 5 holding "bob", a NUL and "x" would otherwise be looked up as
    // "bob".
    const std::string name(_ownerName, _ownerNameLength);
    uid_t found = 0;
    gid_t primary = 0;
    if (!name.empty() && name.find('\0') == std::string::npos &&
        Sefo_uprof_get_uid(name.c_str(), &found, &primary) == 0) {
        uid = found;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_resolve_uid_by_name done (uid=%d, owner=%s).",
                      static_cast<int>(uid), name.c_str());
    } else {
        _SEFOLogDebug(
            CLAZZ, 0, __LINE__,
            "save_as_stat_posix_resolve_uid_by_name skipped [uid_cannot_resolved_from_owner_name] (owner=%s).",
            name.c_str());
    }
}

// Works like the owner lookup but independently of it: the group comes from its own name, not from
// the primary group that the owner lookup also returns.
void SefoFileAttributes::_saveAsStatPosixResolveGidByName(uint32_t& gid) const {
    if (!(_flags & ATTR_GID) || !(_flags & ATTR_GROUP_NAME) || _groupName == nullptr) return;
    const std::string name(_groupName, _groupNameLength);
    gid_t found = 0;
    if (!name.empty() && name.find('\0') == std::string::npos && Sefo_uprof_get_gid(name.c_str(), &found) == 0) {
        gid = found;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_resolve_gid_by_name done (gid=%d, group=%s).",
                      static_cast<int>(gid), name.c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "save_as_stat_posix_resolve_gid_by_name [gid_cannot_resolved_from_group_name] (group=%s).",
                      name.c_str());
    }
}

// In the raise-at-end mode, a chown failing with EPERM and then a utime failing with ENOENT store
// only EPERM and "chown", and the closing call throws the unpermitted-operation exception naming
// chown. The raise mode throws at the first failure, and the remaining modes log each one and let
// the save go on.
void SefoFileAttributes::_handleErrorOnSave(const std::string& path, int error, const std::string& callName,
                                            int& firstErrno, std::string& firstCall, bool final,
                                            bool ignoreAccessErrors) {
    int reportErrno = error;
    std::string reportCall = callName;
    if (_modificationMode == MODIFICATION_RAISE_AT_END) {
        if (!final) {
            // Zero or less means that nothing is stored yet, so later failures do not replace the
            // first.
            if (firstErrno <= 0) {
                firstErrno = error;
                firstCall = callName;
            }
            return;
        }
        if (firstErrno <= 0) return;
        reportErrno = firstErrno;
        reportCall = firstCall;
    } else if (final) {
        // Outside the raise-at-end mode each failure was dealt with when it happened, so the
        // closing call has nothing left to report.
        return;
    }

    enum class Kind { Unpermitted, NotFound, Security, IO } kind;
    std::string text;
    switch (reportErrno) {
        case EPERM:
        case EROFS:
            kind = Kind::Unpermitted;
            text = "An operation permission error was occurred in in calling " + reportCall;
            break;
        case ENOENT:
            kind = Kind::NotFound;
            text = "A file was not found in calling " + reportCall;
            break;
        case EACCES:
            // When asked to, EACCES is dropped with neither an exception nor a log line.
            if (ignoreAccessErrors) return;
            kind = Kind::Security;
            text = "A security error was occurred in calling " + reportCall;
            break;
        default:
            kind = Kind::IO;
            text = "An IO error was occurred in calling " + reportCall;
            break;
    }

    if (_modificationMode == MODIFICATION_RAISE || _modificationMode == MODIFICATION_RAISE_AT_END) {
        text += ".";
        // Each kind throws, so the log line below is reached only in the modes that do not raise.
        // The path is added to the logged text alone.
        switch (kind) {
            case Kind::Unpermitted:
                throw SefoUnpermittedOperationException(CLAZZ, __LINE__, text);
            case Kind::NotFound:
                throw SefoFileNotFoundException(CLAZZ, __LINE__, text);
            case Kind::Security:
                throw SefoSecurityException(CLAZZ, __LINE__, text);
            case Kind::IO:
                throw SefoIOException(CLAZZ, __LINE__, text);
        }
    }
    text += " (" + path + ").";
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", text.c_str());
}

}  // namespace sefo::io

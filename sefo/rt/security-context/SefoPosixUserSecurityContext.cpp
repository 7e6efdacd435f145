#include "sefo/rt/security-context/SefoPosixUserSecurityContext.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace _rt {
namespace _security {
namespace posix {

namespace {

const char* const CLAZZ = "sefo::_rt::_security::posix::SefoPosixUserSecurityContext";
const int32_t MAX = SefoPosixUserSecurityContext::MAX_GROUPS;

std::string joinIds(const gid_t* ids, int32_t count) {
    std::string s;
    for (int32_t i = 0; i < count; ++i) {
        if (i) s += ", ";
        s += std::to_string(static_cast<unsigned int>(ids[i]));
    }
    return s;
}

// Logs "getgroups egid=E, groups[N]=a, b, ..." for the process as it is now.
void logCurrentGroups() {
    gid_t buf[MAX];
    int n = getgroups(MAX, buf);
    if (n < 0) return;
    std::string text = "getgroups egid=" + std::to_string(static_cast<unsigned int>(getegid())) + ", groups[" +
                       std::to_string(n) + "]=" + joinIds(buf, n);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", text.c_str());
}

[[noreturn]] void failSettingGroups(int line) {
    int e = errno;
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw SefoStdException(CLAZZ, line, e);
}

}  // namespace

SefoPosixUserSecurityContext::SefoPosixUserSecurityContext(uint32_t uid, uint32_t gid, int32_t numberOfGroups,
                                                           const uint32_t* groups, bool lookUp,
                                                           const std::string& userName)
    : _uid(uid), _gid(gid), _lookUp(lookUp), _userName(userName) {
    if (numberOfGroups >= 1 && numberOfGroups <= MAX_GROUPS && groups) {
        _numberOfGroups = numberOfGroups;
        std::memcpy(_groups, groups, sizeof(uint32_t) * static_cast<size_t>(numberOfGroups));
    }
}

SefoPosixUserSecurityContext* SefoPosixUserSecurityContext::createInstance(uint32_t uid, uint32_t gid) {
    return createInstance(uid, gid, 0, nullptr, false, "");
}

SefoPosixUserSecurityContext* SefoPosixUserSecurityContext::createInstance(uint32_t uid, uint32_t gid,
                                                                           int32_t numberOfGroups,
                                                                           const uint32_t* groups, bool lookUp,
                                                                           const std::string& userName) {
    try {
        return new SefoPosixUserSecurityContext(uid, gid, numberOfGroups, groups, lookUp, userName);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoUserSecurityContext* SefoPosixUserSecurityContext::createClone() const {
    try {
        return new SefoPosixUserSecurityContext(*this);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

void SefoPosixUserSecurityContext::dumpInformation() {
    logCurrentGroups();
}

void SefoPosixUserSecurityContext::applyToProcess() const {
    gid_t applied[MAX_GROUPS];
    int32_t count;
    const uid_t euid = geteuid();
    if (euid != 0 && euid != _uid) {
        // Running unprivileged and going back to the user that may change
        // groups: the user first, then the group and the groups.
        _applyEffectiveUid();
        _applyEffectiveGid();
        count = _applyGroups(applied);
    } else {
        // Groups and group while the process is still allowed to change
        // them, the user last.
        count = _applyGroups(applied);
        _applyEffectiveGid();
        _applyEffectiveUid();
    }
    _verify(applied, count);
}

void SefoPosixUserSecurityContext::_applyEffectiveGid() const {
    if (setegid(static_cast<gid_t>(_gid)) != 0)
        throw SefoSecurityException(CLAZZ, __LINE__, "Not available to change effective GID.");
}

void SefoPosixUserSecurityContext::_applyEffectiveUid() const {
    if (seteuid(static_cast<uid_t>(_uid)) != 0)
        throw SefoSecurityException(CLAZZ, __LINE__, "Not available to change effective UID.");
}

int32_t SefoPosixUserSecurityContext::_applyGroups(gid_t* applied) const {
    if (setgroups(0, nullptr) != 0)
        throw SefoSecurityException(CLAZZ, __LINE__, "Removing supplementary group IDs was failed.");
    return _applyToProcessSupplementalGroups(applied);
}

int32_t SefoPosixUserSecurityContext::_applyToProcessSupplementalGroups(gid_t* applied) const {
    if (_lookUp) return _applyToProcessSupplementalGroupsLookingUp(applied);
    if (_numberOfGroups > 0) return _applyToProcessSupplementalGroupsSpecified(applied);
    return 0;
}

int32_t SefoPosixUserSecurityContext::_applyToProcessSupplementalGroupsLookingUp(gid_t* applied) const {
    if (_userName.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_to_proc_supp_groups_looking_up skipped [username_empty].");
        return 0;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_to_proc_supp_groups_looking_up supp_gruops from %s and gid=%d ...",
                  _userName.c_str(), static_cast<int>(_gid));
    gid_t* groups = applied;
    std::fill(groups, groups + MAX_GROUPS, static_cast<gid_t>(_gid));
    int count = MAX_GROUPS;
    if (Sefo_uprof_get_groups(_userName.c_str(), static_cast<gid_t>(_gid), groups, &count) == -1) {
        int e = errno;
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    if (count <= 0) return 0;
    if (count > MAX_GROUPS) count = MAX_GROUPS;
    std::string text = "dbgroups[" + std::to_string(count) + "]=" + joinIds(groups, count);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", text.c_str());
    // The base group is the effective group, not a supplementary one.
    count = static_cast<int>(std::remove(groups, groups + count, static_cast<gid_t>(_gid)) - groups);
    text = "dbgroups(egid_removed)[" + std::to_string(count) + "]=" + joinIds(groups, count);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", text.c_str());
    if (setgroups(static_cast<size_t>(count), groups) != 0) failSettingGroups(__LINE__);
    logCurrentGroups();
    return count;
}

int32_t SefoPosixUserSecurityContext::_applyToProcessSupplementalGroupsSpecified(gid_t* applied) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "apply_to_proc_supp_groups_specified ...");
    for (int32_t i = 0; i < _numberOfGroups; ++i) applied[i] = static_cast<gid_t>(_groups[i]);
    if (setgroups(static_cast<size_t>(_numberOfGroups), applied) != 0) failSettingGroups(__LINE__);
    logCurrentGroups();
    return _numberOfGroups;
}

void SefoPosixUserSecurityContext::_verify(const gid_t* applied, int32_t count) const {
    if (getegid() != static_cast<gid_t>(_gid))
        throw SefoSecurityException(CLAZZ, __LINE__, "Not available to change effective GID.");
    if (geteuid() != static_cast<uid_t>(_uid))
        throw SefoSecurityException(CLAZZ, __LINE__, "Not available to change effective UID.");
    gid_t now[MAX_GROUPS];
    int n = getgroups(MAX_GROUPS, now);
    gid_t wanted[MAX_GROUPS];
    std::copy(applied, applied + count, wanted);
    std::sort(now, now + (n > 0 ? n : 0));
    std::sort(wanted, wanted + count);
    if (n != count || !std::equal(wanted, wanted + count, now))
        throw SefoSecurityException(CLAZZ, __LINE__, "Setting supplementary group IDs was failed.");
}

}  // namespace posix
}  // namespace _security
}  // namespace _rt
}  // namespace sefo

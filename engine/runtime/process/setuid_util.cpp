#include "engine/runtime/process/setuid_util.h"

#include <grp.h>
#include <unistd.h>

#include <vector>

#include "engine/runtime/process/ZyruFileSystemIdentity.h"
#include "sefo/_std/log.h"
#include "sefo/_std/uprof/uprof.h"

namespace {

const char* const SETUID_TAG = "_zyr/_std/setuid_util";
constexpr int MAX_GROUPS = 1000;

// After a permanent switch to uid/gid no id of the process may differ, and
// when uid is not root the process must not be able to take root back.
int verifyPermanent(uid_t uid, gid_t gid) {
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0) return -1;
    if (ruid != uid || euid != uid || suid != uid) return -1;
    if (rgid != gid || egid != gid || sgid != gid) return -1;
    if (uid != 0 && (::setuid(0) == 0 || ::seteuid(0) == 0)) return -1;
    return 0;
}

// Groups, group ids, user ids, in this order: the group changes need the
// privilege that the user change gives up.
int switchPermanently(uid_t uid, gid_t gid, const gid_t* groups, int count) {
    if (::setgroups(static_cast<size_t>(count), count > 0 ? groups : nullptr) != 0) return -1;
    if (::setresgid(gid, gid, gid) != 0) return -1;
    if (::setresuid(uid, uid, uid) != 0) return -1;
    return verifyPermanent(uid, gid);
}

}  // namespace

extern "C" {

int _zyr_std_remove_primary_group(gid_t primary, gid_t* groups, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        _SEFOLogDebug(SETUID_TAG, 0, __LINE__, "supp_group : %d", static_cast<int>(groups[i]));
        if (groups[i] != primary) groups[kept++] = groups[i];
    }
    return kept;
}

int _zyr_std_seteuid_to_process(void) {
    if (::getuid() != 0 || ::geteuid() == 0) return 0;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Take root back first: the permanent changes need it.
    if (::setegid(::getgid()) != 0) return -1;
    if (::seteuid(0) != 0) return -1;
    std::vector<gid_t> groups;
    try {
        groups = _zyr::util::ZyruFileSystemIdentity::groupsOf(uid, gid);
    } catch (...) {
        return -1;
    }
    return switchPermanently(uid, gid, groups.data(), static_cast<int>(groups.size()));
}

int _zyr_std_setuid_to_process_from_username(const char* username) {
    if (::getuid() != 0) {
        _SEFOLogDebug(SETUID_TAG, 0, __LINE__, "cannot switch uid/gid");
        return 0;
    }
    uid_t uid = 0;
    gid_t gid = 0;
    const int rc = Sefo_uprof_get_uid(username, &uid, &gid);
    if (rc != 0) return rc;
    _SEFOLogDebug(SETUID_TAG, 0, __LINE__, "uid/gid : %d/%d", static_cast<int>(uid), static_cast<int>(gid));
    if (uid == 0) {
        _SEFOLogDebug(SETUID_TAG, 0, __LINE__, "no need to switch uid/gid");
        return 0;
    }
    std::vector<gid_t> groups;
    try {
        groups.assign(MAX_GROUPS, gid);
    } catch (...) {
        return -1;
    }
    int count = MAX_GROUPS;
    if (Sefo_uprof_get_groups(username, gid, groups.data(), &count) == -1) return -1;
    if (count > 0) {
        _SEFOLogDebug(SETUID_TAG, 0, __LINE__, "num_groups : %d", count);
        count = _zyr_std_remove_primary_group(gid, groups.data(), count);
        _SEFOLogDebug(SETUID_TAG, 0, __LINE__, "num_groups : %d", count);
    }
    // The supplementary list is always replaced, also by an empty one, so
    // that none of root's groups stays with the child.
    return switchPermanently(uid, gid, groups.data(), count);
}

}  // extern "C"

#include "engine/runtime/process/ZyruFileSystemIdentity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"

namespace _zyr::util {

namespace {

const char* const CLAZZ = "_zyr::util::ZyruFileSystemIdentity";
constexpr int MAX_GROUPS = 1000;

// -1 is no id: the calls change nothing and answer the thread's current one.
uid_t currentFsUid() {
    return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}
gid_t currentFsGid() {
    return static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)));
}

// The system call itself: glibc's setgroups hands the change to every
// thread of the process.
bool setThreadGroups(const std::vector<gid_t>& groups) {
    return ::syscall(SYS_setgroups, groups.size(), groups.empty() ? nullptr : groups.data()) == 0;
}

std::vector<gid_t> threadGroups() {
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return {};
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int read = ::getgroups(count, groups.data());
    groups.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return groups;
}

}  // namespace

std::vector<gid_t> ZyruFileSystemIdentity::groupsOf(uid_t uid, gid_t gid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        int count = MAX_GROUPS;
        std::vector<gid_t> groups(static_cast<size_t>(count), gid);
        if (::getgrouplist(found->pw_name, gid, groups.data(), &count) >= 0 && count > 0) {
            groups.resize(static_cast<size_t>(count));
            return groups;
        }
    }
    return {gid};
}

ZyruFileSystemIdentity::ZyruFileSystemIdentity(uid_t uid, gid_t gid, std::vector<gid_t> groups)
    : _uid(uid), _gid(gid), _groups(std::move(groups)) {}

void ZyruFileSystemIdentity::Scope::take(const ZyruFileSystemIdentity& identity) {
    if (_taken) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _taken = true;
    _previousUid = currentFsUid();
    _previousGid = currentFsGid();
    if (_previousUid == identity.getUid() && _previousGid == identity.getGid()) return;
    _previousGroups = threadGroups();
    _switched = true;
    // The groups and the group first, then the user: each step is checked
    // before the next is made.
    const bool groups = setThreadGroups(identity.getGroups());
    ::setfsgid(identity.getGid());
    const bool group = groups && currentFsGid() == identity.getGid();
    if (group) ::setfsuid(identity.getUid());
    if (group && currentFsUid() == identity.getUid()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "take fs_identity %u/%u[%zu]", unsigned(identity.getUid()),
                      unsigned(identity.getGid()), identity.getGroups().size());
        return;
    }
    _restore();
    throw sefo::_rt::SefoSecurityException(
        CLAZZ, __LINE__,
        "The file-system identity of the user could not be taken (UID : " + std::to_string(identity.getUid()) + ").");
}

ZyruFileSystemIdentity::Scope::~Scope() {
    _restore();
}

void ZyruFileSystemIdentity::Scope::_restore() noexcept {
    if (!_switched) return;
    _switched = false;
    // The user first: back to root, the thread has its file capabilities
    // again.
    ::setfsuid(_previousUid);
    ::setfsgid(_previousGid);
    const bool groups = setThreadGroups(_previousGroups);
    if (!groups || currentFsUid() != _previousUid || currentFsGid() != _previousGid) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "The previous file-system identity could not be restored (%u/%u).",
                     unsigned(_previousUid), unsigned(_previousGid));
    }
}

}  // namespace _zyr::util

#include "engine/session/properties/ZyrpSavedIdentity.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>

#include "sefo/rt/SefoSecurityException.h"

namespace _zyr::proto {

namespace {

const char* const UID_FAILED = "Reverting the effective UID was failed.";
const char* const GID_FAILED = "Reverting the effective GID was failed.";
const char* const GROUPS_FAILED = "Removing supplementary group IDs was failed.";

bool readGroups(std::vector<gid_t>& groups) {
    const int count = ::getgroups(0, nullptr);
    if (count < 0) return false;
    groups.resize(static_cast<size_t>(count));
    const int read = ::getgroups(count, groups.data());
    if (read < 0) return false;
    groups.resize(static_cast<size_t>(read));
    std::sort(groups.begin(), groups.end());
    return true;
}

}  // namespace

ZyrpSavedIdentity ZyrpSavedIdentity::capture() {
    ZyrpSavedIdentity identity;
    identity._uid = ::geteuid();
    identity._gid = ::getegid();
    if (!readGroups(identity._groups)) {
        throw sefo::_rt::SefoSecurityException("_zyr::proto::ZyrpSavedIdentity", __LINE__, GROUPS_FAILED);
    }
    return identity;
}

void ZyrpSavedIdentity::restore(const char* clazz) const {
    if (::geteuid() != 0 && ::geteuid() != _uid && ::seteuid(_uid) != 0) {
        throw sefo::_rt::SefoSecurityException(clazz, __LINE__, UID_FAILED);
    }
    if (::setgroups(_groups.size(), _groups.data()) != 0) {
        throw sefo::_rt::SefoSecurityException(clazz, __LINE__, GROUPS_FAILED);
    }
    if (::setegid(_gid) != 0) throw sefo::_rt::SefoSecurityException(clazz, __LINE__, GID_FAILED);
    if (::geteuid() != _uid && ::seteuid(_uid) != 0) {
        throw sefo::_rt::SefoSecurityException(clazz, __LINE__, UID_FAILED);
    }
    std::vector<gid_t> now;
    if (::geteuid() != _uid) throw sefo::_rt::SefoSecurityException(clazz, __LINE__, UID_FAILED);
    if (::getegid() != _gid) throw sefo::_rt::SefoSecurityException(clazz, __LINE__, GID_FAILED);
    if (!readGroups(now) || now != _groups) throw sefo::_rt::SefoSecurityException(clazz, __LINE__, GROUPS_FAILED);
}

}  // namespace _zyr::proto

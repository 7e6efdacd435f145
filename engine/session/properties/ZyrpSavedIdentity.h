#pragma once

#include <sys/types.h>

#include <vector>

namespace _zyr::proto {

// The process's effective identity at one moment (effective user, effective
// group, supplementary groups), to be put back later.
class ZyrpSavedIdentity {
public:
    ZyrpSavedIdentity() = default;

    // The identity in force now; SefoSecurityException when the groups
    // cannot be read.
    static ZyrpSavedIdentity capture();

    uid_t getUid() const { return _uid; }
    gid_t getGid() const { return _gid; }

    // Makes it the process's identity again. A process that no longer runs
    // as the superuser takes the user back first, which returns the right to
    // change groups; then the supplementary groups and the group, and the
    // user last when it was not taken first. Each step and the result are
    // checked: SefoSecurityException naming clazz with the step that failed
    // ("Reverting the effective UID was failed.", "Reverting the effective
    // GID was failed.", "Removing supplementary group IDs was failed.").
    void restore(const char* clazz) const;

private:
    uid_t _uid = 0;
    gid_t _gid = 0;
    std::vector<gid_t> _groups;
};

}  // namespace _zyr::proto

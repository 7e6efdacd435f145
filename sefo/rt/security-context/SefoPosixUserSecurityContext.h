#pragma once
// The POSIX user security context. applyToProcess() makes the stored ids the
// process's effective identity: the supplementary groups, then the group,
// then the user while the process may still change groups; when it runs
// unprivileged and returns to a privileged user, the user first. Every
// change is checked before the call returns; a failure leaves the steps
// already done in force.
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "sefo/rt/security-context/SefoUserSecurityContext.h"

namespace sefo {
namespace _rt {
namespace _security {
namespace posix {

class SefoPosixUserSecurityContext : public SefoUserSecurityContext {
public:
    static constexpr int32_t MAX_GROUPS = 1000;

    static SefoPosixUserSecurityContext* createInstance(uint32_t uid, uint32_t gid);
    static SefoPosixUserSecurityContext* createInstance(uint32_t uid, uint32_t gid, int32_t numberOfGroups,
                                                        const uint32_t* groups, bool lookUp,
                                                        const std::string& userName);
    static void dumpInformation();

    SefoPosixUserSecurityContext(uint32_t uid, uint32_t gid, int32_t numberOfGroups, const uint32_t* groups,
                                 bool lookUp, const std::string& userName);
    ~SefoPosixUserSecurityContext() override = default;

    SefoUserSecurityContext* createClone() const override;
    void applyToProcess() const override;

    uint32_t getUID() const { return _uid; }
    uint32_t getGID() const { return _gid; }

private:
    SefoPosixUserSecurityContext(const SefoPosixUserSecurityContext& other) = default;

    void _applyEffectiveGid() const;
    void _applyEffectiveUid() const;
    // Removes every supplementary group, then sets those the context asks
    // for; answers how many it set into applied (room for MAX_GROUPS).
    int32_t _applyGroups(gid_t* applied) const;
    int32_t _applyToProcessSupplementalGroups(gid_t* applied) const;
    int32_t _applyToProcessSupplementalGroupsLookingUp(gid_t* applied) const;
    int32_t _applyToProcessSupplementalGroupsSpecified(gid_t* applied) const;
    // Checks that the process now has exactly the identity that was set.
    void _verify(const gid_t* applied, int32_t count) const;

    uint32_t _uid;
    uint32_t _gid;
    int32_t _numberOfGroups = 0;
    uint32_t _groups[MAX_GROUPS] = {};
    bool _lookUp;
    std::string _userName;
};

}  // namespace posix
}  // namespace _security
}  // namespace _rt
}  // namespace sefo

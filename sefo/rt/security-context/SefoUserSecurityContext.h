#pragma once
// A user id, a group id and a set of supplementary groups that can be made
// the effective identity of the whole process. The identity is shared by
// every thread; callers apply a context from one thread at a time.
#include <cstdint>
#include <string>

namespace sefo {
namespace _rt {

class SefoUserSecurityContext {
public:
    // No supplementary groups.
    static SefoUserSecurityContext* createInstance(uint32_t uid, uint32_t gid);
    // The groups are copied when numberOfGroups is 1 to 1,000, else ignored.
    // With lookUp set, the groups come from the user database by userName
    // instead.
    static SefoUserSecurityContext* createInstance(uint32_t uid, uint32_t gid, int32_t numberOfGroups,
                                                   const uint32_t* groups, bool lookUp, const std::string& userName);
    // Logs the process's effective group and supplementary groups at DEBUG.
    static void dumpInformation();

    virtual ~SefoUserSecurityContext() = default;
    // A new deep copy owned by the caller.
    virtual SefoUserSecurityContext* createClone() const = 0;
    virtual void applyToProcess() const = 0;

protected:
    SefoUserSecurityContext() = default;
};

}  // namespace _rt
}  // namespace sefo

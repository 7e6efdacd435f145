#include "sefo/rt/security-context/SefoUserSecurityContext.h"

#include "sefo/rt/security-context/SefoPosixUserSecurityContext.h"

namespace sefo {
namespace _rt {

SefoUserSecurityContext* SefoUserSecurityContext::createInstance(uint32_t uid, uint32_t gid) {
    return _security::posix::SefoPosixUserSecurityContext::createInstance(uid, gid);
}

SefoUserSecurityContext* SefoUserSecurityContext::createInstance(uint32_t uid, uint32_t gid, int32_t numberOfGroups,
                                                                 const uint32_t* groups, bool lookUp,
                                                                 const std::string& userName) {
    return _security::posix::SefoPosixUserSecurityContext::createInstance(uid, gid, numberOfGroups, groups, lookUp,
                                                                          userName);
}

void SefoUserSecurityContext::dumpInformation() {
    _security::posix::SefoPosixUserSecurityContext::dumpInformation();
}

}  // namespace _rt
}  // namespace sefo

#pragma once

#include <cstdint>
#include <string>

namespace sefo::_rt {
class SefoUserSecurityContext;
}

namespace _zyr::proto::security {

// The UNIX identity that an accepting side's authentication established, as
// the session reads it: user and group id, supplementary groups, user name
// and the security context through which it is applied. The operation
// framework's access-rights token implements it.
class ZyrpAccessRights {
public:
    virtual ~ZyrpAccessRights() = default;

    virtual uint32_t getUID() const = 0;
    virtual uint32_t getGID() const = 0;
    virtual int32_t getNumberOfGroups() const = 0;
    // An index outside the groups throws SefoIllegalArgumentException.
    virtual uint32_t getGroup(int32_t index) const = 0;
    virtual bool getLookupGroups() const = 0;
    virtual const std::string& getUsername() const = 0;
    // SefoIllegalStateException when there is none.
    virtual const sefo::_rt::SefoUserSecurityContext& getUserSecurityContext() const = 0;

protected:
    ZyrpAccessRights() = default;
    ZyrpAccessRights(const ZyrpAccessRights&) = default;
    ZyrpAccessRights& operator=(const ZyrpAccessRights&) = default;
};

}  // namespace _zyr::proto::security

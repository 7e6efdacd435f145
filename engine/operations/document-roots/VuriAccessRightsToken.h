#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/protocol/security/ZyrpAccessRights.h"

namespace sefo::_rt {
class SefoUserSecurityContext;
}

namespace _zyr::driver {

// The UNIX identity that authentication established (user id, group id,
// supplementary groups, user name) and the user security context through
// which the session applies it to the process. The token never changes the
// process's identity itself.
class VuriAccessRightsToken : public _zyr::proto::security::ZyrpAccessRights {
public:
    static constexpr int32_t MAXIMUM_GROUPS_ = 1000;

    // The user and group id of one user-database entry.
    struct Passwd {
        uid_t uid = 0;
        gid_t gid = 0;
    };

    // No groups, an empty user name, a context of the same ids.
    static VuriAccessRightsToken* createInstance(uint32_t uid, uint32_t gid);
    // Groups are kept when their number is 1 to 1000, else none; the context
    // is made of the same six values.
    static VuriAccessRightsToken* createInstance(uint32_t uid, uint32_t gid, int32_t numberOfGroups,
                                                 const uint32_t* groups, bool lookupGroups,
                                                 const std::string& username);
    // Fills the record's ids from the user database; false when the user is
    // not found. A null record throws SefoNullPointerException.
    static bool lookupPasswd(const std::string& username, Passwd* record);
    // Looks "nobody" up once for the process; a failure throws
    // SefoStdException and the next call tries again.
    static void ensureNobody();

    // The ids of "nobody", no groups, no context.
    VuriAccessRightsToken();
    ~VuriAccessRightsToken() override;

    VuriAccessRightsToken(const VuriAccessRightsToken&) = delete;
    VuriAccessRightsToken& operator=(const VuriAccessRightsToken&) = delete;

    uint32_t getUID() const override { return _uid; }
    uint32_t getGID() const override { return _gid; }
    // The group given to what a session of this user makes: none, so that
    // it keeps the group the kernel gave it under the user's file-system
    // identity, the user's own or, in a set-group-id folder, the folder's,
    // as the user's own making there would.
    static constexpr uint32_t GROUP_OF_MADE = static_cast<uint32_t>(-1);
    int32_t getNumberOfGroups() const override { return static_cast<int32_t>(_groups.size()); }
    // An index outside the groups throws SefoIllegalArgumentException.
    uint32_t getGroup(int32_t index) const override;
    bool getLookupGroups() const override { return _lookupGroups; }
    const std::string& getUsername() const override { return _username; }
    // Still owned by the token; a token without one throws
    // SefoIllegalStateException.
    const sefo::_rt::SefoUserSecurityContext& getUserSecurityContext() const override;
    // Every field and a clone of the context.
    VuriAccessRightsToken* createClone() const;

private:
    VuriAccessRightsToken(uint32_t uid, uint32_t gid, int32_t numberOfGroups, const uint32_t* groups, bool lookupGroups,
                          const std::string& username, std::unique_ptr<sefo::_rt::SefoUserSecurityContext> context);

    static std::mutex MUTEX_;
    static std::unique_ptr<Passwd> NOBODY_;

    uint32_t _uid = 0;
    uint32_t _gid = 0;
    std::vector<uint32_t> _groups;
    bool _lookupGroups = false;
    std::string _username;
    std::unique_ptr<sefo::_rt::SefoUserSecurityContext> _context;
};

}  // namespace _zyr::driver

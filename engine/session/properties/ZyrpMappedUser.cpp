#include "engine/session/properties/ZyrpMappedUser.h"

#include "engine/session/properties/ZyrpSessionProperties.h"

namespace _zyr::proto {

void ZyrpMappedUser::actAs(const ZyrpSessionProperties& session, _zyr::util::ZyruFileSystemIdentity::Scope& scope) {
    if (!session.isApplyUserPermission() || !session.hasUnixUserPermissioin()) return;
    const uid_t uid = session.getUnixUserPermissioinUID();
    const gid_t gid = session.getUnixUserPermissioinGID();
    scope.take(_zyr::util::ZyruFileSystemIdentity(uid, gid, _zyr::util::ZyruFileSystemIdentity::groupsOf(uid, gid)));
}

}  // namespace _zyr::proto

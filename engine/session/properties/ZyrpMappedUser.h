#pragma once

#include "engine/runtime/process/ZyruFileSystemIdentity.h"

namespace _zyr::proto {

class ZyrpSessionProperties;

// The local user an accepting session acts for when it gives what it makes
// to a mapped user. The operations' worker threads take that user's
// file-system identity for themselves (VuriRunner); a session's own threads
// keep the server's, so what they open or look at for the peer (a list the
// peer names, a directory it changes to) they open under a scope of this.
class ZyrpMappedUser {
public:
    ZyrpMappedUser() = delete;

    // Gives the calling thread the mapped user's file-system identity for
    // the scope's life; nothing when the session acts as the server itself.
    // A switch the kernel does not take throws SefoSecurityException.
    static void actAs(const ZyrpSessionProperties& session, _zyr::util::ZyruFileSystemIdentity::Scope& scope);
};

}  // namespace _zyr::proto

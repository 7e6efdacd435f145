#pragma once
// The public keys a user may log in with: the authorized-keys files that
// the key-file finder yields for a path that may name the user ("%u"), the
// user id ("%U") or the home directory ("%h"). A file counts only when it
// is a regular file owned by this process's user or root that others may
// not write; it is opened without following a final symlink.
#include <memory>
#include <string>

namespace sefo::security::key {
class SefoPublicKey;
}
namespace _zyr::auth::token {
class ZyrsaPKAToken;
}

namespace zyrtest {

class AuthorizedKeys {
public:
    explicit AuthorizedKeys(std::string pathDescription) : _pathDescription(std::move(pathDescription)) {}

    // The user's key that verifies the token's signature, owned by the
    // caller, or null when none does. A user name that is not fit for a
    // path, an unreadable or unprotected file and malformed keys all count
    // as no key.
    std::unique_ptr<sefo::security::key::SefoPublicKey> verify(const std::string& user,
                                                               _zyr::auth::token::ZyrsaPKAToken& token) const;

private:
    std::string _pathDescription;
};

}  // namespace zyrtest

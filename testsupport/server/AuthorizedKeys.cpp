/*
 * Finds which of a user's authorized keys signed a login token: it walks the key files the finder
 * yields, tries each readable public key against the token and returns the first that verifies.
 */
#include "testsupport/server/AuthorizedKeys.h"

#include <unistd.h>

#include <vector>

#include "engine/protocol/auth/ZyrsaKeyFileFinder.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoSystem.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace zyrtest {

std::unique_ptr<sefo::security::key::SefoPublicKey> AuthorizedKeys::verify(
    const std::string& user, _zyr::auth::token::ZyrsaPKAToken& token) const {
    if (user.empty()) return nullptr;
    try {
        std::unique_ptr<_zyr::auth::ZyrsaKeyFileFinder> finder(_zyr::auth::ZyrsaKeyFileFinder::createForAuthorizedKeys(
            "", "", {_pathDescription}, "", "", "", user, static_cast<uint32_t>(::getuid()),
            sefo::_rt::SefoSystem::getHomeDirectory(nullptr)));
        while (std::unique_ptr<_zyr::security::ZyrsKeyFile> file{finder->createNext()}) {
            while (file->hasNextKey()) {
                std::unique_ptr<sefo::security::key::SefoKey> key;
                try {
                    key.reset(file->createNextKey());
                } catch (const sefo::_rt::SefoException&) {
                    continue;  // a line we cannot read is no key; the next may be
                }
                auto* publicKey = dynamic_cast<sefo::security::key::SefoPublicKey*>(key.get());
                // A key that is not public or does not verify is still owned by key, which frees
                // it on continue.
                if (publicKey == nullptr || !token.verifyResponse(publicKey)) continue;
                // key and publicKey point to one object, so key must let go before the returned
                // pointer takes over, or it would be deleted twice.
                key.release();
                return std::unique_ptr<sefo::security::key::SefoPublicKey>(publicKey);
            }
        }
    } catch (const sefo::_rt::SefoException&) {
        // Unlike the unreadable line above, an exception here ends the whole search with no key.
        return nullptr;
    }
    return nullptr;
}

}  // namespace zyrtest

#include "engine/protocol/framing/members/ZyrpChallengeMember.h"

#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg {

void ZyrpChallengeMember::setChallenge(bool preChallenge, bool authRequired, uint16_t challengeLength,
                                       const void* challenge, uint16_t realmLength, const void* realm) {
    auto body = createOwned<Challenge>(_clazz, __LINE__);
    body->setFlags(preChallenge ? Challenge::FLAGS_PRE_CHG_ : Challenge::FLAGS_CHG_);
    if (authRequired) body->setOptions(Challenge::OPT_AUTH_REQUIRED_);
    if (challengeLength != 0 && challenge != nullptr) body->setChallenge(challengeLength, challenge);
    if (realmLength != 0 && realm != nullptr) body->setRealm(realmLength, realm);
    _challenge = std::move(body);
}

void ZyrpChallengeMember::queryChallengeOptions(bool* preChallenge, bool* authRequired) const {
    if (!_challenge) return;
    if (preChallenge != nullptr) *preChallenge = _challenge->hasFlags(Challenge::FLAGS_PRE_CHG_);
    if (authRequired != nullptr) {
        *authRequired = _challenge->hasOptions(Challenge::OPT_AUTH_REQUIRED_);
    }
}

}  // namespace _zyr::proto::msg

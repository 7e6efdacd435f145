#include "engine/protocol/framing/members/ZyrpChallengeResponseMember.h"

#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg {

void ZyrpChallengeResponseMember::setChallengeResponse(bool preResponse, uint16_t responseLength, const void* response,
                                                       uint16_t modifierLength, const void* modifier,
                                                       bool modifierProtected) {
    auto body = createOwned<ChallengeResponse>(_clazz, __LINE__);
    body->setFlags(preResponse ? ChallengeResponse::FLAGS_PRE_RESP_ : ChallengeResponse::FLAGS_RESP_);
    if (modifierProtected) body->setFlags(ChallengeResponse::FLAGS_MOD_PROTECTED_);
    if (responseLength != 0 && response != nullptr) body->setResponse(responseLength, response);
    if (modifierLength != 0 && modifier != nullptr) body->setModifier(modifierLength, modifier);
    _response = std::move(body);
}

void ZyrpChallengeResponseMember::queryChallengeResponseOptions(bool* preResponse) const {
    if (_response && preResponse != nullptr) *preResponse = _response->hasFlags(ChallengeResponse::FLAGS_PRE_RESP_);
}

}  // namespace _zyr::proto::msg

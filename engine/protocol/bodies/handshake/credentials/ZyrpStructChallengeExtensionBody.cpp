#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructChallengeExtensionBody";
}

ZyrpStructChallengeExtensionBody::ZyrpStructChallengeExtensionBody() : ZyrpStructChallengeForm(CLAZZ) {}

void ZyrpStructChallengeExtensionBody::setChallenge(uint16_t length, const void* bytes) {
    _first.set(length, bytes, CLAZZ, __LINE__);
}

void ZyrpStructChallengeExtensionBody::setRealm(uint16_t length, const void* bytes) {
    _second.set(length, bytes, CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::_struct::body

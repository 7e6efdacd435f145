#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeResponseExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructChallengeResponseExtensionBody";
}

ZyrpStructChallengeResponseExtensionBody::ZyrpStructChallengeResponseExtensionBody() : ZyrpStructChallengeForm(CLAZZ) {}

void ZyrpStructChallengeResponseExtensionBody::setResponse(uint16_t length, const void* bytes) {
    _first.set(length, bytes, CLAZZ, __LINE__);
}

void ZyrpStructChallengeResponseExtensionBody::setModifier(uint16_t length, const void* bytes) {
    _second.set(length, bytes, CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::_struct::body

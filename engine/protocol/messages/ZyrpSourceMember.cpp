#include "engine/protocol/messages/ZyrpSourceMember.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg {

void ZyrpSourceMember::setSourceFlags(uint8_t f) {
    ensureOwned(_source, _clazz, __LINE__).setFlags(f);
}

uint16_t ZyrpSourceMember::addSourcePath(uint16_t length, const void* bytes) {
    try {
        return ensureOwned(_source, _clazz, __LINE__).addPath(length, bytes);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(_clazz, __LINE__, &e);
    }
}

uint16_t ZyrpSourceMember::getSourcePathLength(uint16_t index) const {
    if (!_source) return 0;
    try {
        return _source->getPathLength(index);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(_clazz, __LINE__, &e);
    }
}

}  // namespace _zyr::proto::msg

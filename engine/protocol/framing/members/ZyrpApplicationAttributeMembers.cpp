#include "engine/protocol/framing/members/ZyrpApplicationAttributeMembers.h"

#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg {

void ZyrpApplicationAttributeMembers::fixApplicationAttribute() {
    if (_attributes.current() == nullptr) return;
    _attributes.fix();
    _owner->_reset_length_cache();
    _owner->_length();
}

void ZyrpApplicationAttributeMembers::nextApplicationAttribute() {
    try {
        _attributes.next(_clazz, __LINE__);
    } catch (const _struct::ZyrpStructException&) {
        throw ZyrpMessageException(_clazz, __LINE__);
    }
}

}  // namespace _zyr::proto::msg

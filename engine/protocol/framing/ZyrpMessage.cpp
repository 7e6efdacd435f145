#include "engine/protocol/framing/ZyrpMessage.h"

#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpMessage";
}

ZyrpMessage::~ZyrpMessage() = default;

void ZyrpMessage::retain() {
    std::lock_guard<std::mutex> guard(_lock);
    ++_references;
}

bool ZyrpMessage::release() {
    std::lock_guard<std::mutex> guard(_lock);
    return --_references == 0;
}

void ZyrpMessage::setProtocolVersion(uint8_t version) {
    _header->setProtocolVersion(static_cast<uint8_t>(version >> 3), static_cast<uint8_t>(version & 7));
}

void ZyrpMessage::setAbort(uint16_t reason) {
    if (!_abort) _abort = createOwned<_struct::body::ZyrpStructAbortExtensionBody>(CLAZZ, __LINE__);
    _abort->setReason(reason);
}

}  // namespace _zyr::proto::msg

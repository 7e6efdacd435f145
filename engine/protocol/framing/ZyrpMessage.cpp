/*
 * Keeps a message's atomic reference count, protocol version and abort reason. release deletes
 * nothing: it returns true to the holder that dropped the last reference.
 */
#include "engine/protocol/framing/ZyrpMessage.h"

#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpMessage";
}

ZyrpMessage::~ZyrpMessage() = default;

void ZyrpMessage::retain() {
    _references.fetch_add(1, std::memory_order_relaxed);
}

// The last release sees every write the other holders made before theirs.
bool ZyrpMessage::release() {
    return _references.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void ZyrpMessage::setProtocolVersion(uint8_t version) {
    // The low three bits go second: 10 is split into 1 and 2.
    _header->setProtocolVersion(static_cast<uint8_t>(version >> 3), static_cast<uint8_t>(version & 7));
}

void ZyrpMessage::setAbort(uint16_t reason) {
    // A later call reuses the body and replaces its reason.
    if (!_abort) _abort = createOwned<_struct::body::ZyrpStructAbortExtensionBody>(CLAZZ, __LINE__);
    _abort->setReason(reason);
}

}  // namespace _zyr::proto::msg

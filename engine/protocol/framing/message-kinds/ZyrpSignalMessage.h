#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"

namespace _zyr::proto::msg {

// A message without a type that resets an operation or the session: its
// message header has bit 31 clear and the reset flag set, and the reason
// travels in the reset extension header. It consists of headers only.
class ZyrpSignalMessage : public ZyrpMessage, public ZyrpMessageFactory<ZyrpSignalMessage> {
public:
    // A new SIGNAL to send with reason, owned by the caller.
    static ZyrpSignalMessage* createInstance(uint16_t reason, bool sessionLayer);
    // A SIGNAL around a received header, which it owns from then on. A header
    // without the reset flag is refused with SefoIllegalArgumentException and
    // stays the caller's.
    static ZyrpSignalMessage* createInstance(ZyrpMessageHeader* header);

    bool hasReset() const { return getHeader() != nullptr && getHeader()->hasReset(); }
    void setReset() { getHeader()->setReset(); }
    void setReset(uint16_t reason) { getHeader()->setReset(reason); }
    void cleaReset() { getHeader()->clearReset(); }
    uint16_t getResetReason() const { return getHeader()->getResetReason(); }

    uint32_t _length() override { return getHeader()->_length(); }
    void _fix2send();
    void _validate4recv() {}

    void s_send(filter::ZyrpMessageIOFilter* io);
    // The headers were read before the message was made: brackets an empty
    // payload.
    void s_recv(filter::ZyrpMessageIOFilter* io);

private:
    friend ZyrpMessageFactory<ZyrpSignalMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpSignalMessage";
    explicit ZyrpSignalMessage(ZyrpMessageHeader* header) : ZyrpMessage(header) {}
};

}  // namespace _zyr::proto::msg

#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriBoundedQueue.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"

namespace _zyr::driver::_session::q {

// The operation-level SIGNALs a driver half asks the session to send.
class VuriSignalMessageQueue : public VuriBoundedQueue<_zyr::proto::msg::ZyrpSignalMessage> {
public:
    // A SIGNAL with the reset reason; false when 1024 are queued.
    bool offer(uint16_t reason) {
        return _offer([reason] { return _createSignalMessage(reason); });
    }
    static _zyr::proto::msg::ZyrpSignalMessage* _createSignalMessage(uint16_t reason) {
        return _zyr::proto::msg::ZyrpSignalMessage::createInstance(reason, false);
    }
};

}  // namespace _zyr::driver::_session::q

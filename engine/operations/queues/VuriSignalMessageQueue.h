#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/operations/queues/VuriBoundedQueue.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"

namespace _zyr::driver::_session::q {

// The operation-level SIGNALs a driver half asks the session to send.
//
// A half sends few: its reset when it aborts and, where negotiated, the
// no-more-messages one after, and those are what end the operation at the
// peer. A half aborts also because memory or threads have run out, and a
// SIGNAL it could not make then would leave the peer waiting for ever: the
// queue makes two when it is made (with the half's adapter, whose set-up
// fails cleanly where memory is short) and hands those out first.
class VuriSignalMessageQueue : public VuriBoundedQueue<_zyr::proto::msg::ZyrpSignalMessage> {
public:
    VuriSignalMessageQueue() {
        for (auto& signal : _madeAhead) signal.reset(_createSignalMessage(0));
    }

    // A SIGNAL with the reset reason; false when 1024 are queued.
    bool offer(uint16_t reason) {
        return _offer([this, reason] { return _take(reason); });
    }

private:
    static _zyr::proto::msg::ZyrpSignalMessage* _createSignalMessage(uint16_t reason) {
        return _zyr::proto::msg::ZyrpSignalMessage::createInstance(reason, false);
    }
    // Under the queue's lock.
    _zyr::proto::msg::ZyrpSignalMessage* _take(uint16_t reason) {
        for (auto& signal : _madeAhead) {
            if (signal == nullptr) continue;
            signal->setReset(reason);
            return signal.release();
        }
        return _createSignalMessage(reason);
    }

    std::array<std::unique_ptr<_zyr::proto::msg::ZyrpSignalMessage>, 2> _madeAhead;
};

}  // namespace _zyr::driver::_session::q

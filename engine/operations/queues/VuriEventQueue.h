#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriBoundedQueue.h"
#include "engine/session/events/ZyrpEvent.h"

namespace _zyr::driver::_session::q {

// The session events a driver half asks for: the set-up and the use of a
// transfer-unit size and pauses. Each offer is false when 1024 are queued;
// running out of memory is SefoStdException.
class VuriEventQueue : public VuriBoundedQueue<_zyr::proto::evt::ZyrpEvent> {
public:
    bool offerBlockSizeSetup(uint32_t minimum, uint32_t maximum, uint8_t type);
    bool offerBlockSizeUsing(uint32_t size, uint8_t type);
    bool offerPause(bool pause);
};

}  // namespace _zyr::driver::_session::q

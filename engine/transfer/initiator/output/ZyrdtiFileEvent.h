#pragma once

#include <cstdint>

#include "engine/transfer/files/ZyrdtFileEvent.h"

namespace _zyr::driver::transfer::initiator {

// The values of one file notification of the sending side, for the event
// listener; the amount is the bytes read, or written at the peer.
class ZyrdtiFileEvent : public ZyrdtFileEvent {
public:
    ZyrdtiFileEvent() = default;
    ~ZyrdtiFileEvent() override = default;

    int64_t getSizeReadOrWrittenReceived() const { return _getAmount(); }
};

}  // namespace _zyr::driver::transfer::initiator

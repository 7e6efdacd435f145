#pragma once

#include "engine/transfer/files/ZyrdtEvent.h"

namespace _zyr::driver::transfer::initiator {

// An event of the sending side as a whole: begun, listed, completed or
// failed (with the reason).
class ZyrdtiEvent : public ZyrdtEvent {
public:
    ~ZyrdtiEvent() override = default;
};

}  // namespace _zyr::driver::transfer::initiator

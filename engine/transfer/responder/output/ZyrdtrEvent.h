#pragma once

#include "engine/transfer/files/ZyrdtEvent.h"

namespace _zyr::driver::transfer::responder {

// An event of the receiving side as a whole: begun, listed, completed or
// failed (with the reason).
class ZyrdtrEvent : public ZyrdtEvent {
public:
    ~ZyrdtrEvent() override = default;
};

}  // namespace _zyr::driver::transfer::responder

#pragma once

#include <cstdint>

#include "engine/transfer/files/ZyrdtFileEvent.h"

namespace _zyr::driver::transfer::responder {

// The values of one file notification of the receiving side, for the event
// listener; the amount is the bytes of the piece just written (not the
// running total).
class ZyrdtrFileEvent : public ZyrdtFileEvent {
public:
    ZyrdtrFileEvent() = default;
    ~ZyrdtrFileEvent() override = default;

    int64_t getSizeWritten() const { return _getAmount(); }
};

}  // namespace _zyr::driver::transfer::responder

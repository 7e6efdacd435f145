#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriMessageQueue.h"

namespace _zyr::driver::_session::q {

// The REQUESTs by which a driver half tells the peer that one of its
// modules has finished.
class VuriRequestMessageQueue : public VuriMessageQueue {
public:
    static constexpr uint8_t MODULE_FINISHED_ = 0x40;

    // False when the queue is full.
    virtual bool offerModuleFin(uint8_t moduleNumber);
};

}  // namespace _zyr::driver::_session::q

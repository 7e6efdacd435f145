#pragma once

#include <cstdint>

#include "engine/operations/VuriEvent.h"

namespace _zyr::driver::listraw {

// What a raw listing tells of its begin and its end: the reason it failed
// with (0 otherwise).
class VuriListRawEvent : public VuriEvent {
public:
    void setValues(uint16_t reason) { _reason = reason; }
    uint16_t getReason() const { return _reason; }

private:
    uint16_t _reason = 0;
};

}  // namespace _zyr::driver::listraw

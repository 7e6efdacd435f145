#pragma once

#include <cstdint>

#include "sefo/util/SefoNotificationEvent.h"

namespace _zyr::proto::interaction {

// A step in the life of one operation of a session: its sequence number, its
// operation type and, when it failed or was aborted, the reason.
class ZyrpOperationEvent : public sefo::util::interaction::SefoNotificationEvent {
public:
    ZyrpOperationEvent() = default;
    ~ZyrpOperationEvent() override = default;

    void setSequence(uint16_t value) { _sequence = value; }
    uint16_t getSequence() const { return _sequence; }
    void setType(uint8_t value) { _type = value; }
    uint8_t getType() const { return _type; }
    void setReason(uint16_t value) { _reason = value; }
    uint16_t getReason() const { return _reason; }

private:
    uint16_t _sequence = 0;
    uint8_t _type = 0;
    uint16_t _reason = 0;
};

}  // namespace _zyr::proto::interaction

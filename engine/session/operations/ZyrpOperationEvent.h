#pragma once

#include <cstdint>

namespace _zyr::proto {

// What the operation event listener hears about one operation.
class ZyrpOperationEvent {
public:
    void setSequence(uint16_t sequence) { _sequence = sequence; }
    void setType(uint8_t type) { _type = type; }
    void setReason(uint16_t reason) { _reason = reason; }
    uint16_t getSequence() const { return _sequence; }
    uint8_t getType() const { return _type; }
    uint16_t getReason() const { return _reason; }

private:
    uint16_t _sequence = 0;
    uint8_t _type = 0;
    uint16_t _reason = 0;
};

}  // namespace _zyr::proto

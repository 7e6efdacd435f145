#pragma once

#include <cstdint>

#include "engine/session/events/ZyrpEvent.h"

namespace _zyr::proto::evt {

// A driver's bounds for tuning one unit type's transmit size; always
// addressed to the session.
class ZyrpTxUnitSizeSetupEvent : public ZyrpEvent {
public:
    static constexpr uint16_t ID_ = 2;
    static constexpr uint8_t TYPE_HEADER_ = 1;
    static constexpr uint8_t TYPE_CONTENT_ = 2;

    ZyrpTxUnitSizeSetupEvent() : ZyrpEvent(ID_, TO_SESS_) {}
    ZyrpTxUnitSizeSetupEvent(uint32_t minimum, uint32_t maximum, uint8_t type)
        : ZyrpEvent(ID_, TO_SESS_), _type(type), _minimum(minimum), _maximum(maximum) {}

    void setValues(uint32_t minimum, uint32_t maximum, uint8_t type) {
        _minimum = minimum;
        _maximum = maximum;
        _type = type;
    }
    uint8_t getType() const { return _type; }
    uint32_t getMinimum() const { return _minimum; }
    uint32_t getMaximum() const { return _maximum; }

private:
    uint8_t _type = 0;
    uint32_t _minimum = 0;
    uint32_t _maximum = 0;
};

}  // namespace _zyr::proto::evt

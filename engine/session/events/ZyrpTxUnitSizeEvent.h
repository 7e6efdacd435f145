#pragma once

#include <cstdint>

#include "engine/session/events/ZyrpEvent.h"

namespace _zyr::proto::evt {

// The transmit unit size of one unit type: the size a driver uses, or the
// size the session's tuning chose.
class ZyrpTxUnitSizeEvent : public ZyrpEvent {
public:
    static constexpr uint16_t ID_ = 1;
    static constexpr uint8_t TYPE_HEADER_ = 1;
    static constexpr uint8_t TYPE_CONTENT_ = 2;

    ZyrpTxUnitSizeEvent() : ZyrpEvent(ID_, 0) {}
    ZyrpTxUnitSizeEvent(uint8_t direction, uint32_t size, uint8_t type)
        : ZyrpEvent(ID_, direction), _type(type), _size(size) {}

    void setValues(uint32_t size, uint8_t type) {
        _size = size;
        _type = type;
    }
    uint8_t getType() const { return _type; }
    uint32_t getSize() const { return _size; }

private:
    uint8_t _type = 0;
    uint32_t _size = 0;
};

}  // namespace _zyr::proto::evt

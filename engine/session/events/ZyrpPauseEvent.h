#pragma once

#include "engine/session/events/ZyrpEvent.h"

namespace _zyr::proto::evt {

// A driver's request to pause (true) or resume (false) the session.
class ZyrpPauseEvent : public ZyrpEvent {
public:
    static constexpr uint16_t ID_ = 4;

    ZyrpPauseEvent() : ZyrpEvent(ID_, 0) {}
    ZyrpPauseEvent(uint8_t direction, bool pause) : ZyrpEvent(ID_, direction), _pause(pause) {}

    void setValues(bool pause) { _pause = pause; }
    bool isPause() const { return _pause; }

private:
    bool _pause = false;
};

}  // namespace _zyr::proto::evt

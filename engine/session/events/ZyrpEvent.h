#pragma once

#include <cstdint>

namespace _zyr::proto::evt {

// A request between an operation's driver half and the session's
// event-handler thread. It carries the sequence of the operation it belongs
// to, so that its completion is routed back to that operation; the
// operation's handler stamps it when the driver hands it over.
class ZyrpEvent {
public:
    // From a driver to the session, and from the session to a driver.
    static constexpr uint8_t TO_SESS_ = 1;
    static constexpr uint8_t FROM_SESS_ = 2;

    ZyrpEvent() = default;
    ZyrpEvent(uint16_t id, uint8_t direction) : _direction(direction), _id(id) {}
    ZyrpEvent(const ZyrpEvent&) = default;
    ZyrpEvent& operator=(const ZyrpEvent&) = default;
    virtual ~ZyrpEvent() = default;

    uint16_t getOperationSequence() const { return _operationSequence; }
    void setOperationSequence(uint16_t sequence) { _operationSequence = sequence; }
    uint16_t getId() const { return _id; }
    uint8_t getDirection() const { return _direction; }

private:
    uint16_t _operationSequence = 0;
    uint8_t _direction = 0;
    uint16_t _id = 0;
};

}  // namespace _zyr::proto::evt

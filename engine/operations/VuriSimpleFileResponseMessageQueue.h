#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriBundlingSupportedMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpMultipleFileResponseMessage;
class ZyrpSingleFileResponseMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::_session::q {

// The per-file answers of a receiving half: accepted (reason 0) or rejected
// with a reason. Answers gather in a multiple FILE RESPONSE until it holds
// the maximum number or size; an answer asked to be flushed leaves at once,
// alone when no bundle is open.
class VuriSimpleFileResponseMessageQueue : public VuriBundlingSupportedMessageQueue {
public:
    static constexpr uint8_t FLAG_ACCEPTED_ = 1;
    static constexpr uint8_t FLAG_REJECTED_ = 2;

    VuriSimpleFileResponseMessageQueue();
    ~VuriSimpleFileResponseMessageQueue() override;

    bool hasBuffered() const override { return _bundle != nullptr; }
    // False when the queue is full. A sequence of 0 only flushes.
    virtual bool offer(uint32_t fileSequence, uint16_t reason, bool flush);

protected:
    void _flushBuffered() override;
    void _addResponse(_zyr::proto::msg::ZyrpMultipleFileResponseMessage& bundle, uint32_t fileSequence,
                      uint16_t reason);
    _zyr::proto::msg::ZyrpSingleFileResponseMessage* _createSingleResponseMessage(uint32_t fileSequence,
                                                                                  uint16_t reason);

private:
    // A single response to queue, or null when the answer went into a
    // bundle.
    _zyr::proto::msg::ZyrpSingleFileResponseMessage* _createResponse(uint32_t fileSequence, uint16_t reason,
                                                                     bool flush);
    bool _bundleIsFull();

    _zyr::proto::msg::ZyrpMultipleFileResponseMessage* _bundle = nullptr;
};

}  // namespace _zyr::driver::_session::q

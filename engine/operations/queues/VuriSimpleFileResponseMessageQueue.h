#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/queues/VuriBundlingSupportedMessageQueue.h"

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
    // Writes one answer's fields after its file sequence: into the
    // bundle's current element, or into a single message.
    class ResponseWriter {
    public:
        virtual ~ResponseWriter() = default;
        // The answer's reason, 0 for an accepted file.
        virtual uint16_t getReason() const = 0;
        virtual void write(_zyr::proto::msg::ZyrpMultipleFileResponseMessage& bundle) const = 0;
        virtual void write(_zyr::proto::msg::ZyrpSingleFileResponseMessage& single) const = 0;
    };

    // A queue that logs under its own tag.
    explicit VuriSimpleFileResponseMessageQueue(const char* tag);
    // The bundling every offer goes through: false when the queue is full.
    bool _offerResponse(uint32_t fileSequence, bool flush, const ResponseWriter& writer);
    void _flushBuffered() override;

private:
    // A single response to queue, or null when the answer went into a
    // bundle.
    _zyr::proto::msg::ZyrpSingleFileResponseMessage* _createResponse(uint32_t fileSequence, bool flush,
                                                                     const ResponseWriter& writer);
    void _addResponse(_zyr::proto::msg::ZyrpMultipleFileResponseMessage& bundle, uint32_t fileSequence,
                      const ResponseWriter& writer);
    bool _bundleIsFull();

    const char* _tag;
    _zyr::proto::msg::ZyrpMultipleFileResponseMessage* _bundle = nullptr;
};

}  // namespace _zyr::driver::_session::q

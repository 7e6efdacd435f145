#pragma once

#include <deque>
#include <string>

#include "engine/operations/queues/VuriRequestMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpRequestMessage;
}

namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::transfer::session::mq {

// The receiving side's REQUESTs: the source paths of a download, gathered
// in one pending REQUEST that the next poll takes ahead of any queued
// module-finished REQUEST, and the module-finished REQUESTs of its base.
// A path that no longer fits into the pending REQUEST closes it (it is
// polled first, in order) and starts the next, so no path is lost.
class VuriTransferRequestMessageQueue : public _zyr::driver::_session::q::VuriRequestMessageQueue {
public:
    static constexpr uint8_t NO_MORE_SOURCES_ = 0x80;

    VuriTransferRequestMessageQueue() = default;
    ~VuriTransferRequestMessageQueue() override;

    // The receiving driver's converter of paths into the session's
    // encoding; without one an offer throws SefoIllegalStateException.
    void setStringConverter(const VuriStringConverter* converter) { _converter = converter; }

    // Always takes the path.
    bool offerSource(const std::string& path);
    // Marks that no source follows.
    void offerSourceFinished();
    bool hasSourceMessage() const { return _pending != nullptr; }

    void abort() override;
    uint64_t size() const override;
    bool isEmpty() const override;
    bool isFull() const override;
    // The closed source REQUESTs, then the pending one, then the oldest
    // module-finished REQUEST.
    _zyr::proto::msg::ZyrpMessage* poll() override;

private:
    _zyr::proto::msg::ZyrpRequestMessage& _ensurePending();
    void _deleteSources();

    const VuriStringConverter* _converter = nullptr;
    _zyr::proto::msg::ZyrpRequestMessage* _pending = nullptr;
    // Source REQUESTs filled to the limit of their source body.
    std::deque<_zyr::proto::msg::ZyrpRequestMessage*> _closed;
};

}  // namespace _zyr::driver::transfer::session::mq

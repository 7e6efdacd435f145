#pragma once

#include <string>

#include "engine/operations/VuriRequestMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpRequestMessage;
}
namespace _zyr::driver {
class VuriResponder;
}

namespace _zyr::driver::renamelink::session::mq {

// The requesting side's REQUESTs: module-finished notices, and one
// accumulating REQUEST of the sources that did not fit into the opening
// one, handed out first. Used under its adapter's lock.
class VuriRenameLinkSourceRequestMessageQueue : public _zyr::driver::_session::q::VuriRequestMessageQueue {
public:
    ~VuriRenameLinkSourceRequestMessageQueue() override;

    void setHalf(_zyr::driver::VuriResponder* half) { _half = half; }
    // False when the REQUEST has no room left for the path.
    bool offerSource(const std::string& path);
    void offerSourceFinished();
    bool hasSourceMessage() const { return _pending != nullptr; }

    uint64_t size() const override { return VuriRequestMessageQueue::size() + (_pending != nullptr ? 1 : 0); }
    bool isEmpty() const override { return _pending == nullptr && VuriRequestMessageQueue::isEmpty(); }
    _zyr::proto::msg::ZyrpMessage* poll() override;
    void abort() override;

private:
    _zyr::proto::msg::ZyrpRequestMessage& _pendingRequest();

    _zyr::driver::VuriResponder* _half = nullptr;
    _zyr::proto::msg::ZyrpRequestMessage* _pending = nullptr;
};

}  // namespace _zyr::driver::renamelink::session::mq

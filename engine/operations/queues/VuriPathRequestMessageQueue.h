#pragma once

#include <string>

#include "engine/operations/queues/VuriRequestMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpRequestMessage;
}
namespace _zyr::driver {
class VuriResponder;
}

namespace _zyr::driver::_session::q {

// The requesting side's REQUESTs of a file-management operation:
// module-finished notices, and one accumulating REQUEST of the paths that
// did not fit into the opening one (in its source list or its destination
// list, as the operation sends them), handed out first. Used under its
// adapter's lock.
class VuriPathRequestMessageQueue : public VuriRequestMessageQueue {
public:
    enum class PathList { SOURCES, DESTINATION_LIST };

    explicit VuriPathRequestMessageQueue(PathList list) : _list(list) {}
    ~VuriPathRequestMessageQueue() override;

    void setHalf(_zyr::driver::VuriResponder* half) { _half = half; }
    // False when the REQUEST has no room left for the path.
    bool offerPath(const std::string& path);
    // Marks the list complete, on an empty REQUEST when none is pending.
    void offerPathFinished();
    bool hasPathMessage() const { return _pending != nullptr; }

    uint64_t size() const override { return VuriRequestMessageQueue::size() + (_pending != nullptr ? 1 : 0); }
    bool isEmpty() const override { return _pending == nullptr && VuriRequestMessageQueue::isEmpty(); }
    _zyr::proto::msg::ZyrpMessage* poll() override;
    void abort() override;

private:
    _zyr::proto::msg::ZyrpRequestMessage& _pendingRequest();

    const PathList _list;
    _zyr::driver::VuriResponder* _half = nullptr;
    _zyr::proto::msg::ZyrpRequestMessage* _pending = nullptr;
};

}  // namespace _zyr::driver::_session::q

#pragma once

#include <string>

#include "engine/operations/VuriRequestMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpRequestMessage;
}
namespace _zyr::driver {
class VuriResponder;
}

namespace _zyr::driver::_session::q {

// The requesting side's REQUESTs of a file operation: module-finished
// notices, and one accumulating REQUEST of the paths that did not fit into
// the opening one, handed out first. A rename or link sends its sources in
// the source list, a remove its targets in the destination list. Used under
// its adapter's lock.
class VuriPathListRequestMessageQueue : public VuriRequestMessageQueue {
public:
    enum class List { SOURCES, DESTINATIONS };

    explicit VuriPathListRequestMessageQueue(List list) : _list(list) {}
    ~VuriPathListRequestMessageQueue() override;

    void setHalf(_zyr::driver::VuriResponder* half) { _half = half; }
    // False when the REQUEST has no room left for the path.
    bool offerPath(const std::string& path);
    // Marks the list complete.
    void offerPathsFinished();
    bool hasPathMessage() const { return _pending != nullptr; }

    uint64_t size() const override { return VuriRequestMessageQueue::size() + (_pending != nullptr ? 1 : 0); }
    bool isEmpty() const override { return _pending == nullptr && VuriRequestMessageQueue::isEmpty(); }
    _zyr::proto::msg::ZyrpMessage* poll() override;
    void abort() override;

private:
    _zyr::proto::msg::ZyrpRequestMessage& _pendingRequest();

    const List _list;
    _zyr::driver::VuriResponder* _half = nullptr;
    _zyr::proto::msg::ZyrpRequestMessage* _pending = nullptr;
};

}  // namespace _zyr::driver::_session::q

#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriPathRequestMessageQueue.h"

namespace _zyr::driver::listraw::session::mq {

// The REQUESTs either half of a raw listing sends after the opening
// exchange: on the requesting side the trailing REQUEST of the paths that
// did not fit into the opening one, on the accepting side the one
// exit-code REQUEST; module-finished REQUESTs on both. The exit code goes
// first, then the path REQUEST, then the module notices in order. Used
// under its adapter's lock.
class VuriListRawRequestMessageQueue : public _zyr::driver::_session::q::VuriPathRequestMessageQueue {
public:
    VuriListRawRequestMessageQueue() : VuriPathRequestMessageQueue(PathList::DESTINATION_LIST) {}
    ~VuriListRawRequestMessageQueue() override;

    // False, changing nothing, while an exit code is still held.
    bool offerExitCode(uint16_t exitCode);
    bool hasExitCodeMessage() const { return _exitCode != nullptr; }

    uint64_t size() const override { return VuriPathRequestMessageQueue::size() + (_exitCode != nullptr ? 1 : 0); }
    bool isEmpty() const override { return _exitCode == nullptr && VuriPathRequestMessageQueue::isEmpty(); }
    _zyr::proto::msg::ZyrpMessage* poll() override;
    void abort() override;

private:
    _zyr::proto::msg::ZyrpRequestMessage* _exitCode = nullptr;
};

}  // namespace _zyr::driver::listraw::session::mq

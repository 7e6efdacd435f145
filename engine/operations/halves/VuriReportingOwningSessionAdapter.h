#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/operations/halves/VuriOwningHalfSessionAdapter.h"

namespace _zyr::driver::_session {

// The owning side's session adapter of a file operation with one round per
// item: each item is reported, after it was performed, as an element of a
// multiple FILE REQUEST that Queue (a VuriFileRequestBundleMessageQueue with
// offer(item, reason) and setInitiator(half)) writes; trailing REQUESTs
// carry further targets in their destination list. One mutex guards every
// queue; calls into the half are made without it.
template <class Queue, class Item>
class VuriReportingOwningSessionAdapter : public VuriOwningHalfSessionAdapter {
public:
    // The half's side. An offer answers false when its queue is full and
    // true otherwise, also when the adapter is closed (nothing queued).
    void setMaximumNumberOfFileRequests(uint32_t count) {
        std::lock_guard<std::mutex> guard(_lock);
        _notify.setMaximumNumberOfMessagesOnce(count);
    }
    bool requestFileToNotify(const Item& item, uint16_t reason) {
        return _offer(__LINE__, [&] { return _notify.offer(item, reason); });
    }
    // One wait of at most the given time (16 ms for 0) while the queue is
    // full.
    void waitForRequestFileToNotify(uint32_t microseconds) {
        std::unique_lock<std::mutex> lock(_lock);
        if (!_notify.isFull()) return;
        _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC_ : microseconds));
    }
    bool hasBufferedFileRequests() const {
        std::lock_guard<std::mutex> guard(_lock);
        return _notify.hasBuffered();
    }
    void flushFileRequests() {
        std::lock_guard<std::mutex> guard(_lock);
        if (isClosedForFurtherRequests()) return;
        _notify.flushBuffered();
        _wakeLocked();
    }

protected:
    VuriReportingOwningSessionAdapter(const char* clazz, bool noMoreMessageSignal)
        : VuriOwningHalfSessionAdapter(clazz, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

private:
    static constexpr uint32_t DEFAULT_WAIT_USEC_ = 16000;

    void _onBind(VuriOwningHalfCallbacks* half) override { _notify.setInitiator(half); }
    std::vector<q::VuriMessageQueue*> _queues() override { return {&_notify, &_requests}; }
    FileRequestMessage* _pollFileRequest() override { return static_cast<FileRequestMessage*>(_notify.poll()); }
    bool _fileRequestsDrained() const override { return _notify.isEmpty() && !_notify.hasBuffered(); }

    Queue _notify;
};

}  // namespace _zyr::driver::_session

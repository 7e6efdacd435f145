#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/operations/halves/VuriOwningHalfSessionAdapter.h"

namespace _zyr::driver::_session {

// The owning side's session adapter of a file operation that asks the
// requesting side to confirm each file and then tells it each outcome: the
// confirm and the notify file requests (each a Queue with offer(file,
// reason), File the operation's record) go out handed out in turn, notify
// first. One mutex guards every queue; calls into the half are made
// without it.
template <class Queue, class File>
class VuriConfirmingSessionAdapter : public VuriOwningHalfSessionAdapter {
public:
    // The half's side. Every offer answers false when its queue is full
    // and true otherwise, also when the adapter is closed (nothing queued).
    void setMaximumNumberOfFileRequests(uint32_t count) {
        std::lock_guard<std::mutex> guard(_lock);
        _confirm.setMaximumNumberOfMessagesOnce(count);
        _notify.setMaximumNumberOfMessagesOnce(count);
    }
    void setMaximumSizeOfFileRequests(uint32_t bytes) {
        std::lock_guard<std::mutex> guard(_lock);
        _confirm.setMaximumSizeOfMessagesOnce(bytes);
        _notify.setMaximumSizeOfMessagesOnce(bytes);
    }
    bool requestFileToConfirm(const File& file, uint16_t reason) {
        return _offer(__LINE__, [&] { return _confirm.offer(file, reason); });
    }
    bool requestFileToNotify(const File& file, uint16_t reason) {
        return _offer(__LINE__, [&] { return _notify.offer(file, reason); });
    }
    // One wait of at most the given time (16 ms for 0) while the queue is
    // full.
    void waitForRequestFileToConfirm(uint32_t microseconds) { _waitWhileFull(_confirm, microseconds); }
    void waitForRequestFileToNotify(uint32_t microseconds) { _waitWhileFull(_notify, microseconds); }
    bool hasBufferedFileRequests() const {
        std::lock_guard<std::mutex> guard(_lock);
        return _confirm.hasBuffered() || _notify.hasBuffered();
    }
    void flushFileRequests() {
        std::lock_guard<std::mutex> guard(_lock);
        if (isClosedForFurtherRequests()) return;
        _confirm.flushBuffered();
        _notify.flushBuffered();
        _wakeLocked();
    }

protected:
    // The queues are made of queueArguments and the request type of each.
    template <class... QueueArguments>
    VuriConfirmingSessionAdapter(const char* clazz, bool noMoreMessageSignal, PathList list, uint8_t confirmType,
                                 uint8_t notifyType, QueueArguments&&... queueArguments)
        : VuriOwningHalfSessionAdapter(clazz, noMoreMessageSignal, list),
          _confirm(queueArguments..., confirmType),
          _notify(queueArguments..., notifyType) {}

    // The confirm requests convert their paths through the half.
    void _onBind(VuriOwningHalfCallbacks* half) override { _confirm.setHalf(half); }

private:
    static constexpr uint32_t DEFAULT_WAIT_USEC_ = 16000;

    std::vector<q::VuriMessageQueue*> _queues() override { return {&_confirm, &_notify, &_requests}; }
    void _waitWhileFull(const Queue& queue, uint32_t microseconds) {
        std::unique_lock<std::mutex> lock(_lock);
        if (!queue.isFull()) return;
        _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC_ : microseconds));
    }
    FileRequestMessage* _pollFileRequest() override {
        if (_confirm.isEmpty() && _notify.isEmpty()) return nullptr;
        Queue& first = (_pick % 2 == 0) ? _notify : _confirm;
        Queue& second = (_pick % 2 == 0) ? _confirm : _notify;
        ++_pick;
        return static_cast<FileRequestMessage*>(first.isEmpty() ? second.poll() : first.poll());
    }
    bool _fileRequestsDrained() const override {
        return _confirm.isEmpty() && !_confirm.hasBuffered() && _notify.isEmpty() && !_notify.hasBuffered();
    }

    uint32_t _pick = 0;
    Queue _confirm;
    Queue _notify;
};

}  // namespace _zyr::driver::_session

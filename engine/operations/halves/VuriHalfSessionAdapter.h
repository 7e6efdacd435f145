#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/operations/queues/VuriBundlingSupportedMessageQueue.h"
#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/operations/halves/VuriSessionAdapter.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpString.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::_session {

// What the two session adapters of a file-management operation share: the
// one mutex and condition variable that guard their outgoing queues, the
// half bound to them, the offers that respect closing, and the session's
// calls that both pass to their half alike (completions and failures of
// REQUESTs and SIGNALs, received SIGNALs, module-finished notices, the
// transport's end). Half is the side's callback interface
// (VuriHalfCallbacks).
template <class Half>
class VuriHalfSessionAdapter : public VuriSessionAdapter {
public:
    using RequestMessage = _zyr::proto::msg::ZyrpRequestMessage;
    using SignalMessage = _zyr::proto::msg::ZyrpSignalMessage;

    // Once only: SefoIllegalStateException "Transaction handler is already
    // set." on a second call.
    void setApplicationHandler(Half* half) {
        std::lock_guard<std::mutex> guard(_lock);
        if (_application != nullptr)
            throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__, "Transaction handler is already set.");
        _onBind(half);
        _application = half;
    }

    // A SIGNAL after everything queued so far; false when its queue is full.
    bool requestReset(uint16_t reason) override {
        std::lock_guard<std::mutex> guard(_lock);
        if (isClosedForFurtherRequests()) return true;
        if (!_signalQueue().offer(reason)) return false;
        _signalQueues();
        _wakeLocked();
        return true;
    }
    // Drops what is queued and closes; with the no-more-message signal
    // negotiated that SIGNAL still goes out.
    void abortRequests() override {
        std::lock_guard<std::mutex> guard(_lock);
        for (auto* queue : _queues()) queue->abort();
        if (isSignalOnAbort()) {
            if (_signalQueue().offer(_zyr::proto::msg::ZyrpReasonCodes::REASON_APP_NO_MORE_MSG)) {
                _signalQueues();
            } else {
                _SEFOLogInfo(_clazz, 0, __LINE__, "Requesting a signal of APP_NO_MORE_MSG was failed.");
            }
        }
        _setNoFurtherRequests();
        _wakeLocked();
    }
    // The side's file messages gather entries up to size bytes each, and
    // the session learns the header blocks' size and their maximum; false
    // when the event queue is full.
    bool requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum) {
        {
            std::lock_guard<std::mutex> guard(_lock);
            for (auto* queue : _queues()) {
                if (auto* bundling = dynamic_cast<q::VuriBundlingSupportedMessageQueue*>(queue))
                    bundling->setMaximumSizeOfMessagesOnce(size);
            }
        }
        return _eventQueue().offerBlockSizeSetup(size, maximum, _zyr::proto::evt::ZyrpTxUnitSizeEvent::TYPE_HEADER_);
    }
    // Closed, and the transport gone or nothing left to send: no SIGNAL,
    // nothing in the side's queues and no bundle being filled.
    bool isNotAnyMoreRequestesPerformed() const override {
        std::lock_guard<std::mutex> guard(_lock);
        if (!isClosedForFurtherRequests()) return false;
        if (isNoTransportWorkAnyMore()) return true;
        if (_signalQueue().size() != 0) return false;
        // _queues only lists the adapter's own members; nothing is changed.
        for (q::VuriMessageQueue* queue : const_cast<VuriHalfSessionAdapter*>(this)->_queues()) {
            if (!queue->isEmpty()) return false;
            auto* bundling = dynamic_cast<q::VuriBundlingSupportedMessageQueue*>(queue);
            if (bundling != nullptr && bundling->hasBuffered()) return false;
        }
        return true;
    }
    void noFurtherRequests() override {
        std::lock_guard<std::mutex> guard(_lock);
        for (auto* queue : _queues()) queue->noFurtherOffer();
        _setNoFurtherRequests();
        _wakeLocked();
    }
    void noTransportWorkAnyMore() override {
        _half().notifyTransportIntoUnavailable();
        std::lock_guard<std::mutex> guard(_lock);
        _setNoTransportWorkAnyMore();
        _wakeLocked();
    }
    void noFurtherNotification() override {
        std::lock_guard<std::mutex> guard(_lock);
        _setNoFurtherNotification();
        _wakeLocked();
    }
    // Returns once the adapter performs no more requests and no further
    // notification arises, or when the time is up: the caller polls less
    // often than the half ends. It wakes on each change the adapter makes
    // through _wakeLocked; a change made otherwise is seen when the time
    // is up.
    void waitWhileWorking(uint32_t microseconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
        for (;;) {
            uint64_t seen = 0;
            {
                std::lock_guard<std::mutex> guard(_lock);
                seen = _changes;
            }
            if (isNotAnyMoreRequestesPerformed() && isNotAnyMoreNotificationArizes()) return;
            std::unique_lock<std::mutex> lock(_lock);
            if (!_cond.wait_until(lock, until, [&] { return _changes != seen; })) return;
        }
    }
    // One wait for a change, ended at once by the session's wake-up, also
    // by one that came before the wait began. An adapter that is done
    // (closed, and no further notification arises) waits 1 ms at most: the
    // session's sender holds the operation while it waits here, and lets go
    // of it sooner for the operation's join.
    void waitForNextMessage(uint32_t microseconds) {
        if (microseconds == 0) return;
        std::unique_lock<std::mutex> lock(_lock);
        if (isClosedForFurtherRequests() && isNotAnyMoreNotificationArizes())
            microseconds = std::min<uint32_t>(microseconds, DONE_WAIT_USEC_);
        if (!_sessionWake) _cond.wait_for(lock, std::chrono::microseconds(microseconds));
        _sessionWake = false;
    }
    // The session's wake-up for its sender, called on each change from now
    // on (none for a null wake): the sender may be waiting elsewhere.
    void setSenderWake(ZFMP_SESS_WAKE_FN wake, void* context) {
        std::lock_guard<std::mutex> guard(_lock);
        _senderWake = wake;
        _senderWakeContext = context;
    }
    // The session has a message of its own to send (a FIN's answer, a NOP):
    // its sender's wait here ends.
    void wakeForNextMessage() {
        {
            std::lock_guard<std::mutex> guard(_lock);
            _sessionWake = true;
        }
        _cond.notify_all();
    }
    void completeRequest(RequestMessage* message) {
        if (message == nullptr) return;
        _half().completeRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
    }
    void failRequest(RequestMessage* message) {
        if (message != nullptr) _half();
    }
    void completeSignal(SignalMessage* message) {
        if (_isOwnReset(message)) _half().completeReset(message->getResetReason());
    }
    void failSignal(SignalMessage* message) {
        if (_isOwnReset(message)) _half().failReset(message->getResetReason());
    }
    void notifySignal(SignalMessage* message) {
        if (message == nullptr || !message->hasReset()) return;
        _waitForHalf().notifySignal(true, message->getResetReason());
        if (message->getResetReason() == _zyr::proto::msg::ZyrpReasonCodes::REASON_APP_NO_MORE_MSG)
            noFurtherNotification();
    }
    void notifyEvent(_zyr::proto::evt::ZyrpEvent*) override {}

protected:
    VuriHalfSessionAdapter(const char* clazz, bool noMoreMessageSignal)
        : VuriSessionAdapter(false, noMoreMessageSignal), _clazz(clazz) {}

    // What the side does with its half when it is bound (under the lock).
    virtual void _onBind(Half*) {}
    // The side's outgoing queues besides the SIGNALs'.
    virtual std::vector<q::VuriMessageQueue*> _queues() = 0;

    Half& _half() const {
        if (_application == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
        return *_application;
    }
    // A notification that arrives before its half has bound itself waits
    // for it, with growing sleeps of at most 64 microseconds, but not for
    // ever: a half that never binds (its loading failed) ends the wait
    // after five seconds with SefoIllegalStateException, as does a
    // transport that is gone.
    Half& _waitForHalf() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        unsigned sleep = 0;
        while (_application == nullptr) {
            if (isNoTransportWorkAnyMore() || std::chrono::steady_clock::now() > until)
                throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
            std::this_thread::sleep_for(std::chrono::microseconds(sleep));
            sleep = sleep == 0 ? 1 : (sleep < 64 ? sleep * 2 : 64);
        }
        return *_application;
    }
    // Queues under the lock unless the adapter is closed, which takes the
    // offer as done without queuing; false when the queue is full.
    template <class Offer>
    bool _offer(int line, Offer&& offer) {
        std::lock_guard<std::mutex> guard(_lock);
        if (isClosedForFurtherRequests()) {
            _SEFOLogDebug(_clazz, 0, __LINE__, "offer_req could_not_be_performed (%s:L%d).", _clazz, line);
            return true;
        }
        if (!offer()) return false;
        _wakeLocked();
        return true;
    }
    // A received REQUEST's module-finished notice, passed to the half.
    void _notifyModuleControl(const RequestMessage& message, Half& half) const {
        if (!message.hasOperationModuleControl()) return;
        if (message.getOperationModuleControlModuleNumber() == 0) throw _zyr::proto::ZyrpException(_clazz, __LINE__, 0);
        if (message.hasOperationModuleControlFlags(q::VuriRequestMessageQueue::MODULE_FINISHED_))
            half.notifyRequestModuleFinished(message.getOperationModuleControlModuleNumber());
    }
    // A received REQUEST's module-finished notice and its FIN, passed to
    // the half. The FIN may end the half's work: the waits for that end
    // (waitWhileWorking) look again at once. The session's sender hears of
    // it from the session, which answers the FIN itself.
    void _notifyRequestOf(const RequestMessage& message, Half& half) {
        _notifyModuleControl(message, half);
        const bool fin = message.hasFlags(RequestMessage::FLAGS_FIN_);
        half.notifyRequest(fin);
        if (fin) _wakeChanged();
    }
    // The paths of a received REQUEST's source list (sources) or
    // destination list, each in the host encoding to the half, then the
    // list's end when it is flagged complete.
    template <class Owning>
    static void _notifyPaths(const RequestMessage& message, bool sources, Owning& half) {
        if (!(sources ? message.hasSource() : message.hasDestinationList())) return;
        const uint16_t count = sources ? message.getNumberOfSourcePaths() : message.getNumberOfDestinationListPaths();
        for (uint16_t i = 0; i < count; ++i) {
            half.notifyRequestPath(half.invert(
                sources ? _zyr::proto::ZyrpString(message.getSourcePathLength(i), message.getSourcePathPtr(i))
                        : _zyr::proto::ZyrpString(message.getDestinationListPathLength(i),
                                                  message.getDestinationListPathPtr(i))));
        }
        if (sources ? message.hasSourceFlags(LIST_COMPLETE_) : message.hasDestinationListFlags(LIST_COMPLETE_))
            half.notifyRequestPathFinished();
    }
    // A call into the half whose failure reaches the session as a protocol
    // exception with the half's as cause.
    template <class Call>
    void _deliver(Call&& call) const {
        try {
            call();
        } catch (const sefo::_rt::SefoException& e) {
            throw _zyr::proto::ZyrpException(_clazz, __LINE__, &e, 0);
        }
    }

    // Every change of what the adapter holds or has: the waiters wake, and
    // the session's sender wherever it waits. Under the lock.
    void _wakeLocked() {
        ++_changes;
        _cond.notify_all();
        if (_senderWake != nullptr) _senderWake(_senderWakeContext);
    }
    // The same for a change the half made, without the lock.
    void _wakeChanged() {
        std::lock_guard<std::mutex> guard(_lock);
        _wakeLocked();
    }

    const char* const _clazz;
    mutable std::mutex _lock;
    std::condition_variable _cond;
    Half* _application = nullptr;

private:
    static constexpr uint8_t LIST_COMPLETE_ = 0x80;
    uint64_t _changes = 0;
    // The session's wake-up not yet taken by a wait.
    bool _sessionWake = false;
    ZFMP_SESS_WAKE_FN _senderWake = nullptr;
    void* _senderWakeContext = nullptr;

    // Marks every queue and the adapter: a SIGNAL is queued after them.
    void _signalQueues() {
        for (auto* queue : _queues()) queue->setSignaled();
        _setSignaled();
    }
    static bool _isOwnReset(const SignalMessage* message) {
        return message != nullptr && message->hasReset() &&
               message->getResetReason() != _zyr::proto::msg::ZyrpReasonCodes::REASON_APP_NO_MORE_MSG;
    }
};

}  // namespace _zyr::driver::_session

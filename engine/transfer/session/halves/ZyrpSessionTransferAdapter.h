#pragma once

#include <atomic>
#include <cstdint>

#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "engine/transfer/session/halves/ZyrpSessionAdapterMonitor.h"

namespace _zyr::proto::msg {
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::transfer::session {

// What the sending and the receiving side's session adapters do alike, over
// the one adapter lock (`_monitor`) and the side's facade (`Driver`, written
// once): the end of their requests and notifications, resets, the outcome
// of a REQUEST or SIGNAL sent, and a SIGNAL received. `Derived` keeps its
// queues and says what is left in them (`_countRemainingMessages`, under
// the lock) and how a queued reset marks them (`_markSignaled`).
//
// The members are defined in ZyrpSessionTransferAdapterImpl.h, which only
// the two adapters' sources include: they need the facades whole.
template <class Derived, class Adapter, class Driver>
class ZyrpSessionTransferAdapter : public Adapter {
public:
    using Adapter::Adapter;

    Driver* getSessionDriver() const { return _driver.load(std::memory_order_acquire); }

    // What every session adapter answers.
    bool isNotAnyMoreRequestesPerformed() const override;
    bool isNotAnyMoreNotificationArizes() const override;
    void noFurtherNotification() override;
    // Waits at most the microseconds given while requests remain or a
    // notification may still come; ends as soon as neither holds.
    void waitWhileWorking(uint32_t microseconds) const;
    void setSignalImmediately() override;
    bool requestReset(uint16_t reason) override;
    void noTransportWorkAnyMore() override;

    // The session's side. A wait once the adapter is done ends within
    // DONE_WAIT_USEC_, as every done adapter's does.
    void waitForNextMessage(uint32_t microseconds) {
        _monitor.waitForChange(
            microseconds, [this] { return _isDoneLocked(); }, Adapter::DONE_WAIT_USEC_);
    }
    // The session has a message of its own to send: that wait ends.
    void wakeForNextMessage() { _monitor.wakeSession(); }
    void setSenderWake(ZFMP_SESS_WAKE_FN wake, void* context) { _monitor.setSenderWake(wake, context); }
    void completeRequest(_zyr::proto::msg::ZyrpRequestMessage* request);
    void failRequest(_zyr::proto::msg::ZyrpRequestMessage* request);
    void completeSignal(_zyr::proto::msg::ZyrpSignalMessage* signal);
    void failSignal(_zyr::proto::msg::ZyrpSignalMessage* signal);
    void notifySignal(_zyr::proto::msg::ZyrpSignalMessage* signal);

    // Closed to requests and nothing left to send, or no transport to send
    // on. Under the adapter lock.
    bool _isRequestsDoneLocked() const {
        return this->isClosedForFurtherRequests() &&
               (this->isNoTransportWorkAnyMore() || _self()._countRemainingMessages() == 0);
    }
    // Besides, no further notification arises: the adapter's work is over.
    bool _isDoneLocked() const {
        return _isRequestsDoneLocked() && _zyr::driver::_session::VuriSessionAdapter::isNotAnyMoreNotificationArizes();
    }

protected:
    // The facade once it has attached (bounded; throws when the adapter
    // closes or the transport goes first).
    Driver& _waitForDriver(int line);
    // One request under the lock: false while its queue is full, true and
    // nothing queued once the adapter is closed.
    template <class Offer>
    bool _request(int line, Offer&& offer);
    // The same, holding the wake-up of the session's threads back
    // (ZyrpSessionAdapterMonitor::requestHoldingWake).
    template <class Offer>
    bool _requestHoldingWake(int line, Offer&& offer);
    // An element for a bundling queue: one that joins the open bundle holds
    // the wake-up back, since the session could not take it (the worker's
    // flush wakes it with the bundle); one that closes a bundle wakes it.
    template <class Queue, class Offer>
    bool _requestIntoBundle(int line, Queue& queue, Offer&& offer);
    template <class Body>
    void _flush(int line, Body&& body);
    // Closes the queue's open bundle for the session to take; a queue with
    // none open, and no wake-up held back, wakes nobody.
    template <class Queue>
    void _flushBundle(int line, Queue& queue);
    // Attaches the facade under the lock and wakes every waiter; attach runs
    // under the lock first.
    template <class Attach>
    void _attachDriver(Driver* driver, Attach&& attach);

    mutable ZyrpSessionAdapterMonitor _monitor{Derived::TAG_};
    std::atomic<Driver*> _driver{nullptr};

private:
    const Derived& _self() const { return static_cast<const Derived&>(*this); }
    Derived& _self() { return static_cast<Derived&>(*this); }
};

}  // namespace _zyr::driver::transfer::session

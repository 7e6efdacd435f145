#pragma once

#include <atomic>
#include <cstdint>

#include "engine/operations/queues/VuriEventQueue.h"
#include "engine/operations/queues/VuriSignalMessageQueue.h"

namespace _zyr::driver::_session {

// The context of one driver half's callback table: it owns the half's
// outgoing SIGNALs and session events, and each operation's adapter adds
// the message queues of its half and the table's entries under a mutex of
// its own. The flags only ever go from false to true.
class VuriSessionAdapter {
public:
    // The longest wait for a change of an adapter that is done (closed,
    // nothing left to send, no further notification): the session's
    // sending thread holds the operation while it waits on the adapter,
    // and the operation's join waits for it to let go.
    static constexpr uint32_t DONE_WAIT_USEC_ = 1000;

    VuriSessionAdapter(bool loopback, bool signalOnAbort) : _loopback(loopback), _signalOnAbort(signalOnAbort) {}
    VuriSessionAdapter(const VuriSessionAdapter&) = delete;
    VuriSessionAdapter& operator=(const VuriSessionAdapter&) = delete;
    virtual ~VuriSessionAdapter();

    virtual bool isClosedForFurtherRequests() const { return _closedForRequests; }
    virtual bool isNotAnyMoreRequestesPerformed() const = 0;
    virtual bool isNotAnyMoreNotificationArizes() const { return _noFurtherNotification; }
    virtual void noFurtherRequests() = 0;
    virtual void abortRequests() = 0;
    virtual void setSignalImmediately() { _setSignalImmediately(); }
    virtual bool requestReset(uint16_t reason) = 0;
    virtual bool requestModuleFinished(uint8_t moduleNumber) = 0;
    // False when the event queue is full.
    virtual bool requestPause(bool pause) { return _events.offerPause(pause); }
    virtual void noFurtherNotification() { _setNoFurtherNotification(); }
    virtual void noTransportWorkAnyMore() = 0;
    // Stores the next queued event, or null, and returns it; a null out
    // argument throws SefoNullPointerException.
    virtual _zyr::proto::evt::ZyrpEvent* nextEvent(_zyr::proto::evt::ZyrpEvent** event);
    virtual void completeEvent(_zyr::proto::evt::ZyrpEvent* event) { delete event; }
    virtual void failEvent(_zyr::proto::evt::ZyrpEvent* event) { delete event; }
    virtual void notifyEvent(_zyr::proto::evt::ZyrpEvent* event) = 0;

    bool isLoopback() const { return _loopback; }
    bool isSignalOnAbort() const { return _signalOnAbort; }
    bool isSignaled() const { return _signaled; }
    bool isSignalImmediately() const { return _signalImmediately; }
    bool isNoTransportWorkAnyMore() const { return _noTransportWork; }

protected:
    void _setSignalImmediately() { _signalImmediately = true; }
    void _setNoFurtherNotification() { _noFurtherNotification = true; }
    void _setNoFurtherRequests() { _closedForRequests = true; }
    void _setNoTransportWorkAnyMore() { _noTransportWork = true; }
    void _setSignaled() { _signaled = true; }
    // Stores the oldest queued SIGNAL when out is non-null and one is
    // queued; otherwise leaves out as it is.
    void _nextSignal(_zyr::proto::msg::ZyrpSignalMessage** out);

    q::VuriSignalMessageQueue& _signalQueue() { return _signals; }
    const q::VuriSignalMessageQueue& _signalQueue() const { return _signals; }
    q::VuriEventQueue& _eventQueue() { return _events; }

private:
    // Read by the manager's abort, which holds none of the adapter's locks.
    std::atomic<bool> _closedForRequests{false};
    bool _noFurtherNotification = false;
    bool _noTransportWork = false;
    const bool _loopback;
    const bool _signalOnAbort;
    bool _signaled = false;
    bool _signalImmediately = false;
    q::VuriSignalMessageQueue _signals;
    q::VuriEventQueue _events;
};

}  // namespace _zyr::driver::_session

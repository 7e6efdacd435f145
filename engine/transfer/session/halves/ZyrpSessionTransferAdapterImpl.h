#pragma once
// The members of ZyrpSessionTransferAdapter, included only by the two
// sides' adapter sources, which have the facades whole.

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/transfer/session/halves/ZyrpSessionTransferAdapter.h"

namespace _zyr::driver::transfer::session {

template <class Derived, class Adapter, class Driver>
Driver& ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::_waitForDriver(int line) {
    return _monitor.waitForHalf(
        _driver, [this] { return this->isClosedForFurtherRequests() || this->isNoTransportWorkAnyMore(); }, line);
}

template <class Derived, class Adapter, class Driver>
template <class Offer>
bool ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::_request(int line, Offer&& offer) {
    return _monitor.request([this] { return this->isClosedForFurtherRequests(); }, line, offer);
}

template <class Derived, class Adapter, class Driver>
template <class Offer>
bool ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::_requestHoldingWake(int line, Offer&& offer) {
    return _monitor.requestHoldingWake([this] { return this->isClosedForFurtherRequests(); }, line, offer);
}

template <class Derived, class Adapter, class Driver>
template <class Queue, class Offer>
bool ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::_requestIntoBundle(int line, Queue& queue, Offer&& offer) {
    bool pushed = false;
    const bool taken = _requestHoldingWake(line, [&] {
        const uint64_t queued = queue.size();
        if (!offer()) return false;
        pushed = queue.size() > queued;
        return true;
    });
    if (pushed) _monitor.wakeHeld(false);
    return taken;
}

template <class Derived, class Adapter, class Driver>
template <class Body>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::_flush(int line, Body&& body) {
    _monitor.underLockUnlessClosed([this] { return this->isClosedForFurtherRequests(); }, line, body);
}

template <class Derived, class Adapter, class Driver>
template <class Queue>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::_flushBundle(int line, Queue& queue) {
    _monitor.flushUnlessClosed([this] { return this->isClosedForFurtherRequests(); }, line,
                               [&queue] { return queue.hasBuffered(); }, [&queue] { queue.flushBuffered(); });
}

template <class Derived, class Adapter, class Driver>
template <class Attach>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::_attachDriver(Driver* driver, Attach&& attach) {
    {
        auto guard = _monitor.lock();
        attach();
        _driver.store(driver, std::memory_order_release);
    }
    _monitor.wakeAll();
}

template <class Derived, class Adapter, class Driver>
bool ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::requestReset(uint16_t reason) {
    return _request(__LINE__, [&] {
        if (!this->_signalQueue().offer(reason)) return false;
        _self()._markSignaled();
        return true;
    });
}

template <class Derived, class Adapter, class Driver>
bool ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::isNotAnyMoreRequestesPerformed() const {
    auto guard = _monitor.lock();
    return _isRequestsDoneLocked();
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::waitWhileWorking(uint32_t microseconds) const {
    auto guard = _monitor.lock();
    _monitor.waitForEnd(guard, microseconds, [this] { return _isDoneLocked(); });
}

// The flags the session and the facade set from their own threads change
// under the adapter lock like every other.
template <class Derived, class Adapter, class Driver>
bool ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::isNotAnyMoreNotificationArizes() const {
    auto guard = _monitor.lock();
    return _zyr::driver::_session::VuriSessionAdapter::isNotAnyMoreNotificationArizes();
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::noFurtherNotification() {
    auto guard = _monitor.lock();
    this->_setNoFurtherNotification();
    _monitor.wakeAllLocked();
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::setSignalImmediately() {
    {
        auto guard = _monitor.lock();
        this->_setSignalImmediately();
    }
    _monitor.wakeAll();
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::noTransportWorkAnyMore() {
    _monitor.transportGone(getSessionDriver(), [this] { this->_setNoTransportWorkAnyMore(); });
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::completeRequest(
    _zyr::proto::msg::ZyrpRequestMessage* request) {
    Driver* driver = getSessionDriver();
    if (request != nullptr && driver != nullptr)
        driver->completeRequest(request->hasFlags(_zyr::proto::msg::ZyrpRequestMessage::FLAGS_FIN_));
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::failRequest(_zyr::proto::msg::ZyrpRequestMessage* request) {
    Driver* driver = getSessionDriver();
    if (request != nullptr && driver != nullptr)
        driver->failRequest(request->hasFlags(_zyr::proto::msg::ZyrpRequestMessage::FLAGS_FIN_));
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::completeSignal(_zyr::proto::msg::ZyrpSignalMessage* signal) {
    Driver* driver = getSessionDriver();
    if (signal == nullptr || driver == nullptr ||
        signal->getResetReason() == _zyr::proto::msg::ZyrpReasonCodes::REASON_APP_NO_MORE_MSG)
        return;
    driver->completeReset(signal->getResetReason());
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::failSignal(_zyr::proto::msg::ZyrpSignalMessage* signal) {
    Driver* driver = getSessionDriver();
    if (signal == nullptr || driver == nullptr ||
        signal->getResetReason() == _zyr::proto::msg::ZyrpReasonCodes::REASON_APP_NO_MORE_MSG)
        return;
    driver->failReset(signal->getResetReason());
}

template <class Derived, class Adapter, class Driver>
void ZyrpSessionTransferAdapter<Derived, Adapter, Driver>::notifySignal(_zyr::proto::msg::ZyrpSignalMessage* signal) {
    if (signal == nullptr || !signal->hasReset()) return;
    Driver& driver = _waitForDriver(__LINE__);
    const uint16_t reason = signal->getResetReason();
    ZyrpSessionAdapterMonitor::wrapFailures(Derived::TAG_, __LINE__, [&] { driver.notifySignal(true, reason); });
    if (reason == _zyr::proto::msg::ZyrpReasonCodes::REASON_APP_NO_MORE_MSG) noFurtherNotification();
}

}  // namespace _zyr::driver::transfer::session

/*
 * Carries calls from a driver through a table of C function pointers to a C++ adapter.
 * createTestDriverHandle() ties the adapter to the table; each entry set there gets the adapter
 * back as the pointer c and turns the call into a method call. Inside the adapter one mutex guards
 * the request queue, the file response queue, the signal queue and the closing flags: the request
 * methods put work in, nextMessage() takes it out. An adapter reports that no more requests will
 * come only after it was closed and then drained, or after the transport stopped.
 */
#pragma once
// A small operation for the driver core's tests: an initiator half's session
// adapter with a REQUEST queue and a FILE RESPONSE queue, the C table that
// reaches it, and the driver-side operation handler that carries it.
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/operations/halves/VuriInitiatorSessionAdapter.h"
#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/operations/driver/VuriSessionDriverCallback.h"
#include "engine/operations/driver/VuriSessionDriverHandle.h"
#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/operations/queues/VuriSimpleFileResponseMessageQueue.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace vuritest {

using _zyr::proto::msg::ZyrpFileResponseMessage;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpReasonCodes;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpSignalMessage;

// The public methods take the lock themselves, and the mutex is not recursive. One locking method
// must therefore not call another; shared steps belong in helpers such as _markSignaled(), which
// expect the lock to be held.
class TestAdapter : public _zyr::driver::_session::VuriInitiatorSessionAdapter {
public:
    using VuriInitiatorSessionAdapter::VuriInitiatorSessionAdapter;

    bool isNotAnyMoreRequestesPerformed() const override {
        std::lock_guard<std::mutex> guard(lock);
        if (failQuery) throw sefo::_rt::SefoIllegalStateException("vuritest::TestAdapter", __LINE__, "query fails");
        // Empty queues mean nothing while requests may still be added, so the closed flag is asked
        // first. Example: closed with one request queued gives false; once nextMessage() has taken
        // that request, and the other queues are empty too, the answer is true.
        if (!isClosedForFurtherRequests()) return false;
        // When the transport has stopped, queued messages can no longer leave, so they must not
        // hold up the end.
        return isNoTransportWorkAnyMore() ||
               (_signalQueue().size() == 0 && requests.isEmpty() && responses.isEmpty() && !responses.hasBuffered());
    }
    // The orderly close: the queues take no further offers, but what they hold can still be
    // fetched by nextMessage().
    void noFurtherRequests() override {
        std::lock_guard<std::mutex> guard(lock);
        requests.noFurtherOffer();
        responses.noFurtherOffer();
        _setNoFurtherRequests();
    }
    // The hard close: both queues are aborted instead of merely closed. A signal is offered only
    // if isSignalOnAbort() says so, and the queues are marked only if that offer was taken.
    void abortRequests() override {
        std::lock_guard<std::mutex> guard(lock);
        requests.abort();
        responses.abort();
        if (isSignalOnAbort()) {
            if (_signalQueue().offer(ZyrpReasonCodes::REASON_APP_NO_MORE_MSG)) _markSignaled();
        }
        _setNoFurtherRequests();
    }
    bool requestReset(uint16_t reason) override {
        std::lock_guard<std::mutex> guard(lock);
        // A reset after closing answers true without queueing a signal, so the caller does not
        // take it for a failure.
        if (isClosedForFurtherRequests()) return true;
        const bool queued = _signalQueue().offer(reason);
        // Marking under the same lock as the offer keeps other locked calls from slipping in
        // between the signal and its mark.
        if (queued) _markSignaled();
        changed.notify_all();
        return queued;
    }
    // Follows requestReset(): true without any work when already closed, otherwise whether the
    // request queue took the marker for the module's end.
    bool requestModuleFinished(uint8_t moduleNumber) override {
        std::lock_guard<std::mutex> guard(lock);
        if (isClosedForFurtherRequests()) return true;
        const bool queued = requests.offerModuleFin(moduleNumber);
        changed.notify_all();
        return queued;
    }
    void noTransportWorkAnyMore() override {
        std::lock_guard<std::mutex> guard(lock);
        _setNoTransportWorkAnyMore();
    }
    void notifyEvent(_zyr::proto::evt::ZyrpEvent*) override {}

    // A queue is polled only if the caller passed a place for its message, and that place is
    // written only if a message was there. The caller must therefore set its pointers to null
    // beforehand.
    void nextMessage(ZyrpRequestMessage** request, ZyrpFileResponseMessage** fileResponse, ZyrpSignalMessage** signal) {
        std::lock_guard<std::mutex> guard(lock);
        ZyrpMessage* r = request != nullptr ? requests.poll() : nullptr;
        ZyrpMessage* f = fileResponse != nullptr ? responses.poll() : nullptr;
        if (r != nullptr) *request = static_cast<ZyrpRequestMessage*>(r);
        if (f != nullptr) *fileResponse = static_cast<ZyrpFileResponseMessage*>(f);
        // The signal may not overtake a message that was queued before it. If a polled message
        // says it is not after the signal, the signal stays queued for a later call; with no
        // message, or only later ones, it goes out now.
        if ((r == nullptr || r->isAfterSignal()) && (f == nullptr || f->isAfterSignal())) _nextSignal(signal);
        changed.notify_all();
    }
    void notifyRequest(ZyrpRequestMessage*) {
        std::lock_guard<std::mutex> guard(lock);
        // A standard exception rather than one of the library's own, to see how the C boundary
        // handles it. The counter is not raised in that case.
        if (throwStandard) throw std::runtime_error("adapter broke");
        ++requestsReceived;
    }

    // Mutable because the const query has to lock too.
    mutable std::mutex lock;
    std::condition_variable changed;
    _zyr::driver::_session::q::VuriRequestMessageQueue requests;
    _zyr::driver::_session::q::VuriSimpleFileResponseMessageQueue responses;
    bool failQuery = false;
    bool throwStandard = false;
    int requestsReceived = 0;

private:
    // Call with the lock held. Both queues and the adapter's own flag are set together so that
    // they agree on whether a signal was queued.
    void _markSignaled() {
        requests.setSignaled();
        responses.setSignaled();
        _setSignaled();
    }
};

// The table of the test operation, as an operation's factory builds it.
inline _ZFMP_SESS_DRIVER* createTestDriverHandle(TestAdapter* adapter) {
    using _zyr::driver::callSessionDriver;
    using _zyr::driver::querySessionDriver;
    // Static, so the lambdas below can use it without capturing. A lambda with a capture could not
    // be stored as a C function pointer.
    static constexpr const char* CLAZZ = "vuritest::TestDriverFactory";
    _ZFMP_SESS_DRIVER* table = _zyr::driver::createSessionDriverHandle(CLAZZ, __LINE__, adapter);
    table->isNotAnyMoreRequestesPerformed = [](void* c, bool* r, ZFMP_SESS_EXCEPTION* e) {
        return querySessionDriver<TestAdapter>(CLAZZ, __LINE__, c, r, e,
                                               [](TestAdapter& a) { return a.isNotAnyMoreRequestesPerformed(); });
    };
    // This entry is answered by the inherited isNotAnyMoreNotificationArizes(), not by the
    // similarly named request query above.
    table->isNotAnyMoreRequestesArizes = [](void* c, bool* r, ZFMP_SESS_EXCEPTION* e) {
        return querySessionDriver<TestAdapter>(CLAZZ, __LINE__, c, r, e,
                                               [](TestAdapter& a) { return a.isNotAnyMoreNotificationArizes(); });
    };
    table->noFurtherNotification = [](void* c, ZFMP_SESS_EXCEPTION* e) {
        return callSessionDriver<TestAdapter>(CLAZZ, __LINE__, c, e, [](TestAdapter& a) { a.noFurtherNotification(); });
    };
    // The unnamed parameters are message kinds this adapter has no queue for; their places are
    // left untouched.
    table->nextMessage = [](void* c, ZyrpRequestMessage** request, _zyr::proto::msg::ZyrpResponseMessage**,
                            _zyr::proto::msg::ZyrpFileRequestMessage**, ZyrpFileResponseMessage** fileResponse,
                            _zyr::proto::msg::ZyrpFileSyncRequestMessage**,
                            _zyr::proto::msg::ZyrpFileSyncResponseMessage**, _zyr::proto::msg::ZyrpDataChunkMessage**,
                            _zyr::proto::msg::ZyrpTextBlockMessage**, ZyrpSignalMessage** signal,
                            ZFMP_SESS_EXCEPTION* e) {
        // The inner lambda may capture, since it is passed to a C++ template and not stored in the
        // table.
        return callSessionDriver<TestAdapter>(CLAZZ, __LINE__, c, e,
                                              [&](TestAdapter& a) { a.nextMessage(request, fileResponse, signal); });
    };
    table->notifyRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) {
        return callSessionDriver<TestAdapter>(CLAZZ, __LINE__, c, e, [&](TestAdapter& a) { a.notifyRequest(m); });
    };
    // Entries not assigned above keep what createSessionDriverHandle() gave them.
    return table;
}

// The operation handler: nothing to negotiate, the local half initiates.
class TestOperationHandler : public zyrsesstest::QuietOperation<_zyr::driver::_session::VuriSessionOperationHandler> {
public:
    TestOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                         _zyr::proto::ZyrpSessionHub* hub, const _zyr::node::ZyrnInitiatorProperties& initiator)
        : QuietOperation(false, sequence, 0x02, false, properties, hub, nullptr, initiator, nullptr, nullptr) {}

    // Opens the protected step so that a test decides when negotiation counts as done.
    void negotiated() { _onNegotiated(true, 0); }
    bool isInitiator() const override { return true; }

    // The protected option and abort operations, for the tests.
    using VuriSessionOperationHandler::_getOptionsAsInt;
    using VuriSessionOperationHandler::_hasOptions;
    using VuriSessionOperationHandler::_setOptions;
    using VuriSessionOperationHandler::_setOptionsAsInt;
    using VuriSessionOperationHandler::_setupAbort;
    using VuriSessionOperationHandler::_setupAbortReason;
};

}  // namespace vuritest

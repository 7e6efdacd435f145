/*
 * Stands in for a driver by filling a C function table whose entries lead into record(), which
 * logs the name, runs the reenter hook and then decides between exception, failure code and
 * success. Entries that hand something back do so only after record() returned 0. A test steers
 * the driver through the public fields, passes the table to the code under test and afterwards
 * reads the log. One mutex guards the log, the wait times and the sender wake-up, since these may
 * be touched from several threads.
 */
#pragma once
// A driver half for the session's tests: its C table records every call,
// answers the queries as told, hands over the messages a test queues and
// fails with a driver exception on demand. A test operation handler, a
// session hub and session settings complete the fixture.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/events/ZyrpEvent.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionSettings.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace zyrsesstest {

using _zyr::proto::ZyrpSessionOperationHandler;
using _zyr::proto::evt::ZyrpEvent;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::msg::ZyrpSignalMessage;

class FakeDriver {
public:
    FakeDriver() {
        // Lambdas without captures turn into plain C function pointers, so the object travels in
        // the context and self() casts it back.
        table.context = this;
        // The answer is passed by value before record() runs, so a reenter hook that changes the
        // field affects the next query, not this one.
        table.isNotAnyMoreRequestesPerformed = [](void* c, bool* r, ZFMP_SESS_EXCEPTION* e) {
            return self(c)->query("isNotAnyMoreRequestesPerformed", r, e, self(c)->noMoreRequests);
        };
        table.isNotAnyMoreRequestesArizes = [](void* c, bool* r, ZFMP_SESS_EXCEPTION* e) {
            return self(c)->query("isNotAnyMoreRequestesArizes", r, e, self(c)->noMoreNotifications);
        };
        table.noTransportWorkAnyMore = [](void* c, ZFMP_SESS_EXCEPTION* e) {
            return self(c)->record("noTransportWorkAnyMore", e);
        };
        table.noFurtherNotification = [](void* c, ZFMP_SESS_EXCEPTION* e) {
            return self(c)->record("noFurtherNotification", e);
        };
        // One call can deliver a request and a signal together. With requests = 2, two successful
        // calls each fill the request slot and the third leaves it untouched. A failed call or a
        // null slot uses up nothing.
        table.nextMessage = [](void* c, ZyrpRequestMessage** request, ZyrpResponseMessage** response,
                               _zyr::proto::msg::ZyrpFileRequestMessage** fileRequest,
                               _zyr::proto::msg::ZyrpFileResponseMessage** fileResponse,
                               _zyr::proto::msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                               _zyr::proto::msg::ZyrpFileSyncResponseMessage** fileSyncResponse,
                               _zyr::proto::msg::ZyrpDataChunkMessage** dataChunk,
                               _zyr::proto::msg::ZyrpTextBlockMessage** textBlock, ZyrpSignalMessage** signal,
                               ZFMP_SESS_EXCEPTION* e) {
            FakeDriver* d = self(c);
            // Stored before record(), so the addresses can be checked even when the call is told
            // to fail.
            d->nextMessageSlots = {request,          response,  fileRequest, fileResponse, fileSyncRequest,
                                   fileSyncResponse, dataChunk, textBlock,   signal};
            const int code = d->record("nextMessage", e);
            if (code == 0) {
                if (d->requests > 0 && request != nullptr) {
                    --d->requests;
                    *request = ZyrpRequestMessage::createInstance(false);
                }
                if (d->signals > 0 && signal != nullptr) {
                    --d->signals;
                    *signal = ZyrpSignalMessage::createInstance(d->signalReason, false);
                }
            }
            return code;
        };
        // Returns at once instead of sleeping; the requested time is merely logged. The inner
        // block releases the lock before record() takes the same non-recursive mutex.
        table.waitForNextMessage = [](void* c, unsigned int microseconds, ZFMP_SESS_EXCEPTION* e) {
            {
                std::lock_guard<std::mutex> guard(self(c)->_lock);
                self(c)->_waits.push_back(microseconds);
            }
            return self(c)->record("waitForNextMessage", e);
        };
        // The wake-up is stored even if the call is then told to fail. Passing null clears it,
        // after which wakeSender() returns false.
        table.setSenderWake = [](void* c, ZFMP_SESS_WAKE_FN wake, void* wakeContext, ZFMP_SESS_EXCEPTION* e) {
            {
                std::lock_guard<std::mutex> guard(self(c)->_lock);
                self(c)->_senderWake = wake;
                self(c)->_senderWakeContext = wakeContext;
            }
            return self(c)->record("setSenderWake", e);
        };
        // Hands out one new event per successful call until the count reaches 0.
        table.nextEvent = [](void* c, ZyrpEvent** event, ZFMP_SESS_EXCEPTION* e) {
            FakeDriver* d = self(c);
            const int code = d->record("nextEvent", e);
            if (code == 0 && d->events > 0 && event != nullptr) {
                --d->events;
                *event = new ZyrpEvent(7, ZyrpEvent::TO_SESS_);
            }
            return code;
        };
        // The number is the index into KIND_NAMES and thus the name that gets logged:
        // completeEvent uses 3, which reads "completeEvent". The message type must match the table
        // entry's signature or the assignment does not compile.
        table.completeRequest = &kind<ZyrpRequestMessage, 0>;
        table.completeResponse = &kind<ZyrpResponseMessage, 1>;
        table.completeSignal = &kind<ZyrpSignalMessage, 2>;
        table.completeEvent = &kind<ZyrpEvent, 3>;
        table.failRequest = &kind<ZyrpRequestMessage, 4>;
        table.failSignal = &kind<ZyrpSignalMessage, 5>;
        table.notifyRequest = &kind<ZyrpRequestMessage, 6>;
        table.notifyResponse = &kind<ZyrpResponseMessage, 7>;
        table.notifySignal = &kind<ZyrpSignalMessage, 8>;
        table.notifyEvent = &kind<ZyrpEvent, 9>;
        // The TEXT BLOCK words and the rest stay empty.
    }
    // The table holds this object's address as its context, so a copy would have its calls land in
    // the original.
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;

    // The braces set every entry to null before the constructor fills in its own, so the entries
    // left out are null pointers.
    _ZFMP_SESS_DRIVER table{};
    // What the driver does.
    bool noMoreRequests = false;
    bool noMoreNotifications = false;
    int requests = 0;
    int signals = 0;
    uint16_t signalReason = 0x1234;
    int events = 0;
    // The entry that throws (128 with a SefoIllegalStateException, or with
    // no exception when throwWithoutException is set) or returns failCode.
    std::string throwIn;
    // The entry then returns 128 and leaves the exception slot as the caller set it.
    bool throwWithoutException = false;
    std::string failIn;
    // Only used for the entry named in failIn; while it is 0, that entry still reports success.
    int failCode = 0;
    // Run inside every entry, as a driver that calls back into the session.
    std::function<void()> reenter;

    // Returns a copy made under the lock, so the test can walk it while other threads go on
    // logging.
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> guard(_lock);
        return _calls;
    }
    // The microseconds of each waitForNextMessage, in order.
    std::vector<unsigned> waits() {
        std::lock_guard<std::mutex> guard(_lock);
        return _waits;
    }
    // Counts exact names, including calls that failed, because logging comes before the outcome is
    // decided.
    size_t count(const std::string& name) {
        std::lock_guard<std::mutex> guard(_lock);
        size_t n = 0;
        for (const auto& c : _calls) n += c == name;
        return n;
    }
    // Calls the session sender's wake-up the driver holds, as an adapter
    // does on a change; false when it holds none.
    bool wakeSender() {
        // The lock stays held during the wake-up, so another thread replacing it through
        // setSenderWake waits until it has returned. The wake-up function itself must not enter
        // the table or the log on this thread, as the mutex is not recursive.
        std::lock_guard<std::mutex> guard(_lock);
        if (_senderWake == nullptr) return false;
        _senderWake(_senderWakeContext);
        return true;
    }
    // The slot addresses of the last nextMessage, in the table's order.
    std::vector<void*> nextMessageSlots;
    // Set by the complete, fail and notify entries, even when they are told to fail. It is for
    // comparing addresses; the driver does not keep the message alive.
    const void* lastMessage = nullptr;

private:
    // The order is tied to the template numbers in the constructor; moving a name here changes
    // what those entries log and which one throwIn or failIn hits.
    static constexpr const char* KIND_NAMES[] = {
        "completeRequest", "completeResponse", "completeSignal", "completeEvent", "failRequest",
        "failSignal",      "notifyRequest",    "notifyResponse", "notifySignal",  "notifyEvent"};

    static FakeDriver* self(void* context) { return static_cast<FakeDriver*>(context); }

    template <class M, int N>
    static int kind(void* c, M* message, ZFMP_SESS_EXCEPTION* e) {
        self(c)->lastMessage = message;
        return self(c)->record(KIND_NAMES[N], e);
    }

    int query(const char* name, bool* result, ZFMP_SESS_EXCEPTION* e, bool answer) {
        const int code = record(name, e);
        // On failure the caller's result keeps its old value, so a caller that reads it anyway can
        // be noticed.
        if (code == 0) *result = answer;
        return code;
    }

    int record(const char* name, ZFMP_SESS_EXCEPTION* e) {
        {
            std::lock_guard<std::mutex> guard(_lock);
            _calls.emplace_back(name);
        }
        // Runs after the lock is released, so the hook may read the log or call table entries.
        // Those entries run the hook again, so it must stop itself or it recurses without end.
        if (reenter) reenter();
        // Checked before failIn: if both name the same entry, the exception wins.
        if (throwIn == name) {
            if (!throwWithoutException)
                *e =
                    sefo::_rt::SefoIllegalStateException("zyrsesstest::FakeDriver", 42, "driver says no").createClone();
            return 128;
        }
        if (failIn == name) return failCode;
        return 0;
    }

    std::mutex _lock;
    std::vector<std::string> _calls;
    std::vector<unsigned> _waits;
    ZFMP_SESS_WAKE_FN _senderWake = nullptr;
    void* _senderWakeContext = nullptr;
};

// The operation callbacks that a test operation leaves empty.
template <class Base>
class QuietOperation : public Base {
public:
    using Base::Base;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void onNextMessage(ZyrpMessage*, int) override {}
    bool isNextMessageRequired(int) override { return false; }
    void onComplete(ZyrpMessage*, int) override {}
    void onCompleted(ZyrpMessage*, int) override {}
    void onFail(ZyrpMessage*, int) override {}
    void onFailed(ZyrpMessage*, int) override {}
    void onNotify(ZyrpMessage*, int) override {}
    void onNotified(ZyrpMessage*, int) override {}
};

// An operation handler with nothing to negotiate.
class TestOperation : public QuietOperation<ZyrpSessionOperationHandler> {
public:
    // The defaults suit an ordinary operation; the handshake tests pass sequence 0 and type 1 for
    // the session-level one.
    explicit TestOperation(uint16_t sequence, uint8_t type = 0x02, _zyr::proto::ZyrpSessionSettings* settings = nullptr)
        : QuietOperation(false, sequence, type, false, settings, nullptr, nullptr) {}

    // Reports a negotiation result straight to the base, so a test can set the outcome without a
    // handshake.
    void negotiated(bool established, uint16_t reason = 0) { _onNegotiated(established, reason); }
    void sessionLevel(bool on) { _setSessionLevel(on); }
};

class FakeHub : public StubSessionHub {
public:
    bool canAcceptFurtherOperation() const override { return acceptMore; }
    bool isNoFurtherOperations() const override { return noFurther; }

    // Atomic, so a test can change the answer while another thread is asking.
    std::atomic<bool> acceptMore{true};
    std::atomic<bool> noFurther{false};
};

class FakeSettings : public _zyr::proto::ZyrpSessionSettings {
public:
    uint32_t getIdleTimeout() const override { return idleTimeout; }
    bool requirePauseOutOfOperation() const override { return pauseOutOfOperation; }
    uint8_t getNegotiatedProtocolVersion() const override { return 0x19; }
    uint8_t getPeerProtocolVersion() const override { return 0x19; }
    // Follows from the directory: setting callbackDirectory is enough to switch the script on, and
    // clearing it switches it off.
    bool isUsingCallbackScript() const override { return !callbackDirectory.empty(); }
    const std::string& getCallbackScriptDataStorePath() const override { return callbackDirectory; }
    std::vector<_zyr::proto::ZyrpEnvironmentModifier> getEnvironmentVariableModifiersAsResponse() const override {
        return modifiers;
    }

    uint32_t idleTimeout = 0;
    bool pauseOutOfOperation = false;
    std::string callbackDirectory;
    std::vector<_zyr::proto::ZyrpEnvironmentModifier> modifiers;
};

// Deletes a message the way its last holder does.
inline void dispose(ZyrpMessage* message) {
    _zyr::proto::releaseMessage(message);
}

}  // namespace zyrsesstest

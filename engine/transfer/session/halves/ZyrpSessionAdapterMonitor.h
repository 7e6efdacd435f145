#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/process/ZyruBriefLock.h"
#include "engine/runtime/process/ZyruWakeCondition.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "sefo/_std/log.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::driver::transfer::session {

// The one lock and condition variable of a transfer session adapter, with
// what both sides' adapters do under it: a request from a worker that is
// dropped once the adapter is closed, the bounded waits of the workers and
// the wait of the session's threads for the driver half to attach. Every
// change that can end a wait (a message taken, a message queued, the
// adapter closed, the transport gone, the half attached) wakes every waiter;
// only a request that holds its wake-up back leaves the sleeping waiters
// asleep until wakeHeld.
class ZyrpSessionAdapterMonitor {
public:
    using Lock = std::unique_lock<std::mutex>;

    static constexpr uint32_t DEFAULT_WAIT_MICROSECONDS_ = 16000;
    // How long a notification waits for a driver half that never attaches
    // (its loading failed) before it fails.
    static constexpr std::chrono::seconds HALF_ATTACH_LIMIT_{30};
    // How many requests, and for how long, a worker's held wake-ups wait at
    // most for the worker to wake the session.
    static constexpr uint32_t HELD_LIMIT_ = 32;
    static constexpr std::chrono::milliseconds HELD_AGE_{2};

    explicit ZyrpSessionAdapterMonitor(const char* tag) : _tag(tag) {}

    Lock lock() { return _zyr::util::uniqueLockBriefly(_mutex); }
    // Every waiter wakes and sees a change; wakeAll takes the lock,
    // wakeAllLocked is for callers that hold it.
    void wakeAll() {
        bool ending = false;
        {
            Lock guard = lock();
            ++_changes;
            _wakeSender();
            ending = _ending;
        }
        _notify(ending);
    }
    void wakeAllLocked() { _notify(_markChanged()); }
    // Under the lock: the adapter takes no further requests, so that from
    // now on every change may end its work and wakes the waits for its end.
    void markEnding() { _ending = true; }

    // A worker's request: on a closed adapter the DEBUG line and true,
    // queuing nothing; otherwise offer() under the lock, waking every waiter
    // when it took the request.
    template <class Closed, class Offer>
    bool request(Closed&& closed, int line, Offer&& offer) {
        return _request(closed, line, offer, false);
    }
    // A request as above whose wake-up is held back: the change counts, so
    // that a session thread that has yet to wait takes the message, but a
    // thread asleep wakes only with wakeHeld, the next change that wakes, or
    // at the end of its own wait. A worker that queues many small requests
    // in a row so wakes the session once for a batch of them, not for each.
    template <class Closed, class Offer>
    bool requestHoldingWake(Closed&& closed, int line, Offer&& offer) {
        return _request(closed, line, offer, true);
    }
    // Wakes every waiter when a held request left them asleep; with due only,
    // once HELD_LIMIT_ requests are held or the first has been held for
    // HELD_AGE_.
    void wakeHeld(bool dueOnly) {
        const uint32_t seen = _held.load(std::memory_order_relaxed);
        if (seen == 0) return;
        // A wake-up not yet due is told without the lock, which the session's
        // threads take for every message: the worker asks after every answer.
        // The time read may be older than the first held request's (the lock
        // then decides again), never younger.
        if (dueOnly && seen < HELD_LIMIT_ && _heldFor() < HELD_AGE_) return;
        bool ending = false;
        {
            Lock guard = lock();
            const uint32_t held = _held.load(std::memory_order_relaxed);
            if (held == 0) return;
            if (dueOnly && held < HELD_LIMIT_ && _heldFor() < HELD_AGE_) return;
            ending = _markChanged();
        }
        _notify(ending);
    }

    // The same for the operations that answer nothing (flushes).
    template <class Closed, class Body>
    void underLockUnlessClosed(Closed&& closed, int line, Body&& body) {
        bool ending = false;
        {
            Lock guard = lock();
            if (closed()) {
                _logDropped(line);
                return;
            }
            body();
            ending = _markChanged();
        }
        _notify(ending);
    }
    // A flush of a bundling queue: as underLockUnlessClosed, but with no
    // bundle open (buffered() false) and no wake-up held back, nothing
    // changed that a waiter could take, and none is woken. A local copy
    // hands its offers and answers straight to the other half, so its
    // queues stay empty, and each flush woke the session's sending thread
    // for nothing: a few hundred wake-ups of an up-to-date 50,000-file
    // mirror.
    template <class Closed, class Buffered, class Body>
    void flushUnlessClosed(Closed&& closed, int line, Buffered&& buffered, Body&& body) {
        bool ending = false;
        {
            Lock guard = lock();
            if (closed()) {
                _logDropped(line);
                return;
            }
            if (!buffered() && _held.load(std::memory_order_relaxed) == 0) return;
            body();
            ending = _markChanged();
        }
        _notify(ending);
    }

    // The session carries nothing more: the attached half learns it (outside
    // the lock), then setGone() runs under the lock and every waiter wakes.
    // Without a half the flag is set all the same, so that nothing waits for
    // a transport that is gone.
    template <class Half, class SetGone>
    void transportGone(Half* half, SetGone&& setGone) {
        if (half != nullptr) half->notifyTransportIntoUnavailable();
        Lock guard = lock();
        setGone();
        wakeAllLocked();
    }
    // Under the lock the caller holds: an aborted operation's SIGNAL that no
    // more messages follow; mark() when the signal queue took it.
    template <class Offer, class Mark>
    void offerNoMoreMessages(Offer&& offer, Mark&& mark) {
        if (offer())
            mark();
        else
            _SEFOLogInfo(_tag, 0, __LINE__, "Requesting a signal of APP_NO_MORE_MSG was failed.");
    }

    // One wait of at most the microseconds given (0: 16 ms) when full; none
    // once the adapter takes no further requests, since the next one is
    // dropped whatever room there is (a worker that comes to wait after the
    // close would otherwise sleep its whole bound).
    template <class Full>
    void waitOnceIfFull(Full&& full, uint32_t microseconds) {
        Lock guard = lock();
        if (_ending || !full()) return;
        _wake.wait_for(guard, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_MICROSECONDS_ : microseconds));
    }
    // The session's thread took what there was (under the lock): the next
    // waitForChange waits for a change after this point.
    void markSeen() { _seen = _changes; }
    // The session has a message of its own to send: the current
    // waitForChange ends, or the next one when none is under way; no other
    // waiter is told. Unlike a change, markSeen does not take it: the
    // session may have looked for its own messages before it looked at this
    // adapter.
    void wakeSession() {
        {
            Lock guard = lock();
            _sessionWake = true;
        }
        _sessionThread.notify_all();
    }
    // The session's wake-up for its sender, called under the lock on each
    // change that wakes the waiters from now on (none for a null wake): the
    // sender may be waiting in another operation's adapter.
    void setSenderWake(ZFMP_SESS_WAKE_FN wake, void* context) {
        Lock guard = lock();
        _senderWake = wake;
        _senderWakeContext = context;
    }
    // One wait of at most the microseconds given (none for 0), ended by the
    // first change since markSeen or by the session's wake-up, so that a
    // message queued between the session's look and its wait is not waited
    // past. Such a change, and a wake-up, ends one wait only and counts as
    // seen from then on: while another operation negotiates, the session
    // looks at that one alone and never takes what this adapter queued, and
    // a change that ended every wait at once kept the session's sending
    // thread busy on a whole core. While done() holds
    // (under the lock) the wait is doneBound at most: no change is to come,
    // and the operation's join waits for the session's thread to let go.
    template <class Done>
    void waitForChange(uint32_t microseconds, Done&& done, uint32_t doneBound) {
        if (microseconds == 0) return;
        Lock guard = lock();
        if (done() && microseconds > doneBound) microseconds = doneBound;
        if (_changes == _seen && !_sessionWake)
            _sessionThread.wait_for(guard, std::chrono::microseconds(microseconds),
                                    [this] { return _changes != _seen || _sessionWake; });
        _seen = _changes;
        _sessionWake = false;
    }
    // Under the lock, until done() holds or the microseconds given have
    // passed; every change wakes it to test again.
    template <class Done>
    void waitFor(Lock& guard, uint32_t microseconds, Done&& done) {
        _wake.wait_for(guard, std::chrono::microseconds(microseconds), done);
    }
    // Under the lock, until done() holds, testing again at least every
    // 16 ms.
    // A wait for the end of the adapter's work, as waitFor but apart from
    // the other waiters: until markEnding it is woken by no change, so that
    // a caller waiting for a whole transfer is not woken by each message.
    template <class Done>
    void waitForEnd(Lock& guard, uint32_t microseconds, Done&& done) {
        _endWake.wait_for(guard, std::chrono::microseconds(microseconds), done);
    }
    template <class Done>
    void waitUntil(Lock& guard, Done&& done) {
        while (!done()) _wake.wait_for(guard, std::chrono::microseconds(DEFAULT_WAIT_MICROSECONDS_));
    }

    // The attached driver half; until it attaches the caller waits, and
    // when ended() holds first (the adapter closed, the transport gone) or
    // the limit passes, ZyrpException with the set-up failure reason.
    template <class Half, class Ended>
    Half& waitForHalf(const std::atomic<Half*>& half, Ended&& ended, int line) {
        if (Half* attached = half.load(std::memory_order_acquire)) return *attached;
        Lock guard = lock();
        _wake.wait_for(guard, HALF_ATTACH_LIMIT_,
                       [&] { return half.load(std::memory_order_acquire) != nullptr || ended(); });
        if (Half* attached = half.load(std::memory_order_acquire)) return *attached;
        throw _zyr::proto::ZyrpException(_tag, line, "The transfer's driver half is not attached.",
                                         _zyr::proto::msg::ZyrpReasonCodes::REASON_SETUP_FAILURE);
    }

    // What one nextMessage call hands the session: a SIGNAL may follow only
    // when every message taken was made after it.
    class Taken {
    public:
        template <class Message>
        void take(Message** out, _zyr::proto::msg::ZyrpMessage* message) {
            if (out == nullptr || message == nullptr) return;
            *out = static_cast<Message*>(message);
            _any = true;
            _allAfterSignal = _allAfterSignal && message->isAfterSignal();
        }
        void tookSignal(bool taken) { _any = _any || taken; }
        bool any() const { return _any; }
        bool signalMayFollow() const { return _allAfterSignal; }

    private:
        bool _any = false;
        bool _allAfterSignal = true;
    };
    // Disposes of each message (null ones skipped); true when there was one.
    static bool discard(std::initializer_list<_zyr::proto::msg::ZyrpMessage*> messages) {
        bool any = false;
        for (_zyr::proto::msg::ZyrpMessage* message : messages) {
            if (message == nullptr) continue;
            _zyr::proto::releaseMessage(message);
            any = true;
        }
        return any;
    }

    // Runs the facade's call; a failure of the facade reaches the session
    // as ZyrpException (reason 0) with the failure as its cause.
    template <class Body>
    static void wrapFailures(const char* tag, int line, Body&& body) {
        try {
            body();
        } catch (const _zyr::proto::ZyrpException&) {
            throw;
        } catch (const sefo::_rt::SefoException& e) {
            throw _zyr::proto::ZyrpException(tag, line, &e, 0);
        }
    }

    // A call a local copy's half makes on the other half in place of a
    // message: the other half's own end (its abort) ends the call as the
    // message would have been dropped, any other failure comes back as
    // the session's.
    template <class Body>
    static void wrapLocalFailures(const char* tag, int line, Body&& body) {
        try {
            wrapFailures(tag, line, body);
        } catch (const _zyr::proto::ZyrpException& e) {
            const auto* cause = dynamic_cast<const _zyr::driver::VuriException*>(&e.getCause());
            if (cause != nullptr && cause->isThrownByAnotherReason()) return;
            throw;
        }
    }

private:
    // The change that wakes every waiter, under the lock; whether the adapter
    // is ending, for _notify.
    bool _markChanged() {
        ++_changes;
        _held.store(0, std::memory_order_relaxed);
        _wakeSender();
        return _ending;
    }
    void _wakeSender() {
        if (_senderWake != nullptr) _senderWake(_senderWakeContext);
    }
    void _notify(bool ending) {
        _wake.notify_all();
        _sessionThread.notify_all();
        if (ending) _endWake.notify_all();
    }

    // A waiter woken while the worker still held the lock would only block
    // on it again: the waiters are told once the lock is let go.
    template <class Closed, class Offer>
    bool _request(Closed& closed, int line, Offer& offer, bool holdWake) {
        bool ending = false;
        {
            Lock guard = lock();
            if (closed()) {
                _logDropped(line);
                return true;
            }
            if (!offer()) return false;
            if (holdWake) {
                ++_changes;
                if (_held.fetch_add(1, std::memory_order_relaxed) == 0)
                    _heldSince.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                     std::memory_order_relaxed);
                return true;
            }
            ending = _markChanged();
        }
        _notify(ending);
        return true;
    }

    void _logDropped(int line) const {
        _SEFOLogDebug(_tag, 0, line, "offer_req could_not_be_performed (%s:L%d).", _tag, line);
    }

    const char* _tag;
    std::mutex _mutex;
    // The workers' and the session's waits run once a message each: they
    // sleep on ZyruWakeCondition, whose wake-up leaves the lock uncontended.
    _zyr::util::ZyruWakeCondition _wake;
    // The session thread's waitForChange waits apart, so that the session's
    // own wake-ups wake no worker: under a busy transfer they took the CPU
    // from the threads that carry the other operations.
    _zyr::util::ZyruWakeCondition _sessionThread;
    std::condition_variable _endWake;
    bool _ending = false;
    uint64_t _changes = 0;
    uint64_t _seen = 0;
    // The session's wake-up not yet taken by a waitForChange.
    bool _sessionWake = false;
    ZFMP_SESS_WAKE_FN _senderWake = nullptr;
    void* _senderWakeContext = nullptr;
    // How long the first held request has waited.
    std::chrono::steady_clock::duration _heldFor() const {
        return std::chrono::steady_clock::now().time_since_epoch() -
               std::chrono::steady_clock::duration(_heldSince.load(std::memory_order_relaxed));
    }

    // The requests whose wake-up is held back, and since when the first (in
    // the steady clock's ticks).
    std::atomic<uint32_t> _held{0};
    std::atomic<std::chrono::steady_clock::rep> _heldSince{0};
};

}  // namespace _zyr::driver::transfer::session

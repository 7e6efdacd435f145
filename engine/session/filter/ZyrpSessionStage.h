#pragma once

#include <atomic>
#include <cstdint>

#include "engine/runtime/process/ZyruThreadManager.h"
#include "engine/session/events/ZyrpMessageSlots.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto::filter {

class ZyrpFilterMessageQueue;

// The thread machinery that the compressor, encrypter, decrypter and
// decompressor share. Each round polls at most one message of each kind
// and handles what it got; an idle round waits once on the source, at most
// 0 (the source's default), then 1 ms doubling to 64 ms, and any round with
// work brings the next idle wait back to 1 ms. A failure ends the stage and
// is handed towards the transport end of the chain.
//
// A stage that runs inline has no thread of its own: the thread in front of
// it in the chain (the sender, the receiver, or the stage between) runs its
// rounds as it pulls from it or hands it a message, and a failure there ends
// the stage as it would end the stage's thread. The stages next to the
// bonding filter run so: a bonded session runs a chain per connection, and
// a further thread per chain and stage only added hand-offs, wake-ups and
// threads competing for the cores, with the same work to do.
class ZyrpSessionStage : public sefo::_rt::SefoRunnable {
public:
    ~ZyrpSessionStage() override;
    ZyrpSessionStage(const ZyrpSessionStage&) = delete;
    ZyrpSessionStage& operator=(const ZyrpSessionStage&) = delete;

    // Rethrows a failure to start after logging it; an inline stage starts
    // no thread.
    void start();
    // Makes a wait for room in the stage's queue give up.
    void stop();
    // Ends the loop at its next round (and stops, unless the stage keeps
    // waiting for room until stop).
    void halt();
    void join();
    // Whether the loop has ended (inline: failed, or nothing more to do).
    bool isFinished() { return _finished.load(std::memory_order_acquire) || (_inline && _isFinished()); }

    void run() override;

protected:
    ZyrpSessionStage(const char* tag, const char* threadName, const char* startFailed, bool haltStops);

    virtual bool _isFinished() = 0;
    virtual void _pollNextMessage(ZyrpMessageSlots& slots) = 0;
    virtual void _waitForPollNextMessage(uint32_t microseconds) = 0;
    // Handles every filled slot, clearing each it passed on.
    virtual void _handle(ZyrpMessageSlots& slots) = 0;
    // After each message the loop polled has been handled.
    virtual void _onHandled() {}
    virtual void _abort(const sefo::_rt::SefoException& e) = 0;

    // From here on the stage runs inline; before start.
    void _runInline() { _inline = true; }
    bool _isInline() const { return _inline; }
    // One round, or one idle wait, on the caller's thread; false once the
    // stage has ended.
    bool _roundInline();
    void _waitInline(uint32_t microseconds);
    // Offers into queue, waiting for room unless inline (the caller drains
    // the queue); false (the message released) once the stage was asked to
    // stop or the queue was shut down.
    bool _offerMessage(ZyrpFilterMessageQueue& queue, msg::ZyrpMessage* message);
    // Waits while what queue holds adds up to bound or more, until the
    // stage is asked to stop or the queue is shut down.
    void _waitForLengthBelow(ZyrpFilterMessageQueue& queue, uint64_t bound);
    // The idle wait of a stage without a source to wait on.
    static void _sleep(uint32_t microseconds);
    bool _isHalted() const { return _halted.load(std::memory_order_acquire); }
    void _teardownThread() { _thread.teardown(); }

    const char* const _tag;

private:
    void _run();
    void _runFinished();
    // Inside a handler of the failure that ends the loop: hands it towards
    // the transport end of the chain.
    void _failed();

    const char* const _threadName;
    const char* const _startFailed;
    const bool _haltStops;
    // The failure the stage ends on where telling its own found no memory
    // (see _failed), made while there was.
    const sefo::_rt::SefoStdException _outOfMemory;
    _zyr::util::ZyruThreadManager _thread;
    ZyrpMessageSlots _slots;
    std::atomic<bool> _halted{false};
    std::atomic<bool> _finished{false};
    bool _inline = false;
};

}  // namespace _zyr::proto::filter

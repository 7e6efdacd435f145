#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include "engine/runtime/process/ZyruThreadManager.h"
#include "engine/session/ZyrpAllocating.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::transport {
class ZyrtEndPoint;
class ZyrtTxCtrlEndPoint;
class ZyrtLocalLoopback;
}  // namespace _zyr::transport
namespace _zyr::proto::filter {
class ZyrpChannelBondingHub;
}

namespace _zyr::proto {

class ZyrpSessionHub;
class ZyrpSessionChannel;
class ZyrpMessageEventListener;

// What a channel's sender and receiver share: the thread at the transport
// end of a chain, over a network endpoint or a loop-back, and the rule that
// any failure ending it ends the session with a reason (a SIGNAL with it
// goes to the peer unless the transport itself failed).
class ZyrpSessionTransportThread : public sefo::_rt::SefoRunnable {
public:
    ~ZyrpSessionTransportThread() override;
    ZyrpSessionTransportThread(const ZyrpSessionTransportThread&) = delete;
    ZyrpSessionTransportThread& operator=(const ZyrpSessionTransportThread&) = delete;

    // Rethrows a failure to start after logging it.
    void start();
    void stop();
    // Ends the loop at its next check.
    void halt();
    void join();
    bool isFinished() const { return _finished.load(std::memory_order_acquire); }
    // A stage failed: the session ends with a reason and the loop stops.
    void abort(const sefo::_rt::SefoException& e);

    void run() override;

protected:
    ZyrpSessionTransportThread(const char* tag, const char* threadName, const char* startFailed,
                               _zyr::transport::ZyrtTxCtrlEndPoint* tep, _zyr::transport::ZyrtLocalLoopback* loopback,
                               ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                               filter::ZyrpChannelBondingHub* bonding);

    virtual void _run() = 0;
    // Whether the loop has nothing more to do: the session or the stage
    // ended, or the thread was stopped.
    virtual bool _isFinished() = 0;
    // Told the session of the failure (reason).
    virtual void _noTransportWorkAnyMore(uint16_t reason) = 0;
    // Runs before the session is told that the transport failed.
    virtual void _beforeTransportFailure() {}
    // What the thread does once its loop has ended, after finished is set.
    virtual void _onRunFinished() = 0;
    void _checkHandler() const;
    // A stage or the bonding filter takes the place of the session handler
    // at the chain's far end (plainEnd).
    template <class Stage, class... Args>
    Stage* _attachStage(Stage*& slot, ZyrpSessionHub*& plainEnd, Args&&... args) {
        slot = allocating(_tag, __LINE__, [&] { return new Stage(_handler, _channel, std::forward<Args>(args)...); });
        plainEnd = nullptr;
        return slot;
    }
    // The cipher stage over the key and the session's additional data.
    template <class Stage, class Self>
    Stage* _attachCipherStage(Stage*& slot, ZyrpSessionHub*& plainEnd, Self* self, bool header, bool content,
                              uint8_t transformation, const uint8_t* key, size_t keyLength, uint8_t digest,
                              bool noDataIntegrity) {
        _checkHandler();
        uint8_t aad[8] = {};
        const size_t aadLength = _handler->queryAaData(aad, sizeof aad);
        return _attachStage(slot, plainEnd, self, header, content, transformation, key, keyLength, digest,
                            noDataIntegrity, aad, aadLength);
    }
    void _attachBonding(filter::ZyrpChannelBondingHub*& slot, ZyrpSessionHub*& plainEnd,
                        filter::ZyrpChannelBondingHub* filter, const char* role);
    bool _isHalted() const { return _halted.load(std::memory_order_acquire); }
    bool _isAborted() const { return _aborted.load(std::memory_order_acquire); }
    bool _isStopRequested() const { return _thread.isStop(); }
    // Whether done() holds, or the loop has ended, within bound; each
    // _stateChanged wakes the wait to look again.
    template <class Done>
    bool _waitForState(std::chrono::milliseconds bound, Done&& done) {
        std::unique_lock<std::mutex> lock(_stateLock);
        return _stateCondition.wait_for(lock, bound, [&] { return isFinished() || done(); });
    }
    // The state the wait looks at is set under the lock within change.
    template <class Change>
    void _stateChanged(Change&& change) {
        {
            std::lock_guard<std::mutex> guard(_stateLock);
            change();
        }
        _stateCondition.notify_all();
    }

    const char* const _tag;
    _zyr::transport::ZyrtTxCtrlEndPoint* const _tep;
    _zyr::transport::ZyrtLocalLoopback* const _loopback;
    // The one of the two that is set.
    _zyr::transport::ZyrtEndPoint* const _endpoint;
    ZyrpSessionHub* const _handler;
    ZyrpSessionChannel* const _channel;
    // Non-null when the session has several channels.
    filter::ZyrpChannelBondingHub* const _sessionBonding;
    ZyrpMessageEventListener* const _listener;

private:
    void _endOnFailure(uint16_t reason, bool transport);
    // The loop ended by an exception after its session had ended, not aborted.
    bool _endedInOrder() noexcept;
    // Whether the session ends within ORDERLY_END_GRACE_, unless the thread
    // is halted first.
    bool _sessionEndsInGrace();

    // How long a transport failure of a session with several channels waits
    // for the session to end. The peer closes its connections as soon as
    // its own session has ended, while this side sees its end only once the
    // thread that waits for its last operation has looked again (its waits
    // last up to 64 ms) and said that no operation follows; a loaded
    // machine may take longer still.
    static constexpr std::chrono::milliseconds ORDERLY_END_GRACE_{1000};
    static constexpr uint32_t GRACE_WAIT_USEC_ = 16000;

    const char* const _threadName;
    const char* const _startFailed;
    _zyr::util::ZyruThreadManager _thread;
    std::atomic<bool> _halted{false};
    std::atomic<bool> _finished{false};
    std::mutex _stateLock;
    std::condition_variable _stateCondition;
    std::atomic<bool> _aborted{false};
};

}  // namespace _zyr::proto

/*
 * Joins several channels into one ordered message stream for a session. Outbound, channel threads
 * pull through nextMessage, which takes messages from the session and numbers them under _lock
 * while fewer than _outboundCapacity are unacknowledged. Inbound, the notify methods put messages
 * into the ordered queue _inbound, and the filter's own thread takes them out in sequence and
 * passes them to the session. Each side feeds the other: the inbound position goes out as the
 * acknowledgement, and acknowledgements that come in reopen the send window. Pulls yield nothing
 * before start, and the first nonzero ending reason of a channel ends them all.
 */
#include "engine/session/filter/ZyrpSessionChannelBondingFilter.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/events/ZyrpMessageKind.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "engine/runtime/ZyrpHeldMessage.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::proto::filter {

namespace {

const char* const CLAZZ = "_zyr::proto::filter::ZyrpSessionChannelBondingFilter";
const char* const THREAD_NAME = "_zyr::proto::filter::ZyrpSessionChannelBondingFilter_thread";
constexpr uint32_t IDLE_PAUSE_CEILING_USEC = 64000;
// A wait of 0 is one of 16 ms.
constexpr int DEFAULT_WAIT_USEC = 16000;
constexpr int ACKNOWLEDGEMENT_WAIT_USEC = 2000;

std::atomic<uint64_t> g_outboundCapacityInBytes{2147483648ULL};

// The monotonic clock keeps the NOP interval unaffected when the wall clock is set.
struct timespec now(int32_t line) {
    struct timespec t {};
    if (clock_gettime(CLOCK_MONOTONIC, &t) != 0) throw sefo::_rt::SefoStdException(CLAZZ, line, errno);
    return t;
}

long long elapsedMicroseconds(const struct timespec& from, const struct timespec& to) {
    // The nanosecond part may be negative and still adds up: from 1 s 900000000 ns to 2 s
    // 100000000 ns gives 1000000 - 800000 = 200000.
    return (to.tv_sec - from.tv_sec) * 1000000LL + (to.tv_nsec - from.tv_nsec) / 1000;
}

}  // namespace

// A filter reads this value once, in its constructor, so a change reaches only filters created
// later.
void ZyrpSessionChannelBondingFilter::setOutboundCapacity(uint64_t bytes) {
    g_outboundCapacityInBytes.store(bytes);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_outbound_capacity %llu", static_cast<unsigned long long>(bytes));
}

uint64_t ZyrpSessionChannelBondingFilter::getOutboundCapacityInBytes() {
    return g_outboundCapacityInBytes.load();
}

ZyrpSessionChannelBondingFilter* ZyrpSessionChannelBondingFilter::createInstance(ZyrpSessionHub* handler) {
    try {
        return new ZyrpSessionChannelBondingFilter(handler);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// The byte capacity becomes a first message count at one message per MiB: the default 2147483648
// >> 20 is 2048. It holds until both the block size and the buffer size are known and
// _determineOutboundCapacity replaces it.
ZyrpSessionChannelBondingFilter::ZyrpSessionChannelBondingFilter(ZyrpSessionHub* handler)
    : _handler(handler),
      _lastNopTime(now(__LINE__)),
      _inbound(INBOUND_WINDOW_, INBOUND_LENGTH_PER_CHANNEL_, INBOUND_NEAR_SPAN_),
      _acknowledgementWindow(ZyrpFilterMessageOrderedQueue::DEFAULT_CAPACITY_),
      _outboundCapacity(static_cast<uint32_t>(g_outboundCapacityInBytes.load() >> 20)) {}

// The thread has to be asked to stop first, which also ends its idle pause, before teardown deals
// with it; the thread uses the members destroyed after this body.
ZyrpSessionChannelBondingFilter::~ZyrpSessionChannelBondingFilter() {
    _askStop();
    _thread.teardown();
}

void ZyrpSessionChannelBondingFilter::start() {
    try {
        _thread.start(this, THREAD_NAME);
        // Pulls work from here on, not only once the thread has begun.
        _started.store(true, std::memory_order_release);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "Starting a bonding filter thread was failed. %s", e);
        throw;
    }
}

void ZyrpSessionChannelBondingFilter::stop() {
    _askStop();
}

void ZyrpSessionChannelBondingFilter::halt() {
    _askStop();
}

void ZyrpSessionChannelBondingFilter::_askStop() {
    _thread.stop();
    {
        std::lock_guard<std::mutex> guard(_arrivalLock);
        // Set under _arrivalLock because _deliverLoop tests it under the same lock: otherwise the
        // change and its notification could fall between that test and the sleep, and the stop
        // would go unseen until the pause ran out.
        _stopAsked.store(true, std::memory_order_release);
    }
    _arrival.notify_all();
    // Wakes the threads in _waitSlice, which throw once they see the stop.
    _condition.notify_all();
}

void ZyrpSessionChannelBondingFilter::join() {
    _thread.join();
}

void ZyrpSessionChannelBondingFilter::registerChannel(ZyrpSessionChannel* channel) {
    if (channel == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    {
        std::lock_guard<std::mutex> guard(_lock);
        _channels.push_back(channel);
        _determineOutboundCapacity();
        // The limit grows with the channels, since a message missing on one channel makes the
        // queue hold what all the others bring in meanwhile.
        _inbound.setLengthLimit(_channels.size() * INBOUND_LENGTH_PER_CHANNEL_);
    }
    // Called after _lock is released, so the channel may call back into this filter while it is
    // being bound.
    channel->bindChannelBondingFilter(this);
}

void ZyrpSessionChannelBondingFilter::updateBufferSize(uint64_t size) {
    std::lock_guard<std::mutex> guard(_lock);
    _bufferSize = size;
    _determineOutboundCapacity();
}

void ZyrpSessionChannelBondingFilter::updateBlockSize(uint32_t size) {
    std::lock_guard<std::mutex> guard(_lock);
    _blockSize = size;
    _determineOutboundCapacity();
}

// Works out how many messages may be unacknowledged; the caller holds _lock. Each channel adds the
// buffer size divided by a fraction of the block size, and the fraction grows by pairs: an eighth
// for the first two channels, a quarter for the next two, a half for all later ones. With blocks
// of 32768, a buffer of 1048576 and four channels the sum is 256 + 256 + 128 + 128 = 768, so the
// capacity is 769 if that lies within the two bounds. With no channel it is the minimum.
void ZyrpSessionChannelBondingFilter::_determineOutboundCapacity() {
    if (_blockSize == 0 || _bufferSize == 0) return;
    const uint32_t previous = _outboundCapacity;
    const size_t n = _channels.size();
    uint32_t weight = 0;
    uint32_t capacity = MINIMUM_OUTBOUND_CAPACITY_;
    if (n > 0) {
        uint32_t shift = 3;
        uint64_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            weight = _blockSize >> shift;
            // A block smaller than the shift weighs one byte, so the sum
            // saturates instead of dividing by zero.
            sum += _bufferSize / (weight == 0 ? 1 : weight);
            // Capping in each round also keeps the 64-bit sum from growing with the number of
            // channels.
            if (sum > MAXIMUM_OUTBOUND_CAPACITY_) sum = MAXIMUM_OUTBOUND_CAPACITY_;
            if (shift > 1 && (i % 2) == 1) --shift;
        }
        if (sum + 1 > MAXIMUM_OUTBOUND_CAPACITY_ - 1) {
            capacity = MAXIMUM_OUTBOUND_CAPACITY_;
        } else if (sum >= MINIMUM_OUTBOUND_CAPACITY_) {
            capacity = static_cast<uint32_t>(sum + 1);
        }
    }
    _outboundCapacity = capacity;
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "determine_outbound_capacity updated (bs=%u[weighted=%u], bufs=%llu, channels=%zu, cap=%u[prev=%u])",
                  _blockSize, weight, static_cast<unsigned long long>(_bufferSize), n, capacity, previous);
}

uint32_t ZyrpSessionChannelBondingFilter::getOutboundCapacity() {
    std::lock_guard<std::mutex> guard(_lock);
    return _outboundCapacity;
}

uint32_t ZyrpSessionChannelBondingFilter::getOutboundSequence() {
    std::lock_guard<std::mutex> guard(_lock);
    return _outboundSequence;
}

uint32_t ZyrpSessionChannelBondingFilter::getAcknowledgedSequence() {
    std::lock_guard<std::mutex> guard(_lock);
    return _acknowledgedSequence;
}

// ------------------------------------------------------------------ outbound

ZyrpNextMessages ZyrpSessionChannelBondingFilter::nextMessage(transport::ZyrtMessageKinds wanted) {
    ZyrpNextMessages next;
    if (!_started.load(std::memory_order_acquire)) return next;
    // A step returns false after it has waited a slice, and the whole decision is then made anew,
    // as the window may have moved.
    while (!_pullStep(wanted, next)) {}
    return next;
}

// Waits with _lock given up, for one slice at most, so a stop is noticed even without a
// notification. The caller must test its state again afterwards.
void ZyrpSessionChannelBondingFilter::_waitSlice(std::unique_lock<std::mutex>& guard) {
    _condition.wait_for(guard, std::chrono::milliseconds(16));
    if (_thread.isStop()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

bool ZyrpSessionChannelBondingFilter::_pullStep(transport::ZyrtMessageKinds wanted, ZyrpNextMessages& next) {
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The next sequence the session has yet to receive, so it acknowledges everything before it.
    // It may be out of date by the time _lock is held, which is harmless: the peer's _offer
    // ignores an acknowledgement that lies behind the one it has.
    const uint32_t ack = _inbound.getSequence();
    std::unique_lock<std::mutex> guard(_lock);
    if (_busy) {
        ++_waitCountOnUpdatingSequence;
        _waitSlice(guard);
        return false;
    }
    // Tested once for whatever the session returns: with 99 of 100 unacknowledged, a batch of
    // three is still stamped whole. The count can therefore pass the capacity, and fullness has to
    // be tested with >= and not with ==.
    if (_unacknowledged() < _outboundCapacity) {
        _busy = true;
        uint16_t produced;
        {
            // Clears the mark when the session or the stamping throws; left set, it would make
            // later pulls wait instead of taking messages.
            sefo::_rt::SefoScopeGuard undo([&] { _busy = false; });
            next = _handler->nextMessage(wanted);
            // Noted before a NOP can be added, so that a NOP alone does not wake another thread to
            // look for messages.
            produced = next.count;
            if (next.finalizing) {
                for (ZyrpSessionChannel* channel : _channels) channel->setNoBlockRecvMessageBoundary();
            }
            // Numbered under the same hold of _lock in which the session gave them out, so the
            // sequence follows the session's order whichever channel carries them.
            next.forEach([&](transport::ZyrtReceived& r) { _stamp(r.message.get(), ack); });
            if (produced == 0) _prepareNop(wanted, next, ack);
            undo.dismiss();
        }
        _busy = false;
        // One thread waiting on the filter comes to take the next message,
        // and wakes the next in turn when it found one.
        if (produced != 0) _condition.notify_one();
        return true;
    }
    // With the window full, only an acknowledgement from the peer lets messages go again. After an
    // end of stream the pull gives up with an exception instead of waiting for one; the flag keeps
    // the log to one entry however many threads get here.
    if (_endOfStreamReached) {
        if (!_endOfStreamAbortLogged) {
            _endOfStreamAbortLogged = true;
            const char* text =
                "An end of stream on a receiver and full of a sending window for multiple connections were detected. "
                "So aborting the running application ...";
            _ZYR_CLITerminalLog(false, "%s", text);
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", text);
        }
        throw _zyr::transport::io::ZyrtIOException(CLAZZ, __LINE__);
    }
    // A NOP may go out even with the window full, because it carries the acknowledgement. If both
    // sides were full and neither sent one, each would wait for the other for good.
    if (_prepareNop(wanted, next, ack)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "update_seq win_full send[%lu/%lu, seq=%lu, ack=%lu], recv[ack=%lu], nop",
                      static_cast<unsigned long>(_unacknowledged()), static_cast<unsigned long>(_outboundCapacity),
                      static_cast<unsigned long>(_outboundSequence), static_cast<unsigned long>(_acknowledgedSequence),
                      static_cast<unsigned long>(ack));
        return true;
    }
    ++_waitCountOnWindow;
    _waitSlice(guard);
    return false;
}

// Gives the message the next number; the caller holds _lock. The peer delivers strictly by number,
// so a stamped message has to be sent: a gap would hold back everything after it. That goes for a
// NOP too, which uses up a number like the rest.
void ZyrpSessionChannelBondingFilter::_stamp(msg::ZyrpMessage* message, uint32_t ack) {
    if (_unacknowledged() > _maxWindow) _maxWindow = _unacknowledged();
    message->setMessageSequence(_outboundSequence);
    message->setMessageAcknowledgment(ack);
    _lastAcknowledgementSent = ack;
    ++_outboundSequence;
}

bool ZyrpSessionChannelBondingFilter::_prepareNop(transport::ZyrtMessageKinds wanted, ZyrpNextMessages& next,
                                                  uint32_t ack) {
    if (!wanted.contains(transport::ZyrtMessageKind::NOP) || next.has<msg::ZyrpNopMessage>()) return false;
    const struct timespec current = now(__LINE__);
    // A NOP goes out for either of two reasons: the interval since the last one has passed, or the
    // peer is due an acknowledgement.
    if (elapsedMicroseconds(_lastNopTime, current) < NOP_INTERVAL_USEC_ && !_isAcknowledgementDue(ack)) return false;
    msg::ZyrpNopMessage* nop = msg::ZyrpNopMessage::createInstance(false);
    _stamp(nop, ack);
    next.put(nop);
    _lastNopTime = current;
    return true;
}

// Lets one thread wait on the session for all those whose messages it could carry too, while the
// others rest on _condition. The two flags form a set: 1 for header, 2 for content, 3 for both.
void ZyrpSessionChannelBondingFilter::waitForNextMessage(int microseconds, bool header, bool content) {
    const unsigned carried = (header ? 1U : 0U) | (content ? 2U : 0U);
    {
        std::unique_lock<std::mutex> guard(_lock);
        if (_isSessionAwaited(carried)) {
            // The thread waiting on the session takes what comes, or wakes
            // one of the threads waiting here once it took a message.
            if (microseconds > 0) _condition.wait_for(guard, std::chrono::microseconds(microseconds));
            return;
        }
        ++_sessionWaiters[carried];
    }
    // Takes the count back even when the session's wait throws. A count left behind would send
    // later threads to _condition although nobody watches the session for them. The destructor
    // locks _lock itself, so the block above must have released it.
    struct Leaving {
        ZyrpSessionChannelBondingFilter* filter;
        unsigned carried;
        ~Leaving() {
            std::lock_guard<std::mutex> guard(filter->_lock);
            --filter->_sessionWaiters[carried];
        }
    } leaving{this, carried};
    _awaitSession(microseconds, carried);
}

bool ZyrpSessionChannelBondingFilter::_isSessionAwaited(unsigned carried) const {
    for (unsigned waiter = 0; waiter < 4; ++waiter) {
        // A waiter stands in only if it carries at least the same: one with 3 covers a thread with
        // 1, but one with 1 does not cover a thread with 3, since 1 & 3 is 1.
        if (_sessionWaiters[waiter] != 0 && (waiter & carried) == carried) return true;
    }
    return false;
}

void ZyrpSessionChannelBondingFilter::_awaitSession(int microseconds, unsigned carried) {
    const uint32_t ack = _inbound.getSequence();
    {
        // While messages are being delivered an acknowledgement falls due
        // soon: the idle wait of a thread that can carry it stays short so
        // that it goes out in time.
        std::lock_guard<std::mutex> guard(_lock);
        if ((carried & 1U) != 0 && ack != _lastAcknowledgementSent) {
            // A wait of 5000 is cut to 2000, one of 0 counts as 16000 and is cut to 2000 as well,
            // and one of 1000 stays.
            microseconds = std::min(microseconds <= 0 ? DEFAULT_WAIT_USEC : microseconds, ACKNOWLEDGEMENT_WAIT_USEC);
        }
    }
    if (_handler != nullptr) {
        _handler->waitForNextMessage(microseconds);
    } else if (microseconds > 0) {
        // Without a session nothing comes to wake the wait: a plain pause.
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
    // The session's end is a change the threads waiting here must see at
    // once.
    if (_handler != nullptr && _handler->isFinished(false)) _condition.notify_all();
}

bool ZyrpSessionChannelBondingFilter::isFinishedOutbound() {
    return _handler->isFinished(false);
}

// ------------------------------------------------------------------- inbound

void ZyrpSessionChannelBondingFilter::notifyRequest(msg::ZyrpRequestMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyResponse(msg::ZyrpResponseMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyFileRequest(msg::ZyrpFileRequestMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyFileResponse(msg::ZyrpFileResponseMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyDataChunk(msg::ZyrpDataChunkMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyTextBlock(msg::ZyrpTextBlockMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifySignal(msg::ZyrpSignalMessage* message) {
    _offer(message);
}
void ZyrpSessionChannelBondingFilter::notifyNop(msg::ZyrpNopMessage* message) {
    _offer(message);
}

void ZyrpSessionChannelBondingFilter::_offer(msg::ZyrpMessage* message) {
    if (message == nullptr) return;
    // Read before the offer: once queued, the message belongs to the queue, and the delivering
    // thread may have released it already.
    const uint32_t ack = message->getMessageAcknowledgment();
    bool queued = false;
    try {
        // A refused message is a copy to drop or one that lacks room. In the second case the
        // channel's thread waits here, which holds back its reading until polls have made room,
        // the queue shuts down or a stop is asked for.
        while (!(queued = _inbound.offer(message))) {
            // Delivered already or held already: a copy, dropped at once.
            if (_inbound.isDuplicate(message->getMessageSequence())) break;
            if (_thread.isStop()) break;
            _inbound.waitForRoom(message, 0);
        }
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        // The queue has been shut down.
    }
    if (queued) {
        {
            std::lock_guard<std::mutex> guard(_arrivalLock);
            ++_arrivals;
        }
        _arrival.notify_one();
    } else {
        // The queue did not take it, so it is still owned here: a copy, a message cut off by a
        // stop, or one that met a queue already shut down.
        releaseMessage(message);
    }
    std::lock_guard<std::mutex> guard(_lock);
    const uint32_t ahead = ack - _acknowledgedSequence;
    // Only what this side has sent can be acknowledged: a larger one would
    // close the send window for good.
    if (ahead != 0 && ahead < _acknowledgementWindow && ahead <= _unacknowledged()) {
        _acknowledgedSequence = ack;
        _condition.notify_all();
    }
}

void ZyrpSessionChannelBondingFilter::_deliver(msg::ZyrpMessage* message) {
    if (_handler == nullptr) {
        releaseMessage(message);
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    // Releases the message on every way out, also when the session throws or the kind is unknown.
    struct Disposer {
        msg::ZyrpMessage* m;
        ~Disposer() { releaseMessage(m); }
    } owned{message};
    const bool known = dispatchPlain(message, [this](auto* plain) {
        using M = std::remove_pointer_t<decltype(plain)>;
        (_handler->*ZyrpMessageKind<M>::notify)(plain);
    });
    if (!known) throw ZyrpException(CLAZZ, __LINE__, "Unknown type message.", 0);
}

void ZyrpSessionChannelBondingFilter::_deliverLoop() {
    uint32_t pause = 0;
    while (!_finished.load(std::memory_order_acquire)) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> guard(_arrivalLock);
            // Noted before the poll: a message that arrives after a fruitless poll makes _arrivals
            // differ from seen, so the wait below returns at once instead of sleeping over it.
            seen = _arrivals;
        }
        if (msg::ZyrpMessage* message = _inbound.poll()) {
            _deliver(message);
            pause = 1000;
            continue;
        }
        // Asked to stop, with what was in order delivered: the loop does not
        // wait for channels that may never report their end.
        if (_stopAsked.load(std::memory_order_acquire)) return;
        // An arriving message or a stop request ends the pause early.
        std::unique_lock<std::mutex> guard(_arrivalLock);
        _arrival.wait_for(guard, std::chrono::microseconds(pause), [&] {
            return _arrivals != seen || _finished.load(std::memory_order_acquire) ||
                   _stopAsked.load(std::memory_order_acquire);
        });
        // Idle rounds wait 0, 1000, 2000, 4000 and so on up to 64000 microseconds; a delivery sets
        // the pause back to 1000.
        pause = pause == 0 ? 1000 : (pause * 2 > IDLE_PAUSE_CEILING_USEC ? IDLE_PAUSE_CEILING_USEC : pause * 2);
    }
}

void ZyrpSessionChannelBondingFilter::run() {
    _started.store(true, std::memory_order_release);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run ...");
    try {
        _deliverLoop();
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        // This thread is the one that delivers, so a failure here ends all channels: without it
        // the inbound queue would fill and their threads would wait for room.
        _abortChannels(e);
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
        _abortChannels(sefo::_rt::SefoStdException(CLAZZ, __LINE__, e));
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
        _abortChannels(sefo::_rt::SefoStdException(CLAZZ, __LINE__));
    }
    _inboundFinished.store(true, std::memory_order_release);
    // The counters logged here are changed by the pulling threads under _lock.
    std::lock_guard<std::mutex> guard(_lock);
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "run finished (seq=%lu, ack=%lu, maxWin=%u, waitCountOnWin=%llu, waitCountOnUpdatingSeq=%llu, "
                  "dataChunk[%llu, %llu]).",
                  static_cast<unsigned long>(_outboundSequence), static_cast<unsigned long>(_acknowledgedSequence),
                  _maxWindow, static_cast<unsigned long long>(_waitCountOnWindow),
                  static_cast<unsigned long long>(_waitCountOnUpdatingSequence),
                  static_cast<unsigned long long>(_dataChunkCounts[0]),
                  static_cast<unsigned long long>(_dataChunkCounts[1]));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run done.");
}

void ZyrpSessionChannelBondingFilter::_abortChannels(const sefo::_rt::SefoException& e) {
    // The lock is held across the calls, so abort must not come back on the same thread to a
    // method that takes _lock.
    std::lock_guard<std::mutex> guard(_lock);
    for (ZyrpSessionChannel* channel : _channels) channel->abort(e);
}

// ------------------------------------------------------- transport endings

void ZyrpSessionChannelBondingFilter::onTransportEndOfStreamReached(ZyrpSessionChannel*) {
    std::lock_guard<std::mutex> guard(_lock);
    // Ends nothing by itself: what the session still has goes out as long as the window has room.
    _endOfStreamReached = true;
}

bool ZyrpSessionChannelBondingFilter::isOutboundWindowFullInEoSReached() {
    std::lock_guard<std::mutex> guard(_lock);
    return _endOfStreamReached && _unacknowledged() >= _outboundCapacity;
}

void ZyrpSessionChannelBondingFilter::noTransportWorkAnyMore(ZyrpSessionChannel*, uint16_t reason) {
    _transportFinished(reason);
}

void ZyrpSessionChannelBondingFilter::onTransportNormallyFinished(ZyrpSessionChannel*) {
    _transportFinished(0);
}

// Gathers the endings of the channels; a reason of 0 is a normal one. The first nonzero reason is
// kept and passed on to the channels still running, and the session is told once, when no channel
// is left unfinished.
void ZyrpSessionChannelBondingFilter::_transportFinished(uint16_t reason) {
    bool first = false;
    std::vector<ZyrpSessionChannel*> channels;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (reason != 0 && _transportFinishedReason == 0) {
            _transportFinishedReason = reason;
            first = true;
        }
        // A copy, so that the channels are called without _lock: a channel told to end may report
        // its own ending through this same method.
        channels = _channels;
    }
    if (first) {
        _thread.stop();
        _condition.notify_all();
    }
    bool unfinished = false;
    for (ZyrpSessionChannel* channel : channels) {
        if (first && !channel->isFinished()) channel->noTransportWorkAnyMore(reason, true);
        // Asked again after the call above, which may have finished the channel. If one is still
        // running, this call leaves the rest to a later report.
        if (!channel->isFinished()) unfinished = true;
    }
    uint16_t tell = 0;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (unfinished) return;
        if (!_sessionToldFinished) {
            tell = _transportFinishedReason;
            // Marked under _lock, so of two channels that end at the same time only one goes on to
            // tell the session. When all ended normally the reason is 0, and neither the session
            // call nor the queue's shutdown takes place.
            _sessionToldFinished = tell != 0;
        }
    }
    if (tell != 0) {
        _handler->noTransportWorkAnyMore(tell);
        _inbound.shutdown();
    }
    {
        std::lock_guard<std::mutex> guard(_arrivalLock);
        // Set under _arrivalLock for the same reason as _stopAsked: the delivering thread must not
        // miss it between its test and its sleep.
        _finished.store(true, std::memory_order_release);
    }
    _arrival.notify_all();
}

void ZyrpSessionChannelBondingFilter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

void ZyrpSessionChannelBondingFilter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::filter

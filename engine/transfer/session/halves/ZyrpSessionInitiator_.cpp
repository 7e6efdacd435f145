/*
 * Queues what the sending side of a transfer has for the peer and hands it to the session on
 * demand. Worker threads offer into per-kind queues under one monitor; the session takes at most
 * one message of a kind per nextMessage call and thereby wakes workers waiting for room or for an
 * empty queue. With a receiving half paired in this process, offers, confirmations, data chunks
 * and sync answers skip the queues and are handed over within the call, while aborts and
 * module-finished requests still queue. Chunk length and queue depth are worked out anew for a
 * chunk from the session's pace and the number of transfers reading ahead. Closing leaves the
 * read-ahead first, then shuts the queues under the lock and wakes the waiters.
 */
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "engine/transfer/session/halves/ZyrpSessionTransferAdapterImpl.h"

#include <algorithm>
#include <limits>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::session {

using _zyr::proto::evt::ZyrpTxUnitSizeEvent;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpReasonCodes;

ZyrpSessionInitiator_::ZyrpSessionInitiator_(uint32_t numberOfSources, bool loopback, bool noMoreMessageSignal)
    : Shared(loopback, noMoreMessageSignal), _numberOfSources(numberOfSources) {
    _preConfirm.setNumberOfSources(numberOfSources);
    _confirm.setNumberOfSources(numberOfSources);
    _abort.setNumberOfSources(numberOfSources);
    // The queue gets the converter's address. The class declares the converter before the queues,
    // so it is destroyed after them; keep that order. No facade is bound to it until
    // setSessionDriver runs.
    _preConfirm.setStringConverter(&_converter);
}

ZyrpSessionInitiator_::~ZyrpSessionInitiator_() = default;

void ZyrpSessionInitiator_::setSessionDriver(ZyrdtInitiator_* driver) {
    _attachDriver(driver, [&] {
        _setInitiator(driver);
        _converter.bind(driver);
    });
}

void ZyrpSessionInitiator_::setDataChunkCapacity(uint64_t bytes) {
    auto guard = _monitor.lock();
    _dataChunkCapacity = bytes;
    // The value in force starts equal to the value set, so requestDataChunk touches the queue's
    // capacity again only when pace or share gives something else. With 8 MiB set and a pace of
    // 8,000,000 bits per second, the next chunk lowers it to 125,000 bytes.
    _dataChunkCapacityInForce = bytes;
    _dataChunks.setCapacity(bytes);
    // Joins once however often the capacity is set, because _leaveReadAhead undoes a single join.
    // The send limit source has to be set before this call; without it the transfer joins nothing
    // and its share has no bound.
    if (_sendLimitSource != nullptr && _readingAhead.load() == nullptr)
        _readingAhead.store(_sendLimitSource->joinReadAhead());
}

void ZyrpSessionInitiator_::_leaveReadAhead() {
    // Up to three closing paths come here, possibly from different threads and without the
    // monitor. The exchange gives the hub to just one of them, so a join is matched by one leave.
    _zyr::proto::ZyrpSessionHub* hub = _readingAhead.exchange(nullptr);
    if (hub != nullptr) hub->leaveReadAhead();
}

uint64_t ZyrpSessionInitiator_::_readAheadShare() const {
    const _zyr::proto::ZyrpSessionHub* hub = _readingAhead.load();
    const uint32_t transfers = hub != nullptr ? hub->getReadingAhead() : 1;
    // No hub counts as one transfer. Alone there is no bound; two transfers get 4 MiB each, and
    // 200 get 41,943 bytes each. The number is read at the call, so a share moves as transfers
    // come and go.
    return transfers > 1 ? SESSION_READ_AHEAD_ / transfers : std::numeric_limits<uint64_t>::max();
}

void ZyrpSessionInitiator_::setMaximumNumberOfFileRequests(uint32_t count) {
    auto guard = _monitor.lock();
    _maximumFileRequests = count;
    _preConfirm.setMaximumNumberOfMessagesOnce(count);
    _confirm.setMaximumNumberOfMessagesOnce(count);
    _abort.setMaximumNumberOfMessagesOnce(count);
    _syncResponses.setMaximumNumberOfMessagesOnce(count);
}

void ZyrpSessionInitiator_::_applyHeaderBlockSize(uint32_t size) {
    auto guard = _monitor.lock();
    _headerBlockSize = size;
    // The confirmations and aborts of one message stand for at most a
    // block of file data. An offer only asks for a judgement, and moves no
    // data before its confirmation: offers of small files fill a message
    // by their count and length alone, rather than one message a file.
    for (mq::VuriTransferFileRequestMessageQueue* queue :
         {static_cast<mq::VuriTransferFileRequestMessageQueue*>(&_preConfirm),
          static_cast<mq::VuriTransferFileRequestMessageQueue*>(&_confirm),
          static_cast<mq::VuriTransferFileRequestMessageQueue*>(&_abort)}) {
        queue->setMaximumSizeOfMessagesOnce(size);
        queue->setMaximumFileSizeOfFileRequests(queue == &_preConfirm ? std::numeric_limits<uint32_t>::max() : size);
    }
    // Sync answers are offered with a sequence and a reason but no file size, so message length
    // and count are their only limits.
    _syncResponses.setMaximumSizeOfMessagesOnce(size);
}

bool ZyrpSessionInitiator_::requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum) {
    // The size is in force here before the announcement is queued, and it stays in force when the
    // method answers false. Calling again just sets the same size once more.
    _applyHeaderBlockSize(size);
    return _eventQueue().offerBlockSizeSetup(size, maximum, ZyrpTxUnitSizeEvent::TYPE_HEADER_);
}

bool ZyrpSessionInitiator_::requestHeaderBlockSizeUsing(uint32_t size) {
    _applyHeaderBlockSize(size);
    return _eventQueue().offerBlockSizeUsing(size, ZyrpTxUnitSizeEvent::TYPE_HEADER_);
}

bool ZyrpSessionInitiator_::requestContentBlockSizeSetup(uint32_t size, uint32_t maximum) {
    {
        auto guard = _monitor.lock();
        // This is the upper bound only; the length cut that requestDataChunk sets from the pace
        // may keep chunks below it. The inner scope releases the monitor before the event is
        // offered.
        _dataChunks.setMaximumSizeOfDataChunks(size);
    }
    return _eventQueue().offerBlockSizeSetup(size, maximum, ZyrpTxUnitSizeEvent::TYPE_CONTENT_);
}

bool ZyrpSessionInitiator_::requestContentBlockSizeUsing(uint32_t size) {
    {
        auto guard = _monitor.lock();
        _dataChunks.setMaximumSizeOfDataChunks(size);
    }
    return _eventQueue().offerBlockSizeUsing(size, ZyrpTxUnitSizeEvent::TYPE_CONTENT_);
}

bool ZyrpSessionInitiator_::requestFileRequestToPreConfirm(transfer::initiator::ZyrdtiFile* file, bool noApplicationIO,
                                                           bool compare, bool attributes, uint16_t reason) {
    if (_localPeer != nullptr) {
        // Answers true as the queued path does once closed: false tells a worker to wait and try
        // again, which would never end here.
        if (isClosedForFurtherRequests()) return true;
        _localPeer->takeLocalOffer(_preConfirm.describe(*file, noApplicationIO, compare, reason));
        return true;
    }
    // The requester flushes the bundle once a batch is due.
    return _requestIntoBundle(__LINE__, _preConfirm,
                              [&] { return _preConfirm.offer(file, noApplicationIO, compare, attributes, reason); });
}

bool ZyrpSessionInitiator_::requestFileRequestToConfirm(transfer::initiator::ZyrdtiFile* file, bool noApplicationIO,
                                                        bool compare, bool ownerGroupByNames) {
    if (_localPeer != nullptr) {
        if (isClosedForFurtherRequests()) return true;
        _localPeer->takeLocalConfirm(
            mq::VuriTransferConfirmMessageQueue::describe(*file, noApplicationIO, compare, ownerGroupByNames));
        return true;
    }
    // The last argument is the place where an abort puts its reason; a confirmation has none and
    // passes 0.
    return _request(__LINE__, [&] { return _confirm.offer(file, noApplicationIO, compare, ownerGroupByNames, 0); });
}

bool ZyrpSessionInitiator_::requestFileRequestToAbort(transfer::initiator::ZyrdtiFile* file, uint16_t reason) {
    // There is no branch for a paired half: the abort goes through the session even then. The
    // three flags are fixed to false, since only the file and the reason are the caller's to give.
    return _request(__LINE__, [&] { return _abort.offer(file, false, false, false, reason); });
}

void ZyrpSessionInitiator_::restartSendPace() {
    if (_sendLimitSource != nullptr) _sendLimitSource->restartSendPace();
}

uint32_t ZyrpSessionInitiator_::cutToSendLimit(uint32_t size) const {
    // Alone, the share is unbounded and a quarter of it exceeds any 32-bit size, so nothing is
    // cut. With four transfers the quarter is 512 KiB; with 200 it would be 10,485 bytes and is
    // raised to 16 KiB.
    const uint64_t shared = std::max<uint64_t>(_readAheadShare() / 4, MINIMUM_SHARED_CHUNK_);
    if (shared < size) size = static_cast<uint32_t>(shared);
    const int64_t bitsPerSecond = _sendLimitSource != nullptr ? _sendLimitSource->getSendPaceInForce() : -1;
    if (bitsPerSecond < 0) return size;
    // Bits per second become bytes in a sixteenth of a second: 800,000 gives 6,250, while 80,000
    // gives 625 and is raised to 1,024. This cut comes after the shared one and may go below its
    // 16 KiB minimum. The clamp needs CONTENT_MESSAGE_MOST_ to be no smaller than
    // MINIMUM_LIMITED_CHUNK_.
    const uint64_t cut = std::clamp<uint64_t>(static_cast<uint64_t>(bitsPerSecond) / 8 / 16, MINIMUM_LIMITED_CHUNK_,
                                              _zyr::proto::ZyrpSessionHub::CONTENT_MESSAGE_MOST_);
    return cut < size ? static_cast<uint32_t>(cut) : size;
}

uint64_t ZyrpSessionInitiator_::aheadAtSendPace(uint64_t capacity) const {
    capacity = std::min<uint64_t>(capacity, std::max<uint64_t>(_readAheadShare(), 1));
    const int64_t bitsPerSecond = _sendLimitSource != nullptr ? _sendLimitSource->getSendPaceInForce() : -1;
    if (bitsPerSecond < 0) return capacity;
    // At 800,000 bits per second this is 12,500 bytes, two chunks of the length cutToSendLimit
    // gives at that pace. The minimum of 1 keeps a pace of 0 from turning a nonzero capacity into
    // 0.
    return std::min<uint64_t>(std::max<uint64_t>(static_cast<uint64_t>(bitsPerSecond) / 8 / 8, 1), capacity);
}

bool ZyrpSessionInitiator_::requestDataChunk(transfer::initiator::ZyrdtiDataChunk* chunk) {
    if (_localPeer != nullptr) {
        if (isClosedForFurtherRequests()) return true;
        // Read before the hand-over, because the receiving half may take the chunk's buffers and
        // the completion below must not depend on what is left in the object.
        const uint32_t sequence = chunk->getFileSequence();
        const uint64_t offset = chunk->getSourceInfoOffset();
        const auto length = static_cast<uint32_t>(chunk->getDataSize());
        // A chunk the receiving half does not take is not reported complete, yet the answer is
        // true so that the caller does not offer it again.
        if (!_localPeer->takeLocalDataChunk(*chunk)) return true;
        // No session will report this chunk as sent, so the facade hears of its completion here,
        // on the caller's thread.
        if (ZyrdtInitiator_* driver = getSessionDriver()) driver->completeDataChunk(sequence, offset, length);
        return true;
    }
    // Asking with the largest 32-bit value yields the bare limit: if it comes back unchanged,
    // neither the share nor the pace cuts anything.
    const uint32_t cut = cutToSendLimit(std::numeric_limits<uint32_t>::max());
    const uint64_t ahead = aheadAtSendPace(_dataChunkCapacity);
    // A lower capacity may close the open bundle (setCapacity), which the
    // session is then woken to take, whether or not the chunk fits.
    if (ahead != _dataChunkCapacityInForce) {
        _flush(__LINE__, [&] {
            _dataChunkCapacityInForce = ahead;
            _dataChunks.setCapacity(ahead);
        });
    }
    // The session is woken once a message is finished (a bundle closed, a
    // chunk that travels alone, a flush), not for every chunk: a chunk that
    // only joined the open bundle gives it nothing to take, and each small
    // file's chunk woke it for nothing.
    return _requestIntoBundle(__LINE__, _dataChunks, [&] {
        // The unchanged maximum is passed on as 0, meaning no cut. It is set in the same step as
        // the offer, so the chunk is judged by the limit just read and not by that of an earlier
        // chunk.
        _dataChunks.setLengthCut(cut == std::numeric_limits<uint32_t>::max() ? 0 : cut);
        return _dataChunks.offer(chunk, isSignaled());
    });
}

bool ZyrpSessionInitiator_::respondSyncFile(uint32_t sequence, uint16_t reason, bool) {
    if (_localPeer != nullptr) {
        if (isClosedForFurtherRequests()) return true;
        _localPeer->takeLocalSyncAnswer(sequence, reason);
        return true;
    }
    // The sync responder flushes the bundle once the queries run out.
    return _requestIntoBundle(__LINE__, _syncResponses, [&] { return _syncResponses.offer(sequence, reason); });
}

bool ZyrpSessionInitiator_::requestModuleFinished(uint8_t moduleNumber) {
    return _request(__LINE__, [&] { return _requests.offerModuleFin(moduleNumber); });
}

void ZyrpSessionInitiator_::_markSignaled() {
    _preConfirm.setSignaled();
    _confirm.setSignaled();
    _abort.setSignaled();
    _syncResponses.setSignaled();
    _requests.setSignaled();
    // The chunk queue is flushed here instead of being marked; it learns of the signal through the
    // isSignaled argument of its offers.
    _dataChunks.flushBuffered();
    _setSignaled();
}

void ZyrpSessionInitiator_::waitForRequestFileRequestToPreConfirm(uint32_t microseconds) {
    // Returning does not promise room, since the wait may have timed out or another worker may
    // have filled the queue first. The caller has to repeat the request and look at its answer;
    // the same holds for the waits below.
    _monitor.waitOnceIfFull([this] { return _preConfirm.isFull(); }, microseconds);
}

void ZyrpSessionInitiator_::waitForRequestFileRequestToConfirm(uint32_t microseconds) {
    _monitor.waitOnceIfFull([this] { return _confirm.isFull(); }, microseconds);
}

void ZyrpSessionInitiator_::waitForRequestFileRequestToAbort(uint32_t microseconds) {
    _monitor.waitOnceIfFull([this] { return _abort.isFull(); }, microseconds);
}

void ZyrpSessionInitiator_::waitForRequestDataChunk(uint32_t microseconds) {
    _monitor.waitOnceIfFull([this] { return _dataChunks.isFull(); }, microseconds);
}

void ZyrpSessionInitiator_::waitForRespondSyncFile(uint32_t microseconds) {
    _monitor.waitOnceIfFull([this] { return _syncResponses.isFull(); }, microseconds);
}

void ZyrpSessionInitiator_::flushFileRequestsToPreConfirm() {
    _flushBundle(__LINE__, _preConfirm);
}

void ZyrpSessionInitiator_::flushFileRequestsToConfirm() {
    _flushBundle(__LINE__, _confirm);
}

void ZyrpSessionInitiator_::flushFileRequestsToAbort() {
    _flushBundle(__LINE__, _abort);
}

void ZyrpSessionInitiator_::flushDataChunks() {
    if (_localPeer != nullptr) {
        _localPeer->releaseLocalDataChunks();
        return;
    }
    _flushBundle(__LINE__, _dataChunks);
}

void ZyrpSessionInitiator_::flushSyncFileResponses() {
    _flushBundle(__LINE__, _syncResponses);
}

void ZyrpSessionInitiator_::shutdownFileRequests(bool wait) {
    auto guard = _monitor.lock();
    _preConfirm.noFurtherOffer();
    _confirm.noFurtherOffer();
    _abort.noFurtherOffer();
    // Workers waiting for room must wake now, as their next request will be answered true and
    // dropped.
    _monitor.wakeAllLocked();
    if (!wait) return;
    _monitor.waitUntil(guard, [this] {
        // The queues are closed before the wait, so they can only shrink. Empty means that the
        // session has taken the messages, not that they were sent. The first condition ends the
        // wait when the session will take nothing more, which would otherwise last forever.
        return isNoTransportWorkAnyMore() || (_preConfirm.isEmpty() && _confirm.isEmpty() && _abort.isEmpty());
    });
}

void ZyrpSessionInitiator_::shutdownDataChunks(bool wait) {
    // Left before the wait, so that the other transfers' shares grow while this queue drains. With
    // four reading ahead, each of the remaining three goes from 2 MiB to about 2.7 MiB at its next
    // chunk.
    _leaveReadAhead();
    auto guard = _monitor.lock();
    _dataChunks.noFurtherOffer();
    _monitor.wakeAllLocked();
    if (!wait) return;
    _monitor.waitUntil(guard, [this] { return isNoTransportWorkAnyMore() || _dataChunks.isEmpty(); });
}

uint64_t ZyrpSessionInitiator_::_countRemainingMessages() const {
    uint64_t remaining = _dataChunks.size() + _requests.size() + _signalQueue().size();
    for (const mq::VuriTransferFileRequestMessageQueue* queue :
         {static_cast<const mq::VuriTransferFileRequestMessageQueue*>(&_preConfirm),
          static_cast<const mq::VuriTransferFileRequestMessageQueue*>(&_confirm),
          static_cast<const mq::VuriTransferFileRequestMessageQueue*>(&_abort)}) {
        // size leaves out the message still being gathered, so an open one adds 1: two finished
        // messages and an open one count as 3.
        remaining += queue->size() + (queue->hasBuffered() ? 1 : 0);
    }
    return remaining + _syncResponses.size() + (_syncResponses.hasBuffered() ? 1 : 0);
}

void ZyrpSessionInitiator_::noFurtherRequests() {
    _leaveReadAhead();
    {
        auto guard = _monitor.lock();
        // Closes the queues to new offers but leaves what they hold for the session to take,
        // unlike abortRequests.
        _preConfirm.noFurtherOffer();
        _confirm.noFurtherOffer();
        _abort.noFurtherOffer();
        _syncResponses.noFurtherOffer();
        _requests.noFurtherOffer();
        _dataChunks.noFurtherOffer();
        _setNoFurtherRequests();
        _monitor.markEnding();
    }
    _monitor.wakeAll();
}

void ZyrpSessionInitiator_::abortRequests() {
    _leaveReadAhead();
    {
        auto guard = _monitor.lock();
        _preConfirm.abort();
        _confirm.abort();
        _abort.abort();
        _syncResponses.abort();
        _requests.abort();
        _dataChunks.abort();
        // The signal queue is not among those aborted above, so the notice to the peer can still
        // be taken by nextMessage. It is offered before further requests are refused.
        if (isSignalOnAbort())
            _monitor.offerNoMoreMessages(
                [this] { return _signalQueue().offer(ZyrpReasonCodes::REASON_APP_NO_MORE_MSG); },
                [this] { _markSignaled(); });
        _setNoFurtherRequests();
        _monitor.markEnding();
    }
    // A worker waiting for room learns at once that its next request is
    // dropped, and a notification waiting for the facade gives up.
    _monitor.wakeAll();
}

ZyrpMessage* ZyrpSessionInitiator_::_nextFileRequest() {
    // Returns before the rotation advances, so idle calls do not use up a queue's turn.
    if (_preConfirm.isEmpty() && _confirm.isEmpty() && _abort.isEmpty()) return nullptr;
    mq::VuriTransferFileRequestMessageQueue* order[3];
    // In four successive messages the first choice is abort, confirm, pre-confirm, pre-confirm
    // (rotation 0, 1, 2, 3), so offers lead half the time and no kind is starved. An empty first
    // choice falls through to the next queue in order. The counter's wrap at 2^32 keeps the cycle,
    // being a multiple of 4.
    if ((_rotation & 2) != 0) {
        order[0] = &_preConfirm, order[1] = &_confirm, order[2] = &_abort;
    } else if ((_rotation & 1) != 0) {
        order[0] = &_confirm, order[1] = &_preConfirm, order[2] = &_abort;
    } else {
        order[0] = &_abort, order[1] = &_confirm, order[2] = &_preConfirm;
    }
    ++_rotation;
    for (mq::VuriTransferFileRequestMessageQueue* queue : order) {
        if (!queue->isEmpty()) return queue->poll();
    }
    return nullptr;
}

void ZyrpSessionInitiator_::nextMessage(_zyr::proto::msg::ZyrpFileRequestMessage** fileRequest,
                                        _zyr::proto::msg::ZyrpFileSyncResponseMessage** fileSyncResponse,
                                        _zyr::proto::msg::ZyrpDataChunkMessage** dataChunk,
                                        _zyr::proto::msg::ZyrpRequestMessage** request,
                                        _zyr::proto::msg::ZyrpSignalMessage** signal) {
    auto guard = _monitor.lock();
    if (isSignalImmediately()) {
        _drain(signal);
        return;
    }
    ZyrpSessionAdapterMonitor::Taken taken;
    // A queue is polled only when its out-pointer is given: a message polled without a place to
    // store it would be lost. Left alone, it waits for a later call.
    if (fileRequest != nullptr) taken.take(fileRequest, _nextFileRequest());
    if (fileSyncResponse != nullptr) taken.take(fileSyncResponse, _syncResponses.poll());
    if (dataChunk != nullptr) taken.take(dataChunk, _dataChunks.poll());
    if (request != nullptr) taken.take(request, _requests.poll());
    // Signals come last, and only if what was taken in this call lets one follow. The test of the
    // stored pointer relies on the caller passing it in as null.
    if (signal != nullptr && taken.signalMayFollow()) {
        _nextSignal(signal);
        taken.tookSignal(*signal != nullptr);
    }
    // Only a call that took something can have made room or emptied a queue, so fruitless calls
    // wake nobody.
    if (taken.any()) _monitor.wakeAllLocked();
    _monitor.markSeen();
}

// Called under the monitor when a signal overrides everything queued. A call hands out at most the
// signal and throws away up to one message of each other kind, so a long backlog goes over several
// calls. The session's other out-pointers stay null.
void ZyrpSessionInitiator_::_drain(_zyr::proto::msg::ZyrpSignalMessage** signal) {
    bool woke = false;
    if (signal != nullptr) {
        _nextSignal(signal);
        woke = *signal != nullptr;
    }
    if (ZyrpSessionAdapterMonitor::discard(
            {_nextFileRequest(), _syncResponses.poll(), _dataChunks.poll(), _requests.poll()}))
        woke = true;
    // Discarding makes room and empties queues just as sending does, so a shutdown waiting for
    // empty queues has to be woken here too.
    if (woke) _monitor.wakeAllLocked();
    _monitor.markSeen();
}

// The header declares this instantiation extern, so other units do not generate the base's members
// themselves. They are generated here, where the Impl header supplies the definitions; without
// this line those units would fail to link.
template class ZyrpSessionTransferAdapter<ZyrpSessionInitiator_, _zyr::driver::_session::VuriInitiatorSessionAdapter,
                                          ZyrdtInitiator_>;

}  // namespace _zyr::driver::transfer::session

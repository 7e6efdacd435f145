#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/halves/ZyrpSessionTransferAdapterImpl.h"

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/transfer/ZyrdtResponderCallbacks.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::driver::transfer::session {

using _zyr::proto::evt::ZyrpTxUnitSizeEvent;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpReasonCodes;

ZyrpSessionResponder_::ZyrpSessionResponder_(bool loopback, bool noMoreMessageSignal)
    : Shared(loopback, noMoreMessageSignal) {
    _syncRequests.setStringConverter(&_converter);
    _requests.setStringConverter(&_converter);
}

ZyrpSessionResponder_::~ZyrpSessionResponder_() = default;

void ZyrpSessionResponder_::setSessionDriver(ZyrdtResponderCallbacks* driver) {
    _attachDriver(driver, [&] {
        _setResponder(driver);
        _converter.bind(driver);
    });
}

void ZyrpSessionResponder_::setMaximumNumberOfFileResponses(uint32_t count) {
    auto guard = _monitor.lock();
    _maximumFileResponses = count;
    _fileResponses.setMaximumNumberOfMessagesOnce(count);
    _syncRequests.setMaximumNumberOfMessagesOnce(count);
}

void ZyrpSessionResponder_::_applyHeaderBlockSize(uint32_t size) {
    auto guard = _monitor.lock();
    _headerBlockSize = size;
    _fileResponses.setMaximumSizeOfMessagesOnce(size);
    _syncRequests.setMaximumSizeOfMessagesOnce(size);
}

bool ZyrpSessionResponder_::requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum) {
    _applyHeaderBlockSize(size);
    return _eventQueue().offerBlockSizeSetup(size, maximum, ZyrpTxUnitSizeEvent::TYPE_HEADER_);
}

bool ZyrpSessionResponder_::requestHeaderBlockSizeUsing(uint32_t size) {
    _applyHeaderBlockSize(size);
    return _eventQueue().offerBlockSizeUsing(size, ZyrpTxUnitSizeEvent::TYPE_HEADER_);
}

bool ZyrpSessionResponder_::requestContentBlockSizeSetup() {
    return _eventQueue().offerBlockSizeSetup(0, 0, ZyrpTxUnitSizeEvent::TYPE_CONTENT_);
}

bool ZyrpSessionResponder_::_respondFile(const mq::VuriTransferFileResponseMessageQueue::Answer& answer, bool sendNow) {
    if (_localPeer != nullptr) {
        if (isClosedForFurtherRequests()) return true;
        _localPeer->takeLocalAnswer(answer);
        return true;
    }
    return _requestHoldingWake(__LINE__, [&] { return _fileResponses.offer(answer, sendNow); });
}

bool ZyrpSessionResponder_::respondFileToPreConfirm(uint32_t sequence, uint16_t reason, uint64_t resumeSpec,
                                                    const sefo::io::SefoFileAttributes* attributes,
                                                    uint16_t deleteResultReason) {
    return _respondFile({.sequence = sequence,
                         .reason = reason,
                         .resumeSpec = resumeSpec,
                         .attributes = attributes,
                         .deleteResultReason = deleteResultReason},
                        false);
}

bool ZyrpSessionResponder_::respondFileToConfirm(uint32_t sequence, uint16_t reason, uint64_t resumeSpec,
                                                 uint16_t deleteResultReason) {
    return _respondFile(
        {.sequence = sequence, .reason = reason, .resumeSpec = resumeSpec, .deleteResultReason = deleteResultReason},
        false);
}

bool ZyrpSessionResponder_::respondFileToWriteStarted(uint32_t sequence, uint16_t reason,
                                                      uint64_t acknowledgementSequence) {
    return _respondFile({.sequence = sequence, .reason = reason, .acknowledgementSequence = acknowledgementSequence},
                        true);
}

bool ZyrpSessionResponder_::respondFileToWriteFinished(uint32_t sequence, uint16_t reason,
                                                       uint64_t acknowledgementSequence,
                                                       const sefo::io::SefoFileAttributes* attributes,
                                                       const VuriTransferFileAnalysisInfo* analysis) {
    return _respondFile({.sequence = sequence,
                         .reason = reason,
                         .attributes = attributes,
                         .analysis = analysis,
                         .acknowledgementSequence = acknowledgementSequence,
                         .written = true},
                        true);
}

bool ZyrpSessionResponder_::requestSyncQuery(uint32_t sequence, const std::string& specifier, uint16_t abortReason,
                                             bool notify) {
    if (_localPeer != nullptr) {
        if (isClosedForFurtherRequests()) return true;
        std::unique_ptr<_zyr::proto::ZyrpString> path = _syncRequests.pathOf(specifier);
        if (notify) {
            _localPeer->takeLocalSyncQuery(sequence, *path, abortReason, true);
            return true;
        }
        bool due = false;
        {
            const std::lock_guard<std::mutex> held(_localSyncLock);
            _localSyncQueries.push_back(LocalSyncQuery{sequence, std::move(path), abortReason});
            due = _localSyncQueries.size() >= LOCAL_SYNC_QUERIES_AT_ONCE_;
        }
        if (due) _handOverLocalSyncQueries();
        return true;
    }
    if (notify) {
        return _request(__LINE__, [&] { return _syncRequests.offerNotify(sequence, specifier, abortReason); });
    }
    // The sync requester flushes the bundle once its paths run out.
    return _requestIntoBundle(__LINE__, _syncRequests,
                              [&] { return _syncRequests.offer(sequence, specifier, abortReason); });
}

bool ZyrpSessionResponder_::requestSource(const std::string& path) {
    return _request(__LINE__, [&] { return _requests.offerSource(path); });
}

void ZyrpSessionResponder_::requestSourceFinished() {
    _request(__LINE__, [&] {
        _requests.offerSourceFinished();
        return true;
    });
}

bool ZyrpSessionResponder_::hasRequestMessage() const {
    auto guard = _monitor.lock();
    return _requests.hasSourceMessage();
}

void ZyrpSessionResponder_::waitForRequestSource(uint32_t microseconds) {
    _monitor.waitOnceIfFull([this] { return _requests.hasSourceMessage(); }, microseconds);
}

bool ZyrpSessionResponder_::requestModuleFinished(uint8_t moduleNumber) {
    return _request(__LINE__, [&] { return _requests.offerModuleFin(moduleNumber); });
}

void ZyrpSessionResponder_::_markSignaled() {
    _fileResponses.setSignaled();
    _syncRequests.setSignaled();
    _requests.setSignaled();
    _setSignaled();
}

void ZyrpSessionResponder_::waitForRespond(uint32_t microseconds) {
    _monitor.waitOnceIfFull([this] { return _fileResponses.isFull(); }, microseconds);
}

void ZyrpSessionResponder_::waitForRequestSyncFile(uint32_t microseconds) {
    _monitor.waitOnceIfFull([this] { return _syncRequests.isFull(); }, microseconds);
}

// Two workers queue sync queries: the requester, and the deleter with its
// notices, which closes its open bundle only once the requester has
// finished. A waiter therefore closes the open bundle itself, each time it
// looks, so that nothing it waits for stays gathering for ever.
void ZyrpSessionResponder_::waitForSyncFileRequestsSunk(uint32_t) {
    _handOverLocalSyncQueries();
    auto guard = _monitor.lock();
    _monitor.waitUntil(guard, [this] {
        if (isNoTransportWorkAnyMore()) return true;
        if (_syncRequests.hasBuffered()) {
            _syncRequests.flushBuffered();
            _monitor.wakeAllLocked();
        }
        return _syncRequests.isEmpty();
    });
}

void ZyrpSessionResponder_::flushFileResponses() {
    _flushBundle(__LINE__, _fileResponses);
}

void ZyrpSessionResponder_::flushSyncFileRequests() {
    _handOverLocalSyncQueries();
    _flushBundle(__LINE__, _syncRequests);
}

void ZyrpSessionResponder_::shutdownSyncFileRequests(bool wait) {
    _handOverLocalSyncQueries();
    auto guard = _monitor.lock();
    _syncRequests.noFurtherOffer();
    _monitor.wakeAllLocked();
    if (!wait) return;
    _monitor.waitUntil(guard, [this] { return isNoTransportWorkAnyMore() || _syncRequests.isEmpty(); });
}

// Under the lock throughout: a query handed over after another thread's
// hand-over has returned could follow the requester's end to the peer.
void ZyrpSessionResponder_::_handOverLocalSyncQueries() {
    if (_localPeer == nullptr) return;
    const std::lock_guard<std::mutex> held(_localSyncLock);
    // Emptied in place, whatever a hand-over throws, so that the next
    // batch reuses the room rather than growing a new vector query by query.
    const sefo::_rt::SefoScopeGuard emptied([this] { _localSyncQueries.clear(); });
    for (const LocalSyncQuery& query : _localSyncQueries)
        _localPeer->takeLocalSyncQuery(query.sequence, *query.path, query.abortReason, false);
}

uint64_t ZyrpSessionResponder_::_countRemainingMessages() const {
    return _signalQueue().size() + _fileResponses.size() + (_fileResponses.hasBuffered() ? 1 : 0) +
           _syncRequests.size() + (_syncRequests.hasBuffered() ? 1 : 0) + _requests.size();
}

void ZyrpSessionResponder_::noFurtherRequests() {
    {
        auto guard = _monitor.lock();
        _fileResponses.noFurtherOffer();
        _syncRequests.noFurtherOffer();
        _requests.noFurtherOffer();
        _setNoFurtherRequests();
        _monitor.markEnding();
    }
    _monitor.wakeAll();
}

void ZyrpSessionResponder_::abortRequests() {
    {
        auto guard = _monitor.lock();
        _fileResponses.abort();
        _syncRequests.abort();
        _requests.abort();
        if (isSignalOnAbort())
            _monitor.offerNoMoreMessages(
                [this] { return _signalQueue().offer(ZyrpReasonCodes::REASON_APP_NO_MORE_MSG); },
                [this] { _markSignaled(); });
        _setNoFurtherRequests();
        _monitor.markEnding();
    }
    // Workers waiting for room, or for the queries to sink, learn at once.
    _monitor.wakeAll();
}

void ZyrpSessionResponder_::nextMessage(_zyr::proto::msg::ZyrpFileResponseMessage** fileResponse,
                                        _zyr::proto::msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                                        _zyr::proto::msg::ZyrpRequestMessage** request,
                                        _zyr::proto::msg::ZyrpSignalMessage** signal) {
    auto guard = _monitor.lock();
    if (isSignalImmediately()) {
        _drain(signal);
        return;
    }
    ZyrpSessionAdapterMonitor::Taken taken;
    if (fileResponse != nullptr) taken.take(fileResponse, _fileResponses.poll());
    if (fileSyncRequest != nullptr) taken.take(fileSyncRequest, _syncRequests.poll());
    if (request != nullptr) taken.take(request, _requests.poll());
    if (signal != nullptr && taken.signalMayFollow()) {
        _nextSignal(signal);
        taken.tookSignal(*signal != nullptr);
    }
    if (taken.any()) _monitor.wakeAllLocked();
    _monitor.markSeen();
}

void ZyrpSessionResponder_::_drain(_zyr::proto::msg::ZyrpSignalMessage** signal) {
    bool woke = false;
    if (signal != nullptr) {
        _nextSignal(signal);
        woke = *signal != nullptr;
    }
    if (ZyrpSessionAdapterMonitor::discard({_fileResponses.poll(), _syncRequests.poll(), _requests.poll()}))
        woke = true;
    if (woke) _monitor.wakeAllLocked();
    _monitor.markSeen();
}

template class ZyrpSessionTransferAdapter<ZyrpSessionResponder_, _zyr::driver::_session::VuriResponderSessionAdapter,
                                          ZyrdtResponderCallbacks>;

}  // namespace _zyr::driver::transfer::session

/*
 * Drives an echo of patterned data chunks over a session by filling a table of C-style callbacks
 * that the session calls back into. The constructor fills the table, and runOn loads it before the
 * session starts and then waits for the operation to end. From then on _next supplies chunks,
 * _received checks what arrives and _sent counts what left. All progress lives in a few counters
 * and a queue under one mutex, and a condition variable wakes the waiting callback when they
 * change.
 */
#include "testsupport/echo/EchoOperation.h"

#include <chrono>
#include <cstring>
#include <new>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/runtime/process/ZyrSystem.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyrtest {

using _zyr::proto::msg::ZyrpDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;

namespace {

// Every entry answers 0 when it handled the call and 128 when it failed, so
// that nothing is thrown across the table.
template <class F>
int guarded(F&& body) {
    try {
        body();
        return 0;
    } catch (...) {
        // A failed buffer acquisition in _next or _received also ends here, so the session sees
        // 128 rather than a bad_alloc.
        return 128;
    }
}

// What the operation leaves alone: handled, nothing to do.
template <class M>
int ignore(void*, M*, ZFMP_SESS_EXCEPTION*) {
    return 0;
}

// Every message and event entry starts as ignore.
void ignoreAll(_ZFMP_SESS_DRIVER& table) {
    // The three entries of one message type share a pointer type, which the braced list needs.
    // Assigning &ignore then picks the template instance for that type.
    for (auto* entries : {&table.completeWelcome, &table.failWelcome, &table.notifyWelcome}) *entries = &ignore;
    for (auto* entries : {&table.completeHello, &table.failHello, &table.notifyHello}) *entries = &ignore;
    for (auto* entries : {&table.completeRequest, &table.failRequest, &table.notifyRequest}) *entries = &ignore;
    for (auto* entries : {&table.completeResponse, &table.failResponse, &table.notifyResponse}) *entries = &ignore;
    for (auto* entries : {&table.completeFileRequest, &table.failFileRequest, &table.notifyFileRequest})
        *entries = &ignore;
    for (auto* entries : {&table.completeDataChunk, &table.failDataChunk, &table.notifyDataChunk}) *entries = &ignore;
    for (auto* entries : {&table.completeFileResponse, &table.failFileResponse, &table.notifyFileResponse})
        *entries = &ignore;
    for (auto* entries : {&table.completeFileSyncRequest, &table.failFileSyncRequest, &table.notifyFileSyncRequest})
        *entries = &ignore;
    for (auto* entries : {&table.completeFileSyncResponse, &table.failFileSyncResponse, &table.notifyFileSyncResponse})
        *entries = &ignore;
    for (auto* entries : {&table.completeTextBlock, &table.failTextBlock, &table.notifyTextBlock}) *entries = &ignore;
    for (auto* entries : {&table.completeSignal, &table.failSignal, &table.notifySignal}) *entries = &ignore;
    for (auto* entries : {&table.completeEvent, &table.failEvent, &table.notifyEvent}) *entries = &ignore;
}

// Never returns null: callers write into the result at once, and _next uses a null pointer to tell
// a chunk still to be generated from an echo.
uint8_t* acquire(uint32_t length) {
    auto* buffer = static_cast<uint8_t*>(_zyr::_rt::ZyrSystem::acquirePayloadBuffer(length));
    if (buffer == nullptr) throw std::bad_alloc();
    return buffer;
}

}  // namespace

// The table holds this object's address as its context, so the object has to stay alive and in
// place for as long as a session uses the table.
EchoOperation::EchoOperation(bool requesting, uint32_t chunks, uint32_t chunkSize)
    : TestOperation(0), _requesting(requesting), _chunks(chunks), _chunkSize(chunkSize) {
    _table.context = this;
    // Must come before the assignments below, since it would overwrite the data chunk and request
    // entries with ignore.
    ignoreAll(_table);
    _table.isNotAnyMoreRequestesPerformed = [](void* c, bool* answer, ZFMP_SESS_EXCEPTION*) {
        return guarded([&] { *answer = self(c)._noMoreRequests(); });
    };
    _table.isNotAnyMoreRequestesArizes = [](void*, bool* answer, ZFMP_SESS_EXCEPTION*) {
        *answer = false;
        return 0;
    };
    // No events and nothing to tidy when the transport goes.
    _table.noTransportWorkAnyMore = [](void*, ZFMP_SESS_EXCEPTION*) { return 0; };
    _table.noFurtherNotification = _table.noTransportWorkAnyMore;
    _table.nextEvent = [](void*, _zyr::proto::evt::ZyrpEvent**, ZFMP_SESS_EXCEPTION*) { return 0; };
    // Only the data chunk slot is passed on. The other slots stay untouched, as this operation
    // sends no other kind of message.
    _table.nextMessage = [](void* c, _zyr::proto::msg::ZyrpRequestMessage**, _zyr::proto::msg::ZyrpResponseMessage**,
                            _zyr::proto::msg::ZyrpFileRequestMessage**, _zyr::proto::msg::ZyrpFileResponseMessage**,
                            _zyr::proto::msg::ZyrpFileSyncRequestMessage**,
                            _zyr::proto::msg::ZyrpFileSyncResponseMessage**, ZyrpDataChunkMessage** dataChunk,
                            _zyr::proto::msg::ZyrpTextBlockMessage**, _zyr::proto::msg::ZyrpSignalMessage**,
                            ZFMP_SESS_EXCEPTION*) { return guarded([&] { self(c)._next(dataChunk); }); };
    _table.waitForNextMessage = [](void* c, unsigned int microseconds, ZFMP_SESS_EXCEPTION*) {
        return guarded([&] { self(c)._waitForWork(microseconds); });
    };
    _table.completeDataChunk = [](void* c, ZyrpDataChunkMessage* chunk, ZFMP_SESS_EXCEPTION*) {
        return guarded([&] { self(c)._sent(chunk); });
    };
    // A chunk that failed counts as sent too. Otherwise _sentCount would stay below _handedOut and
    // the accepting side would never report that it is done.
    _table.failDataChunk = _table.completeDataChunk;
    _table.notifyDataChunk = [](void* c, ZyrpDataChunkMessage* chunk, ZFMP_SESS_EXCEPTION*) {
        return guarded([&] { self(c)._received(chunk); });
    };
    _table.notifyRequest = [](void* c, _zyr::proto::msg::ZyrpRequestMessage* request, ZFMP_SESS_EXCEPTION*) {
        return guarded([&] { self(c)._peerRequested(request); });
    };
}

// Frees the echoes that were queued but never handed out, for instance after an abort. A buffer
// that _next took from the queue is no longer reached from here.
EchoOperation::~EchoOperation() {
    for (const Pending& p : _echoes) _zyr::_rt::ZyrSystem::releasePayloadBuffer(p.data);
}

// Registers the operation and loads its table before start(), because the session may call the
// entries as soon as it runs. The result is taken before the session is wound down, so the closing
// steps don't change it.
bool EchoOperation::runOn(_zyr::proto::ZyrpSession& session) {
    // Nothing of its own to negotiate: established with the session.
    negotiated(true);
    session.validateNegotiatedOperation(this);
    loadDriver(&_table);
    bool finished = false;
    try {
        session.start();
        finished = session.waitForOperationTerminated(this);
    } catch (...) {
        // A session that could not start ends as a failed set-up unless it
        // already has a reason of its own.
        const uint16_t reason = session.getAbortReason();
        session.joinOperation(this);
        session.abort(reason != 0 ? reason : ZyrpReasonCodes::REASON_SETUP_FAILURE);
        session.join();
        throw;
    }
    session.joinOperation(this);
    session.noFurtherOperations();
    session.shutdown(true, false, false);
    session.join();
    return finished;
}

// Takes the lock because session callbacks may be counting meanwhile. This and corrupt() lock
// separately, so two calls during a run need not describe the same moment.
uint32_t EchoOperation::echoed() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _echoed;
}

uint32_t EchoOperation::corrupt() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _corrupt;
}

// Offsets 0, 1 and 2 give 0, 131 and 11. The first term alone repeats every 251 bytes; the second
// shifts the sequence at each 256-byte step, so offset 256 gives 33543 % 251 = 160 instead of 153.
uint8_t EchoOperation::patternAt(uint64_t offset) {
    // Not a multiple of any chunk size, so that a chunk delivered at the
    // wrong offset shows.
    return static_cast<uint8_t>((offset * 131 + (offset >> 8) * 7) % 251);
}

bool EchoOperation::_matches(uint64_t offset, const uint8_t* data, uint64_t length) {
    for (uint64_t i = 0; i < length; ++i) {
        if (data[i] != patternAt(offset + i)) return false;
    }
    return true;
}

// Answers the session's question whether this side is done. With zero chunks the requesting side
// is done from the start.
bool EchoOperation::_noMoreRequests() {
    std::lock_guard<std::mutex> guard(_lock);
    if (_requesting) return _echoed >= _chunks;
    // The accepting side answers until the requesting side has ended and
    // every echo has gone out.
    return _peerEnded && _echoes.empty() && _sentCount == _handedOut;
}

// Call with _lock held. With three chunks, the requesting side has work until the third is handed
// out, then none until the third echo is back. Without the FIN test the finished state would stay
// true and every later wait would return at once.
bool EchoOperation::_hasWork() const {
    // Once the FIN is on its way there is nothing to announce any more.
    const bool ending = !isFinRequested();
    if (_requesting) return _handedOut < _chunks || (ending && _echoed >= _chunks);
    return !_echoes.empty() || (ending && _peerEnded && _sentCount == _handedOut);
}

void EchoOperation::_peerRequested(_zyr::proto::msg::ZyrpRequestMessage* request) {
    // Requests without the FIN flag change nothing here.
    if (!request->hasFlags(_zyr::proto::msg::ZyrpRequestMessage::FLAGS_FIN_)) return;
    std::lock_guard<std::mutex> guard(_lock);
    _peerEnded = true;
    _work.notify_all();
}

// Leaves the slot untouched when there is nothing to send. The choice and the count are made under
// the lock, while allocating and filling happen outside it so that other callbacks aren't held up.
void EchoOperation::_next(ZyrpDataChunkMessage** slot) {
    if (slot == nullptr) return;
    Pending next{};
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_requesting) {
            if (_handedOut >= _chunks) return;
            // Widened before multiplying: 70000 chunks of 65536 bytes reach 4587520000, which no
            // longer fits in 32 bits.
            next.offset = static_cast<uint64_t>(_handedOut) * _chunkSize;
            next.length = _chunkSize;
        } else {
            if (_echoes.empty()) return;
            next = _echoes.front();
            _echoes.pop_front();
        }
        ++_handedOut;
    }
    // Null only on the requesting side, whose bytes are generated here. An echo already carries
    // the copy made in _received.
    if (next.data == nullptr) {
        next.data = acquire(next.length);
        for (uint32_t i = 0; i < next.length; ++i) next.data[i] = patternAt(next.offset + i);
    }
    ZyrpSingleDataChunkMessage* chunk = ZyrpSingleDataChunkMessage::createInstance(1);
    chunk->setData(next.offset, next.length, next.data);
    *slot = chunk;
}

// Returns at once if work is already there, otherwise on a notification that brings work or when
// the time is up. Zero means 16000 microseconds, not an endless wait.
void EchoOperation::_waitForWork(unsigned int microseconds) {
    std::unique_lock<std::mutex> guard(_lock);
    const auto limit = std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds);
    _work.wait_for(guard, limit, [&] { return _hasWork(); });
}

void EchoOperation::_received(ZyrpDataChunkMessage* message) {
    auto* chunk = static_cast<ZyrpSingleDataChunkMessage*>(message);
    const uint64_t offset = chunk->getDataOffset();
    const uint64_t length = chunk->getDataLength();
    // The length is tested first, so a chunk too long for the 32-bit length in Pending counts as
    // corrupt without its bytes being read.
    const bool intact = length <= UINT32_MAX && _matches(offset, chunk->getDataPtr(), length);
    if (_requesting) {
        std::lock_guard<std::mutex> guard(_lock);
        ++_echoed;
        if (!intact) ++_corrupt;
        // The last echo lets the operation end.
        if (_echoed >= _chunks) _work.notify_all();
        return;
    }
    // The echo gets a buffer of its own, filled before the lock is taken, so it doesn't depend on
    // the received message. A corrupt chunk gets none and is counted but not queued.
    uint8_t* copy = intact ? acquire(static_cast<uint32_t>(length)) : nullptr;
    if (copy != nullptr) std::memcpy(copy, chunk->getDataPtr(), length);
    std::lock_guard<std::mutex> guard(_lock);
    ++_echoed;
    if (!intact) {
        ++_corrupt;
        return;
    }
    _echoes.push_back({offset, copy, static_cast<uint32_t>(length)});
    _work.notify_all();
}

// On the accepting side the last report can be what completes the operation, so the waiting
// callback is woken to let the end be announced.
void EchoOperation::_sent(ZyrpDataChunkMessage*) {
    std::lock_guard<std::mutex> guard(_lock);
    ++_sentCount;
    if (_hasWork()) _work.notify_all();
}

}  // namespace zyrtest

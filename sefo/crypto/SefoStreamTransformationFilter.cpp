/*
 * Runs a cipher message as a small state machine around a derived class's engine: init ends in
 * _startMessage, update may follow repeatedly, and doFinal closes the message. Output the caller
 * has no room for waits between _backlogStart and _backlogEnd and leaves before newer output.
 * _heldBack follows input accepted minus output handed out, so waiting backlog bytes still count
 * in it. A failure once feeding has begun drops the message, and a new init is then needed.
 */
#include "sefo/crypto/SefoStreamTransformationFilter.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <cryptopp/cryptlib.h>
#include <openssl/crypto.h>

#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoFilterUtility.h"

namespace sefo::crypto::_filter {

namespace {

constexpr const char* kClazz = "sefo::crypto::_filter::SefoStreamTransformationFilter";
constexpr const char* kNotInitialized = "Cipher filter is not initialized.";

}  // namespace

SefoStreamTransformationFilter::SefoStreamTransformationFilter() noexcept = default;

SefoStreamTransformationFilter::~SefoStreamTransformationFilter() {
    _releaseBacklog();
    _heldBack = 0;
    _initialized = false;
    _encrypting = false;
    _ready = false;
}

void SefoStreamTransformationFilter::_throwNotInitialized(const char* clazzName, int32_t line) {
    throw sefo::_rt::SefoIllegalStateException(clazzName, line, kNotInitialized);
}

// Only the indices are reset, so storage allocated for an earlier message is used again. Wiping
// from offset 0 up to _backlogEnd also covers the stretch in front of _backlogStart.
void SefoStreamTransformationFilter::_startMessage(bool encrypting) noexcept {
    if (_backlog != nullptr && _backlogEnd != 0) {
        OPENSSL_cleanse(_backlog, _backlogEnd);
    }
    _backlogStart = _backlogEnd = 0;
    _encrypting = encrypting;
    _heldBack = 0;
    _initialized = true;
    _ready = true;
}

// _initialized is left as it is, so after a drop update fails on its _ready check, without the
// not-initialized text, until _startMessage opens another message.
void SefoStreamTransformationFilter::_dropMessage() noexcept {
    if (_backlog != nullptr && _backlogEnd != 0) {
        OPENSSL_cleanse(_backlog, _backlogEnd);
    }
    _backlogStart = _backlogEnd = 0;
    _ready = false;
}

void SefoStreamTransformationFilter::_releaseBacklog() noexcept {
    if (_backlog != nullptr) {
        OPENSSL_cleanse(_backlog, _backlogCapacity);
        std::free(_backlog);
    }
    _backlog = nullptr;
    _backlogCapacity = _backlogStart = _backlogEnd = 0;
}

// Room for extra more bytes at the end of the backlog. The storage grows
// geometrically and is kept, so a filter that is reused stops allocating;
// the old storage is wiped before it is released, since it held plaintext.
uint8_t* SefoStreamTransformationFilter::_reserveBacklog(uint64_t extra) {
    if (_backlogStart != 0 && _backlogStart == _backlogEnd) {
        _backlogStart = _backlogEnd = 0;
    }
    // Looks at the free tail only; room in front of _backlogStart is regained by the copy below.
    // With capacity 256, start 150, end 250 and extra 50, the tail has 6 bytes, so the 100 live
    // bytes move to the front of a new 256-byte block.
    if (_backlogCapacity - _backlogEnd >= extra) {
        return _backlog + _backlogEnd;
    }
    const uint64_t live = _backlogSize();
    // Keeps live + extra from wrapping, which the growth loop relies on to end with enough
    // capacity.
    if (live > UINT64_MAX - extra) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, std::bad_alloc());
    }
    uint64_t capacity = _backlogCapacity < 256 ? 256 : _backlogCapacity;
    while (capacity < live + extra) {
        // 200 live bytes plus 100 more take 256 to 512. Above half the range doubling would wrap,
        // so the exact sum is used.
        capacity = capacity > UINT64_MAX / 2 ? live + extra : capacity * 2;
    }
    uint8_t* grown = static_cast<uint8_t*>(std::malloc(capacity));
    if (grown == nullptr) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, std::bad_alloc());
    }
    if (live != 0) {
        std::memcpy(grown, _backlog + _backlogStart, live);
    }
    // Must follow the copy, since it wipes and frees the source and zeroes the indices; live keeps
    // the count across it. A failed malloc above leaves the old backlog intact.
    _releaseBacklog();
    _backlog = grown;
    _backlogCapacity = capacity;
    _backlogStart = 0;
    _backlogEnd = live;
    return _backlog + _backlogEnd;
}

// Hands out the oldest bytes and wipes them in place without moving the rest: with 16 pending from
// offset 0 and room for 10, _backlogStart becomes 10 and 6 bytes wait.
uint64_t SefoStreamTransformationFilter::_drainBacklog(uint8_t* out, uint64_t outLength) noexcept {
    const uint64_t give = _backlogSize() < outLength ? _backlogSize() : outLength;
    if (give != 0) {
        std::memcpy(out, _backlog + _backlogStart, give);
        OPENSSL_cleanse(_backlog + _backlogStart, give);
        _backlogStart += give;
    }
    if (_backlogStart == _backlogEnd) {
        _backlogStart = _backlogEnd = 0;
    }
    return give;
}

uint64_t SefoStreamTransformationFilter::update(const void* in, uint64_t inLength, void* out, uint64_t outLength) {
    if (!_initialized) {
        _throwNotInitialized(kClazz, __LINE__);
    }
    if (!_ready) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    const uint8_t* input = static_cast<const uint8_t*>(in);
    uint8_t* output = static_cast<uint8_t*>(out);
    if (input == nullptr) {
        inLength = 0;
    }
    if (output == nullptr) {
        outLength = 0;
    }
    // A failure drops the message under way.
    sefo::_rt::SefoScopeGuard dropped([this] { _dropMessage(); });
    try {
        // Direct writing needs an empty backlog, or new output would overtake older bytes, and
        // room for the upper bound, because _process is not told the buffer size.
        if (_backlogSize() == 0 && outLength >= _maxProcessOutput(inLength)) {
            // The common case: the engine writes straight into the caller's buffer.
            const uint64_t written = _process(input, inLength, output);
            // With 5 held back, 20 fed and 16 written, 9 remain.
            _heldBack = _heldBack + inLength - written;
            dropped.dismiss();
            return written;
        }
        uint8_t* room = _reserveBacklog(_maxProcessOutput(inLength));
        // The new bytes count as pending only once _process has returned, so an exception leaves
        // _backlogEnd unchanged.
        _backlogEnd += _process(input, inLength, room);
        _heldBack += inLength;
        const uint64_t given = _drainBacklog(output, outLength);
        _heldBack -= given;
        dropped.dismiss();
        return given;
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, impl::SefoFilterUtility::toExceptionMessage(e));
    }
}

uint64_t SefoStreamTransformationFilter::doFinal(const void* in, uint64_t inLength, void* out, uint64_t outLength) {
    if (!_initialized) {
        _throwNotInitialized(kClazz, __LINE__);
    }
    const uint8_t* input = static_cast<const uint8_t*>(in);
    uint8_t* output = static_cast<uint8_t*>(out);
    if (input == nullptr) {
        inLength = 0;
    }
    if (output == nullptr) {
        outLength = 0;
    }
    // Checked before anything is fed, so that a caller may retry with a
    // larger buffer.
    if (outLength < getOutputSize(inLength)) {
        throw SefoShortBufferException(kClazz, __LINE__);
    }
    if (!_ready) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    // Armed only after the checks above: a short buffer leaves the message open, while a failure
    // from here on drops it.
    sefo::_rt::SefoScopeGuard dropped([this] { _dropMessage(); });
    try {
        const uint64_t pending = _backlogSize();
        const uint64_t bound = _maxFinishOutput(inLength);
        uint64_t written = 0;
        // Comparing outLength with pending first keeps the subtraction from wrapping. With 10
        // pending, room for 40 and a bound of 32, the 30 bytes left are too few for a direct
        // finish; through the backlog an actual result of 20 still fits, 30 in total.
        if (outLength >= pending && outLength - pending >= bound) {
            written = _drainBacklog(output, outLength);
            written += _finish(input, inLength, output + written);
        } else {
            // The engine's bound exceeds the room: finish into the backlog
            // and hand it out only if it fits.
            uint8_t* room = _reserveBacklog(bound);
            _backlogEnd += _finish(input, inLength, room);
            if (_backlogSize() > outLength) {
                // The guard is still armed here, so the finished output is wiped and none of it
                // reaches the caller.
                throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "Unexpected maximum retrievable length.");
            }
            written = _drainBacklog(output, outLength);
        }
        _heldBack = 0;
        _ready = false;
        dropped.dismiss();
        return written;
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, impl::SefoFilterUtility::toExceptionMessage(e));
    }
}

}  // namespace sefo::crypto::_filter

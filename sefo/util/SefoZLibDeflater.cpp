/*
 * Drives one zlib deflate stream between an input and an output buffer, both managed by _buffers.
 * deflate() runs _step() only when no earlier output is waiting, then hands bytes to the caller.
 * needsInput() derives its answer from the stream's pointers and counters, and the flags
 * _finishing, _streamEnd and _finished track the end of a message. Level and strategy are only
 * recorded by their setters and reach zlib in a later step.
 */
#include "sefo/util/SefoZLibDeflater.h"

#include <climits>
#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {
namespace zlib {

namespace {

const char* const CLAZZ = "sefo::util::zip::_spi::zlib::SefoZLibDeflater";

// Z_DEFAULT_COMPRESSION is -1, so the accepted range is -1 to 9.
bool validLevel(int level) {
    return level == Z_DEFAULT_COMPRESSION || (level >= 0 && level <= 9);
}

}  // namespace

SefoZLibDeflater* SefoZLibDeflater::createInstance(int level, unsigned long bufferSize) {
    try {
        return new SefoZLibDeflater(level, bufferSize);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoZLibDeflater::SefoZLibDeflater(int level, unsigned long bufferSize)
    : _buffers(CLAZZ, bufferSize), _level(level), _appliedLevel(level) {
    if (!validLevel(level)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    std::memset(&_stream, 0, sizeof(_stream));
    _stream.zalloc = Z_NULL;
    _stream.zfree = Z_NULL;
    _stream.opaque = Z_NULL;
    if (deflateInit_(&_stream, level, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        // A failed init leaves no zlib state behind, so the stream counts as already ended.
        _ended = true;
        _internalError(__LINE__);
    }
}

SefoZLibDeflater::~SefoZLibDeflater() {
    end();
}

// Throws in every case, which is why needsInput() can end with this call and return no value.
void SefoZLibDeflater::_internalError(int line) const {
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw sefo::_rt::SefoStdException(CLAZZ, line);
}

void SefoZLibDeflater::setInput(const unsigned char* input, unsigned long length) {
    if (_finishing)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "The deflater already set into finishing sate.");
    _buffers.load(_stream, input, length);
}

void SefoZLibDeflater::_applyParams() {
    if (_level == _appliedLevel && _strategy == _appliedStrategy) return;
    int rc = deflateParams(&_stream, _level, _strategy);
    if (rc == Z_OK) {
        _appliedLevel = _level;
        _appliedStrategy = _strategy;
    } else if (rc != Z_BUF_ERROR) {
        // Z_BUF_ERROR: zlib could not flush the data deflated so far with the
        // old parameters yet; the change is tried again at the next step.
        _internalError(__LINE__);
    }
}

void SefoZLibDeflater::_step() {
    _buffers.beginStep(_stream);
    // Taken before _applyParams(), because deflateParams() may itself consume input while
    // flushing. With 100 bytes before and 30 left at the end, 70 are counted, whichever call
    // consumed them.
    const uInt inBefore = _stream.avail_in;
    // A change of parameters flushes with the old ones, which zlib refuses
    // once the stream is finishing; it then reaches the next stream.
    if (!_finishing) _applyParams();
    int rc = ::deflate(&_stream, _flushMode);
    _deflated = true;
    // Z_BUF_ERROR is let through: it only means no progress was possible, for example because the
    // parameter change filled the output buffer.
    if (rc == Z_STREAM_END) {
        _streamEnd = true;
    } else if (rc == Z_STREAM_ERROR) {
        _internalError(__LINE__);
    }
    _bytesRead += inBefore - _stream.avail_in;
    _bytesWritten += _buffers.endStep(_stream);
}

unsigned long SefoZLibDeflater::deflate(unsigned char* output, unsigned long length) {
    if (needsInput()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (!_buffers.stepped() || _buffers.waiting() == 0) _step();
    const unsigned long n = _buffers.handOut(output, length);
    // The message is finished only when zlib has ended the stream and the caller has taken the
    // last byte. If zlib has room left and no input but did not end the stream under Z_FINISH,
    // something is broken.
    if (_finishing && _buffers.waiting() == 0) {
        if (_streamEnd)
            _finished = true;
        else if (needsInput())
            _internalError(__LINE__);
    }
    return n;
}

// The order of the tests matters. No input set since the start or reset() means yes; loaded but
// unprocessed input, or output still waiting, means no. A full output buffer also means no, since
// zlib may hold more. Only with room to spare does an empty input mean yes; leftover input there
// is an error.
bool SefoZLibDeflater::needsInput() const {
    if (_stream.next_in == Z_NULL) return true;
    if (!_buffers.stepped()) return false;
    if (_buffers.waiting() != 0) return false;
    if (_stream.avail_out == 0) return false;
    if (_stream.avail_in == 0) return true;
    _internalError(__LINE__);
}

// Only switches the mode; the next step passes Z_FINISH. Call it before the last piece is used up,
// since deflate() throws once needsInput() is true.
void SefoZLibDeflater::finish() {
    _finishing = true;
    _flushMode = Z_FINISH;
}

void SefoZLibDeflater::reset() {
    // A null next_in makes needsInput() true until the next setInput().
    _stream.next_in = Z_NULL;
    _stream.avail_in = 0;
    // deflateReset() keeps level and strategy, so the applied values stay correct and are left
    // alone.
    if (deflateReset(&_stream) != Z_OK) _internalError(__LINE__);
    _finishing = false;
    _streamEnd = false;
    _finished = false;
    _flushMode = Z_NO_FLUSH;
    _buffers.clearOutput();
}

// Safe to repeat: the flag keeps deflateEnd() from running again when the destructor follows an
// explicit call.
void SefoZLibDeflater::end() {
    if (!_ended) {
        deflateEnd(&_stream);
        _ended = true;
    }
}

void SefoZLibDeflater::setDictionary(const unsigned char* dictionary, unsigned long length) {
    if (_deflated) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // zlib takes a uInt length; without the limit, 4294967296 would be cut to 0 by the cast.
    if (length > UINT_MAX || (length > 0 && !dictionary))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (deflateSetDictionary(&_stream, dictionary, static_cast<uInt>(length)) != Z_OK) _internalError(__LINE__);
}

void SefoZLibDeflater::setLevel(int level) {
    if (!validLevel(level)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _level = level;
}

void SefoZLibDeflater::setStrategy(int strategy) {
    // The cast folds the negative check into one comparison: -1 becomes 4294967295 and is refused,
    // while 0 to 2 pass.
    if (static_cast<unsigned int>(strategy) > 2u) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _strategy = strategy;
}

}  // namespace zlib
}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo

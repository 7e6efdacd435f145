#include "sefo/util/SefoZLibInflater.h"

#include <climits>
#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/util/SefoDataFormatException.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {
namespace zlib {

namespace {

const char* const CLAZZ = "sefo::util::zip::_spi::zlib::SefoZLibInflater";

}  // namespace

SefoZLibInflater* SefoZLibInflater::createInstance(unsigned long bufferSize) {
    try {
        return new SefoZLibInflater(bufferSize);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoZLibInflater::SefoZLibInflater(unsigned long bufferSize) : _buffers(CLAZZ, bufferSize) {
    std::memset(&_stream, 0, sizeof(_stream));
    _stream.zalloc = Z_NULL;
    _stream.zfree = Z_NULL;
    _stream.opaque = Z_NULL;
    if (inflateInit_(&_stream, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        _ended = true;
        _internalError(__LINE__);
    }
}

SefoZLibInflater::~SefoZLibInflater() {
    end();
}

void SefoZLibInflater::_internalError(int line) const {
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw sefo::_rt::SefoStdException(CLAZZ, line);
}

void SefoZLibInflater::setInput(const unsigned char* input, unsigned long length) {
    _buffers.load(_stream, input, length);
}

bool SefoZLibInflater::_step(unsigned char* output, unsigned long length) {
    _buffers.beginStep(_stream, output, length);
    const uInt inBefore = _stream.avail_in;
    int rc = ::inflate(&_stream, Z_NO_FLUSH);
    _bytesRead += inBefore - _stream.avail_in;
    switch (rc) {
        case Z_STREAM_END:
            _streamEnd = true;
            break;
        case Z_NEED_DICT:
            _needsDictionary = true;
            return false;
        case Z_DATA_ERROR:
            throw SefoDataFormatException(CLAZZ, __LINE__);
        case Z_STREAM_ERROR:
        case Z_MEM_ERROR:
            // Out of memory is a failure too: taking it as progress would end the
            // stream early and report the truncated output as complete.
            _internalError(__LINE__);
        default:
            break;
    }
    _bytesWritten += _buffers.endStep(_stream);
    return true;
}

unsigned long SefoZLibInflater::inflate(unsigned char* output, unsigned long length) {
    if (needsInput() || _finished) return 0;
    unsigned long n = 0;
    if (!_buffers.stepped() || (_buffers.waiting() == 0 && _stream.avail_out == 0)) {
        if (!_step(output, length)) return 0;
        n = static_cast<unsigned long>(_buffers.writtenDirectly());
    }
    if (_buffers.waiting() != 0) n = _buffers.handOut(output, length);
    if (_streamEnd && _buffers.waiting() == 0) _finished = true;
    return n;
}

bool SefoZLibInflater::needsInput() const {
    if (_streamEnd) return false;
    if (_stream.next_in == Z_NULL) return true;
    if (!_buffers.stepped()) return false;
    if (_buffers.waiting() != 0) return false;
    if (_stream.avail_out == 0) return false;
    if (_stream.avail_in == 0) return true;
    _internalError(__LINE__);
}

void SefoZLibInflater::setDictionary(const unsigned char* dictionary, unsigned long length) {
    if (!_needsDictionary) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (length > UINT_MAX || (length > 0 && !dictionary))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (inflateSetDictionary(&_stream, dictionary, static_cast<uInt>(length)) != Z_OK) _internalError(__LINE__);
    // The stream has what it asked for; the next inflate() continues it.
    _needsDictionary = false;
}

void SefoZLibInflater::reset() {
    _stream.next_in = Z_NULL;
    _stream.avail_in = 0;
    if (inflateReset(&_stream) != Z_OK) _internalError(__LINE__);
    _streamEnd = false;
    _finished = false;
    _buffers.clearOutput();
}

void SefoZLibInflater::end() {
    if (!_ended) {
        inflateEnd(&_stream);
        _ended = true;
    }
}

}  // namespace zlib
}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo

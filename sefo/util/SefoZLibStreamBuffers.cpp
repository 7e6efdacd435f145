#include "sefo/util/SefoZLibStreamBuffers.h"

#include <climits>
#include <cstring>
#include <new>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {
namespace zlib {

SefoZLibStreamBuffers::SefoZLibStreamBuffers(const char* clazz, unsigned long bufferSize) : _clazz(clazz) {
    // zlib counts buffer space in 32 bits, and a stream without output space
    // could never make progress.
    if (bufferSize == 0 || bufferSize > UINT_MAX) throw sefo::_rt::SefoIllegalArgumentException(_clazz, __LINE__);
    _inputBuffer = new (std::nothrow) unsigned char[bufferSize]();
    _outputBuffer = _inputBuffer ? new (std::nothrow) unsigned char[bufferSize]() : nullptr;
    if (!_outputBuffer) {
        delete[] _inputBuffer;
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, std::bad_alloc());
    }
    _inputCapacity = bufferSize;
    _outputCapacity = bufferSize;
}

SefoZLibStreamBuffers::~SefoZLibStreamBuffers() {
    delete[] _inputBuffer;
    delete[] _outputBuffer;
}

void SefoZLibStreamBuffers::load(z_stream& stream, const unsigned char* input, unsigned long length) {
    if (length > _inputCapacity)
        throw sefo::_rt::SefoIllegalArgumentException(_clazz, __LINE__,
                                                      "The given input buffer length is over one you set.");
    if (length > 0) {
        if (!input) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
        std::memcpy(_inputBuffer, input, length);
    }
    stream.next_in = _inputBuffer;
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = Z_NULL;
    stream.avail_out = 0;
    clearOutput();
}

void SefoZLibStreamBuffers::beginStep(z_stream& stream, unsigned char* output, unsigned long length) {
    _direct = output != nullptr && length >= _outputCapacity;
    _stepCapacity = _direct ? (length > UINT_MAX ? UINT_MAX : length) : _outputCapacity;
    stream.next_out = _direct ? output : _outputBuffer;
    stream.avail_out = static_cast<uInt>(_stepCapacity);
}

uint64_t SefoZLibStreamBuffers::endStep(const z_stream& stream) {
    _produced = _stepCapacity - stream.avail_out;
    _nextOutput = _outputBuffer;
    _handedOut = _direct ? _produced : 0;
    return _produced;
}

unsigned long SefoZLibStreamBuffers::handOut(unsigned char* output, unsigned long length) {
    const uint64_t n = length < waiting() ? length : waiting();
    if (n > 0) {
        if (!output) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
        std::memcpy(output, _nextOutput, n);
        _nextOutput += n;
        _handedOut += n;
    }
    return static_cast<unsigned long>(n);
}

void SefoZLibStreamBuffers::clearOutput() {
    _direct = false;
    _nextOutput = nullptr;
    _handedOut = 0;
    _produced = 0;
}

}  // namespace zlib
}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo

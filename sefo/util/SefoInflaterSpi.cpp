/*
 * Connects the public SefoInflater to the zlib implementation and adds no checks on input, output
 * or dictionary arguments. Values and exceptions from SefoZLibInflater reach the caller as they
 * are. The owned pointer is set once in the constructor and released in the destructor, and
 * copying is disabled, so it is deleted exactly once.
 */
#include "sefo/util/SefoInflaterSpi.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {

namespace {

const char* const CLAZZ = "sefo::util::zip::_spi::SefoInflaterSpi";

}  // namespace

// The inner object is created outside the try block: its own exceptions pass through, and only a
// failure to allocate the wrapper is translated here.
SefoInflaterSpi* SefoInflaterSpi::createInstance(unsigned long bufferSize) {
    zlib::SefoZLibInflater* impl = zlib::SefoZLibInflater::createInstance(bufferSize);
    try {
        return new SefoInflaterSpi(impl);
    } catch (const std::bad_alloc& e) {
        // The wrapper does not exist, so its destructor cannot free impl.
        delete impl;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoInflaterSpi::~SefoInflaterSpi() {
    delete _impl;
}

// The public layer makes the same check on its own pointer; this one covers a service object
// constructed directly with null.
zlib::SefoZLibInflater& SefoInflaterSpi::_checked() const {
    if (!_impl) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_impl;
}

void SefoInflaterSpi::setInput(const unsigned char* input, unsigned long length) {
    _checked().setInput(input, length);
}

unsigned long SefoInflaterSpi::inflate(unsigned char* output, unsigned long length) {
    return _checked().inflate(output, length);
}

bool SefoInflaterSpi::needsInput() const {
    return _checked().needsInput();
}

bool SefoInflaterSpi::finished() const {
    return _checked().finished();
}

bool SefoInflaterSpi::needsDictionary() const {
    return _checked().needsDictionary();
}

void SefoInflaterSpi::setDictionary(const unsigned char* dictionary, unsigned long length) {
    _checked().setDictionary(dictionary, length);
}

void SefoInflaterSpi::reset() {
    _checked().reset();
}

void SefoInflaterSpi::end() {
    _checked().end();
}

uint32_t SefoInflaterSpi::getRemaining() const {
    return _checked().getRemaining();
}

uint32_t SefoInflaterSpi::getAdler() const {
    return _checked().getAdler();
}

uint64_t SefoInflaterSpi::getBytesRead() const {
    return _checked().getBytesRead();
}

uint64_t SefoInflaterSpi::getBytesWritten() const {
    return _checked().getBytesWritten();
}

}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo

/*
 * Forwards each call on the public inflater to the SefoInflaterSpi it owns, which in turn calls
 * SefoZLibInflater. Neither wrapper keeps stream state of its own, so what needsInput(),
 * finished() and needsDictionary() report comes from the zlib class. The forwarding methods go
 * through _checked(), which stops a call on an object built without an inner stream.
 */
#include "sefo/util/SefoInflater.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace util {
namespace zip {

namespace {

const char* const CLAZZ = "sefo::util::zip::SefoInflater";

}  // namespace

SefoInflater* SefoInflater::createInstance(unsigned long bufferSize) {
    _spi::SefoInflaterSpi* impl = _spi::SefoInflaterSpi::createInstance(bufferSize);
    try {
        return new SefoInflater(impl);
    } catch (const std::bad_alloc& e) {
        // Until the constructor has run, impl belongs to this function, so a failed allocation
        // must free it here.
        delete impl;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoInflater::~SefoInflater() {
    delete _impl;
}

// Returns a reference, so the forwarding methods need no null check of their own; a missing inner
// stream is logged before the throw.
_spi::SefoInflaterSpi& SefoInflater::_checked() const {
    if (!_impl) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_impl;
}

void SefoInflater::setInput(const unsigned char* input, unsigned long length) {
    _checked().setInput(input, length);
}

unsigned long SefoInflater::inflate(unsigned char* output, unsigned long length) {
    return _checked().inflate(output, length);
}

bool SefoInflater::needsInput() const {
    return _checked().needsInput();
}

bool SefoInflater::finished() const {
    return _checked().finished();
}

bool SefoInflater::needsDictionary() const {
    return _checked().needsDictionary();
}

void SefoInflater::setDictionary(const unsigned char* dictionary, unsigned long length) {
    _checked().setDictionary(dictionary, length);
}

void SefoInflater::reset() {
    _checked().reset();
}

void SefoInflater::end() {
    _checked().end();
}

uint32_t SefoInflater::getRemaining() const {
    return _checked().getRemaining();
}

uint32_t SefoInflater::getAdler() const {
    return _checked().getAdler();
}

uint64_t SefoInflater::getBytesRead() const {
    return _checked().getBytesRead();
}

uint64_t SefoInflater::getBytesWritten() const {
    return _checked().getBytesWritten();
}

}  // namespace zip
}  // namespace util
}  // namespace sefo

/*
 * Forwards each call on the public deflater through _checked() to the SefoDeflaterSpi it owns,
 * which hands it on to SefoZLibDeflater, where the stream state lives. This layer holds nothing
 * but that pointer, so the order of calls is enforced further down: deflate() while needsInput()
 * is true, or setInput() after finish(), ends in SefoIllegalStateException. createInstance()
 * builds the chain from the inside out, and deleting the outer object takes the whole chain down.
 */
#include "sefo/util/SefoDeflater.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace util {
namespace zip {

namespace {

const char* const CLAZZ = "sefo::util::zip::SefoDeflater";

}  // namespace

SefoDeflater* SefoDeflater::createInstance(int level, unsigned long bufferSize) {
    _spi::SefoDeflaterSpi* impl = _spi::SefoDeflaterSpi::createInstance(level, bufferSize);
    try {
        return new SefoDeflater(impl);
    } catch (const std::bad_alloc& e) {
        // The constructor never ran, so nothing owns impl yet; without this delete the inner
        // stream would leak.
        delete impl;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoDeflater::~SefoDeflater() {
    delete _impl;
}

// The constructor accepts a null pointer, so the check sits here, ahead of each forwarded call,
// and turns it into a logged exception.
_spi::SefoDeflaterSpi& SefoDeflater::_checked() const {
    if (!_impl) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_impl;
}

unsigned long SefoDeflater::deflate(unsigned char* output, unsigned long length) {
    return _checked().deflate(output, length);
}

void SefoDeflater::setInput(const unsigned char* input, unsigned long length) {
    _checked().setInput(input, length);
}

bool SefoDeflater::needsInput() const {
    return _checked().needsInput();
}

void SefoDeflater::finish() {
    _checked().finish();
}

bool SefoDeflater::finished() const {
    return _checked().finished();
}

void SefoDeflater::reset() {
    _checked().reset();
}

void SefoDeflater::end() {
    _checked().end();
}

void SefoDeflater::setDictionary(const unsigned char* dictionary, unsigned long length) {
    _checked().setDictionary(dictionary, length);
}

void SefoDeflater::setLevel(int level) {
    _checked().setLevel(level);
}

void SefoDeflater::setStrategy(int strategy) {
    _checked().setStrategy(strategy);
}

uint32_t SefoDeflater::getAdler() const {
    return _checked().getAdler();
}

uint64_t SefoDeflater::getBytesRead() const {
    return _checked().getBytesRead();
}

uint64_t SefoDeflater::getBytesWritten() const {
    return _checked().getBytesWritten();
}

}  // namespace zip
}  // namespace util
}  // namespace sefo

/*
 * Sits between the public SefoDeflater and SefoZLibDeflater and passes each operation on
 * unchanged. Arguments are not checked here: a bad level, strategy or dictionary is rejected by
 * the zlib class, and its exceptions travel through this layer untouched. The one piece of state
 * is the owned pointer, which the forwarding methods reach through _checked().
 */
#include "sefo/util/SefoDeflaterSpi.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace util {
namespace zip {
namespace _spi {

namespace {

const char* const CLAZZ = "sefo::util::zip::_spi::SefoDeflaterSpi";

}  // namespace

// An invalid level throws from the inner createInstance(), ahead of the try block, when there is
// nothing to free yet.
SefoDeflaterSpi* SefoDeflaterSpi::createInstance(int level, unsigned long bufferSize) {
    zlib::SefoZLibDeflater* impl = zlib::SefoZLibDeflater::createInstance(level, bufferSize);
    try {
        return new SefoDeflaterSpi(impl);
    } catch (const std::bad_alloc& e) {
        // Ownership passes only when the constructor runs; if the allocation for the wrapper
        // fails, impl is still ours to free.
        delete impl;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Deleting the zlib object also ends its stream, so a caller need not have called end() before.
SefoDeflaterSpi::~SefoDeflaterSpi() {
    delete _impl;
}

// Const methods use this too: the pointer is const in them, the deflater behind it is not.
zlib::SefoZLibDeflater& SefoDeflaterSpi::_checked() const {
    if (!_impl) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_impl;
}

unsigned long SefoDeflaterSpi::deflate(unsigned char* output, unsigned long length) {
    return _checked().deflate(output, length);
}

void SefoDeflaterSpi::setInput(const unsigned char* input, unsigned long length) {
    _checked().setInput(input, length);
}

bool SefoDeflaterSpi::needsInput() const {
    return _checked().needsInput();
}

void SefoDeflaterSpi::finish() {
    _checked().finish();
}

bool SefoDeflaterSpi::finished() const {
    return _checked().finished();
}

void SefoDeflaterSpi::reset() {
    _checked().reset();
}

void SefoDeflaterSpi::end() {
    _checked().end();
}

void SefoDeflaterSpi::setDictionary(const unsigned char* dictionary, unsigned long length) {
    _checked().setDictionary(dictionary, length);
}

void SefoDeflaterSpi::setLevel(int level) {
    _checked().setLevel(level);
}

void SefoDeflaterSpi::setStrategy(int strategy) {
    _checked().setStrategy(strategy);
}

uint32_t SefoDeflaterSpi::getAdler() const {
    return _checked().getAdler();
}

uint64_t SefoDeflaterSpi::getBytesRead() const {
    return _checked().getBytesRead();
}

uint64_t SefoDeflaterSpi::getBytesWritten() const {
    return _checked().getBytesWritten();
}

}  // namespace _spi
}  // namespace zip
}  // namespace util
}  // namespace sefo

/*
 * Passes each public call on to the service object that the instance owns, after checking that
 * there is one. createInstance opens the service object first and wraps it second, so a failed
 * opening leaves no wrapper behind.
 */
#include "sefo/io/SefoSharedMemoryObject.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::io {

namespace {
const char* const CLAZZ = "sefo::io::SefoSharedMemoryObject";
}

SefoSharedMemoryObject* SefoSharedMemoryObject::createInstance(
    const std::string& name, const param::SefoSharedMemoryObjectCreationParameters& params, uint64_t size) {
    std::unique_ptr<_shm::SefoSharedMemoryObjectSpi> spi(
        _shm::SefoSharedMemoryObjectSpi::createInstance(name, params, size));
    try {
        // Since C++17 the allocation precedes release(), so when it throws bad_alloc, spi still
        // owns the service object and destroys it.
        return new SefoSharedMemoryObject(spi.release());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Null is possible only when the constructor was handed null. close() keeps the pointer, so the
// check still passes on a closed object and the service object answers later calls.
_shm::SefoSharedMemoryObjectSpi& SefoSharedMemoryObject::_checkSpi() {
    if (!_spi) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "The shared memory object is not initialized yet.");
    }
    return *_spi;
}

void SefoSharedMemoryObject::close() {
    _checkSpi()._close();
}
void SefoSharedMemoryObject::unlink() {
    _checkSpi()._unlink();
}
void SefoSharedMemoryObject::resize(uint64_t size) {
    _checkSpi().resize(size);
}
void* SefoSharedMemoryObject::mapped() {
    return _checkSpi().mapped();
}
uint64_t SefoSharedMemoryObject::mappedLength() {
    return _checkSpi().mappedLength();
}
void SefoSharedMemoryObject::lock() {
    _checkSpi().lock();
}
void SefoSharedMemoryObject::unlock() {
    _checkSpi().unlock();
}
void SefoSharedMemoryObject::wait(uint32_t timeoutMillis) {
    _checkSpi().wait(timeoutMillis);
}
void SefoSharedMemoryObject::notify() {
    _checkSpi().notify();
}
void SefoSharedMemoryObject::notifyAll() {
    _checkSpi().notifyAll();
}

}  // namespace sefo::io

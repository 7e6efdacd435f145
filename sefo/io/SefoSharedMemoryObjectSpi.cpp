/*
 * Bridges the service interface to its POSIX implementation by a downcast, and creates that
 * implementation. The cast is here because it needs the complete derived type, which the header
 * only forward-declares.
 */
#include "sefo/io/SefoSharedMemoryObjectSpi.h"

#include "sefo/io/SefoPosixSharedMemoryObject.h"

namespace sefo::io::_shm {

// Every service object is the POSIX implementation.
posix::SefoPosixSharedMemoryObject& SefoSharedMemoryObjectSpi::_posix() {
    // The cast has no run-time check, so an object of another derived class here would be
    // undefined behaviour.
    return static_cast<posix::SefoPosixSharedMemoryObject&>(*this);
}

void SefoSharedMemoryObjectSpi::_lockPosix() {
    _posix()._lock();
}
void SefoSharedMemoryObjectSpi::_unlockPosix() {
    _posix()._unlock();
}
void SefoSharedMemoryObjectSpi::_waitPosix(uint32_t timeoutMillis) {
    _posix()._wait(timeoutMillis);
}
void SefoSharedMemoryObjectSpi::_notifyPosix() {
    _posix()._notify();
}
void SefoSharedMemoryObjectSpi::_notifyAllPosix() {
    _posix()._notifyAll();
}

SefoSharedMemoryObjectSpi* SefoSharedMemoryObjectSpi::createInstance(
    const std::string& name, const sefo::io::param::SefoSharedMemoryObjectCreationParameters& params, uint64_t size) {
    return posix::SefoPosixSharedMemoryObject::createInstance(name, params, size);
}

}  // namespace sefo::io::_shm

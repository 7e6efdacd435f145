/*
 * Gives a thread that was not started through SefoThread an object whose run() does nothing and
 * whose start and join forms throw, while name and context calls keep their inherited behaviour.
 */
#include "sefo/rt/threads/SefoPseudoThread.h"

#include <new>

#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace _rt {
namespace _thread {

namespace {

const char* const CLAZZ = "sefo::_rt::_thread::SefoPseudoThread";

}  // namespace

// Without a group nobody is notified, and the id stays 0 because start() never reaches the
// implementation.
SefoPseudoThread::SefoPseudoThread() : SefoThread(nullptr, nullptr, "") {}

SefoPseudoThread* SefoPseudoThread::createInstance() {
    try {
        return new SefoPseudoThread();
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoPseudoThread::~SefoPseudoThread() = default;

void SefoPseudoThread::run() {}

void SefoPseudoThread::join() {
    throw SefoRuntimeException(CLAZZ, __LINE__);
}

void SefoPseudoThread::join(int) {
    throw SefoRuntimeException(CLAZZ, __LINE__);
}

void SefoPseudoThread::join(int, int) {
    throw SefoRuntimeException(CLAZZ, __LINE__);
}

void SefoPseudoThread::start() {
    throw SefoRuntimeException(CLAZZ, __LINE__);
}

}  // namespace _thread
}  // namespace _rt
}  // namespace sefo

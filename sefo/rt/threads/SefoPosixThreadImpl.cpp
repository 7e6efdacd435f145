/*
 * Supplies the POSIX hooks around a thread body: the id is stored on the new thread just before
 * the body runs, and destruction first waits for that body.
 */
#include "sefo/rt/threads/SefoPosixThreadImpl.h"

#include <pthread.h>

namespace sefo {
namespace _rt {
namespace _thread {
namespace posix {

SefoPosixThreadImpl::~SefoPosixThreadImpl() {
    _waitForBody();
}

void SefoPosixThreadImpl::applyUserSecurityContext(const SefoUserSecurityContext&, bool) {}

void SefoPosixThreadImpl::revertUserSecurityContext() {}

void SefoPosixThreadImpl::_beforeRun() {
    _setId(static_cast<unsigned long long>(pthread_self()));
}

void SefoPosixThreadImpl::_afterRun() {}

}  // namespace posix
}  // namespace _thread
}  // namespace _rt
}  // namespace sefo

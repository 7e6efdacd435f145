#include "sefo/rt/threads/SefoThreadImpl.h"

#include <new>
#include <system_error>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"
#include "sefo/rt/threads/SefoPosixThreadImpl.h"
#include "sefo/rt/threads/SefoThread.h"

namespace sefo {
namespace _rt {
namespace _thread {

thread_local SefoThread* _currentThread = nullptr;

namespace {

const char* const CLAZZ = "sefo::_rt::_thread::SefoThreadImpl";

}  // namespace

SefoThreadImpl* SefoThreadImpl::createInstance() {
    try {
        return new posix::SefoPosixThreadImpl();
    } catch (const std::bad_alloc& e) {
        throw SefoStdException("sefo::_rt::_thread::posix::SefoPosixThreadImpl", __LINE__, e);
    }
}

void SefoThreadImpl::_waitForBody() {
    // Only a body that destroys its own thread object lets go of it.
    if (_nativeThread && _nativeThread->joinable()) {
        if (_nativeThread->get_id() == std::this_thread::get_id())
            _nativeThread->detach();
        else
            _nativeThread->join();
    }
}

SefoThreadImpl::~SefoThreadImpl() {
    _waitForBody();
    delete _nativeThread;
    delete _userSecurityContext;
}

bool SefoThreadImpl::hasUserSecurityContextApplied() const {
    return _userSecurityContext != nullptr;
}

SefoUserSecurityContext* SefoThreadImpl::getUserSecurityContextApplied() {
    if (!_userSecurityContext) throw SefoIllegalStateException(CLAZZ, __LINE__);
    return _userSecurityContext;
}

uint64_t SefoThreadImpl::getId() const {
    return _id.load(std::memory_order_acquire);
}

void SefoThreadImpl::join(int, int) {
    std::thread* native = nullptr;
    {
        std::lock_guard<std::mutex> held(_startGuard);
        native = _nativeThread;
    }
    if (native) native->join();
}

void SefoThreadImpl::start(SefoThread* thread) {
    if (!thread) throw SefoNullPointerException(CLAZZ, __LINE__);
    // One operating-system thread per object: a second one would be lost.
    if (_nativeThread) throw SefoIllegalStateException(CLAZZ, __LINE__);
    _thread = thread;
    _currentThreadObject = thread;
    _initiatorThread = SefoThread::getCurrentThread();
    try {
        std::lock_guard<std::mutex> held(_startGuard);
        _nativeThread = new std::thread([this] { _body(); });
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    } catch (const std::system_error& e) {
        // A thread the system cannot give (EAGAIN: its threads or the
        // address space for a stack have run out) fails as the engine's own
        // failures do, which its callers handle: passed up as the standard
        // library's, it went past the worker module's handler, which ends
        // the operation alone, and the operation's half went with its other
        // threads still running and the session still calling into it.
        throw SefoStdException(CLAZZ, __LINE__, e.what(), e.code().value());
    }
}

void SefoThreadImpl::_body() {
    { std::lock_guard<std::mutex> started(_startGuard); }
    if (!_thread) return;
    _currentThread = _currentThreadObject;
    _beforeRun();
    _thread->run();
    _afterRun();
    _currentThread = nullptr;
}

void SefoThreadImpl::_setId(unsigned long long id) {
    _id.store(id, std::memory_order_release);
}

void SefoThreadImpl::_setUserSecurityContext(SefoUserSecurityContext* context) {
    _userSecurityContext = context;
}

SefoUserSecurityContext* SefoThreadImpl::_getUserSecurityContext() {
    return _userSecurityContext;
}

SefoThread* SefoThreadImpl::_getInitiatorThread() {
    return _initiatorThread;
}

SefoThread* SefoThreadImpl::_getCurrentThread() {
    return _currentThreadObject;
}

}  // namespace _thread
}  // namespace _rt
}  // namespace sefo

/*
 * Ties a thread object to the platform implementation it owns. The factory forms end in one that
 * builds the object and then tells the group; start, join, id and context calls are forwarded to
 * the implementation, which calls run() on the new thread. A thread without a current-thread
 * object gets a pseudo-thread at its first lookup, held by a thread-local owner. The group must
 * outlive the object, and the runnable must outlive the body.
 */
#include "sefo/rt/threads/SefoThread.h"

#include <new>

#include "sefo/rt/SefoClazz.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/threads/SefoPseudoThread.h"
#include "sefo/rt/threads/SefoThreadGroup.h"
#include "sefo/rt/threads/SefoThreadImpl.h"

namespace sefo {
namespace _rt {

namespace {

const char* const CLAZZ = "sefo::_rt::SefoThread";

}  // namespace

SefoThread::SefoThread(SefoThreadGroup* group, SefoRunnable* runnable, const std::string& name)
    : _name(name), _runnable(runnable), _group(group), _implementation(_thread::SefoThreadImpl::createInstance()) {}

SefoThread* SefoThread::createInstance(SefoRunnable* runnable) {
    return createInstance(nullptr, runnable, "");
}

SefoThread* SefoThread::createInstance(SefoRunnable* runnable, const std::string& name) {
    return createInstance(nullptr, runnable, name);
}

SefoThread* SefoThread::createInstance(SefoThreadGroup* group, SefoRunnable* runnable) {
    return createInstance(group, runnable, "");
}

SefoThread* SefoThread::createInstance(SefoThreadGroup* group, SefoRunnable* runnable, const std::string& name) {
    SefoThread* thread;
    try {
        thread = new SefoThread(group, runnable, name);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    // The group hears of the thread only once it is fully built, so its callback can already use
    // the name.
    if (group) group->threadCreated(*thread);
    return thread;
}

namespace {

// Deletes the pseudo-thread of an operating-system thread when that thread
// ends, so threads made by libraries do not leave their objects behind.
struct PseudoThreadOwner {
    SefoThread* pseudo = nullptr;
    ~PseudoThreadOwner() {
        // The pointer is cleared only while it still names this object, so another current thread
        // object is left in place.
        if (pseudo && _thread::_currentThread == pseudo) _thread::_currentThread = nullptr;
        delete pseudo;
    }
};

thread_local PseudoThreadOwner pseudoThreadOwner;

}  // namespace

SefoThread* SefoThread::getCurrentThread() {
    if (_thread::_currentThread) return _thread::_currentThread;
    SefoThread* pseudo = _thread::SefoPseudoThread::createInstance();
    // Using the thread-local owner here also makes sure its destructor runs when this thread ends.
    // No lock is needed, as both variables belong to the calling thread.
    pseudoThreadOwner.pseudo = pseudo;
    _thread::_currentThread = pseudo;
    return pseudo;
}

SefoThread::~SefoThread() {
    // Deleting the implementation joins a thread that is still running, so
    // the body never outlives the object it runs on.
    delete _implementation;
    _implementation = nullptr;
    // The name is still valid during this callback, but calls that need the implementation, such
    // as getId() or join(), now throw SefoIllegalStateException.
    if (_group) _group->threadDestroyed(*this);
    _runnable = nullptr;
}

_thread::SefoThreadImpl& SefoThread::_impl() const {
    if (!_implementation) throw SefoIllegalStateException(CLAZZ, __LINE__);
    return *_implementation;
}

void SefoThread::run() {
    if (_runnable) _runnable->run();
}

void SefoThread::applyUserSecurityContext(const SefoUserSecurityContext& context) {
    _impl().applyUserSecurityContext(context, isExactClass<_thread::SefoPseudoThread>(*this));
}

void SefoThread::revertUserSecurityContext() {
    _impl().revertUserSecurityContext();
}

bool SefoThread::hasUserSecurityContextApplied() const {
    return _impl().hasUserSecurityContextApplied();
}

SefoUserSecurityContext* SefoThread::getUserSecurityContextApplied() {
    return _impl().getUserSecurityContextApplied();
}

uint64_t SefoThread::getId() const {
    return _impl().getId();
}

const std::string& SefoThread::getName() const {
    return _name;
}

void SefoThread::setName(const std::string& name) {
    _name = name;
}

void SefoThread::join() {
    // The shorter forms chain through virtual calls, so overriding the two-argument join changes
    // all three.
    join(0);
}

void SefoThread::join(int millis) {
    join(millis, 0);
}

void SefoThread::join(int millis, int nanos) {
    _impl().join(millis, nanos);
}

void SefoThread::start() {
    // Passing this lets the implementation call the virtual run(), so a derived class can be its
    // own body.
    _impl().start(this);
}

void SefoThread::interrupt() {
    throw SefoRuntimeException(CLAZZ, __LINE__);
}

bool SefoThread::isInterrupted() {
    throw SefoRuntimeException(CLAZZ, __LINE__);
}

}  // namespace _rt
}  // namespace sefo

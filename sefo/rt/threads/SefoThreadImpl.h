#pragma once
// The platform half of a SefoThread: starts the operating-system thread,
// runs the thread object's run() there between the before- and after-run
// hooks, and joins it. createInstance() is the one place where the platform
// implementation is chosen.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace sefo {
namespace _rt {

class SefoThread;
class SefoUserSecurityContext;

namespace _thread {

// The thread object of the calling operating-system thread; null in every
// new thread until it runs a SefoThread body or asks for its pseudo-thread.
extern thread_local SefoThread* _currentThread;

class SefoThreadImpl {
public:
    static SefoThreadImpl* createInstance();

    virtual ~SefoThreadImpl();
    SefoThreadImpl(const SefoThreadImpl&) = delete;
    SefoThreadImpl& operator=(const SefoThreadImpl&) = delete;

    // isPseudoThread tells that the thread object is a SefoPseudoThread.
    virtual void applyUserSecurityContext(const SefoUserSecurityContext& context, bool isPseudoThread) = 0;
    virtual void revertUserSecurityContext() = 0;
    virtual bool hasUserSecurityContextApplied() const;
    virtual SefoUserSecurityContext* getUserSecurityContextApplied();
    virtual uint64_t getId() const;
    // Waits without a time limit; both values are ignored. A thread never
    // started is joined at once.
    virtual void join(int millis, int nanos);
    virtual void start(SefoThread* thread);
    virtual void _beforeRun() = 0;
    virtual void _afterRun() = 0;
    virtual void _setId(unsigned long long id);
    virtual void _setUserSecurityContext(SefoUserSecurityContext* context);
    virtual SefoUserSecurityContext* _getUserSecurityContext();
    virtual SefoThread* _getInitiatorThread();
    virtual SefoThread* _getCurrentThread();

protected:
    SefoThreadImpl() = default;
    // Waits for a body still running when the thread object goes away
    // without a join. Called from the most-derived destructor, while the
    // hooks the body calls still exist.
    void _waitForBody();

private:
    void _body();

    // Written by the new thread, read by any other.
    std::atomic<uint64_t> _id{0};
    SefoThread* _thread = nullptr;
    // Held while the native thread is made and its handle stored: the body
    // starts only after it, and a join reads the handle under it, so a body
    // that joins or deletes its own thread object never sees it unset.
    std::mutex _startGuard;
    std::thread* _nativeThread = nullptr;
    SefoThread* _currentThreadObject = nullptr;
    SefoThread* _initiatorThread = nullptr;
    SefoUserSecurityContext* _userSecurityContext = nullptr;
};

}  // namespace _thread
}  // namespace _rt
}  // namespace sefo

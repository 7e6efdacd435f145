#pragma once
// A named thread object that runs a runnable on a new operating-system
// thread. It is created (not started), started once, joined once, then
// destroyed; every join form waits without a time limit. The platform half
// lives in a SefoThreadImpl the thread owns. getCurrentThread() answers the
// thread object of the calling thread, a SefoPseudoThread for threads not
// started through this class.
#include <cstdint>
#include <string>

#include "sefo/rt/threads/SefoRunnable.h"

namespace sefo {
namespace _rt {

class SefoThreadGroup;
class SefoUserSecurityContext;
namespace _thread {
class SefoThreadImpl;
}

class SefoThread : public SefoRunnable {
public:
    // The runnable and group are not owned and may be null.
    static SefoThread* createInstance(SefoRunnable* runnable);
    static SefoThread* createInstance(SefoRunnable* runnable, const std::string& name);
    static SefoThread* createInstance(SefoThreadGroup* group, SefoRunnable* runnable);
    static SefoThread* createInstance(SefoThreadGroup* group, SefoRunnable* runnable, const std::string& name);

    static SefoThread* getCurrentThread();

    virtual ~SefoThread();
    SefoThread(const SefoThread&) = delete;
    SefoThread& operator=(const SefoThread&) = delete;

    // Calls the runnable's run() when one is set.
    void run() override;
    virtual void applyUserSecurityContext(const SefoUserSecurityContext& context);
    virtual void revertUserSecurityContext();
    virtual bool hasUserSecurityContextApplied() const;
    virtual SefoUserSecurityContext* getUserSecurityContextApplied();
    // The operating-system thread identity; 0 until the started thread runs.
    virtual uint64_t getId() const;
    virtual const std::string& getName() const;
    virtual void setName(const std::string& name);
    virtual void join();
    virtual void join(int millis);
    virtual void join(int millis, int nanos);
    virtual void start();
    // Not supported: both throw SefoRuntimeException.
    virtual void interrupt();
    virtual bool isInterrupted();

protected:
    SefoThread(SefoThreadGroup* group, SefoRunnable* runnable, const std::string& name);

private:
    _thread::SefoThreadImpl& _impl() const;

    std::string _name;
    SefoRunnable* _runnable;
    SefoThreadGroup* _group;
    _thread::SefoThreadImpl* _implementation;
};

}  // namespace _rt
}  // namespace sefo

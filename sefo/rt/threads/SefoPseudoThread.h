#pragma once
// The thread object of an operating-system thread that was not started
// through SefoThread (the main thread, or a thread made by a library). It
// cannot be started or joined.
#include "sefo/rt/threads/SefoThread.h"

namespace sefo {
namespace _rt {
namespace _thread {

class SefoPseudoThread : public SefoThread {
public:
    static SefoPseudoThread* createInstance();

    ~SefoPseudoThread() override;

    // Does nothing.
    void run() override;
    // Each throws SefoRuntimeException.
    void join() override;
    void join(int millis) override;
    void join(int millis, int nanos) override;
    void start() override;

protected:
    SefoPseudoThread();
};

}  // namespace _thread
}  // namespace _rt
}  // namespace sefo

#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace _zyr::driver::transfer {

// A second thread for a stage that runs two digests over each chunk: one
// runs here while the stage's own thread runs the other, so that no thread
// carries both and the slower digest alone sets the stage's pace. The
// thread is made at the first run and ends with the object.
class ZyrdtBesideThread {
public:
    ZyrdtBesideThread() = default;
    ~ZyrdtBesideThread();
    ZyrdtBesideThread(const ZyrdtBesideThread&) = delete;
    ZyrdtBesideThread& operator=(const ZyrdtBesideThread&) = delete;

    // Runs beside on this object's thread and here on the caller's, and
    // returns once both have ended. Whatever here throws is thrown again,
    // else whatever beside threw. Failing to make the thread throws
    // std::system_error before either runs.
    void run(const std::function<void()>& beside, const std::function<void()>& here);

private:
    using Job = std::function<void()>;
    // What _job holds to end the thread.
    static inline const Job STOP_;

    void _loop();

    // The job given to the thread, null once it has ended. The waits on it
    // spin briefly before they sleep: both jobs of a run usually take
    // about as long, so that the one that ends first seldom sleeps.
    std::atomic<const Job*> _job{nullptr};
    // What the last job threw; written before _job is cleared.
    std::exception_ptr _failure;
    std::thread _thread;
};

}  // namespace _zyr::driver::transfer

#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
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
    void _loop();

    std::mutex _mutex;
    std::condition_variable _given;
    std::condition_variable _done;
    const std::function<void()>* _job = nullptr;
    std::exception_ptr _failure;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace _zyr::driver::transfer

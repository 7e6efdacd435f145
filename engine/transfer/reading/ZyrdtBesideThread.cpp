#include "engine/transfer/reading/ZyrdtBesideThread.h"

namespace _zyr::driver::transfer {

namespace {
// Runs the job; what it threw, or null.
std::exception_ptr failureOf(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}
}  // namespace

ZyrdtBesideThread::~ZyrdtBesideThread() {
    if (!_thread.joinable()) return;
    _job.store(&STOP_, std::memory_order_release);
    _job.notify_one();
    _thread.join();
}

void ZyrdtBesideThread::run(const std::function<void()>& beside, const std::function<void()>& here) {
    if (!_thread.joinable()) _thread = std::thread([this] { _loop(); });
    _job.store(&beside, std::memory_order_release);
    _job.notify_one();
    std::exception_ptr failure = failureOf(here);
    // Beside works on what the caller holds: it ends before this returns or
    // throws, whatever happened here.
    for (const Job* job = _job.load(std::memory_order_acquire); job != nullptr;
         job = _job.load(std::memory_order_acquire))
        _job.wait(job, std::memory_order_acquire);
    if (!failure) failure = _failure;
    if (failure) std::rethrow_exception(failure);
}

void ZyrdtBesideThread::_loop() {
    for (;;) {
        _job.wait(nullptr, std::memory_order_acquire);
        const Job* job = _job.load(std::memory_order_acquire);
        if (job == &STOP_) return;
        _failure = failureOf(*job);
        _job.store(nullptr, std::memory_order_release);
        _job.notify_one();
    }
}

}  // namespace _zyr::driver::transfer

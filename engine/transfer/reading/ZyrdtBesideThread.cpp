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
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _stopping = true;
    }
    _given.notify_one();
    if (_thread.joinable()) _thread.join();
}

void ZyrdtBesideThread::run(const std::function<void()>& beside, const std::function<void()>& here) {
    if (!_thread.joinable()) _thread = std::thread([this] { _loop(); });
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _job = &beside;
        _failure = nullptr;
    }
    _given.notify_one();
    std::exception_ptr failure = failureOf(here);
    // Beside works on what the caller holds: it ends before this returns or
    // throws, whatever happened here.
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _job == nullptr; });
    if (!failure) failure = _failure;
    _failure = nullptr;
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

void ZyrdtBesideThread::_loop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _given.wait(lock, [this] { return _job != nullptr || _stopping; });
        if (_job == nullptr) return;
        const std::function<void()>& job = *_job;
        lock.unlock();
        std::exception_ptr failure = failureOf(job);
        lock.lock();
        _failure = failure;
        _job = nullptr;
        _done.notify_one();
    }
}

}  // namespace _zyr::driver::transfer

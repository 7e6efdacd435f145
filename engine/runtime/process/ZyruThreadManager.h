#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace sefo::_rt {
class SefoRunnable;
class SefoThread;
}  // namespace sefo::_rt

namespace _zyr::util {

// Owns the one worker thread of an engine object: starts it by name, carries
// the stop request the runnable polls, and joins it exactly once from
// whichever thread asks first. Later callers wait for that join; the worker
// thread itself never joins itself.
class ZyruThreadManager {
public:
    ZyruThreadManager();
    // Requests the stop and joins (warning of a possible hang). Destroyed on
    // its own worker thread, the manager hands the thread object to a reaper
    // that deletes it once its body has returned.
    virtual ~ZyruThreadManager();

    ZyruThreadManager(const ZyruThreadManager&) = delete;
    ZyruThreadManager& operator=(const ZyruThreadManager&) = delete;

    // The runnable is not owned. A null runnable throws SefoNullPointerException;
    // a second start, even after a join, throws SefoIllegalStateException.
    void start(sefo::_rt::SefoRunnable* runnable, const std::string& name);
    void stop();
    bool isStop() const { return _stopRequested.load(std::memory_order_acquire); }
    void join();
    // Requests the stop and joins; never throws.
    void teardown();

protected:
    void _setup(sefo::_rt::SefoRunnable* runnable, const std::string& name);
    void _stop();
    void _join(bool warnHang);
    bool _try_join();
    bool _is_myself() const;
    void _on_joined();
    void _destruct();

private:
    // Sets the stop flag when a thread exists and is not joined; lock held.
    void _requestStopLocked();

    std::mutex _lock;
    std::condition_variable _joinDone;
    sefo::_rt::SefoThread* _thread = nullptr;
    std::atomic<bool> _stopRequested{false};
    bool _joining = false;
    bool _joined = false;
    std::string _name;
};

}  // namespace _zyr::util

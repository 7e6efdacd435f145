#include "engine/runtime/process/ZyruThreadManager.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/runtime/logging/ZyrLog.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/threads/SefoRunnable.h"
#include "sefo/rt/threads/SefoThread.h"

namespace _zyr::util {

using sefo::_rt::SefoException;
using sefo::_rt::SefoThread;

namespace {

const char* const CLAZZ = "_zyr::util::ZyruThreadManager";

// Deletes thread objects whose manager went away on that very thread: the
// body is still on the stack, so deleting it there would free the code's own
// thread state. A reaper thread per object waits for the body and then
// deletes it; the reapers still running when the process exits are joined
// then, so none outlives the objects it uses.
class Reapers {
public:
    ~Reapers() {
        std::vector<std::thread> running;
        {
            std::lock_guard<std::mutex> held(_mutex);
            running.swap(_threads);
        }
        for (std::thread& t : running) t.join();
    }

    void reapLater(SefoThread* thread) {
        try {
            std::lock_guard<std::mutex> held(_mutex);
            _collectFinished();
            _finished.emplace_back(false);
            auto* finished = &_finished.back();
            _threads.emplace_back([thread, finished] {
                try {
                    thread->join();
                } catch (...) {
                    // A failed join still lets the object go.
                }
                delete thread;
                finished->store(true, std::memory_order_release);
            });
        } catch (...) {
            // Without a reaper thread the object is left alive: a small leak
            // is safe, deleting it under its own running body is not.
            _SEFOLogWarn(CLAZZ, 0, __LINE__, "A thread object was left undeleted (pid=%d, thread=%s).",
                         static_cast<int>(getpid()), thread->getName().c_str());
        }
    }

private:
    // Joins the reapers that are done; called under the mutex.
    void _collectFinished() {
        auto flag = _finished.begin();
        for (auto t = _threads.begin(); t != _threads.end();) {
            if (flag->load(std::memory_order_acquire)) {
                t->join();
                t = _threads.erase(t);
                flag = _finished.erase(flag);
            } else {
                ++t;
                ++flag;
            }
        }
    }

    std::mutex _mutex;
    std::vector<std::thread> _threads;
    std::list<std::atomic<bool>> _finished;
};

void reapLater(SefoThread* thread) {
    static Reapers reapers;
    reapers.reapLater(thread);
}

}  // namespace

ZyruThreadManager::ZyruThreadManager() = default;

ZyruThreadManager::~ZyruThreadManager() {
    _destruct();
}

void ZyruThreadManager::start(sefo::_rt::SefoRunnable* runnable, const std::string& name) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "start (%p, %s) ...", static_cast<void*>(this), name.c_str());
    _setup(runnable, name);
    SefoThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> guard(_lock);
        thread = _thread;
    }
    thread->start();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "start done (%p, %s).", static_cast<void*>(this), name.c_str());
}

void ZyruThreadManager::_setup(sefo::_rt::SefoRunnable* runnable, const std::string& name) {
    if (runnable == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, 88);
    }
    std::lock_guard<std::mutex> guard(_lock);
    if (_thread != nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, 93);
    }
    _thread = SefoThread::createInstance(runnable, name);
    _name = name;
}

void ZyruThreadManager::_requestStopLocked() {
    if (_thread != nullptr && !_joined) {
        _stopRequested.store(true, std::memory_order_release);
    }
}

void ZyruThreadManager::stop() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "stop (%p, %s) ...", static_cast<void*>(this), _name.c_str());
    _stop();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "stop done (%p, %s).", static_cast<void*>(this), _name.c_str());
}

void ZyruThreadManager::_stop() {
    std::lock_guard<std::mutex> guard(_lock);
    _requestStopLocked();
}

void ZyruThreadManager::join() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "join (%p, %s) ...", static_cast<void*>(this), _name.c_str());
    _join(false);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "join done (%p, %s).", static_cast<void*>(this), _name.c_str());
}

void ZyruThreadManager::teardown() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown (%p, %s) ...", static_cast<void*>(this), _name.c_str());
    _stop();
    _join(false);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown done (%p, %s).", static_cast<void*>(this), _name.c_str());
}

void ZyruThreadManager::_join(bool warnHang) {
    if (!_try_join()) {
        return;
    }
    // Only the one caller that _try_join admitted gets here, and the pointer
    // changes only in the destructor, so it is read without the lock.
    SefoThread* thread = _thread;
    if (warnHang) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__,
                     "Unexpected hang up might happen on a process during a thread joining (pid=%d, thread=%s).",
                     static_cast<int>(getpid()), thread->getName().c_str());
    }
    try {
        thread->join();
    } catch (const SefoException& e) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Joining a thread of %s was failed.%s", _name.c_str(), e.what());
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    _on_joined();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "join joined (%p, %s).", static_cast<void*>(this), _name.c_str());
}

void ZyruThreadManager::_on_joined() {
    std::lock_guard<std::mutex> guard(_lock);
    _joining = false;
    _joined = true;
    _joinDone.notify_all();
}

bool ZyruThreadManager::_try_join() {
    std::unique_lock<std::mutex> guard(_lock);
    while (_thread != nullptr) {
        if (_joined || _is_myself()) {
            break;
        }
        if (!_joining) {
            _joining = true;
            return true;
        }
        _joinDone.wait_for(guard, std::chrono::milliseconds(16));
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "try_join no join (%p, %d, %d, %s)", static_cast<void*>(this), _joining ? 1 : 0,
                  _joined ? 1 : 0, _name.c_str());
    return false;
}

bool ZyruThreadManager::_is_myself() const {
    try {
        if (_thread != nullptr && _thread == SefoThread::getCurrentThread()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "_is_myself skipped [myself] (%p).", static_cast<const void*>(this));
            return true;
        }
        return false;
    } catch (const SefoException& e) {
        if (ZYRLogGetLevel() > 2) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
        }
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    _SEFOLogWarn(CLAZZ, 0, __LINE__, "Checking if a caller to join is myself was failed (pid=%d, thread=%s).",
                 static_cast<int>(getpid()), _thread != nullptr ? _thread->getName().c_str() : "");
    return false;
}

void ZyruThreadManager::_destruct() {
    _stop();
    _join(true);
    SefoThread* thread = nullptr;
    bool onItsOwnThread = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        thread = _thread;
        _thread = nullptr;
        if (thread != nullptr && !_joined) {
            // Not joined after _join: either this is the worker thread itself
            // or the self-check failed; never delete a body that may still run.
            onItsOwnThread = true;
        }
        _stopRequested.store(false, std::memory_order_release);
        _joining = false;
        _joined = false;
    }
    if (thread == nullptr) {
        return;
    }
    if (onItsOwnThread) {
        reapLater(thread);
    } else {
        delete thread;
    }
}

}  // namespace _zyr::util

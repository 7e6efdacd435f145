#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace _zyr::driver {

// Where one worker module of a driver half stands: waiting for its first
// step, performing, paused or finished. The module embeds it; the manager
// and the sibling modules read it through a pointer, so every move takes its
// own lock and every read is atomic.
class VuriModuleState {
public:
    enum MODULE_STATE : uint32_t {
        MODULE_STATE_WAITING_ = 0,
        MODULE_STATE_PERFORMING_ = 1,
        MODULE_STATE_PAUSED_ = 2,
        MODULE_STATE_FINISHED_ = 3,
    };

    VuriModuleState() = default;
    VuriModuleState(const VuriModuleState&) = delete;
    VuriModuleState& operator=(const VuriModuleState&) = delete;

    bool isWaiting() const { return _getState() == MODULE_STATE_WAITING_; }
    bool isPerforming() const { return _getState() == MODULE_STATE_PERFORMING_; }
    bool isPaused() const { return _getState() == MODULE_STATE_PAUSED_; }
    bool isFinished() const { return _getState() == MODULE_STATE_FINISHED_; }
    MODULE_STATE _getState() const;

    // Moves to the new state. Back to waiting is never allowed; performing
    // only before finishing; paused only from waiting or performing; finished
    // only from performing or finished. A refused move throws VuriException
    // with reason 0 and leaves the state as it was.
    void notifyState(MODULE_STATE state);
    // What wakes the module that waits for this one's output: run after each
    // move to finished, outside the state's lock, so that a consumer whose
    // wait tests isFinished under its own lock never sleeps past the end.
    // Added while wiring the half, before its threads start; each added
    // wake runs.
    void addOnFinished(std::function<void()> wake);

private:
    // Moves are made under the lock; the state is read without it, since
    // every step of every module reads it.
    mutable std::mutex _lock;
    std::atomic<MODULE_STATE> _state{MODULE_STATE_WAITING_};
    std::vector<std::function<void()>> _onFinished;
};

}  // namespace _zyr::driver

/*
 * Moves a worker module through its states and wakes those waiting for its end. notifyState checks
 * the move with allowed and stores it under the lock, then runs the finish wakes with the lock
 * released; _getState reads the state without locking.
 */
#include "engine/operations/driver/VuriModuleState.h"

#include <utility>

#include "engine/operations/VuriException.h"

namespace _zyr::driver {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::VuriModuleState";

bool allowed(VuriModuleState::MODULE_STATE from, VuriModuleState::MODULE_STATE to) {
    using S = VuriModuleState;
    switch (to) {
        case S::MODULE_STATE_PERFORMING_:
            return from != S::MODULE_STATE_FINISHED_;
        case S::MODULE_STATE_PAUSED_:
            return from == S::MODULE_STATE_WAITING_ || from == S::MODULE_STATE_PERFORMING_;
        case S::MODULE_STATE_FINISHED_:
            // Finishing twice passes and runs the wakes again; a waiting or paused module must go
            // through performing first.
            return from == S::MODULE_STATE_PERFORMING_ || from == S::MODULE_STATE_FINISHED_;
        default:
            return false;
    }
}
}  // namespace

VuriModuleState::MODULE_STATE VuriModuleState::_getState() const {
    return _state.load(std::memory_order_acquire);
}

void VuriModuleState::notifyState(MODULE_STATE state) {
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!allowed(_state.load(std::memory_order_relaxed), state)) {
            throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
        }
        _state.store(state, std::memory_order_release);
        // Copied under the lock, so that a wake may call back into this object without
        // deadlocking.
        if (state == MODULE_STATE_FINISHED_) wakes = _onFinished;
    }
    for (const auto& wake : wakes) wake();
}

void VuriModuleState::addOnFinished(std::function<void()> wake) {
    std::lock_guard<std::mutex> guard(_lock);
    _onFinished.push_back(std::move(wake));
}

}  // namespace _zyr::driver

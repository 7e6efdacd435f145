#pragma once

#include <utility>

namespace sefo::_rt {

// Runs a clean-up when the scope ends, on every path out of it, also when
// what the scope calls throws: what a `catch (...) { clean up; throw; }`
// would otherwise write by hand. A clean-up meant for failures only is
// dismissed once the scope's work has succeeded:
//
//   SefoScopeGuard undo([&] { _release(); });
//   _load(...);
//   undo.dismiss();
template <class Action>
class SefoScopeGuard {
public:
    explicit SefoScopeGuard(Action action) : _action(std::move(action)) {}
    SefoScopeGuard(const SefoScopeGuard&) = delete;
    SefoScopeGuard& operator=(const SefoScopeGuard&) = delete;
    ~SefoScopeGuard() {
        if (_armed) _action();
    }

    void dismiss() noexcept { _armed = false; }

private:
    Action _action;
    bool _armed = true;
};

}  // namespace sefo::_rt

#pragma once

#include <utility>

namespace _zyr::util {

// Runs an action when the scope ends, on every path out of it, also when
// what the scope calls throws: the clean-up a `catch (...) { ...; throw; }`
// would otherwise write by hand.
template <class Action>
class ZyruAtExit {
public:
    explicit ZyruAtExit(Action action) : _action(std::move(action)) {}
    ZyruAtExit(const ZyruAtExit&) = delete;
    ZyruAtExit& operator=(const ZyruAtExit&) = delete;
    ~ZyruAtExit() { _action(); }

private:
    Action _action;
};

}  // namespace _zyr::util

#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace _zyr::node {

// The node-level listener of one side of a file operation: every event
// goes first to the side's default listener Debug, which writes DEBUG lines
// (unless the caller's listener is exclusive), then to the caller's
// listener; and the most telling reason of the items that ended, as
// Derived::moreTelling(stored, reason) decides, is kept for the endpoint's
// exit code. Listener is the operation's listener interface.
template <class Derived, class Listener, class Debug>
class ZyrnRelayingEventListener : public Listener {
public:
    void onBegin() override { _pass(&Listener::onBegin); }
    void onCompleted() override { _pass(&Listener::onCompleted); }
    void onFailed(uint16_t reason) override { _pass(&Listener::onFailed, reason); }

    uint16_t getReason() const { return 0; }

protected:
    // The caller's listener is borrowed and may be null.
    ZyrnRelayingEventListener(Debug debug, Listener* outer, bool exclusive)
        : _default(std::move(debug)), _first(outer != nullptr && exclusive ? nullptr : &_default), _outer(outer) {}

    template <class Operation, class... Args>
    void _pass(Operation operation, Args&&... args) {
        if (_first != nullptr) (_first->*operation)(args...);
        if (_outer != nullptr) (_outer->*operation)(args...);
    }
    // An item's end: its reason is counted first, then the event passed.
    template <class Operation, class Event>
    void _passItem(Operation operation, const Event& event) {
        // The modules of a side may end items at once.
        uint16_t stored = _reason.load();
        while (!_reason.compare_exchange_weak(stored, Derived::moreTelling(stored, event.reason))) {}
        _pass(operation, event);
    }
    uint16_t _keptReason() const { return _reason.load(); }
    // Whether either listener that is told wants the items' steps.
    bool _followsSteps() const {
        return (_first != nullptr && _first->followsSteps()) || (_outer != nullptr && _outer->followsSteps());
    }

private:
    Debug _default;
    Listener* _first;
    Listener* _outer;
    std::atomic<uint16_t> _reason{0};
};

}  // namespace _zyr::node

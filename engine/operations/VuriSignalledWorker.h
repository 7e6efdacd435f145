#pragma once

#include <cstdint>

#include "engine/operations/VuriModuleState.h"
#include "engine/operations/VuriRunner.h"
#include "engine/operations/VuriWorkSignal.h"

namespace _zyr::driver {

// One worker module of a file operation's half: the framework's step loop,
// but a step that has to wait sleeps on the half's work signal instead of
// a timer, so an idle module costs nothing and wakes as soon as there is
// work.
class VuriSignalledWorker : public VuriRunner {
public:
    VuriSignalledWorker(const char* tag, uint8_t moduleNumber, VuriWorkSignal& signal)
        : _tag(tag), _moduleNumber(moduleNumber), _signal(signal) {}
    // Each module calls shutdown in its own destructor, before the parts
    // its step uses are gone.
    ~VuriSignalledWorker() override = default;

    void shutdown() {
        stop();
        _signal.ring();
        join();
    }

    void run() override { _runLoop(_tag); }
    void start() override { _startAs(_tag); }
    uint8_t perform() final {
        _seen = _signal.count();
        return _performFrame(_tag, _moduleNumber, _state, "You have a security error (%s).",
                             [this] { return _step(); });
    }
    VuriModuleState& getState() { return _state; }
    void wake() { _signal.ring(); }

protected:
    virtual uint8_t _step() = 0;
    void _pause(uint32_t) override { _signal.waitAfter(_seen, std::chrono::milliseconds(500)); }
    const char* _tag;

private:
    const uint8_t _moduleNumber;
    VuriWorkSignal& _signal;
    VuriModuleState _state;
    uint64_t _seen = 0;
};

}  // namespace _zyr::driver

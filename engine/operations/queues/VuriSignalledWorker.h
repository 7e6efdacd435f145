#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/driver/VuriRunner.h"
#include "engine/operations/queues/VuriWorkSignal.h"

namespace _zyr::driver {

// One worker module of a driver half: the framework's step loop,
// but a step that has to wait sleeps on the half's work signal instead of
// a timer, so an idle module costs nothing and wakes as soon as there is
// work.
class VuriSignalledWorker : public VuriRunner {
public:
    // bound: the longest wait for a ring; a module whose work changes
    // without one (a run it polls) gives the time between its looks.
    // securityMessage: what a refused access is logged with, before the
    // exception's text (null: the text alone).
    static constexpr std::chrono::milliseconds BOUND_{500};
    static constexpr const char* SECURITY_MESSAGE_ = "You have a security error";
    // The words of a module that sends the paths its opening REQUEST had
    // no room for.
    static constexpr const char* SOURCES_SECURITY_MESSAGE_ =
        "You have a security error during sending sources of files to transport";

    VuriSignalledWorker(const char* tag, uint8_t moduleNumber, VuriWorkSignal& signal,
                        std::chrono::milliseconds bound = BOUND_, const char* securityMessage = SECURITY_MESSAGE_)
        : _tag(tag), _moduleNumber(moduleNumber), _signal(signal), _bound(bound), _securityMessage(securityMessage) {}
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
        return _performFrame(_tag, _moduleNumber, _state, _securityMessage, [this] { return _step(); });
    }
    VuriModuleState& getState() { return _state; }
    // The name the worker logs and runs under; a worker shared by several
    // operations takes its operation's own before it starts.
    const char* getTag() const { return _tag; }
    void setTag(const char* tag) { _tag = tag; }
    // What a refused access is logged with, before the exception's text;
    // null for the text alone.
    const char* getSecurityMessage() const { return _securityMessage; }
    void wake() { _signal.ring(); }

protected:
    // How long entries gathered for the peer wait for company once the
    // step has nothing more to add: long enough for the files that follow
    // close behind to travel in the same message, short beside any answer
    // a person waits for.
    static constexpr std::chrono::milliseconds LINGER_{2};

    virtual uint8_t _step() = 0;
    void _pause(uint32_t) override {
        std::chrono::milliseconds bound = _bound;
        if (_lingerSince) {
            const auto left = LINGER_ - (std::chrono::steady_clock::now() - *_lingerSince);
            bound = std::chrono::ceil<std::chrono::milliseconds>(std::max(left, decltype(left)::zero()));
        }
        _signal.waitAfter(_seen, bound);
    }
    // Whether the entries the step gathered for the peer (buffered) go now,
    // the step having found nothing more to add: once they have waited
    // LINGER_ since it first found so; until then its waits are bounded by
    // what is left. Nothing gathered goes at once.
    bool _lingerOver(bool buffered) {
        const auto now = std::chrono::steady_clock::now();
        if (buffered && !_lingerSince) _lingerSince = now;
        if (buffered && now - *_lingerSince < LINGER_) return false;
        _lingerSince.reset();
        return true;
    }
    const char* _tag;

private:
    const uint8_t _moduleNumber;
    VuriWorkSignal& _signal;
    const std::chrono::milliseconds _bound;
    const char* const _securityMessage;
    VuriModuleState _state;
    uint64_t _seen = 0;
    std::optional<std::chrono::steady_clock::time_point> _lingerSince;
};

// The words a module made from Ops logs a refused access with: Ops's
// SECURITY_ where it gives them, else the plain ones.
template <class Ops>
constexpr const char* securityMessageOf() {
    if constexpr (requires { Ops::SECURITY_; })
        return Ops::SECURITY_;
    else
        return VuriSignalledWorker::SECURITY_MESSAGE_;
}

}  // namespace _zyr::driver

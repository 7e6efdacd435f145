#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/queues/VuriWorkSignal.h"

namespace _zyr::driver {

// One target of a file operation as the owning side takes it: its position
// among the targets and its text as sent.
struct VuriOwningSideTarget {
    uint32_t index = 0;
    std::string specifier;
};

// The owning side's targets of a file operation, from the opening REQUEST
// and the trailing ones, in order, until the supply is finished. Every
// change rings the half's signal.
class VuriOwningSideTargets {
public:
    VuriOwningSideTargets(VuriWorkSignal& signal, const char* tag) : _signal(signal), _tag(tag) {}

    // The target's index; a target after the supply has finished throws
    // VuriException.
    uint32_t add(const std::string& specifier) {
        std::lock_guard<std::mutex> guard(_lock);
        if (_finished) throw VuriException(_tag, __LINE__, true);
        const auto index = static_cast<uint32_t>(_targets.size());
        _targets.push_back({index, specifier});
        _signal.ring();
        return index;
    }
    void finish() {
        std::lock_guard<std::mutex> guard(_lock);
        _finished = true;
        _signal.ring();
    }
    // False when no target is left for now; finished tells whether more
    // can come.
    bool next(VuriOwningSideTarget& target, bool& finished) {
        std::lock_guard<std::mutex> guard(_lock);
        finished = _finished && _next >= _targets.size();
        if (_next >= _targets.size()) return false;
        target = _targets[_next++];
        return true;
    }

private:
    VuriWorkSignal& _signal;
    const char* const _tag;
    std::mutex _lock;
    std::vector<VuriOwningSideTarget> _targets;
    size_t _next = 0;
    bool _finished = false;
};

}  // namespace _zyr::driver

#include "engine/session/handler/ZyrpSessionBandwidthExemptions.h"

namespace _zyr::proto {

void ZyrpSessionBandwidthExemptions::begin(uint16_t operationSequence) {
    std::lock_guard<std::mutex> guard(_lock);
    const bool first = _operations.empty();
    _operations.insert(operationSequence);
    _exempting = true;
    if (first) _switchReceiving(true);
}

void ZyrpSessionBandwidthExemptions::end(uint16_t operationSequence) {
    std::lock_guard<std::mutex> guard(_lock);
    const auto found = _operations.find(operationSequence);
    if (found == _operations.end()) return;
    _operations.erase(found);
    if (!_operations.empty()) return;
    _exempting = false;
    _switchReceiving(false);
}

bool ZyrpSessionBandwidthExemptions::isExempt(uint16_t operationSequence, bool writing) const {
    if (!_exempting.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> guard(_lock);
    return (writing && operationSequence == 0) || _operations.count(0) != 0 ||
           _operations.count(operationSequence) != 0;
}

}  // namespace _zyr::proto

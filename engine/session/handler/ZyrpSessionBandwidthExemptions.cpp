#include "engine/session/handler/ZyrpSessionBandwidthExemptions.h"

namespace _zyr::proto {

void ZyrpSessionBandwidthExemptions::begin(uint16_t operationSequence, bool receiving) {
    std::lock_guard<std::mutex> guard(_lock);
    _operations.insert(operationSequence);
    _exempting = true;
    if (receiving && _receiving++ == 0) _switchReceiving(true);
}

void ZyrpSessionBandwidthExemptions::end(uint16_t operationSequence, bool receiving) {
    std::lock_guard<std::mutex> guard(_lock);
    if (receiving && _receiving > 0 && --_receiving == 0) _switchReceiving(false);
    const auto found = _operations.find(operationSequence);
    if (found != _operations.end()) _operations.erase(found);
    _exempting = !_operations.empty();
}

bool ZyrpSessionBandwidthExemptions::isExempt(uint16_t operationSequence, bool writing) const {
    if (!_exempting.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> guard(_lock);
    return (writing && operationSequence == 0) || _operations.count(0) != 0 ||
           _operations.count(operationSequence) != 0;
}

}  // namespace _zyr::proto

#include "client/engine-client/operations/ZyrTerminalProxyClientTransferByteBound.h"

#include <algorithm>
#include <limits>

namespace zyrtpc {

namespace {

// Sizes are below 2^63 each; their sum stays at the largest when it would
// pass it.
int64_t saturatingSum(int64_t a, int64_t b) {
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<int64_t>::max() : sum;
}

}  // namespace

void ZyrTerminalProxyClientTransferByteBound::fileStarted(int64_t size) {
    _started = saturatingSum(_started, std::max<int64_t>(size, 0));
}

void ZyrTerminalProxyClientTransferByteBound::filesAccepted(int64_t totalSize) {
    _accepted = saturatingSum(_accepted, std::max<int64_t>(totalSize, 0));
}

void ZyrTerminalProxyClientTransferByteBound::listed(int64_t totalSize) {
    _listed = std::max(_listed, totalSize);
}

bool ZyrTerminalProxyClientTransferByteBound::take(int64_t count) {
    // The start, the acceptance and the listing each tell a part of the
    // same files (the acceptances come in batches, and may come after the
    // counts of their files): the largest of them bounds the run.
    const int64_t bound = std::max({_started, _accepted, _listed});
    if (count < 0 || count > bound - _counted) return false;
    _counted += count;
    return true;
}

}  // namespace zyrtpc

#include "client/session-operations/VeskRecentThroughput.h"

bool VeskRecentThroughput::window(int64_t runStartMs, int64_t nowMs, int64_t bytes, int64_t& windowBytes,
                                  int64_t& windowMs) {
    if (runStartMs != _runStartMs ||
        (!_samples.empty() && (bytes < _samples.back().bytes || nowMs < _samples.back().ms))) {
        _samples.clear();
        _runStartMs = runStartMs;
    }
    // The count of now is what the window ends at; it is kept as a sample
    // only a step after the one before, however often the row is painted.
    if (_samples.empty() || nowMs - _samples.back().ms >= SAMPLE_APART_MS) _samples.push_back({nowMs, bytes});
    // One sample at or before the window's start is kept: the span is then
    // the whole window once the run is that long.
    while (_samples.size() >= 2 && _samples[1].ms <= nowMs - WINDOW_MS) _samples.pop_front();
    const Sample& oldest = _samples.front();
    if (nowMs - oldest.ms < LEAST_SPAN_MS) return false;
    windowBytes = bytes - oldest.bytes;
    windowMs = nowMs - oldest.ms;
    return true;
}

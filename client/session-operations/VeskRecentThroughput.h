#pragma once
// The speed a running transfer's row shows: its bytes over about the last
// few seconds. The run's average (its bytes over its whole time) answers
// for the time before a change of the speed limit, or before a second
// transfer began beside it, for as long again as the run had taken: after
// a change from 1M to 100K two rows went on reading 211 and 116 KiB/s while
// the session moved 100 KiB/s. Asked on one thread (the GUI's, as the row
// is painted) with the run's count and the time; each run counts anew.
#include <cstdint>
#include <deque>

class VeskRecentThroughput {
public:
    static constexpr int64_t WINDOW_MS = 3000;
    // Samples are kept at least this far apart.
    static constexpr int64_t SAMPLE_APART_MS = 100;
    // Below this span the samples tell no speed yet.
    static constexpr int64_t LEAST_SPAN_MS = 500;

    // Takes the count (bytes) of the run that began at runStartMs, as it
    // stands at nowMs (a monotonic clock), and gives the bytes and the
    // milliseconds of about the last WINDOW_MS of that run; false while the
    // samples of the run span less than LEAST_SPAN_MS, when the caller
    // shows the run's average.
    bool window(int64_t runStartMs, int64_t nowMs, int64_t bytes, int64_t& windowBytes, int64_t& windowMs);

private:
    struct Sample {
        int64_t ms;
        int64_t bytes;
    };
    int64_t _runStartMs = 0;
    std::deque<Sample> _samples;
};

#pragma once

#include <sys/time.h>

#include <cstdint>
#include <mutex>

namespace _zyr::transport {

// Tunes a session's two transmit unit sizes, the header size and the content
// size: each set of sizes in use is measured for a while, and the search moves
// toward the maximums for as long as the throughput does not drop; after a
// drop the best sizes are kept. The session's event handler owns one, sets it
// up from the size bounds, reports the sizes it starts to use and, on every
// event cycle, the measured throughput, and then asks it to decide.
class ZyrtThroughputBasedOptimizer {
public:
    // The span over which the handler measures the throughput it reports, in
    // microseconds; a set of sizes is judged after two of them.
    static constexpr uint32_t MI_ = 3000000;
    // The kinds of unit size.
    static constexpr uint8_t TX_US_T_HEADER_ = 1;
    static constexpr uint8_t TX_US_T_CONTENT_ = 2;

    // The sizes to use now.
    struct TxUnitSizeCurrent {
        uint32_t header = 0;
        uint32_t content = 0;
    };
    // The best throughput measured (bits per second) and the sizes that gave
    // it; all zero while nothing was judged.
    struct TxUnitSizePI {
        double performanceIndicator = 0.0;
        uint32_t header = 0;
        uint32_t content = 0;
    };
    // The bounds each kind was set up with.
    struct TxUnitSizeConf {
        bool headerEnabled = false;
        bool contentEnabled = false;
        uint32_t headerMinimum = 0;
        uint32_t headerMaximum = 0;
        uint32_t contentMinimum = 0;
        uint32_t contentMaximum = 0;
    };
    // The sizes under evaluation and since when (monotonic clock).
    struct TxUnitSizeEval {
        bool evaluating = false;
        struct timeval startTime {};
        uint32_t header = 0;
        uint32_t content = 0;
    };

    ZyrtThroughputBasedOptimizer() = default;
    ZyrtThroughputBasedOptimizer(const ZyrtThroughputBasedOptimizer&) = delete;
    ZyrtThroughputBasedOptimizer& operator=(const ZyrtThroughputBasedOptimizer&) = delete;
    virtual ~ZyrtThroughputBasedOptimizer() = default;

    // Enables a kind with its bounds and starts it at the minimum. Called
    // before the sizes are used, on the thread that makes the other calls, so
    // it takes no lock.
    void setupForTxUnitSize(unsigned int minimum, unsigned int maximum, uint8_t kind);

    // The session has started to use this size of the kind. The evaluation
    // starts with the report that gives every set-up kind a size; reports
    // during an evaluation are ignored.
    void notifyTxUnitSizeUsing(unsigned int size, uint8_t kind);

    // The latest measured throughput in bits per second, and whether the
    // measurement covered its whole span.
    void notifyThroughput(double throughput, bool valid);

    // Judges the sizes under evaluation once they have been in use long
    // enough; true when new sizes were decided (read them with getTxUnitSize).
    bool perform();

    // The size of the kind to use now; 0 for an unknown kind.
    unsigned int getTxUnitSize(uint8_t kind);

    // A retried transmission tells the optimizer nothing.
    void notifyTxUnitSizeRetry() {}

private:
    // Which kinds' sizes must be given for an evaluation and are compared
    // for a result: the header when its minimum is set, the content when its
    // maximum is set.
    struct Counted {
        bool header;
        bool content;
    };
    Counted _countedKinds() const;

    bool _performOnTxUnitSize();
    bool _isTimeToEvalOnTxUnitSize(const struct timeval& now) const;
    bool _isNotDecidedTxUnitSizePI() const;
    bool _isUnexpectedStateTxUnitSizePI() const;
    // Records the result of the sizes just judged and moves current to the
    // next sizes toward the maximums.
    void _stepTxUnitSize(uint32_t header, uint32_t content, bool fromMidpoint);

    std::mutex _mutex;
    double _throughput = 0.0;
    bool _throughputValid = false;
    TxUnitSizeCurrent _current;
    TxUnitSizePI _pi;
    TxUnitSizeConf _conf;
    TxUnitSizeEval _eval;
};

}  // namespace _zyr::transport

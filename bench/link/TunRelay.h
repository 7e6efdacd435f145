#pragma once
// The user-space middle of an emulated link: one thread per direction reads
// every IP packet from one TUN device, passes it through that direction's
// LinkDirection and writes it to the other TUN device when it is due.
#include <array>
#include <cstdint>
#include <mutex>
#include <thread>

#include "bench/link/LinkDirection.h"
#include "bench/link/LinkSettings.h"

namespace zyrbench::link {

// How late the relay delivered packets after their due time: a sum, a
// maximum and a histogram by powers of two of microseconds.
struct RelayStats {
    LinkCounters counters;
    uint64_t writeFailures = 0;
    int64_t lateSumNs = 0;
    int64_t lateMaxNs = 0;
    std::array<uint64_t, 32> lateHistogram{};  // [k]: under 2^k us (k = 0: under 1 us)

    void addLateness(int64_t lateNs);
    // The bound under which the fraction q of the deliveries were late.
    int64_t lateQuantileUs(double q) const;
};

class TunRelay {
public:
    // Takes over both descriptors (non-blocking TUN devices without
    // packet information) and starts the two threads.
    TunRelay(int tunA, int tunB, const LinkSettings& settings);
    ~TunRelay();
    TunRelay(const TunRelay&) = delete;
    TunRelay& operator=(const TunRelay&) = delete;

    RelayStats aToB() const { return _forward.stats(); }
    RelayStats bToA() const { return _backward.stats(); }

private:
    class Pump {
    public:
        Pump(int in, int out, const LinkSettings& settings, uint64_t seed, int stopEvent);
        void run();
        RelayStats stats() const;

    private:
        void _readAll();
        void _writeDue();

        int _in;
        int _out;
        int _stop;
        mutable std::mutex _lock;
        LinkDirection _link;
        RelayStats _stats;
    };

    int _tunA;
    int _tunB;
    int _stopEvent;
    Pump _forward;
    Pump _backward;
    std::thread _forwardThread;
    std::thread _backwardThread;
};

}  // namespace zyrbench::link

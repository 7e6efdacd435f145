/*
 * Moves packets between two TUN devices with one Pump thread per direction. Each thread loops over
 * the same steps: write what is due, sleep until the next due time, a new packet or the stop
 * event, then read a batch into its LinkDirection. A mutex in each Pump covers the link and the
 * statistics, because stats() is called from other threads. One eventfd stops both loops.
 */
#include "bench/link/TunRelay.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zyrbench::link {

namespace {

int64_t monotonicNs() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The relay must keep its timing on a loaded machine: wake-ups without
// slack, and a real-time priority where the process may take one.
void tuneRelayThread() {
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param param{};
    param.sched_priority = 10;
    ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param);
}

}  // namespace

void RelayStats::addLateness(int64_t lateNs) {
    lateSumNs += lateNs;
    if (lateNs > lateMaxNs) lateMaxNs = lateNs;
    const uint64_t us = lateNs > 0 ? static_cast<uint64_t>(lateNs / 1000) : 0;
    // The bucket is the bit width of the whole microseconds: 0 us goes to [0], 1 us to [1], 5 us
    // to [3] (under 8). Larger values than the table covers share the last bucket.
    const size_t k = std::min<size_t>(std::bit_width(us), lateHistogram.size() - 1);
    ++lateHistogram[k];
}

int64_t RelayStats::lateQuantileUs(double q) const {
    uint64_t total = 0;
    for (uint64_t n : lateHistogram) total += n;
    uint64_t seen = 0;
    for (size_t k = 0; k < lateHistogram.size(); ++k) {
        seen += lateHistogram[k];
        // The answer is a bucket's upper bound, not an exact lateness: with 90 of 100 deliveries
        // in [0] and 10 in [3], q = 0.5 gives 1 and q = 0.99 gives 8. With no deliveries it gives
        // 1.
        if (seen >= q * total) return int64_t{1} << k;
    }
    return int64_t{1} << (lateHistogram.size() - 1);
}

TunRelay::Pump::Pump(int in, int out, const LinkSettings& settings, uint64_t seed, int stopEvent)
    : _in(in), _out(out), _stop(stopEvent), _link(settings, seed) {}

RelayStats TunRelay::Pump::stats() const {
    std::lock_guard<std::mutex> guard(_lock);
    RelayStats s = _stats;
    s.counters = _link.counters();
    return s;
}

void TunRelay::Pump::_readAll() {
    uint8_t packet[LinkSettings::kMaxPacket];
    // A bounded batch, so that due packets never wait behind a flood.
    for (int i = 0; i < 256; ++i) {
        const ssize_t n = ::read(_in, packet, sizeof(packet));
        // The device is non-blocking, so an empty one ends the batch here instead of stalling the
        // thread.
        if (n <= 0) return;
        std::lock_guard<std::mutex> guard(_lock);
        _link.offer(monotonicNs(), packet, static_cast<size_t>(n));
    }
}

void TunRelay::Pump::_writeDue() {
    std::lock_guard<std::mutex> guard(_lock);
    int64_t now = monotonicNs();
    while (_link.hasDue(now)) {
        if (::write(_out, _link.frontData(), _link.frontSize()) < 0) ++_stats.writeFailures;
        // A packet whose write failed is still timed and popped, so it counts as delivered as well
        // as in writeFailures.
        _stats.addLateness(now - _link.nextDue());
        _link.pop();
        // Read again so that packets falling due during the writes go out in this same pass.
        now = monotonicNs();
    }
}

void TunRelay::Pump::run() {
    tuneRelayThread();
    pollfd fds[2] = {{_in, POLLIN, 0}, {_stop, POLLIN, 0}};
    for (;;) {
        _writeDue();
        // With nothing held, the loop wakes after 100 ms at the latest; otherwise the wait is cut
        // or stretched to the next due time, and is zero when that has passed.
        timespec wait{0, 100000000};
        {
            std::lock_guard<std::mutex> guard(_lock);
            if (!_link.empty()) {
                const int64_t left = _link.nextDue() - monotonicNs();
                wait.tv_sec = left > 0 ? left / 1000000000 : 0;
                wait.tv_nsec = left > 0 ? left % 1000000000 : 0;
            }
        }
        const int ready = ::ppoll(fds, 2, &wait, nullptr);
        if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("relay poll: ") + std::strerror(errno));
        // Neither pump reads the eventfd, so it stays readable and a single write reaches both.
        // Packets still held are abandoned.
        if (fds[1].revents != 0) return;
        if (fds[0].revents & POLLIN) _readAll();
    }
}

TunRelay::TunRelay(int tunA, int tunB, const LinkSettings& settings)
    : _tunA(tunA),
      _tunB(tunB),
      _stopEvent(::eventfd(0, EFD_CLOEXEC)),
      _forward(tunA, tunB, settings, settings.seed, _stopEvent),
      _backward(tunB, tunA, settings, settings.seed + 1, _stopEvent) {
    if (_stopEvent < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    // Started in the body, when both pumps are built and the event descriptor is known to be good.
    _forwardThread = std::thread([this] { _forward.run(); });
    _backwardThread = std::thread([this] { _backward.run(); });
}

TunRelay::~TunRelay() {
    const uint64_t one = 1;
    // Without this signal the loops would not end and the joins below would hang. The descriptors
    // are closed after the joins because the threads use them until then.
    if (::write(_stopEvent, &one, sizeof(one)) < 0) std::terminate();
    _forwardThread.join();
    _backwardThread.join();
    ::close(_stopEvent);
    ::close(_tunA);
    ::close(_tunB);
}

}  // namespace zyrbench::link

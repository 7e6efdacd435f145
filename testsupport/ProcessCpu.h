#pragma once
// How much of a core the process's own threads use while the calling thread
// sleeps, read from the scheduler's per-thread counts in /proc.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testsupport/Sanitizers.h"

namespace zyrtest {

// Nanoseconds every thread of this process has spent on a CPU.
inline uint64_t processCpuNanoseconds() {
    uint64_t total = 0;
    for (const std::filesystem::directory_entry& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "schedstat");
        uint64_t onCpu = 0;
        if (in >> onCpu) total += onCpu;
    }
    return total;
}

// How often the threads of this process went to sleep of their own accord:
// each wait that ends in a wake-up counts one. A thread that a loaded
// machine takes off its CPU while it runs counts none, unlike the times it
// was put on a CPU.
inline uint64_t processWakeUps() {
    uint64_t total = 0;
    for (const std::filesystem::directory_entry& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                total += std::stoull(line.substr(line.find(':') + 1));
                break;
            }
        }
    }
    return total;
}

// The wake-ups of this process's threads while the caller sleeps for the
// time given (its own sleep counts one).
inline uint64_t wakeUpsWhileSleeping(std::chrono::milliseconds time) {
    const uint64_t before = processWakeUps();
    std::this_thread::sleep_for(time);
    return processWakeUps() - before;
}

// How many times a timed figure's bound is stretched in this build: the
// sanitizers' instrumentation (at -O1) makes parsing and listing three to
// four times slower, and a loaded machine adds to that. What the figure
// catches, a cost that grows with the square of the work, still shows.
constexpr double figureTimeScale() {
    return builtWithSanitizer() ? 8.0 : 1.0;
}

// The most of a core that workers which only wait may use: far below the
// whole core of a worker that spins, with room for what each wake-up of a
// bounded wait costs, which depends on the machine and its load.
constexpr double idleShareBound() {
    return builtWithSanitizer() ? 0.05 : 0.03;
}

// The share of one core the process used while the caller slept for the
// time given (0.01 is 1%).
inline double cpuShareWhileSleeping(std::chrono::milliseconds time) {
    const uint64_t before = processCpuNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(time);
    const double wall = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(processCpuNanoseconds() - before) / wall;
}

}  // namespace zyrtest

#pragma once
// One cell of the goodput table: a single stream from a sender to a
// receiver for a warm-up and then a measured spell; the figure is the
// receiver's application bytes over the measured spell.
#include <functional>
#include <string>

#include "bench/link/goodput/StreamTransport.h"

namespace zyrbench::link {

// Runs code where one end lives: inside a network namespace, or right here.
using Placement = std::function<void(const std::function<void()>&)>;

struct GoodputResult {
    bool ok = false;
    std::string error;
    double megabitsPerSecond = 0;
    double cpuSecondsPerGiB = 0;  // of the whole process over the measured spell
    std::string senderState;      // at the end of the measured spell
};

struct GoodputRun {
    Placement sender;
    Placement receiver;
    sockaddr_in server{};  // where the receiver listens
    double warmupSeconds = 10;
    double measureSeconds = 10;

    GoodputResult measure(StreamTransport& transport) const;
};

}  // namespace zyrbench::link

#pragma once
// One cell of the goodput table: a single stream from a sender to a
// receiver for a warm-up and then a measured spell; the figure is the
// receiver's application bytes over the measured spell.
#include <functional>
#include <string>

#include "bench/link/LinkDirection.h"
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
    // Over the measured spell: the sender's resent share of what it sent,
    // and the link's queue drops among the data packets offered to it.
    StreamSocket::SentBytes sent;
    LinkCounters link;
    double resentPercent() const { return sent.sent ? 100.0 * sent.resent / sent.sent : 0.0; }
    double queueDropPercent() const { return link.offered ? 100.0 * link.queueDrops / link.offered : 0.0; }
};

struct GoodputRun {
    Placement sender;
    Placement receiver;
    sockaddr_in server{};  // where the receiver listens
    double warmupSeconds = 10;
    double measureSeconds = 10;
    // The counters of the link direction that carries the data; none on
    // loopback.
    std::function<LinkCounters()> dataLink;

    GoodputResult measure(StreamTransport& transport) const;
};

}  // namespace zyrbench::link

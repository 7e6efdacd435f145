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
    // the link's queue drops and random losses among the data packets
    // offered to it, and the round trip that data and acknowledgements met
    // at the link (its delays and the waits in its queues).
    StreamSocket::SentBytes sent;
    LinkCounters link;
    LinkCounters acks;
    double resentPercent() const { return sent.sent ? 100.0 * sent.resent / sent.sent : 0.0; }
    double queueDropPercent() const { return link.offered ? 100.0 * link.queueDrops / link.offered : 0.0; }
    double lossPercent() const { return link.offered ? 100.0 * link.lost / link.offered : 0.0; }
    double meanRoundTripMs() const { return link.meanTransitMs() + acks.meanTransitMs(); }
};

struct GoodputRun {
    Placement sender;
    Placement receiver;
    sockaddr_in server{};  // where the receiver listens
    double warmupSeconds = 10;
    double measureSeconds = 10;
    // The counters of the link direction that carries the data and of the
    // one that carries the acknowledgements; none on loopback.
    std::function<LinkCounters()> dataLink;
    std::function<LinkCounters()> ackLink;

    GoodputResult measure(StreamTransport& transport) const;
};

}  // namespace zyrbench::link

/*
 * Measures one stream's goodput by counting what the receiver's application reads over a timed
 * spell. measure() listens, accepts and connects, then runs a receiving and a sending thread while
 * the calling thread sleeps through the warm-up and the spell. Snapshots of running totals on
 * either side of the spell are subtracted, so the warm-up does not count. The two threads share
 * with the caller the stop flag and the received total, both atomic.
 */
#include "bench/link/goodput/GoodputRun.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sefo/rt/SefoScopeGuard.h"

namespace zyrbench::link {

namespace {

constexpr size_t kChunk = 1 << 20;

double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::vector<uint8_t> randomBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    std::mt19937_64 random(7);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

}  // namespace

GoodputResult GoodputRun::measure(StreamTransport& transport) const {
    GoodputResult result;
    // A failure to listen, accept or connect comes back as text in error, with ok still false.
    try {
        std::unique_ptr<StreamListener> listener;
        // The placement matters for the creation of the socket, which then stays in that namespace
        // whichever thread uses it.
        receiver([&] { listener = transport.listen(server); });
        std::unique_ptr<StreamSocket> client, served;
        std::exception_ptr acceptFailure;
        // accept() waits for the session that connect() below sets up, so the two must run at the
        // same time.
        std::thread acceptor([&] {
            try {
                served = listener->accept();
            } catch (...) {
                acceptFailure = std::current_exception();
            }
        });
        {
            // Joins even when connect() throws, since destroying a joinable thread ends the
            // process. It also makes served and acceptFailure ready to read after the block.
            const sefo::_rt::SefoScopeGuard joined([&] { acceptor.join(); });
            sender([&] { client = transport.connect(server); });
        }
        if (acceptFailure) std::rethrow_exception(acceptFailure);

        std::atomic<bool> stop{false};
        std::atomic<uint64_t> received{0};
        std::thread rx([&] {
            std::vector<uint8_t> into(kChunk);
            while (!stop) {
                // A result of 0 means that nothing arrived in time; the loop then looks at stop
                // again. A negative one ends the stream.
                const long n = served->recv(into.data(), into.size());
                if (n < 0) break;
                received += static_cast<uint64_t>(n);
            }
        });
        std::thread tx([&] {
            const std::vector<uint8_t> data = randomBytes(kChunk);
            size_t at = 0;
            while (!stop) {
                const long n = client->send(data.data() + at, data.size() - at);
                if (n < 0) break;
                // A send may take part of the chunk, so the next one goes on from there: at
                // 1048000, a send of 576 bytes reaches 1048576 and wraps to 0.
                at = (at + static_cast<size_t>(n)) % data.size();
            }
        });
        std::this_thread::sleep_for(std::chrono::duration<double>(warmupSeconds));
        const uint64_t before = received;
        const StreamSocket::SentBytes sentBefore = client->sentBytes();
        const LinkCounters linkBefore = dataLink ? dataLink() : LinkCounters{};
        const LinkCounters acksBefore = ackLink ? ackLink() : LinkCounters{};
        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(measureSeconds));
        const uint64_t after = received;
        const StreamSocket::SentBytes sentAfter = client->sentBytes();
        const LinkCounters linkAfter = dataLink ? dataLink() : LinkCounters{};
        const LinkCounters acksAfter = ackLink ? ackLink() : LinkCounters{};
        const double cpuAfter = cpuSeconds();
        // The elapsed time is measured rather than taken from measureSeconds, as a sleep can
        // overrun.
        const double spell = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read while the stream is still running, before stop changes its state.
        result.senderState = client->congestionState();
        stop = true;
        // Both threads use the sockets, so they must be gone before the sockets are reset.
        tx.join();
        rx.join();
        // Both ends close at once: a closing end may wait for its peer.
        std::thread closer([&] { served.reset(); });
        client.reset();
        closer.join();
        const double bytes = static_cast<double>(after - before);
        // For example, 125000000 bytes in 10 s are 100 Mbit/s.
        result.megabitsPerSecond = bytes * 8 / spell / 1e6;
        result.cpuSecondsPerGiB = bytes > 0 ? (cpuAfter - cpuBefore) / (bytes / (1ULL << 30)) : 0;
        result.sent = {sentAfter.sent - sentBefore.sent, sentAfter.resent - sentBefore.resent};
        result.link = linkAfter - linkBefore;
        result.acks = acksAfter - acksBefore;
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace zyrbench::link

#pragma once
// A receive limit changed back and forth while a peer sends as fast as the
// connection takes: what the reader is let read, for the transport tests of
// each kind of connection.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"

namespace zyrttest {

// Bytes a second reader reads while its receive limit goes from high to low
// and back every 50 ms, after a second at high; peer sends until its flag is
// set, never held in a send for long.
inline double readRateWhileTheLimitSwings(_zyr::transport::ZyrtSocketUtil& reader, long long low, long long high,
                                          const std::function<void(const std::atomic<bool>&)>& peer) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point at) { return std::chrono::duration<double>(Clock::now() - at).count(); };
    // As a session sets it: the session's bucket limited, the connection's
    // own not.
    _zyr::transport::ZyrtBandwidthManagedChannelContext session;
    const auto limitTo = [&](long long bytesPerSecond) {
        session.setBandwidthManagement(bytesPerSecond * 8);
        reader.setBandwidthManagement(-1, -1, nullptr, &session, false, false);
    };
    limitTo(high);
    std::atomic<bool> stop{false};
    std::thread sending([&] { peer(stop); });
    std::vector<uint8_t> into(16 << 10);
    const auto began = Clock::now();
    while (since(began) < 1) reader.s_recv(into.data(), into.size(), 0, true);
    std::atomic<bool> swinging{true};
    std::thread swinger([&] {
        for (int i = 0; swinging; ++i) {
            limitTo(i % 2 == 0 ? low : high);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    size_t read = 0;
    const auto measured = Clock::now();
    while (since(measured) < 3) read += reader.s_recv(into.data(), into.size(), 0, true);
    const double seconds = since(measured);
    swinging = false;
    swinger.join();
    stop = true;
    sending.join();
    return static_cast<double>(read) / seconds;
}

}  // namespace zyrttest

#pragma once
// A session's engine held stopped for a while, for the tests of what must
// not wait for it.
#include <signal.h>
#include <sys/types.h>

#include <cstdint>

#include "client/engine-client/ZyrTerminalProxyClient.h"

namespace kobtest {

// Holds a session's engine (SIGSTOP) while it lives, with answers waited
// for far longer than any test runs: what waits for the engine meanwhile
// does not come back before the engine is let go.
class HeldEngine {
public:
    explicit HeldEngine(int64_t pid)
        : pid_(static_cast<pid_t>(pid)), responseTimeoutMs_(zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs) {
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = 3600000;
        held_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
    }
    ~HeldEngine() {
        if (held_) ::kill(pid_, SIGCONT);
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = responseTimeoutMs_;
    }
    HeldEngine(const HeldEngine&) = delete;
    HeldEngine& operator=(const HeldEngine&) = delete;
    bool held() const { return held_; }

private:
    const pid_t pid_;
    const int responseTimeoutMs_;
    bool held_ = false;
};

}  // namespace kobtest

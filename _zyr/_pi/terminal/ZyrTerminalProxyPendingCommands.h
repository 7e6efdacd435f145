#pragma once
// The requests of the receiver loop that may wait for what only a later
// answer of the client ends: an operation's start waits for the peer to
// take the operation, a shutdown (or a result, which shuts an ended
// operation down) for the operation to end, and the peer's messages of the
// session wait while a transfer of the session asks the client a question.
// Each such request runs on a thread of its own, after the earlier one of
// the same operation, so that the loop goes on reading the client's
// answers and the requests of other operations; a request waits only for
// what it must follow.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <thread>

namespace _zyr::_pi::terminal {

class ZyrTerminalProxyPendingCommands {
public:
    ZyrTerminalProxyPendingCommands() = default;
    ZyrTerminalProxyPendingCommands(const ZyrTerminalProxyPendingCommands&) = delete;
    ZyrTerminalProxyPendingCommands& operator=(const ZyrTerminalProxyPendingCommands&) = delete;
    ~ZyrTerminalProxyPendingCommands() { finishAll(); }

    // The key of an operation of a terminal.
    static uint32_t keyOf(uint16_t termId, uint16_t opId) { return (uint32_t{termId} << 16) | opId; }

    // Runs the request (which answers whether its response was queued) once
    // the operation's earlier one has ended; where no thread can be made, at
    // once on the caller's.
    void run(uint32_t key, std::function<bool()> request);
    // Waits until the operation's pending request has ended.
    void finish(uint32_t key);
    // Waits for every pending request; false once a response of one could
    // not be queued.
    bool finishAll();
    bool failed() const { return _failed.load(std::memory_order_acquire); }

private:
    // Used by the loop's thread only.
    std::map<uint32_t, std::thread> _threads;
    std::atomic<bool> _failed{false};
};

}  // namespace _zyr::_pi::terminal

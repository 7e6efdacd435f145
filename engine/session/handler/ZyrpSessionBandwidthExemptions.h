#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

namespace _zyr::proto {

// Which messages of the session pass the transports' bandwidth buckets
// unmetered. Each begin exempts the messages of the operation with that
// sequence (0: every message of the session) until its end; exemptions
// nest. Every exemption (a cancel's) also lets every channel read without
// grants until its end, so that what the peer sent of the operation ahead
// of the cancel's answer, and the answer, are read at once (what is read so
// of the other operations is owed to the buckets afterwards; the receivers
// forgive the exempt operations' messages as they hand them on): the first
// begin and the last end switch the channels' reading, under the lock that
// counts them.
class ZyrpSessionBandwidthExemptions {
public:
    using ReceiveSwitch = std::function<void(bool exempt)>;

    explicit ZyrpSessionBandwidthExemptions(ReceiveSwitch switchReceiving)
        : _switchReceiving(std::move(switchReceiving)) {}
    ZyrpSessionBandwidthExemptions(const ZyrpSessionBandwidthExemptions&) = delete;
    ZyrpSessionBandwidthExemptions& operator=(const ZyrpSessionBandwidthExemptions&) = delete;

    void begin(uint16_t operationSequence);
    // An end without its begin is ignored.
    void end(uint16_t operationSequence);
    // Asked for every message the senders write (writing) and the receivers
    // hand on: without any exemption it takes no lock. While any lasts the
    // session's own messages that the senders write (sequence 0: the
    // requests that open operations, keep-alives) pass as well: few and
    // small, they stand in the sender's way of the cancelled operation's,
    // which under a limit of nothing never went. What the peer sends under
    // sequence 0 may carry other operations' data, and is not forgiven.
    bool isExempt(uint16_t operationSequence, bool writing) const;

private:
    ReceiveSwitch _switchReceiving;
    mutable std::mutex _lock;
    std::multiset<uint16_t> _operations;
    // Whether any exemption lasts.
    std::atomic<bool> _exempting{false};
};

}  // namespace _zyr::proto

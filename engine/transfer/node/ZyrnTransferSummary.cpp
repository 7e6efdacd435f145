/*
 * Writes a transfer's closing statistics through the rsync-compatible log. The rate and speed-up
 * are worked out first from the stored counters, then each line goes out under one of two info
 * bits, with its figures turned into text by Number. The counters are only read, so they must be
 * final before write() is called.
 */
#include "engine/transfer/node/ZyrnTransferSummary.h"

#include "engine/runtime/ZyruNumberInBytesOrBits.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"

namespace _zyr::node {

namespace {

constexpr uint64_t INFO_STATS = 0x4000;
constexpr uint64_t INFO_STATS2 = 0x8000;
constexpr int FORMAT_DIGITS = 1;
constexpr int FORMAT_UNITS = 7;

// Holds one formatted figure in its own buffer. As a temporary in a log call it lives until that
// full expression ends, so c_str() stays valid for the call but must not be stored beyond it.
class Number {
public:
    // A template because both the integer counters and the floating-point speed-up pass through
    // it.
    template <class Value>
    explicit Number(Value value) {
        const int format = ZYRRsyncCompatLogHandlerGetHumanReadable() ? FORMAT_UNITS : FORMAT_DIGITS;
        _zyr::util::ZyruNumberInBytesOrBits::formatNumber(value, format, _text, sizeof _text);
    }
    const char* c_str() const { return _text; }

private:
    char _text[100] = {};
};

}  // namespace

void ZyrnTransferSummary::write() const {
    if (!ZYRRsyncCompatLogHandlerGetWorking()) return;
    const uint64_t exchanged = sentBytes + receivedBytes;
    // Bytes per second, truncated as rsync's integer figures are; 0 below a
    // millisecond. A run that exchanged nothing has no speed-up to show.
    const uint64_t milliseconds = elapsedUsec > 0 ? static_cast<uint64_t>(elapsedUsec) / 1000 : 0;
    // Multiplying before dividing keeps the precision: 3000000 bytes in 1500000 microseconds give
    // 1500 ms and 2000000 bytes per second. A zero or negative elapsed time also ends up as 0
    // here.
    const uint64_t rate = milliseconds == 0 ? 0 : payloadBytes * 1000 / milliseconds;
    // Payload over traffic in both directions: 1000 payload bytes with 200 sent and 50 received
    // give 4.
    const double speedup =
        exchanged == 0 ? 0.0 : static_cast<float>(static_cast<double>(payloadBytes) / static_cast<double>(exchanged));

    _ZYR_RsyncCompatLog(INFO_STATS2, 0, 0, "%s", "");
    // The total can exceed reg plus dir, as links and special files count only in created: one
    // file, one folder and one link show 3 (reg: 1, dir: 1).
    _ZYR_RsyncCompatLog(INFO_STATS2, 0, 0, "Number of created files: %s (reg: %s, dir: %s)", Number(created).c_str(),
                        Number(regularFiles).c_str(), Number(directories).c_str());
    _ZYR_RsyncCompatLog(INFO_STATS2, 0, 0, "Number of regular files transferred: %s", Number(regularFiles).c_str());
    _ZYR_RsyncCompatLog(INFO_STATS2, 0, 0, "Total transferred file size: %s", Number(payloadBytes).c_str());
    _ZYR_RsyncCompatLog(INFO_STATS2, 0, 0, "Total bytes sent: %s", Number(sentBytes).c_str());
    _ZYR_RsyncCompatLog(INFO_STATS2, 0, 0, "Total bytes received: %s", Number(receivedBytes).c_str());
    _ZYR_RsyncCompatLog(INFO_STATS, 0, 0, "%s", "");
    _ZYR_RsyncCompatLog(INFO_STATS, 0, 0, "sent %s bytes  received %s bytes %s bytes/sec", Number(sentBytes).c_str(),
                        Number(receivedBytes).c_str(), Number(rate).c_str());
    // The total size is payloadBytes again, the same figure as the transferred size above.
    _ZYR_RsyncCompatLog(INFO_STATS, 0, 0, "total size is %s speedup is %s", Number(payloadBytes).c_str(),
                        Number(speedup).c_str());
}

}  // namespace _zyr::node

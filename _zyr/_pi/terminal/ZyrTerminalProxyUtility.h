#pragma once

#include <cstdint>
#include <string>

namespace _zyr::_pi::terminal {

class ZyrTerminalProxySender;

// Turns one value into one data argument of a stream (terminal id,
// operation id; 0 for the terminal itself) and queues it. A notification is
// a uint32 argument with the signal code followed by the code's values,
// sent while the caller holds the stream's data-sequence lock; these
// functions never take it. Each returns the push's result: false when the
// sender refused the argument (it is then released here). No sender is
// SefoIllegalStateException; an argument that cannot be made (no memory, a
// text above 65,534 bytes) SefoStdException.
class ZyrTerminalProxyUtility {
public:
    static constexpr const char* CLAZZ_ = "_zyr/_pi/terminal/ZyrTerminalProxyUtility";

    virtual ~ZyrTerminalProxyUtility() = default;

    static bool sendUint16(uint16_t value, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender);
    static bool sendUint32(uint32_t value, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender);
    static bool sendUint64(uint64_t value, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender);
    static bool sendNTS(const std::string& value, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender);
    // The whole notification of a byte count: the code and one uint64,
    // added to a count of the same code that is still queued.
    static bool sendByteCount(uint32_t code, uint64_t count, uint16_t termId, uint16_t opId,
                              ZyrTerminalProxySender* sender);
};

// Holds a stream's data-sequence lock for one notification, and lets it go
// on every path: Stream is the sender (terminal-level streams) or an
// operation context.
template <class Stream>
class ZyrTerminalProxyDataSequence {
public:
    explicit ZyrTerminalProxyDataSequence(Stream& stream) : _stream(stream) { _stream.startDataSequence(); }
    ~ZyrTerminalProxyDataSequence() { _stream.endDataSequence(); }
    ZyrTerminalProxyDataSequence(const ZyrTerminalProxyDataSequence&) = delete;
    ZyrTerminalProxyDataSequence& operator=(const ZyrTerminalProxyDataSequence&) = delete;

private:
    Stream& _stream;
};

}  // namespace _zyr::_pi::terminal

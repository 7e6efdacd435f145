#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace _zyr::_pi::terminal {

class ZyrTerminalProxyOperationContext;
class ZyrTerminalProxySender;

// What both sides of a transfer tell the client of its progress, as data
// notifications of the operation's stream: accepted files and directories
// and written bytes batched over 128 ms windows, a file's start, end and
// failure, the listing's totals and the transfer's end. The receiving side's
// codes are the sending side's plus 0x01000000. Each entry holds the
// stream's lock for its notifications, and lets no exception out: a value
// the sender refuses ends that notification.
class ZyrTerminalProxyTransferProgress {
public:
    // The sending side's codes; the receiving side adds RESPONDER_OFFSET.
    static constexpr uint32_t ACCEPTED_FILES = 0x14800000;
    static constexpr uint32_t ACCEPTED_DIRECTORIES = 0x14400000;
    static constexpr uint32_t LISTED = 0x14080000;
    static constexpr uint32_t RECORDING_PATH = 0x14040000;
    static constexpr uint32_t WRITE_STARTED = 0x04800000;
    static constexpr uint32_t WRITTEN = 0x04200000;
    static constexpr uint32_t FINISHED = 0x04400000;
    static constexpr uint32_t COMPLETED = 0x04080000;
    static constexpr uint32_t FAILED = 0x04040000;
    static constexpr uint32_t FILE_FAILURE = 0x04020000;
    static constexpr uint32_t RESPONDER_OFFSET = 0x01000000;
    static constexpr int64_t WINDOW_USEC = 128000;

    // The stream, the side's code offset and whether a file's end always
    // sends its pending bytes (the sending side) or only after the window.
    void init(const char* tag, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender,
              ZyrTerminalProxyOperationContext* stream, uint32_t offset, bool flushAtFileEnd);

    struct Accepted {
        uint8_t operationType;  // 1 an entry, 2 entering a directory, 3 leaving one
        bool performAsLink;
        uint8_t referentType;  // 2 a directory
        uint16_t reason;
        const std::string& path;      // the event's own path
        const std::string& notified;  // the path the client is told
        int64_t size;
        int64_t resumePosition;
    };
    void accepted(const Accepted& file);
    void listed();
    void writeStarted(const std::string& path, int64_t size);
    void written(int64_t bytes);
    void writeFinished(const std::string& path);
    // A file's failure, or a notice of it whose reason has no failure bit
    // (skipped, or sent with a remark).
    void fileFailed(uint16_t reason, uint32_t sourceIndex, const std::string& path);
    // The pending batches and bytes, then the end.
    void ended(bool completed);

private:
    template <class Body>
    void _notify(const char* what, Body body);
    void _code(uint32_t code);
    void _u64(uint64_t value);
    void _text(const std::string& value);
    void _sendWritten();
    void _sendFileBatch();
    void _sendDirectoryBatch();

    const char* _tag = "";
    uint16_t _termId = 0;
    uint16_t _opId = 0;
    ZyrTerminalProxySender* _sender = nullptr;
    ZyrTerminalProxyOperationContext* _stream = nullptr;
    uint32_t _offset = 0;
    bool _flushAtFileEnd = true;

    int64_t _writtenStart = 0;
    int64_t _pendingWritten = 0;
    int64_t _toTransferTotal = 0;
    int64_t _sizeTotal = 0;
    int64_t _acceptedStart = 0;
    int64_t _batchSize = 0;
    int64_t _batchToTransfer = 0;
    uint64_t _batchCount = 0;
    std::vector<std::string> _batchPaths;
    int64_t _directoryStart = 0;
    uint64_t _directoryExits = 0;
    uint64_t _otherDirectories = 0;
};

}  // namespace _zyr::_pi::terminal

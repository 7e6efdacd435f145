#pragma once
// The operation that the test client runs on the test server: the requesting
// side sends a number of DATA CHUNKs with a pattern that depends on their
// offset, the accepting side checks each and sends it back, and the
// requesting side checks the echoes. Each side ends the operation with its
// FIN once it has nothing left to do: the requesting side when every echo is
// back, the accepting side when the requesting side has ended and every echo
// went out. A chunk whose bytes are not the pattern is counted as corrupt.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "engine/session/ZyrpSession.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"

namespace zyrtest {

class EchoOperation : public zyrsesstest::TestOperation {
public:
    // A requesting side sends chunks of chunkSize bytes; an accepting side
    // only answers (chunks and chunkSize are not used there).
    EchoOperation(bool requesting, uint32_t chunks, uint32_t chunkSize);
    ~EchoOperation() override;
    EchoOperation(const EchoOperation&) = delete;
    EchoOperation& operator=(const EchoOperation&) = delete;

    // Runs the operation on a session that negotiated it, to its FIN or to
    // the session's abort, then ends the session. True when the operation
    // finished.
    bool runOn(_zyr::proto::ZyrpSession& session);

    // Requesting side: echoes back; accepting side: chunks received.
    uint32_t echoed() const;
    uint32_t corrupt() const;

    // The pattern byte at an offset of the stream.
    static uint8_t patternAt(uint64_t offset);

private:
    struct Pending {
        uint64_t offset;
        uint8_t* data;
        uint32_t length;
    };

    static EchoOperation& self(void* context) { return *static_cast<EchoOperation*>(context); }
    bool _noMoreRequests();
    // Whether the session should ask again at once: a message to hand out,
    // or the operation's end to announce.
    bool _hasWork() const;
    void _peerRequested(_zyr::proto::msg::ZyrpRequestMessage* request);
    void _next(_zyr::proto::msg::ZyrpDataChunkMessage** slot);
    void _waitForWork(unsigned int microseconds);
    void _received(_zyr::proto::msg::ZyrpDataChunkMessage* chunk);
    void _sent(_zyr::proto::msg::ZyrpDataChunkMessage* chunk);
    static bool _matches(uint64_t offset, const uint8_t* data, uint64_t length);

    const bool _requesting;
    const uint32_t _chunks;
    const uint32_t _chunkSize;
    mutable std::mutex _lock;
    std::condition_variable _work;
    uint32_t _handedOut = 0;  // chunks (or echoes) given to the session
    uint32_t _sentCount = 0;  // of those, reported sent
    uint32_t _echoed = 0;     // requesting side: echoes back; accepting side: chunks received
    uint32_t _corrupt = 0;
    bool _peerEnded = false;      // accepting side: the requesting side's FIN came
    std::deque<Pending> _echoes;  // accepting side: echoes not yet handed out
    _ZFMP_SESS_DRIVER _table{};
};

}  // namespace zyrtest

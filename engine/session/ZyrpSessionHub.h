#pragma once

#include <cstdint>

namespace _zyr::proto {

// What the session's operation table and its operation handlers ask of the
// session handler: the handshake's progress and whether further operations
// may come. The session handler implements it; the data plane holds it
// without owning it.
class ZyrpSessionHub {
public:
    ZyrpSessionHub() = default;
    ZyrpSessionHub(const ZyrpSessionHub&) = delete;
    ZyrpSessionHub& operator=(const ZyrpSessionHub&) = delete;
    virtual ~ZyrpSessionHub() = default;

    virtual bool isEstablished() const = 0;
    // Whether the peer's authentication answer was refused.
    virtual bool isAuthenticationFailed() const { return false; }
    // The version byte known at each stage of the handshake.
    virtual bool hasValidatedProtocolVersion() const = 0;
    virtual uint8_t getValidatedProtocolVersion() const = 0;
    virtual bool hasNegotiatingProtocolVersion() const = 0;
    virtual uint8_t getNegotiatingProtocolVersion() const = 0;
    virtual bool canAcceptFurtherOperation() const = 0;
    virtual bool isNoFurtherOperations() const = 0;
};

}  // namespace _zyr::proto

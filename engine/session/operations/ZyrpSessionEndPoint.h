#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::transport {
class ZyrtTxCtrlEndPoint;
}

namespace _zyr::proto {

class ZyrpSessionIdentifier;

// What the process-wide registry of sessions asks of an endpoint that owns a
// session: the session's identifier, and the registration lock that keeps
// the endpoint from being removed while an accepting session uses it (many
// shared holders or one exclusive). The operation framework's endpoint
// implements it.
class ZyrpSessionEndPoint {
public:
    ZyrpSessionEndPoint() = default;
    ZyrpSessionEndPoint(const ZyrpSessionEndPoint&) = delete;
    ZyrpSessionEndPoint& operator=(const ZyrpSessionEndPoint&) = delete;
    virtual ~ZyrpSessionEndPoint() = default;

    // Null when the endpoint owns no session yet.
    virtual const ZyrpSessionIdentifier* getSessionIdentifier() const = 0;
    // False while shared holders exist.
    virtual bool servReg_tryLockEx() = 0;
    virtual void servReg_unlockEx() = 0;
    // False while an exclusive holder exists.
    virtual bool servReg_tryLockShared() = 0;
    virtual void servReg_unlockShared() = 0;

    // Binds a connection that asks to become one of the session's
    // secondary channels, admitted only with the MAC proof of the session's
    // key; a refusal is ZyrpSecondaryChannelBindException.
    virtual void bindTransportOnSecondaryChannels(transport::ZyrtTxCtrlEndPoint* endPoint, uint16_t index,
                                                  void* encrypted, size_t encryptedLength, void* mac,
                                                  size_t macLength) = 0;
    // Starts what a bound secondary channel runs, after the peer has been
    // answered.
    virtual void setupBoundTransportOnSecondaryChannels(uint16_t index) = 0;
};

}  // namespace _zyr::proto

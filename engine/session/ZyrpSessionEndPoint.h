#pragma once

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
};

}  // namespace _zyr::proto

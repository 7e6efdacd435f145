#pragma once

namespace _zyr::proto::security {

// What both sides' server-certificate handlers share: the two settings that
// decide what a failed or missing server-key proof does to the session.
class ZyrpServerCertHandler {
public:
    virtual ~ZyrpServerCertHandler() = default;

    // Requesting side: the session fails when the accepting side sends no
    // key or the check fails. Accepting side: a HELLO without exchanged keys
    // is refused.
    bool requireServerCertSecurity() const { return _requireServerCertSecurity; }
    // The session fails when the check fails instead of going on without
    // server-certificate security.
    bool rejectFallbackServerCertSecurity() const { return _rejectFallbackServerCertSecurity; }

protected:
    ZyrpServerCertHandler(bool requireServerCertSecurity, bool rejectFallbackServerCertSecurity)
        : _requireServerCertSecurity(requireServerCertSecurity),
          _rejectFallbackServerCertSecurity(rejectFallbackServerCertSecurity) {}

private:
    bool _requireServerCertSecurity;
    bool _rejectFallbackServerCertSecurity;
};

}  // namespace _zyr::proto::security

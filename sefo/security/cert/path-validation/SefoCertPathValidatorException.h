#pragma once

#include <cstdint>
#include <string>

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::cert {

class SefoCertPath;

// Why a certificate-path validation refused a path: a reason number, the
// index of the certificate concerned and optionally a private copy of the
// path.
class SefoCertPathValidatorException
    : public sefo::_rt::SefoExceptionOn<SefoCertPathValidatorException, sefo::security::SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::cert::SefoCertPathValidatorException";

    enum Reason : int32_t {
        CERTIFICATE_EXPIRED = 1,
        SIGNATURE_INVALID = 2,
        CERTIFICATE_NOT_YET_VALID = 3,
        CERTIFICATE_REVOKED = 4,
        OTHER_FAILURE = 6,
        ISSUER_NOT_CHAINED = 10,
        NO_VALID_TRUST_ANCHOR = 11,
    };

    using SefoExceptionOn::SefoExceptionOn;
    SefoCertPathValidatorException() noexcept = default;
    // Copies own a copy of the other's path.
    SefoCertPathValidatorException(const SefoCertPathValidatorException& other) noexcept;
    SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber, std::string message,
                                   const sefo::_rt::SefoException* cause, const SefoCertPath& path, int index) noexcept;
    SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber, std::string message,
                                   const sefo::_rt::SefoException* cause, Reason reason) noexcept;
    SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber, std::string message,
                                   const sefo::_rt::SefoException* cause, const SefoCertPath& path, int index,
                                   Reason reason) noexcept;
    ~SefoCertPathValidatorException() noexcept override;

    SefoCertPathValidatorException& operator=(const SefoCertPathValidatorException& other) noexcept;

    bool hasCertPath() const noexcept { return _certPath != nullptr; }
    // The owned path, null when absent.
    const SefoCertPath* getCertPath() const noexcept { return _certPath; }
    int getIndex() const noexcept { return _index; }
    Reason getReason() const noexcept { return _reason; }

private:
    // A private copy of the path, or null when the copy cannot be made.
    static SefoCertPath* _copyOf(const SefoCertPath* path) noexcept;

    SefoCertPath* _certPath = nullptr;
    int32_t _index = 0;
    Reason _reason = OTHER_FAILURE;
};

}  // namespace sefo::security::cert

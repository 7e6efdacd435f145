#pragma once

#include <memory>
#include <string>

namespace sefo::security::cert {
class SefoCertificate;
class SefoCertPath;
}  // namespace sefo::security::cert

namespace _zyr::security {

// Validates one certificate path by PKIX against the server key store's
// trust anchors and the CA store's intermediates and CRLs, then checks the
// first certificate's validity period and that it names the expected host.
class ZyrsCertPathValidator {
public:
    // Longest path built from one certificate through the CA store.
    static constexpr size_t MAX_PATH_LENGTH = 16;

    // On a copy of the path; owned by the caller.
    static ZyrsCertPathValidator* createInstance(const sefo::security::cert::SefoCertPath& path);
    // On a path built from the certificate and its issuers in the CA store.
    static ZyrsCertPathValidator* createInstance(const sefo::security::cert::SefoCertificate& certificate);

    virtual ~ZyrsCertPathValidator();
    ZyrsCertPathValidator(const ZyrsCertPathValidator&) = delete;
    ZyrsCertPathValidator& operator=(const ZyrsCertPathValidator&) = delete;

    // The expected name and the checks to relax. CRLs are consulted unless
    // revocation is ignored; the OCSP responders only when OCSP is enabled
    // as well.
    virtual void setup(const std::string& commonName, bool ignoreInvalidCommonName, bool ignoreInvalidDateAndTime,
                       bool ignoreUnknownCA, bool ignoreRevocation, bool ocspRevocationEnabled);
    // Never throws for a failed check: logs it and answers false.
    virtual bool validate() const;

private:
    explicit ZyrsCertPathValidator(sefo::security::cert::SefoCertPath* path);
    static sefo::security::cert::SefoCertPath* _createCertPath(
        const sefo::security::cert::SefoCertificate& certificate);
    bool _validatePath() const;
    bool _validateDateAndTime() const;
    bool _validateCommonName() const;

    std::unique_ptr<sefo::security::cert::SefoCertPath> _path;
    std::unique_ptr<sefo::security::cert::SefoCertificate> _target;
    std::string _commonName;
    bool _ignoreInvalidCommonName = false;
    bool _ignoreInvalidDateAndTime = false;
    bool _ignoreUnknownCA = false;
    bool _ignoreRevocation = false;
    bool _ocspRevocationEnabled = false;
};

}  // namespace _zyr::security

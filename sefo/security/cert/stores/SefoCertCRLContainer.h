#pragma once

namespace sefo::security::cert {
class SefoCertificate;
class SefoCRL;
}  // namespace sefo::security::cert

namespace sefo::security::cert::_mod {

// One element of a collection store: a private copy of either a certificate
// or a CRL.
class SefoCertCRLContainer {
public:
    static SefoCertCRLContainer* createInstance(const SefoCertificate& certificate);
    static SefoCertCRLContainer* createInstance(const SefoCRL& crl);

    SefoCertCRLContainer(const SefoCertCRLContainer&) = delete;
    SefoCertCRLContainer& operator=(const SefoCertCRLContainer&) = delete;
    virtual ~SefoCertCRLContainer();

    virtual SefoCertCRLContainer* createClone() const;
    virtual bool isCertificate() const noexcept { return _certificate != nullptr; }
    virtual bool isCRL() const noexcept { return _crl != nullptr; }
    virtual const SefoCertificate& getCertificate() const;
    virtual const SefoCRL& getCRL() const;

private:
    // Takes ownership of whichever of the two is not null.
    SefoCertCRLContainer(SefoCertificate* certificate, SefoCRL* crl) noexcept : _certificate(certificate), _crl(crl) {}

    SefoCertificate* _certificate = nullptr;
    SefoCRL* _crl = nullptr;
};

}  // namespace sefo::security::cert::_mod

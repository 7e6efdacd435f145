#pragma once

#include <cstddef>
#include <string>

namespace sefo::security::_pki {
class SefoCertStoreSpiImpl;
}

namespace sefo::security::cert {

class SefoCertificate;
class SefoCertSelector;
class SefoCertStoreParameters;
class SefoCRL;
class SefoCRLSelector;

// A searchable set of certificates and CRLs. The only type is "Collection":
// the store keeps a deep copy of the parameters it was made from, and every
// reference it hands out lives as long as the store.
class SefoCertStore {
public:
    static SefoCertStore* createInstance(const std::string& type, const SefoCertStoreParameters& parameters);

    // Takes ownership of the service implementation.
    explicit SefoCertStore(sefo::security::_pki::SefoCertStoreSpiImpl* spi) noexcept : _spi(spi) {}
    SefoCertStore(const SefoCertStore&) = delete;
    SefoCertStore& operator=(const SefoCertStore&) = delete;
    virtual ~SefoCertStore();

    virtual const std::string& getType() const;
    virtual size_t getNumberOfCertificates(const SefoCertSelector& selector) const;
    // The index-th certificate the selector accepts, counting from 0.
    virtual const SefoCertificate& getCertificate(const SefoCertSelector& selector, size_t index) const;
    virtual bool hasCertStoreParameters() const;
    virtual const SefoCertStoreParameters& getCertStoreParameters() const;
    virtual size_t getNumberOfCRLs(const SefoCRLSelector& selector) const;
    virtual const SefoCRL& getCRL(const SefoCRLSelector& selector, size_t index) const;

private:
    const sefo::security::_pki::SefoCertStoreSpiImpl& _checkSPI(int line) const;

    sefo::security::_pki::SefoCertStoreSpiImpl* _spi = nullptr;
};

}  // namespace sefo::security::cert

/*
 * Declares the ordered, owning list of certificates and CRLs that a "Collection" store searches.
 * It is filled with the add methods, can then be closed with fix, and is read by position from 0
 * to getNumberOfElements() - 1.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "sefo/security/cert/stores/SefoCertStoreParameters.h"

namespace sefo::security::cert {

class SefoCertificate;
class SefoCRL;

namespace _mod {
class SefoCertCRLContainer;
}

// The contents of a "Collection" store: private copies of certificates and
// CRLs in the order they were added.
class SefoCollectionCertStoreParameters : public SefoCertStoreParameters {
public:
    static SefoCollectionCertStoreParameters* createInstance();

    SefoCollectionCertStoreParameters() = default;
    SefoCollectionCertStoreParameters(const SefoCollectionCertStoreParameters&) = delete;
    SefoCollectionCertStoreParameters& operator=(const SefoCollectionCertStoreParameters&) = delete;
    ~SefoCollectionCertStoreParameters() override;

    SefoCertStoreParameters* createClone() const override;
    virtual void addCertificate(const SefoCertificate& certificate);
    virtual void addCRL(const SefoCRL& crl);
    // There is no way back: no member sets _fixed to false again, and a clone takes the flag over.
    virtual void fix() noexcept { _fixed = true; }
    virtual size_t getNumberOfElements() const noexcept { return _elements.size(); }
    virtual bool isCertificate(size_t position) const;
    virtual bool isCRL(size_t position) const;
    virtual const SefoCertificate& getCertificate(size_t position) const;
    virtual const SefoCRL& getCRL(size_t position) const;

    bool isFixed() const noexcept { return _fixed; }

private:
    const _mod::SefoCertCRLContainer& _element(size_t position, int line) const;
    // Takes ownership of the container even when it throws. Callers must check _fixed themselves.
    void _append(_mod::SefoCertCRLContainer* container);

    bool _fixed = false;
    // Owning raw pointers, deleted by the destructor, which is why copying is disabled above.
    std::vector<_mod::SefoCertCRLContainer*> _elements;
};

}  // namespace sefo::security::cert

/*
 * Answers certificate and CRL searches from a mixed collection that it owns. Objects come from
 * createInstance, which checks the type name and the parameters before the private constructor
 * takes a parameters object over. The public calls are virtual and, apart from getType, have
 * private non-virtual _cl counterparts with the same arguments. The selector is passed anew to
 * every count and fetch, and no field records a search between them.
 */
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace sefo::security::cert {
// Forward declarations suffice because the header uses these types only by reference and pointer;
// code that deletes _parameters needs the full class.
class SefoCertificate;
class SefoCertSelector;
class SefoCertStoreParameters;
class SefoCollectionCertStoreParameters;
class SefoCRL;
class SefoCRLSelector;
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

// The "Collection" store behind SefoCertStore: searches a private copy of
// the collection parameters with selectors.
class SefoCertStoreSpiImpl {
public:
    // Refuses every type but "Collection" (any letter case) and parameters
    // that are not exactly SefoCollectionCertStoreParameters.
    static SefoCertStoreSpiImpl* createInstance(const std::string& type,
                                                const sefo::security::cert::SefoCertStoreParameters& parameters);

    // A copy would hold the same raw _parameters pointer, and two owners would delete it twice.
    SefoCertStoreSpiImpl(const SefoCertStoreSpiImpl&) = delete;
    SefoCertStoreSpiImpl& operator=(const SefoCertStoreSpiImpl&) = delete;
    virtual ~SefoCertStoreSpiImpl();

    virtual const std::string& getType() const noexcept { return _type; }
    virtual size_t getNumberOfCertificates(const sefo::security::cert::SefoCertSelector& selector) const;
    // The index counts matches of this selector, not positions in the collection, so it must be
    // below the count for the same selector.
    virtual const sefo::security::cert::SefoCertificate& getCertificate(
        const sefo::security::cert::SefoCertSelector& selector, size_t index) const;
    virtual bool hasCertStoreParameters() const noexcept;
    virtual const sefo::security::cert::SefoCertStoreParameters& getCertStoreParameters() const;
    virtual size_t getNumberOfCRLs(const sefo::security::cert::SefoCRLSelector& selector) const;
    virtual const sefo::security::cert::SefoCRL& getCRL(const sefo::security::cert::SefoCRLSelector& selector,
                                                        size_t index) const;

private:
    // Takes ownership of the parameters.
    SefoCertStoreSpiImpl(std::string type, sefo::security::cert::SefoCollectionCertStoreParameters* parameters) noexcept
        : _type(std::move(type)), _parameters(parameters) {}

    const sefo::security::cert::SefoCollectionCertStoreParameters& _checkCollection(int line) const;
    size_t _clGetNumberOfCertificates(const sefo::security::cert::SefoCertSelector& selector) const;
    const sefo::security::cert::SefoCertificate& _clGetCertificate(
        const sefo::security::cert::SefoCertSelector& selector, size_t index) const;
    bool _clHasCertStoreParameters() const noexcept;
    const sefo::security::cert::SefoCertStoreParameters& _clGetCertStoreParameters() const;
    size_t _clGetNumberOfCRLs(const sefo::security::cert::SefoCRLSelector& selector) const;
    const sefo::security::cert::SefoCRL& _clGetCRL(const sefo::security::cert::SefoCRLSelector& selector,
                                                   size_t index) const;

    std::string _type;
    sefo::security::cert::SefoCollectionCertStoreParameters* _parameters = nullptr;
};

}  // namespace sefo::security::_pki

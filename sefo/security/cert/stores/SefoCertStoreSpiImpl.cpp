/*
 * Searches a private copy of a collection of certificates and CRLs. createInstance checks the type
 * name and parameter class and clones the parameters; each public method then forwards to its _cl
 * counterpart. Those walk the collection from the start on every call, keep the elements of the
 * wanted kind and let the selector decide, so no state is kept between calls and results come in
 * collection order.
 */
#include "sefo/security/cert/stores/SefoCertStoreSpiImpl.h"

#include <memory>
#include <new>
#include <utility>

#include "sefo/rt/SefoClazz.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/cert/selectors/SefoCRLSelector.h"
#include "sefo/security/cert/selectors/SefoCertSelector.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"

namespace sefo::security::_pki {

using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoCertSelector;
using sefo::security::cert::SefoCertStoreParameters;
using sefo::security::cert::SefoCollectionCertStoreParameters;
using sefo::security::cert::SefoCRL;
using sefo::security::cert::SefoCRLSelector;

namespace {
const char* const CLAZZ = "sefo::security::_pki::SefoCertStoreSpiImpl";
const char* const COLLECTION = "Collection";
}  // namespace

SefoCertStoreSpiImpl* SefoCertStoreSpiImpl::createInstance(const std::string& type,
                                                           const SefoCertStoreParameters& parameters) {
    // The comparison gets a C string and so ends at the first NUL. The length check also rejects a
    // std::string that carries more characters after an embedded NUL.
    if (sefo::_rt::tcscasecmp(type.c_str(), COLLECTION) != 0 ||
        type.size() != std::char_traits<char>::length(COLLECTION)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // Demands the exact class, which a dynamic_cast alone would not do, since that would let
    // subclasses through as well.
    if (!sefo::_rt::isExactClass<SefoCollectionCertStoreParameters>(parameters)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::unique_ptr<SefoCertStoreParameters> copy(parameters.createClone());
    // createClone returns the base type, so the concrete type has to be recovered here. The
    // pointer is only a view; copy still owns the object.
    auto* collection = dynamic_cast<SefoCollectionCertStoreParameters*>(copy.get());
    if (collection == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    SefoCertStoreSpiImpl* spi = nullptr;
    // A bad_alloc from the allocation or from within the constructor is turned into the library's
    // own exception, and copy frees the parameters as the stack unwinds.
    try {
        spi = new SefoCertStoreSpiImpl(COLLECTION, collection);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // From here on the new object deletes the parameters, so copy has to let go of them.
    copy.release();
    return spi;
}

SefoCertStoreSpiImpl::~SefoCertStoreSpiImpl() {
    delete _parameters;
}

size_t SefoCertStoreSpiImpl::getNumberOfCertificates(const SefoCertSelector& selector) const {
    return _clGetNumberOfCertificates(selector);
}

const SefoCertificate& SefoCertStoreSpiImpl::getCertificate(const SefoCertSelector& selector, size_t index) const {
    return _clGetCertificate(selector, index);
}

bool SefoCertStoreSpiImpl::hasCertStoreParameters() const noexcept {
    return _clHasCertStoreParameters();
}

const SefoCertStoreParameters& SefoCertStoreSpiImpl::getCertStoreParameters() const {
    return _clGetCertStoreParameters();
}

size_t SefoCertStoreSpiImpl::getNumberOfCRLs(const SefoCRLSelector& selector) const {
    return _clGetNumberOfCRLs(selector);
}

const SefoCRL& SefoCertStoreSpiImpl::getCRL(const SefoCRLSelector& selector, size_t index) const {
    return _clGetCRL(selector, index);
}

// Gives the _cl methods a reference to the collection or throws with the line of the method that
// asked.
const SefoCollectionCertStoreParameters& SefoCertStoreSpiImpl::_checkCollection(int line) const {
    if (_parameters == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    }
    return *_parameters;
}

size_t SefoCertStoreSpiImpl::_clGetNumberOfCertificates(const SefoCertSelector& selector) const {
    const SefoCollectionCertStoreParameters& collection = _checkCollection(__LINE__);
    size_t count = 0;
    const size_t elements = collection.getNumberOfElements();
    for (size_t i = 0; i < elements; ++i) {
        // The kind is tested first, so the selector never sees a CRL and getCertificate is not
        // called for one.
        if (collection.isCertificate(i) && selector.match(collection.getCertificate(i))) {
            ++count;
        }
    }
    return count;
}

// The index counts accepted certificates, not positions in the collection. For a CRL followed by
// certificates A, B and C, with a selector that rejects B, index 0 gives A and index 1 gives C.
// Fetching n matches one by one means n separate scans.
const SefoCertificate& SefoCertStoreSpiImpl::_clGetCertificate(const SefoCertSelector& selector, size_t index) const {
    const SefoCollectionCertStoreParameters& collection = _checkCollection(__LINE__);
    size_t found = 0;
    const size_t elements = collection.getNumberOfElements();
    for (size_t i = 0; i < elements; ++i) {
        if (!collection.isCertificate(i)) {
            continue;
        }
        const SefoCertificate& certificate = collection.getCertificate(i);
        if (selector.match(certificate)) {
            // Compared before found is raised, which is what makes the index start at 0.
            if (found == index) {
                return certificate;
            }
            ++found;
        }
    }
    // Reached when index is not below the number of matches, so also for an empty collection.
    // Callers can get the limit from getNumberOfCertificates with the same selector.
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

// Tests the pointer directly instead of using _checkCollection, because a missing collection is an
// answer here and the method must not throw.
bool SefoCertStoreSpiImpl::_clHasCertStoreParameters() const noexcept {
    return _parameters != nullptr;
}

const SefoCertStoreParameters& SefoCertStoreSpiImpl::_clGetCertStoreParameters() const {
    return _checkCollection(__LINE__);
}

size_t SefoCertStoreSpiImpl::_clGetNumberOfCRLs(const SefoCRLSelector& selector) const {
    const SefoCollectionCertStoreParameters& collection = _checkCollection(__LINE__);
    size_t count = 0;
    const size_t elements = collection.getNumberOfElements();
    for (size_t i = 0; i < elements; ++i) {
        // Mirrors the certificate count: certificates are passed over before the CRL selector is
        // asked.
        if (collection.isCRL(i) && selector.match(collection.getCRL(i))) {
            ++count;
        }
    }
    return count;
}

// Same scan as _clGetCertificate, with the index counting only accepted CRLs. The reference points
// to an element of the held collection, so it must not outlive this object.
const SefoCRL& SefoCertStoreSpiImpl::_clGetCRL(const SefoCRLSelector& selector, size_t index) const {
    const SefoCollectionCertStoreParameters& collection = _checkCollection(__LINE__);
    size_t found = 0;
    const size_t elements = collection.getNumberOfElements();
    for (size_t i = 0; i < elements; ++i) {
        if (!collection.isCRL(i)) {
            continue;
        }
        const SefoCRL& crl = collection.getCRL(i);
        if (selector.match(crl)) {
            if (found == index) {
                return crl;
            }
            ++found;
        }
    }
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki

/*
 * Checks a path's certificates for revocation, working from the issuer's side towards the
 * subject's. The constructor clones path and parameters and fixes the moment at which CRLs are
 * judged. init() then pools the path's certificates with the certificates and CRLs of the
 * configured stores in one collection store, which the OCSP validator borrows. check() needs that
 * store, so it must follow init(), and it remembers each certificate it accepts as the likely
 * issuer of the next one.
 */
#include "sefo/security/cert/revocation/SefoRevocationChecker.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/cert/crl/SefoX509CRL.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"
#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"
#include "sefo/security/cert/revocation/SefoOCSPValidator.h"
#include "sefo/security/cert/selectors/SefoX509CRLSelector.h"
#include "sefo/security/cert/selectors/SefoX509CertSelector.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"

namespace sefo::security::_pki {

using namespace sefo::security::cert;

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::SefoRevocationChecker";
}

// The caller owns the returned object. Only an allocation failure is translated here; exceptions
// thrown by the constructor itself, such as the one for an illegal argument, pass through
// unchanged.
SefoRevocationChecker* SefoRevocationChecker::createInstance(const SefoCertPath& path,
                                                             const SefoPKIXParameters& parameters) {
    try {
        return new SefoRevocationChecker(path, parameters);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRevocationChecker::SefoRevocationChecker(const SefoCertPath& path, const SefoPKIXParameters& parameters)
    : _path(path.createClone()) {
    // The clone comes back as the base type. It stays owned by copy until the cast has succeeded,
    // so the throw below does not leak it, and release() then hands it to _parameters without a
    // second owner.
    std::unique_ptr<SefoCertPathParameters> copy(parameters.createClone());
    auto* pkix = dynamic_cast<SefoPKIXParameters*>(copy.get());
    if (pkix == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    copy.release();
    _parameters.reset(pkix);
    // The date is settled once, so every CRL is judged at the same moment however long after
    // construction check() runs.
    if (_parameters->hasDate()) {
        _parameters->getDate(&_date);
    } else if (_tm_current(&_date) != 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
}

SefoRevocationChecker::~SefoRevocationChecker() {
    // The OCSP validator borrows the store: release it first.
    _ocsp.reset();
    _store.reset();
}

// May be called again to start another run: it rebuilds the store and validator and forgets the
// previous certificate. Forward order is refused because check() expects an issuer before the
// certificates it issued.
void SefoRevocationChecker::init(bool forward) {
    if (forward) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::unique_ptr<SefoCollectionCertStoreParameters> collection(SefoCollectionCertStoreParameters::createInstance());
    // Path certificates go in too, so _crlApplies() can find an issuer's key even when no
    // configured store holds that issuer.
    for (uint64_t i = 0; i < _path->getNumberOfCertificates(); ++i) {
        collection->addCertificate(_path->getCertificate(i));
    }
    const SefoX509CertSelector certSelector;
    const SefoX509CRLSelector crlSelector;
    for (size_t s = 0; s < _parameters->getNumberOfCertStores(); ++s) {
        const SefoCertStore& store = _parameters->getCertStore(s);
        const size_t certificates = store.getNumberOfCertificates(certSelector);
        for (size_t i = 0; i < certificates; ++i) {
            collection->addCertificate(store.getCertificate(certSelector, i));
        }
        const size_t crls = store.getNumberOfCRLs(crlSelector);
        for (size_t i = 0; i < crls; ++i) {
            collection->addCRL(store.getCRL(crlSelector, i));
        }
    }
    // The old validator borrows the old store, so it must go before the store is replaced, and the
    // new one can only be made afterwards.
    _ocsp.reset();
    _store.reset(SefoCertStore::createInstance("Collection", *collection));
    _ocsp.reset(SefoOCSPValidator::createInstance(_store.get()));
    _previous.reset();
}

// Whether a CRL may speak about the certificate: same issuer name, signed by
// the key of that issuer, and current at the validation date.
bool SefoRevocationChecker::_crlApplies(const SefoX509CRL& crl, const SefoX509Certificate& certificate) const {
    const auto& issuer = certificate.getIssuerX500Principal();
    if (!crl.getIssuerX500Principal().equals(issuer)) return false;

    // A CRL from 13:00 is not yet valid for a date of 12:00 (order > 0), and one due for renewal
    // at 11:00 has expired (order < 0); equal times pass both tests. A failed comparison rules the
    // CRL out, while a missing next update means it does not expire.
    int order = 0;
    struct tm moment {};
    crl.getThisUpdate(&moment);
    if (_tm_compare(&moment, &_date, &order) != 0 || order > 0) return false;
    bool hasNext = false;
    crl.getNextUpdate(&moment, &hasNext);
    if (hasNext && (_tm_compare(&moment, &_date, &order) != 0 || order < 0)) return false;

    auto verifiedBy = [&crl](const SefoCertificate& candidate) {
        try {
            crl.verify(candidate.getPublicKey());
            return true;
        } catch (const sefo::_rt::SefoException&) {
            return false;
        }
    };
    // When the previous certificate bears the issuer's name, its key alone decides. There is no
    // fall-back to the store, where another certificate could carry the same name with a different
    // key.
    if (const auto* previous = dynamic_cast<const SefoX509Certificate*>(_previous.get());
        previous != nullptr && previous->getSubjectX500Principal().equals(issuer)) {
        return verifiedBy(*previous);
    }
    // Reached for the first certificate of a run or when the names do not chain. Several
    // certificates may share the issuer's name, so a failed signature moves on to the next
    // candidate.
    const SefoX509CertSelector any;
    const size_t count = _store->getNumberOfCertificates(any);
    for (size_t i = 0; i < count; ++i) {
        const auto* candidate = dynamic_cast<const SefoX509Certificate*>(&_store->getCertificate(any, i));
        if (candidate != nullptr && candidate->getSubjectX500Principal().equals(issuer) && verifiedBy(*candidate)) {
            return true;
        }
    }
    return false;
}

void SefoRevocationChecker::check(const SefoCertificate& certificate) {
    if (!_ocsp || !_store) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (const auto* x509 = dynamic_cast<const SefoX509Certificate*>(&certificate); x509 != nullptr) {
        const SefoX509CRLSelector selector;
        const size_t count = _store->getNumberOfCRLs(selector);
        for (size_t i = 0; i < count; ++i) {
            const auto* crl = dynamic_cast<const SefoX509CRL*>(&_store->getCRL(selector, i));
            // A CRL that does not apply is skipped, not treated as an error, so a certificate
            // without any applicable CRL passes this stage.
            if (crl != nullptr && _crlApplies(*crl, *x509) && crl->isRevoked(certificate)) {
                throw SefoCertPathValidatorException(CLAZZ, __LINE__,
                                                     "A certificate is revoked detected by a local CRL.", nullptr,
                                                     SefoCertPathValidatorException::CERTIFICATE_REVOKED);
            }
        }
    }
    // Asked last, so a revocation known from a local CRL costs no network exchange.
    if (_parameters->isOCSPEnabled()) _ocsp->verify(certificate);
    // Updated only once both stages have passed; after a throw the earlier certificate stays in
    // place. A clone is kept, so the caller's object need not outlive this call.
    _previous.reset(certificate.createClone());
}

}  // namespace sefo::security::_pki

/*
 * Judges a certificate path in three stages: PKIX validation of the whole path, then the validity
 * period and the host name of its first certificate. The path is either a clone of the caller's or
 * is built from one certificate by climbing through the system CA store, which must be set up
 * before that. The constructor clones the path's first certificate as the target that the later
 * two stages read. setup stores the expected name and the relaxations, and validate applies them,
 * stopping at the first stage that fails.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsCertPathValidator.h"

#include <new>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCertStore.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/certificates/SefoCertificateExpiredException.h"
#include "sefo/security/cert/certificates/SefoCertificateNotYetValidException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidator.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorResult.h"
#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"
#include "sefo/security/cert/selectors/SefoX509CertSelector.h"
#include "sefo/security/cert/stores/SefoCertStore.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsCertPathValidator";

using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoCertPath;
using sefo::security::cert::SefoX509Certificate;

// Clones a certificate and reports failure as SefoStdException with the caller's line, so the
// exception tells which copy failed. The throw for a null clone sits inside the try, so it is
// caught below as well and arrives as the cause of a second SefoStdException.
SefoCertificate* copyOf(const SefoCertificate& certificate, int line) {
    try {
        SefoCertificate* copy = certificate.createClone();
        if (copy == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, line);
        return copy;
    } catch (sefo::_rt::SefoException& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, &e);
    }
}

void logUnexpected(const sefo::_rt::SefoException& e, int line) {
    logCaught(CLAZZ, line, "Unexpected error in validating a certificate path. %s", e);
}

}  // namespace

ZyrsCertPathValidator* ZyrsCertPathValidator::createInstance(const SefoCertPath& path) {
    std::unique_ptr<SefoCertPath> copy(path.createClone());
    try {
        auto* validator = new ZyrsCertPathValidator(copy.get());
        copy.release();
        return validator;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrsCertPathValidator* ZyrsCertPathValidator::createInstance(const SefoCertificate& certificate) {
    std::unique_ptr<SefoCertPath> path(_createCertPath(certificate));
    try {
        auto* validator = new ZyrsCertPathValidator(path.get());
        path.release();
        return validator;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// A null or empty path is refused here because certificate 0 is the one that the date and name
// checks read later.
ZyrsCertPathValidator::ZyrsCertPathValidator(SefoCertPath* path) : _path(path) {
    if (!_path || _path->getNumberOfCertificates() == 0) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _target.reset(copyOf(_path->getCertificate(0), __LINE__));
}

ZyrsCertPathValidator::~ZyrsCertPathValidator() = default;

// Starts with the given certificate and repeatedly adds a store certificate whose subject is the
// last one's issuer. Issuers are matched by name here; checking signatures is left to the PKIX
// validation. ZyrsCertStore::setup leaves self-signed certificates out of the store, so for a
// server certificate issued by A, with A issued by root R, the path becomes server, A, and R has
// to come from the key store's trust anchors. A certificate that is not X.509 gives a path of
// itself alone.
SefoCertPath* ZyrsCertPathValidator::_createCertPath(const SefoCertificate& certificate) {
    using namespace sefo::security::cert;
    std::unique_ptr<param::SefoCertificateFactoryCertPathCreationParameter> parameter(
        param::SefoCertificateFactoryCertPathCreationParameter::createInstance());
    parameter->addCertificate(certificate);
    if (ZyrsUtility::asX509(certificate) != nullptr) {
        // The store is null until ZyrsCertStore::setup has run, so building a path from an X.509
        // certificate before that throws.
        SefoCertStore* store = ZyrsCertStore::getSystemCertStore().getCertStore();
        if (store == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
        // The walk takes each issuer once and stops at the length limit, so
        // certificates that name each other as issuers cannot make it loop.
        std::vector<std::unique_ptr<SefoCertificate>> taken;
        // The starting certificate counts towards the limit, so with a limit of 16 at most 15
        // issuers are added.
        taken.emplace_back(copyOf(certificate, __LINE__));
        while (taken.size() < MAX_PATH_LENGTH) {
            SefoX509CertSelector selector;
            // The cast needs no null test: the first element was tested above, and each later one
            // was found through asX509.
            selector.setSubject(ZyrsUtility::asX509(*taken.back())->getIssuerX500Principal());
            const size_t count = store->getNumberOfCertificates(selector);
            const SefoX509Certificate* next = nullptr;
            // Where several certificates carry the wanted subject, the first one in store order
            // that is not yet in the path is taken, and that choice is not revisited.
            for (size_t i = 0; i < count && next == nullptr; ++i) {
                const SefoX509Certificate* candidate = ZyrsUtility::asX509(store->getCertificate(selector, i));
                if (candidate == nullptr) continue;
                bool seen = false;
                for (const auto& t : taken) seen = seen || t->equals(*candidate);
                if (!seen) next = candidate;
            }
            // Running out of issuers is the normal end of the walk, not an error. Whether the path
            // reaches a trust anchor is decided in _validatePath.
            if (next == nullptr) break;
            parameter->addCertificate(*next);
            taken.emplace_back(copyOf(*next, __LINE__));
        }
    }
    std::unique_ptr<SefoCertificateFactory> factory(SefoCertificateFactory::createInstance("X.509"));
    return factory->createCertPath(*parameter);
}

// Nothing is checked here. The values are read afresh by each validate, so calling this again
// changes the outcome of later calls on the same path.
void ZyrsCertPathValidator::setup(const std::string& commonName, bool ignoreInvalidCommonName,
                                  bool ignoreInvalidDateAndTime, bool ignoreUnknownCA, bool ignoreRevocation,
                                  bool ocspRevocationEnabled) {
    _commonName = commonName;
    _ignoreInvalidCommonName = ignoreInvalidCommonName;
    _ignoreInvalidDateAndTime = ignoreInvalidDateAndTime;
    _ignoreUnknownCA = ignoreUnknownCA;
    _ignoreRevocation = ignoreRevocation;
    _ocspRevocationEnabled = ocspRevocationEnabled;
}

// Runs the library's PKIX validator over the path. Failing to get a validator or to make
// parameters from the key store counts as a failed validation, just like a bad path, so the caller
// sees false and the cause is in the log.
bool ZyrsCertPathValidator::_validatePath() const {
    using namespace sefo::security::cert;
    std::unique_ptr<SefoCertPathValidator> validator;
    try {
        validator.reset(SefoCertPathValidator::createInstance("PKIX"));
    } catch (const sefo::_rt::SefoStdException& e) {
        logUnexpected(e, __LINE__);
        return false;
    }
    std::unique_ptr<SefoPKIXParameters> parameters;
    try {
        parameters.reset(SefoPKIXParameters::createInstance(ZyrsKeyStore::getSystemKeyStore().getKeyStore()));
    } catch (const sefo::_rt::SefoException& e) {
        logUnexpected(e, __LINE__);
        return false;
    }
    // The CRLs of the CA store count whether or not the OCSP responders are
    // asked too.
    parameters->setRevocationEnabled(!_ignoreRevocation);
    // Ignoring revocation overrides the OCSP setting: with both flags true, CRL checking and OCSP
    // are both off.
    parameters->setOCSPEnabled(_ocspRevocationEnabled && !_ignoreRevocation);
    // A missing CA store is tolerated here, unlike in _createCertPath, because a path supplied by
    // the caller may already hold its intermediates.
    if (SefoCertStore* store = ZyrsCertStore::getSystemCertStore().getCertStore(); store != nullptr) {
        parameters->addCertStore(store);
    }
    try {
        // The verdict comes as an exception, so a normal return means the path is valid. The
        // result object is held just long enough to be freed.
        std::unique_ptr<SefoCertPathValidatorResult> result(validator->createValidate(*_path, *parameters));
    } catch (const SefoCertPathValidatorException& e) {
        // The relaxation covers this one reason; a path that fails for another reason is refused
        // even with the flag set. Returning true here does not end the judgement, as validate
        // still goes on to the date and name stages.
        if (e.getReason() == SefoCertPathValidatorException::NO_VALID_TRUST_ANCHOR && _ignoreUnknownCA) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Ignored unknown CA in certificate path validation.");
            return true;
        }
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Validation of certificate path was failed (%u).",
                     static_cast<unsigned>(e.getReason()));
        return false;
    } catch (const sefo::_rt::SefoStdException& e) {
        logUnexpected(e, __LINE__);
        return false;
    } catch (const sefo::_rt::SefoRuntimeException& e) {
        logUnexpected(e, __LINE__);
        return false;
    }
    return true;
}

// In the debug texts, "skipped" marks an early return rather than success: the result is true when
// the check is relaxed, but false when the certificate is not yet valid or has expired.
bool ZyrsCertPathValidator::_validateDateAndTime() const {
    if (_ignoreInvalidDateAndTime) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_date_and_time skipped [ignore_cert_date_and_time_invalid].");
        return true;
    }
    const SefoX509Certificate* x509 = ZyrsUtility::asX509(*_target);
    // A target that is not X.509 has no period to test and fails, unless the relaxation above has
    // already answered.
    if (x509 == nullptr) return false;
    try {
        x509->checkValidity();
    } catch (const sefo::security::cert::SefoCertificateNotYetValidException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_date_and_time skipped [no_yet_valid].");
        return false;
    } catch (const sefo::security::cert::SefoCertificateExpiredException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_date_and_time skipped [expired].");
        return false;
    }
    return true;
}

bool ZyrsCertPathValidator::_validateCommonName() const {
    if (_ignoreInvalidCommonName) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_common_name skipped [ignore_cert_cn_invalid].");
        return true;
    }
    // The name is matched as RFC 6125 says (subject alternative names first,
    // a wildcard only as the whole left-most label), not by the subject's
    // common name text alone.
    const SefoX509Certificate* x509 = ZyrsUtility::asX509(*_target);
    // The null test comes first, so a target that is not X.509 fails instead of being
    // dereferenced.
    return x509 != nullptr && x509->checkHost(_commonName);
}

// The path stage logs its own failures at INFO, so no message is added for it here. The other two
// stages give at most a DEBUG reason, hence the INFO lines below.
bool ZyrsCertPathValidator::validate() const {
    if (!_validatePath()) return false;
    if (!_validateDateAndTime()) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Validation of date and time in the certificate was failed.");
        return false;
    }
    if (!_validateCommonName()) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Validation of common name in the certificate was failed.");
        return false;
    }
    return true;
}

}  // namespace _zyr::security

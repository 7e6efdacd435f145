/*
 * Walks a certificate path down from a trust anchor, carrying the name and key of the current
 * issuer, the last certificate and the path length still allowed. The constructor copies name and
 * key from the anchor and calls init; check then takes the certificates one by one, so a
 * SefoCertPath, which lists the end certificate first, is walked from its last index. Each check
 * tests the new certificate against the working name and key, then the previous one as an issuer,
 * and only then moves on. A broken rule throws with a reason, and init starts a new walk from the
 * anchor's copies.
 */
#include "sefo/security/cert/path-validation/SefoBaseCertPathChecker.h"

#include <openssl/x509v3.h>
#include <strings.h>

#include <climits>
#include <new>

#include "sefo/_std/portable.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/certificates/SefoCertificateExpiredException.h"
#include "sefo/security/cert/certificates/SefoCertificateNotYetValidException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"

namespace sefo::security::_pki {

using sefo::security::cert::SefoCertPathValidatorException;

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::SefoBaseCertPathChecker";

// Being noreturn, this lets callers go on after a failed test without a return, as check does when
// it uses x509 after the null test.
[[noreturn]] void refuse(int line, const char* message, SefoCertPathValidatorException::Reason reason,
                         const sefo::_rt::SefoException* cause = nullptr) {
    throw SefoCertPathValidatorException(CLAZZ, line, message, cause, reason);
}
}  // namespace

SefoBaseCertPathChecker* SefoBaseCertPathChecker::createInstance(const sefo::security::cert::SefoTrustAnchor& anchor,
                                                                 const struct tm* date) {
    return new SefoBaseCertPathChecker(anchor, date);
}

SefoBaseCertPathChecker::SefoBaseCertPathChecker(const sefo::security::cert::SefoTrustAnchor& anchor,
                                                 const struct tm* date) {
    // A trusted certificate takes precedence over a bare CA name and key. Both branches clone, so
    // the checker does not depend on the anchor's lifetime.
    if (anchor.hasTrustedCert()) {
        const auto* trusted = anchor.getTrustedCert();
        _caName.reset(trusted->getSubjectX500Principal().createClone());
        _caKey.reset(trusted->getPublicKey().createClone());
    } else if (anchor.hasCA()) {
        _caName.reset(anchor.getCA().createClone());
        _caKey.reset(anchor.getPublicKey().createClone());
    } else {
        refuse(__LINE__, "Neither trusted certificate nor CA name were found.",
               SefoCertPathValidatorException::OTHER_FAILURE);
    }
    if (_tm_copy(&_date, date) != 0) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // Called from a constructor, this runs the init of this class even if a derived class
    // overrides it.
    init(false);
}

SefoBaseCertPathChecker::~SefoBaseCertPathChecker() = default;

void SefoBaseCertPathChecker::init(bool forward) {
    // The refusal comes before any reset, so a walk in progress is left as it was.
    if (forward) {
        refuse(__LINE__, "Base certificate path checker dose not support forwrding checks.",
               SefoCertPathValidatorException::OTHER_FAILURE);
    }
    _workingName.reset();
    _workingKey.reset();
    _previous.reset();
    // INT_MAX stands for no limit until an issuer brings a path length of its own.
    _maxPathLength = INT_MAX;
    if (!_caName || !_caKey) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _workingName.reset(_caName->createClone());
    _workingKey.reset(_caKey->createClone());
}

// RFC 5280 rules for a certificate that issued another one in the path.
void SefoBaseCertPathChecker::_checkIssuer(const sefo::security::cert::SefoX509Certificate& issuer) {
    // A negative value is read as not a CA; zero or more is the number of further intermediates
    // allowed below this issuer.
    const int pathLength = issuer.getBasicConstraints();
    if (pathLength < 0) {
        refuse(__LINE__, "An issuer in the certificate path is not a CA certificate.",
               SefoCertPathValidatorException::OTHER_FAILURE);
    }
    // When a key usage extension is present it must allow certificate signing.
    const auto* ossl = dynamic_cast<const openssl::SefoOpenSSLX509Certificate*>(&issuer);
    // Only an OpenSSL certificate can show that the extension is absent. In other cases it is
    // assumed present, so getKeyUsage must then confirm the right. The cast is needed because the
    // OpenSSL function takes a non-const pointer.
    const bool hasKeyUsage = ossl == nullptr || ossl->getX509() == nullptr ||
                             (X509_get_extension_flags(const_cast<X509*>(ossl->getX509())) & EXFLAG_KUSAGE) != 0;
    // Bit 5 is keyCertSign in the numbering of RFC 5280, counted from zero.
    if (hasKeyUsage && !issuer.getKeyUsage(5)) {
        refuse(__LINE__, "An issuer in the certificate path may not sign certificates.",
               SefoCertPathValidatorException::OTHER_FAILURE);
    }
    // Self-issued means equal names, whatever key signed. Such a certificate uses up none of the
    // allowance, but its own limit still applies below.
    const bool selfIssued = issuer.getIssuerX500Principal().equals(issuer.getSubjectX500Principal());
    if (!selfIssued) {
        if (_maxPathLength <= 0) {
            refuse(__LINE__, "The path length constraint of an issuer is exceeded.",
                   SefoCertPathValidatorException::OTHER_FAILURE);
        }
        // INT_MAX must not be counted down, or it would turn into an ordinary limit. Example:
        // issuer A with path length 1 sets the limit to 1; issuer B below it lowers that to 0; a
        // further issuer that is not self-issued is refused.
        if (_maxPathLength != INT_MAX) --_maxPathLength;
    }
    // The limit can only tighten here: a larger value in a lower certificate does not widen what
    // an upper one allowed.
    if (pathLength < _maxPathLength) _maxPathLength = pathLength;
}

void SefoBaseCertPathChecker::check(const sefo::security::cert::SefoCertificate& certificate) {
    if (strcasecmp(certificate.getType().c_str(), "X.509") != 0) {
        refuse(__LINE__, "The given certificates is not X.509 certificate.",
               SefoCertPathValidatorException::OTHER_FAILURE);
    }
    const auto* x509 = dynamic_cast<const sefo::security::cert::SefoX509Certificate*>(&certificate);
    if (x509 == nullptr) {
        refuse(__LINE__, "The given certificates is not X.509 certificate.",
               SefoCertPathValidatorException::OTHER_FAILURE);
    }
    if (_workingName) {
        const auto& issuer = x509->getIssuerX500Principal();
        // Tested before equality, since two empty names could otherwise count as chained. The test
        // reads the display name, so a principal without one is refused even if it has an
        // encoding.
        if (issuer.getName().empty()) {
            refuse(__LINE__, "Issuer DN is empty.", SefoCertPathValidatorException::ISSUER_NOT_CHAINED);
        }
        if (!issuer.equals(*_workingName)) {
            refuse(__LINE__,
                   "An issuer in a certificate in the path is not same to a subject in the previous one in it.",
                   SefoCertPathValidatorException::ISSUER_NOT_CHAINED);
        }
    }
    try {
        x509->checkValidity(&_date);
    } catch (const sefo::security::cert::SefoCertificateNotYetValidException& e) {
        refuse(__LINE__, "Certificate is not yet valid.", SefoCertPathValidatorException::CERTIFICATE_NOT_YET_VALID,
               &e);
    } catch (const sefo::security::cert::SefoCertificateExpiredException& e) {
        refuse(__LINE__, "Certificate is expired.", SefoCertPathValidatorException::CERTIFICATE_EXPIRED, &e);
    } catch (const sefo::_rt::SefoException& e) {
        refuse(__LINE__, "Data and time is invalid.", SefoCertPathValidatorException::OTHER_FAILURE, &e);
    }
    try {
        // Failure is signalled by exception only; there is no result to test. The key is the
        // anchor's on the first call and the previous certificate's afterwards.
        x509->verify(*_workingKey);
    } catch (const sefo::_rt::SefoException& e) {
        refuse(__LINE__, "Signature in certificate is invalid.", SefoCertPathValidatorException::SIGNATURE_INVALID, &e);
    }
    // A certificate with a critical extension this system does not understand
    // must not be accepted.
    if (const auto* ossl = dynamic_cast<const openssl::SefoOpenSSLX509Certificate*>(x509);
        ossl != nullptr && ossl->getX509() != nullptr &&
        (X509_get_extension_flags(const_cast<X509*>(ossl->getX509())) & EXFLAG_CRITICAL) != 0) {
        refuse(__LINE__, "A certificate in the path has an unrecognised critical extension.",
               SefoCertPathValidatorException::OTHER_FAILURE);
    }
    int savedMax = _maxPathLength;
    // The first certificate has no predecessor, so the anchor itself is not put through the issuer
    // rules. The last one is only stored, so a target need not be a CA.
    if (_previous) {
        sefo::_rt::SefoScopeGuard restore([&] { _maxPathLength = savedMax; });
        _checkIssuer(dynamic_cast<const sefo::security::cert::SefoX509Certificate&>(*_previous));
        restore.dismiss();
    }
    // All three clones are made before any member changes, as the moves below cannot throw. A
    // failed clone thus leaves key, name and previous certificate matching each other.
    std::unique_ptr<sefo::security::key::SefoPublicKey> key(x509->getPublicKey().createClone());
    std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> name(x509->getSubjectX500Principal().createClone());
    std::unique_ptr<sefo::security::cert::SefoCertificate> previous(certificate.createClone());
    _workingKey = std::move(key);
    _workingName = std::move(name);
    _previous = std::move(previous);
}

// Gives the anchor's key after init and the last accepted certificate's key after check. The next
// successful check or init destroys the referenced key, so clone it to keep it.
const sefo::security::key::SefoPublicKey& SefoBaseCertPathChecker::getPublicKey() const {
    if (!_workingKey) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_workingKey;
}

}  // namespace sefo::security::_pki

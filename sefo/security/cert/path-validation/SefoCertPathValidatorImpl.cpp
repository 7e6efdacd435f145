#include "sefo/security/cert/path-validation/SefoCertPathValidatorImpl.h"

#include <strings.h>

#include <memory>
#include <new>
#include <typeinfo>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/path-validation/SefoBaseCertPathChecker.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"
#include "sefo/security/cert/path-validation/SefoPKIXBuilderParameters.h"
#include "sefo/security/cert/path-validation/SefoPKIXCertPathChecker.h"
#include "sefo/security/cert/path-validation/SefoPKIXCertPathValidatorResult.h"
#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"
#include "sefo/security/cert/revocation/SefoRevocationChecker.h"

namespace sefo::security::_pki {

using namespace sefo::security::cert;

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoCertPathValidatorImpl";
}

SefoCertPathValidatorImpl* SefoCertPathValidatorImpl::createInstance(const std::string& algorithm) {
    try {
        return new SefoCertPathValidatorImpl(algorithm);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoCertPathValidatorImpl::~SefoCertPathValidatorImpl() = default;

SefoCertPathValidatorResult* SefoCertPathValidatorImpl::createValidate(const SefoCertPath& path,
                                                                       const SefoCertPathParameters& parameters) const {
    const std::type_info& type = typeid(parameters);
    if (type != typeid(SefoPKIXParameters) && type != typeid(SefoPKIXBuilderParameters)) {
        throw SefoCertPathValidatorException(CLAZZ, __LINE__,
                                             "Unknown type of parameters for certificate path validation.", nullptr,
                                             SefoCertPathValidatorException::OTHER_FAILURE);
    }
    std::unique_ptr<SefoCertPathParameters> copyHolder(parameters.createClone());
    const auto* copy = dynamic_cast<const SefoPKIXParameters*>(copyHolder.get());
    if (copy == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }

    // Nearest to the trust anchor first, the target last.
    std::vector<std::unique_ptr<SefoCertificate>> owned;
    std::vector<const SefoCertificate*> working;
    const uint64_t count = path.getNumberOfCertificates();
    owned.reserve(count);
    working.reserve(count);
    for (uint64_t i = count; i-- > 0;) {
        std::unique_ptr<SefoCertificate> certificate(path.getCertificate(i).createClone());
        if (!certificate) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        if (strcasecmp(certificate->getType().c_str(), "X.509") != 0) {
            throw SefoCertPathValidatorException(
                CLAZZ, __LINE__, "A certificate in the given certificate path is not X.509 certificate.", nullptr,
                SefoCertPathValidatorException::OTHER_FAILURE);
        }
        working.push_back(certificate.get());
        owned.push_back(std::move(certificate));
    }
    // A path without any certificate would pass under any anchor and so
    // prove nothing about a peer: it is refused where an anchor could take
    // it. Without anchors it finds none, as every path does.
    copy->resetTrustAnchorsIterator();
    if (working.empty() && copy->hasNextTrustAnchor()) {
        throw SefoCertPathValidatorException(CLAZZ, __LINE__, "The given certificate path is empty.", nullptr,
                                             SefoCertPathValidatorException::OTHER_FAILURE);
    }

    std::unique_ptr<SefoCertPathValidatorException> lastFailure;
    while (copy->hasNextTrustAnchor()) {
        const SefoTrustAnchor& anchor = copy->nextTrustAnchor();
        try {
            SefoCertPathValidatorResult* result = _attempt(anchor, path, *copy, working);
            if (result != nullptr) return result;
        } catch (const SefoCertPathValidatorException& e) {
            lastFailure.reset(static_cast<SefoCertPathValidatorException*>(e.createClone()));
        }
    }
    if (lastFailure) {
        throw SefoCertPathValidatorException(*lastFailure);
    }
    throw SefoCertPathValidatorException(CLAZZ, __LINE__,
                                         "No valid trust anchor was found in certificate path validation.", nullptr,
                                         SefoCertPathValidatorException::NO_VALID_TRUST_ANCHOR);
}

SefoCertPathValidatorResult* SefoCertPathValidatorImpl::_attempt(
    const SefoTrustAnchor& anchor, const SefoCertPath& path, const SefoPKIXParameters& parameters,
    const std::vector<const SefoCertificate*>& working) const {
    if (anchor.hasTrustedCert() && !working.empty()) {
        const auto* first = dynamic_cast<const SefoX509Certificate*>(working.front());
        if (first == nullptr ||
            !anchor.getTrustedCert()->getSubjectX500Principal().equals(first->getIssuerX500Principal())) {
            return nullptr;
        }
    }
    struct tm date {};
    if (parameters.hasDate()) {
        parameters.getDate(&date);
    } else if (_tm_current(&date) != 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }

    std::unique_ptr<SefoBaseCertPathChecker> base(SefoBaseCertPathChecker::createInstance(anchor, &date));
    std::vector<std::unique_ptr<SefoCertPathChecker>> checkers;
    if (parameters.isRevocationEnabled()) {
        checkers.emplace_back(SefoRevocationChecker::createInstance(path, parameters));
    }
    for (size_t i = 0; i < parameters.getNumberOfCertPathCheckers(); ++i) {
        checkers.emplace_back(parameters.getCertPathChecker(i).createClone());
    }
    for (size_t i = 0; i < working.size(); ++i) {
        if (i == 0) base->init(false);
        base->check(*working[i]);
        for (auto& checker : checkers) {
            if (i == 0) checker->init(false);
            checker->check(*working[i]);
        }
    }
    return SefoPKIXCertPathValidatorResult::createInstance(anchor, base->getPublicKey());
}

}  // namespace sefo::security::_pki

#include "sefo/security/cert/path-validation/SefoPKIXCertPathValidatorResult.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"

namespace sefo::security::cert {

namespace {
constexpr const char* CLAZZ = "sefo::security::cert::SefoPKIXCertPathValidatorResult";
}

SefoPKIXCertPathValidatorResult* SefoPKIXCertPathValidatorResult::createInstance(
    const SefoTrustAnchor& anchor, const sefo::security::key::SefoPublicKey& key) {
    try {
        return new SefoPKIXCertPathValidatorResult(anchor, key);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoPKIXCertPathValidatorResult::SefoPKIXCertPathValidatorResult(const SefoTrustAnchor& anchor,
                                                                 const sefo::security::key::SefoPublicKey& key)
    : _anchor(anchor.createClone()), _key(key.createClone()) {}

SefoPKIXCertPathValidatorResult::~SefoPKIXCertPathValidatorResult() = default;

SefoCertPathValidatorResult* SefoPKIXCertPathValidatorResult::createClone() const {
    return createInstance(getTrustAnchor(), getPublicKey());
}

const sefo::security::key::SefoPublicKey& SefoPKIXCertPathValidatorResult::getPublicKey() const {
    if (!_key) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_key;
}

const SefoTrustAnchor& SefoPKIXCertPathValidatorResult::getTrustAnchor() const {
    if (!_anchor) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_anchor;
}

}  // namespace sefo::security::cert

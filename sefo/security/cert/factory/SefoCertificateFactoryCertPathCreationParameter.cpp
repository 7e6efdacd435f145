/*
 * Collects certificates for a path as clones in a vector of raw pointers. Adding clones the
 * argument, reading returns a reference to the held clone, and the destructor deletes them, so
 * such a reference is valid only while this object lives.
 */
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"

namespace sefo::security::cert::param {

namespace {
constexpr const char* CLAZZ = "sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter";
}

SefoCertificateFactoryCertPathCreationParameter* SefoCertificateFactoryCertPathCreationParameter::createInstance() {
    try {
        return new SefoCertificateFactoryCertPathCreationParameter();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoCertificateFactoryCertPathCreationParameter::~SefoCertificateFactoryCertPathCreationParameter() {
    for (SefoCertificate* certificate : _certificates) {
        delete certificate;
    }
}

void SefoCertificateFactoryCertPathCreationParameter::addCertificate(const SefoCertificate& certificate) {
    // Holds the clone until the vector has it. If push_back throws, the vector is unchanged and
    // the clone is freed here.
    std::unique_ptr<SefoCertificate> copy(certificate.createClone());
    try {
        _certificates.push_back(copy.get());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // Must follow push_back; from here the destructor is responsible for the clone.
    copy.release();
}

const SefoCertificate& SefoCertificateFactoryCertPathCreationParameter::getCertificate(uint64_t index) const {
    // With two certificates, 0 and 1 pass and 2 throws; an empty list refuses 0 as well.
    if (index >= _certificates.size()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const SefoCertificate* certificate = _certificates[index];
    // An entry is null only if createClone returned null, since adding does not check for it.
    if (certificate == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *certificate;
}

}  // namespace sefo::security::cert::param

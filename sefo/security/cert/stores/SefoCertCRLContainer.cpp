/*
 * Holds a deep copy of one certificate or one CRL behind a common type, so that a collection can
 * keep both kinds in one list. The factories clone their argument and leave the other pointer
 * null, and the remaining methods tell the kinds apart by which pointer is set. The caller owns
 * what the factories and createClone return.
 */
#include "sefo/security/cert/stores/SefoCertCRLContainer.h"

#include <memory>
#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/crl/SefoCRL.h"

namespace sefo::security::cert::_mod {

namespace {
const char* const CLAZZ = "sefo::security::cert::_mod::SefoCertCRLContainer";
}

SefoCertCRLContainer* SefoCertCRLContainer::createInstance(const SefoCertificate& certificate) {
    std::unique_ptr<SefoCertificate> copy(certificate.createClone());
    // The constructor only stores the raw pointer, so the unique_ptr keeps ownership until
    // allocation has succeeded; on failure the throw below frees the copy.
    auto* container = new (std::nothrow) SefoCertCRLContainer(copy.get(), nullptr);
    if (container == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    copy.release();
    return container;
}

SefoCertCRLContainer* SefoCertCRLContainer::createInstance(const SefoCRL& crl) {
    std::unique_ptr<SefoCRL> copy(crl.createClone());
    auto* container = new (std::nothrow) SefoCertCRLContainer(nullptr, copy.get());
    if (container == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    copy.release();
    return container;
}

SefoCertCRLContainer::~SefoCertCRLContainer() {
    // At most one pointer is set, and deleting the null one does nothing.
    delete _certificate;
    delete _crl;
}

SefoCertCRLContainer* SefoCertCRLContainer::createClone() const {
    // Goes back through the factories, which make the deep copy, so the clone shares nothing with
    // this container.
    if (_certificate != nullptr) {
        return createInstance(*_certificate);
    }
    if (_crl != nullptr) {
        return createInstance(*_crl);
    }
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

const SefoCertificate& SefoCertCRLContainer::getCertificate() const {
    if (_certificate == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_certificate;
}

const SefoCRL& SefoCertCRLContainer::getCRL() const {
    if (_crl == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_crl;
}

}  // namespace sefo::security::cert::_mod

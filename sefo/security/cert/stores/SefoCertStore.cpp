/*
 * Gives callers a store interface and passes every query on to an owned service implementation,
 * which does the checking of type and parameters and the searching. Each method reaches it through
 * _checkSPI, so a store built around a null pointer fails with an exception instead of a crash.
 */
#include "sefo/security/cert/stores/SefoCertStore.h"

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/stores/SefoCertStoreSpiImpl.h"

namespace sefo::security::cert {

using sefo::security::_pki::SefoCertStoreSpiImpl;

namespace {
const char* const CLAZZ = "sefo::security::cert::SefoCertStore";
}

SefoCertStore* SefoCertStore::createInstance(const std::string& type, const SefoCertStoreParameters& parameters) {
    // An unsupported type or parameter class is rejected by this call, before any store exists.
    std::unique_ptr<SefoCertStoreSpiImpl> spi(SefoCertStoreSpiImpl::createInstance(type, parameters));
    auto* store = new (std::nothrow) SefoCertStore(spi.get());
    if (store == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    // Ownership moves only after the store has been allocated; until then the unique_ptr frees the
    // implementation if something throws.
    spi.release();
    return store;
}

SefoCertStore::~SefoCertStore() {
    delete _spi;
}

const std::string& SefoCertStore::getType() const {
    return _checkSPI(__LINE__).getType();
}

size_t SefoCertStore::getNumberOfCertificates(const SefoCertSelector& selector) const {
    return _checkSPI(__LINE__).getNumberOfCertificates(selector);
}

const SefoCertificate& SefoCertStore::getCertificate(const SefoCertSelector& selector, size_t index) const {
    return _checkSPI(__LINE__).getCertificate(selector, index);
}

bool SefoCertStore::hasCertStoreParameters() const {
    return _checkSPI(__LINE__).hasCertStoreParameters();
}

const SefoCertStoreParameters& SefoCertStore::getCertStoreParameters() const {
    return _checkSPI(__LINE__).getCertStoreParameters();
}

size_t SefoCertStore::getNumberOfCRLs(const SefoCRLSelector& selector) const {
    return _checkSPI(__LINE__).getNumberOfCRLs(selector);
}

const SefoCRL& SefoCertStore::getCRL(const SefoCRLSelector& selector, size_t index) const {
    return _checkSPI(__LINE__).getCRL(selector, index);
}

// Takes the caller's __LINE__ so that the log entry and the exception point at the public method
// that was called and not at this helper.
const SefoCertStoreSpiImpl& SefoCertStore::_checkSPI(int line) const {
    if (_spi == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    }
    return *_spi;
}

}  // namespace sefo::security::cert

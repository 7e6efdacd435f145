/*
 * Forwards each request to the provider it owns and adds one check: without a provider the call
 * ends in SefoIllegalStateException. createInstance obtains the provider for a type name and wraps
 * it; the destructor deletes it. Parsing and the creation of results happen in the provider, whose
 * exceptions pass through unchanged.
 */
#include "sefo/security/cert/factory/SefoCertificateFactory.h"

#include <memory>
#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/factory/SefoCertificateFactorySpiImpl.h"

namespace sefo::security::cert {

namespace {

constexpr const char* kClazz = "sefo::security::cert::SefoCertificateFactory";

// The reported line is the number the caller passes, which tells the methods apart in the
// exception. It does not return, so the provider is not dereferenced after a failed check.
[[noreturn]] void notInitialized(int line) {
    throw sefo::_rt::SefoIllegalStateException(kClazz, line, "The certificate factory is not initialized.");
}

}  // namespace

// The provider is created outside the try block, so its errors for a type reach the caller as they
// are; only a failed allocation of the factory is converted.
SefoCertificateFactory* SefoCertificateFactory::createInstance(const std::string& type) {
    std::unique_ptr<sefo::security::_pki::SefoCertificateFactorySpiImpl> provider(
        sefo::security::_pki::SefoCertificateFactorySpiImpl::createInstance(type));
    try {
        auto* factory = new SefoCertificateFactory(provider.get());
        // Ownership moves only after the constructor has succeeded. Released earlier, the provider
        // would leak if new threw.
        provider.release();
        return factory;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, 49, e);
    }
}

// Null is accepted and stored; the methods then throw when called.
SefoCertificateFactory::SefoCertificateFactory(sefo::security::_pki::SefoCertificateFactorySpiImpl* provider)
    : _provider(provider) {}

SefoCertificateFactory::~SefoCertificateFactory() {
    // Copying is deleted in the class, so no second factory holds this pointer through a copy.
    // Deleting null does nothing.
    delete _provider;
}

const std::string& SefoCertificateFactory::getType() const {
    if (_provider == nullptr) notInitialized(69);
    return _provider->getType();
}

SefoX509Certificate* SefoCertificateFactory::createCertificate(const void* bytes, size_t length) {
    if (_provider == nullptr) notInitialized(77);
    // The new object goes straight to the caller, and the factory keeps no reference to it.
    return _provider->createCertificate(bytes, length);
}

SefoX509Certificate* SefoCertificateFactory::createCertificate(const sefo::io::SefoFile& file) {
    if (_provider == nullptr) notInitialized(85);
    return _provider->createCertificate(file);
}

SefoCertificateFactoryCertificatesCreationContext* SefoCertificateFactory::createCreateCertificatesContext(
    const void* bytes, size_t length) {
    if (_provider == nullptr) notInitialized(93);
    return _provider->createCreateCertificatesContext(bytes, length);
}

SefoCertificateFactoryCertificatesCreationContext* SefoCertificateFactory::createCreateCertificatesContext(
    const sefo::io::SefoFile& file) {
    if (_provider == nullptr) notInitialized(101);
    return _provider->createCreateCertificatesContext(file);
}

SefoCertPath* SefoCertificateFactory::createCertPath(const void* bytes, size_t length) {
    if (_provider == nullptr) notInitialized(109);
    return _provider->createCertPath(bytes, length);
}

SefoCertPath* SefoCertificateFactory::createCertPath(const sefo::io::SefoFile& file) {
    if (_provider == nullptr) notInitialized(117);
    return _provider->createCertPath(file);
}

SefoCertPath* SefoCertificateFactory::createCertPath(
    const param::SefoCertificateFactoryCertPathCreationParameter& parameter) {
    if (_provider == nullptr) notInitialized(125);
    return _provider->createCertPath(parameter);
}

SefoX509CRL* SefoCertificateFactory::createCRL(const void* bytes, size_t length) {
    if (_provider == nullptr) notInitialized(133);
    return _provider->createCRL(bytes, length);
}

SefoX509CRL* SefoCertificateFactory::createCRL(const sefo::io::SefoFile& file) {
    if (_provider == nullptr) notInitialized(141);
    return _provider->createCRL(file);
}

}  // namespace sefo::security::cert

/*
 * Selects the OpenSSL provider and implements the file forms of its operations. Each reads the
 * whole file into memory and calls the form of the same name that takes bytes, so both kinds of
 * input share one parsing path.
 */
#include "sefo/security/cert/factory/SefoCertificateFactorySpiImpl.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "sefo/io/SefoFileUtility.h"
#include "sefo/security/cert/factory/SefoOpenSSLCertificateFactorySpiImpl.h"

namespace sefo::security::_pki {

namespace {

// The buffer from readFully is released with free, so the default delete of unique_ptr would not
// match.
struct FreeDeleter {
    void operator()(uint8_t* p) const noexcept { std::free(p); }
};

// Reads the whole file and hands its bytes to the byte form of an operation.
template <typename Fn>
auto withFileBytes(const sefo::io::SefoFile& file, Fn fn) {
    uint64_t length = 0;
    std::unique_ptr<uint8_t, FreeDeleter> bytes(sefo::io::_util::SefoFileUtility::readFully(file, &length));
    // The buffer is freed as soon as fn has returned or thrown, so a result must not point into
    // it.
    return fn(bytes.get(), static_cast<size_t>(length));
}

}  // namespace

SefoCertificateFactorySpiImpl* SefoCertificateFactorySpiImpl::createInstance(const std::string& type) {
    return openssl::SefoOpenSSLCertificateFactorySpiImpl::createInstance(type);
}

SefoCertificateFactorySpiImpl::~SefoCertificateFactorySpiImpl() = default;

sefo::security::cert::SefoX509Certificate* SefoCertificateFactorySpiImpl::createCertificate(
    const sefo::io::SefoFile& file) {
    // The pointer and length arguments select the byte overload, so this does not call itself.
    return withFileBytes(file, [this](const uint8_t* b, size_t n) { return createCertificate(b, n); });
}

sefo::security::cert::SefoCertificateFactoryCertificatesCreationContext*
SefoCertificateFactorySpiImpl::createCreateCertificatesContext(const sefo::io::SefoFile& file) {
    // The context is used after the file buffer is gone, so it needs its own hold on the data it
    // walks.
    return withFileBytes(file, [this](const uint8_t* b, size_t n) { return createCreateCertificatesContext(b, n); });
}

sefo::security::cert::SefoCertPath* SefoCertificateFactorySpiImpl::createCertPath(const sefo::io::SefoFile& file) {
    return withFileBytes(file, [this](const uint8_t* b, size_t n) { return createCertPath(b, n); });
}

sefo::security::cert::SefoX509CRL* SefoCertificateFactorySpiImpl::createCRL(const sefo::io::SefoFile& file) {
    return withFileBytes(file, [this](const uint8_t* b, size_t n) { return createCRL(b, n); });
}

}  // namespace sefo::security::_pki

/*
 * Decodes single certificates and CRLs by bringing the input to DER first and then building the
 * OpenSSL-backed object from that DER. The first bytes decide the route: a known label sends the
 * input through the PEM converter, and anything else is copied and taken as DER. Certificate walks
 * and paths are passed straight to their own classes. An unsupported algorithm met while decoding
 * is rethrown as the certificate or CRL exception; other failures pass through unchanged.
 */
#include "sefo/security/cert/factory/SefoOpenSSLCertificateFactorySpiImpl.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/certificates/SefoX509CertificateImpl.h"
#include "sefo/security/cert/crl/SefoCRLException.h"
#include "sefo/security/cert/crl/SefoOpenSSLX509CRL.h"
#include "sefo/security/cert/crl/SefoX509CRLImpl.h"
#include "sefo/security/cert/factory/SefoOpenSSLCertificatesCreationContext.h"
#include "sefo/security/cert/path-validation/SefoCertPathImpl.h"

namespace sefo::security::_pki::openssl {

using sefo::_rt::SefoStdException;
using sefo::security::cert::SefoCertificateException;
using sefo::security::cert::SefoCRLException;

namespace {

constexpr const char* kClazz = "sefo::security::_pki::openssl::SefoOpenSSLCertificateFactorySpiImpl";
// Kind codes handed to the converter's createEncodedFromPEM. Zero is kept free in this file: toDER
// reads it as no PEM label found and skips the conversion.
constexpr int kPEMCertificate = 1;
constexpr int kPEMTrustedCertificate = 2;
constexpr int kPEMCRL = 7;

// Case-insensitive label test over the label's length; input shorter than
// the label does not match it.
bool startsWithLabel(const void* bytes, size_t length, const char* label) {
    const size_t n = std::strlen(label);
    // The length test must come before the comparison, since the input is not NUL-terminated. The
    // 15 bytes "-----BEGIN CERT" are too short to hold a label, so they go on as DER and fail
    // there.
    if (bytes == nullptr || length < n) return false;
    return sefo::_rt::tcsncasecmp(static_cast<const char*>(bytes), label, n) == 0;
}

// The DER buffer comes from malloc, so it has to go back through free and not through delete.
struct FreeDeleter {
    void operator()(unsigned char* p) const noexcept { std::free(p); }
};

using DERBytes = std::unique_ptr<unsigned char, FreeDeleter>;

// The DER form of the input: converted from PEM of the given kind, or a
// copy of the bytes.
DERBytes toDER(const void* bytes, size_t length, int pemKind, size_t* outLength, int allocLine) {
    if (pemKind != 0) {
        std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
        DERBytes der(converter->createEncodedFromPEM(pemKind, bytes, length, outLength));
        if (!der) throw SefoStdException(kClazz, __LINE__);  // text that does not decode
        return der;
    }
    // malloc(0) may return null, which the next line would report as out of memory. Asking for one
    // byte keeps empty input apart from that case: it yields a valid pointer with *outLength 0,
    // and the decoder then refuses it.
    DERBytes copy(static_cast<unsigned char*>(std::malloc(length == 0 ? 1 : length)));
    if (!copy) throw SefoStdException(kClazz, allocLine, std::bad_alloc());
    if (length != 0) std::memcpy(copy.get(), bytes, length);
    *outLength = length;
    return copy;
}

}  // namespace

SefoOpenSSLCertificateFactorySpiImpl* SefoOpenSSLCertificateFactorySpiImpl::createInstance(const std::string& type) {
    // Letter case is ignored, so "x.509" is accepted and "PKCS12" is refused.
    if (sefo::_rt::tcscasecmp(type.c_str(), "X.509") != 0)
        throw SefoCertificateException(kClazz, 64, "Unknown type of certificate factory was given.");
    try {
        return new SefoOpenSSLCertificateFactorySpiImpl();
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, 59, e);
    }
}

// The base gets the fixed spelling, so getType answers "X.509" even when the provider was asked
// for as "x.509".
SefoOpenSSLCertificateFactorySpiImpl::SefoOpenSSLCertificateFactorySpiImpl() : SefoCertificateFactorySpiImpl("X.509") {}

SefoOpenSSLCertificateFactorySpiImpl::~SefoOpenSSLCertificateFactorySpiImpl() = default;

sefo::security::cert::SefoX509Certificate* SefoOpenSSLCertificateFactorySpiImpl::createCertificate(const void* bytes,
                                                                                                   size_t length) {
    try {
        int kind = 0;
        // The label must be at the very first byte. A PEM text with one space in front keeps kind
        // 0, is read as DER and is refused.
        if (startsWithLabel(bytes, length, SefoX509CertificateImpl::BEGIN_CERTIFICATE_.c_str()))
            kind = kPEMCertificate;
        else if (startsWithLabel(bytes, length, SefoX509CertificateImpl::BEGIN_TRUSTED_CERTIFICATE_.c_str()))
            kind = kPEMTrustedCertificate;
        size_t derLength = 0;
        // der owns the buffer until this function returns or throws, so it is released on the
        // failing paths too.
        DERBytes der = toDER(bytes, length, kind, &derLength, __LINE__);
        return SefoOpenSSLX509Certificate::createInstance(der.get(), derLength);
    } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
        throw SefoCertificateException(kClazz, 109, &e);
    }
}

sefo::security::cert::SefoCertificateFactoryCertificatesCreationContext*
SefoOpenSSLCertificateFactorySpiImpl::createCreateCertificatesContext(const void* bytes, size_t length) {
    return SefoOpenSSLCertificatesCreationContext::createInstance(bytes, length);
}

sefo::security::cert::SefoCertPath* SefoOpenSSLCertificateFactorySpiImpl::createCertPath(const void* bytes,
                                                                                         size_t length) {
    // The bytes are passed on without a look at their form; even the single byte "x" gives a path,
    // one with no certificates.
    return SefoCertPathImpl::createInstance(bytes, length);
}

sefo::security::cert::SefoCertPath* SefoOpenSSLCertificateFactorySpiImpl::createCertPath(
    const sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter& parameter) {
    return SefoCertPathImpl::createInstance(parameter);
}

sefo::security::cert::SefoX509CRL* SefoOpenSSLCertificateFactorySpiImpl::createCRL(const void* bytes, size_t length) {
    try {
        const int kind = startsWithLabel(bytes, length, SefoX509CRLImpl::BEGIN_CRL_) ? kPEMCRL : 0;
        size_t derLength = 0;
        DERBytes der = toDER(bytes, length, kind, &derLength, 199);
        // Running out of memory for the object is reported as SefoStdException. The outer handler
        // does not catch that type, so it reaches the caller as it is.
        try {
            return new SefoOpenSSLX509CRL(der.get(), derLength);
        } catch (const std::bad_alloc& e) {
            throw SefoStdException(kClazz, 199, e);
        }
    } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
        throw SefoCRLException(kClazz, 202, &e);
    }
}

}  // namespace sefo::security::_pki::openssl

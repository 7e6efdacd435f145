/*
 * Sets the contract between a certificate factory and the provider that does its decoding. Each
 * operation on encoded input comes in two overloads: the byte form is pure virtual and holds the
 * provider's decoding, while the file form has a base implementation that ends in the byte form. A
 * new provider therefore implements the byte forms and the path-from-parameter form, and gets file
 * input with them. The only state kept here is the type name, fixed at construction.
 */
#pragma once

#include <cstddef>
#include <string>

namespace sefo::io {
class SefoFile;
}
namespace sefo::security::cert {
class SefoCertPath;
class SefoCertificateFactoryCertificatesCreationContext;
class SefoX509Certificate;
class SefoX509CRL;
}  // namespace sefo::security::cert
namespace sefo::security::cert::param {
class SefoCertificateFactoryCertPathCreationParameter;
}

namespace sefo::security::_pki {

// The provider behind a certificate factory. The file forms read the whole
// file and call the byte form of the same operation.
class SefoCertificateFactorySpiImpl {
public:
    // The OpenSSL provider for the type name.
    static SefoCertificateFactorySpiImpl* createInstance(const std::string& type);

    explicit SefoCertificateFactorySpiImpl(std::string type) : _type(std::move(type)) {}
    // Virtual because createInstance hands out a derived provider through a base pointer, and
    // deleting it must run the derived destructor.
    virtual ~SefoCertificateFactorySpiImpl();
    SefoCertificateFactorySpiImpl(const SefoCertificateFactorySpiImpl&) = delete;
    SefoCertificateFactorySpiImpl& operator=(const SefoCertificateFactorySpiImpl&) = delete;

    virtual const std::string& getType() const { return _type; }
    virtual sefo::security::cert::SefoX509Certificate* createCertificate(const void* bytes, size_t length) = 0;
    // A derived class that overrides the byte form hides this overload unless it repeats the name
    // in a using declaration.
    virtual sefo::security::cert::SefoX509Certificate* createCertificate(const sefo::io::SefoFile& file);
    virtual sefo::security::cert::SefoCertificateFactoryCertificatesCreationContext* createCreateCertificatesContext(
        const void* bytes, size_t length) = 0;
    virtual sefo::security::cert::SefoCertificateFactoryCertificatesCreationContext* createCreateCertificatesContext(
        const sefo::io::SefoFile& file);
    virtual sefo::security::cert::SefoCertPath* createCertPath(const void* bytes, size_t length) = 0;
    virtual sefo::security::cert::SefoCertPath* createCertPath(const sefo::io::SefoFile& file);
    virtual sefo::security::cert::SefoCertPath* createCertPath(
        const sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter& parameter) = 0;
    virtual sefo::security::cert::SefoX509CRL* createCRL(const void* bytes, size_t length) = 0;
    virtual sefo::security::cert::SefoX509CRL* createCRL(const sefo::io::SefoFile& file);

private:
    std::string _type;
};

}  // namespace sefo::security::_pki

#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/certificates/SefoX509Extension.h"

namespace sefo::_rt {
class SefoBigInteger;
}
namespace sefo::security::auth::x500 {
class SefoX500Principal;
}

namespace sefo::security::cert {

// An X.509 certificate; its type is always "X.509".
class SefoX509Certificate : public SefoCertificate, private SefoX509Extension {
public:
    SefoX509Certificate() : SefoCertificate("X.509") {}
    ~SefoX509Certificate() override;

    // Returns when now (or the moment, read as local time) lies in the
    // validity period, both ends included; else throws
    // SefoCertificateNotYetValidException or SefoCertificateExpiredException.
    virtual void checkValidity() const = 0;
    virtual void checkValidity(const struct tm* moment) const = 0;
    // Whether the certificate names the host by RFC 6125: its DNS subject
    // alternative names (the subject's common name only when it has none),
    // a wildcard standing only for the whole left-most label, without regard
    // to letter case; an IP address literal against its IP address names.
    // An empty host name matches nothing.
    virtual bool checkHost(const std::string& hostname) const = 0;
    // -1 for a certificate that is not a CA; else the path-length
    // constraint, 2147483647 when none is set.
    virtual int getBasicConstraints() const = 0;
    virtual size_t getNumberOfExtendedKeyUsages() const = 0;
    // The usage's OpenSSL long name ("TLS Web Server Authentication") or
    // dotted OID; SefoIllegalStateException outside the list.
    virtual const std::string& getExtendedKeyUsage(size_t index) const = 0;
    virtual const sefo::security::auth::x500::SefoX500Principal& getIssuerX500Principal() const = 0;
    // Always 8: digitalSignature, nonRepudiation, keyEncipherment,
    // dataEncipherment, keyAgreement, keyCertSign, cRLSign, encipherOnly.
    virtual size_t getNumberOfKeyUsages() const = 0;
    virtual bool getKeyUsage(size_t index) const = 0;
    // Fill the tm with the end or start of the validity period in UTC
    // (tm_gmtoff carries the zone offset of the stored time).
    virtual void getNotAfter(struct tm* out) const = 0;
    virtual void getNotBefore(struct tm* out) const = 0;
    virtual const sefo::_rt::SefoBigInteger& getSerialNumber() const = 0;
    virtual const std::string& getSigAlgName() const = 0;
    virtual const std::string& getSigAlgOID() const = 0;
    // Size-query rules: copy and answer the length, 0 for an empty block,
    // SefoInsufficientBufferException with the length for a short buffer.
    virtual size_t getSigAlgParams(void* buffer, size_t capacity) const = 0;
    virtual size_t getSignature(void* buffer, size_t capacity) const = 0;
    virtual const sefo::security::auth::x500::SefoX500Principal& getSubjectX500Principal() const = 0;
    virtual size_t getTBSCertificate(void* buffer, size_t capacity) const = 0;
    // 1, 2 or 3.
    virtual int getVersion() const = 0;
    size_t getExtensionValue(const std::string& oid, unsigned char* buffer, size_t capacity) const override = 0;
    bool hasUnsupportedCriticalExtension() const override = 0;

protected:
    SefoX509Certificate(const SefoX509Certificate&) = default;
    SefoX509Certificate& operator=(const SefoX509Certificate&) = default;
};

}  // namespace sefo::security::cert

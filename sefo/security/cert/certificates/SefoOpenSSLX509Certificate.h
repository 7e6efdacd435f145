/*
 * Declares a certificate held in two forms: the DER bytes in the base class and an OpenSSL object
 * owned here, with parts taken from it kept in the fields below. Both creation paths, from an X509
 * object or from DER bytes, have to fill the two forms so that they describe the same certificate.
 * The const getters serve the kept parts; a reference they return should be used only while the
 * certificate lives. The public key and the extended key usages are mutable, so const methods can
 * fill them.
 */
#pragma once

#include <openssl/x509.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sefo/security/cert/certificates/SefoX509CertificateImpl.h"

namespace sefo::security::key {
class SefoPublicKey;
}

namespace sefo::security::_pki::openssl {

class SefoOpenSSLX500Principal;
class SefoOpenSSLASN1Integer;

// The X.509 certificate over a private OpenSSL certificate object. All but
// the extended key usages is decoded once, at creation.
class SefoOpenSSLX509Certificate : public sefo::security::_pki::SefoX509CertificateImpl {
public:
    // Largest DER encoding accepted.
    static constexpr size_t MAX_ENCODED_LENGTH = 1024 * 1024;

    // From a duplicate of the certificate (which stays the caller's).
    static SefoOpenSSLX509Certificate* createInstance(const X509* certificate);
    // From the DER bytes; bytes behind the certificate stay in the encoding.
    static SefoOpenSSLX509Certificate* createInstance(const void* der, size_t length);

    explicit SefoOpenSSLX509Certificate(const X509* certificate);
    SefoOpenSSLX509Certificate(const void* der, size_t length);
    // The base class deletes its copy constructor and a std::mutex cannot be copied, so copying is
    // written by hand. A field added to this class has to be carried over in the copy code as
    // well.
    SefoOpenSSLX509Certificate(const SefoOpenSSLX509Certificate& other);
    SefoOpenSSLX509Certificate& operator=(const SefoOpenSSLX509Certificate& other);
    // C++ does not run this destructor when a constructor throws; the raw pointers gathered until
    // then would leak without _undoConstruction on that path.
    ~SefoOpenSSLX509Certificate() override;

    // The caller owns the result; cloneCertificate, for one, puts it straight into a unique_ptr.
    sefo::security::cert::SefoCertificate* createClone() const override;
    const sefo::security::key::SefoPublicKey& getPublicKey() const override;
    void verify(const sefo::security::key::SefoPublicKey& key) const override;

    void checkValidity() const override;
    void checkValidity(const struct tm* moment) const override;
    bool checkHost(const std::string& hostname) const override;
    int getBasicConstraints() const override;
    size_t getNumberOfExtendedKeyUsages() const override;
    const std::string& getExtendedKeyUsage(size_t index) const override;
    const sefo::security::auth::x500::SefoX500Principal& getIssuerX500Principal() const override;
    size_t getNumberOfKeyUsages() const override;
    bool getKeyUsage(size_t index) const override;
    void getNotAfter(struct tm* out) const override;
    void getNotBefore(struct tm* out) const override;
    const sefo::_rt::SefoBigInteger& getSerialNumber() const override;
    const std::string& getSigAlgName() const override;
    const std::string& getSigAlgOID() const override;
    size_t getSigAlgParams(void* buffer, size_t capacity) const override;
    size_t getSignature(void* buffer, size_t capacity) const override;
    const sefo::security::auth::x500::SefoX500Principal& getSubjectX500Principal() const override;
    size_t getTBSCertificate(void* buffer, size_t capacity) const override;
    int getVersion() const override;
    size_t getExtensionValue(const std::string& oid, unsigned char* buffer, size_t capacity) const override;
    bool hasUnsupportedCriticalExtension() const override;

    // The OpenSSL certificate held, owned by this object.
    const X509* getX509() const noexcept { return _x509; }

private:
    // Blocks are released through this functor instead of delete, so memory put into a Block has
    // to come from the allocator that the functor's release matches.
    struct FreeBlock {
        void operator()(void* p) const noexcept;
    };
    using Block = std::unique_ptr<uint8_t, FreeBlock>;

    void _decode();
    void _load(const X509* certificate);
    void _share(const SefoOpenSSLX509Certificate& other);
    void _storeEncoding();
    void _ensureX509();
    void _loadX509Parts();
    void _destructX509Cache() noexcept;
    void _destructAll() noexcept;
    // What a constructor that failed leaves: nothing held, OpenSSL's error
    // queue cleared.
    void _undoConstruction() noexcept;
    void _loadPublicKey() const;
    void _loadX500Subject();
    void _loadX500Issuer();
    void _loadSignatureAlgorithm();
    void _loadSigAlgParams();
    void _loadTBSCertificate();
    void _loadSignature();
    void _loadSerialNumber();
    void _loadExtendedKeyUsages() const;
    bool _hasExtension(int nid) const;
    void _loadTime(const ASN1_TIME* time, struct tm* out, int line) const;
    void _checkValidityAt(time_t moment) const;
    // With noreturn, a caller can end a value-returning path with this call and needs no dummy
    // return after it.
    [[noreturn]] void _internalError(int line) const;

    // Copying this pointer member-wise would give the object two owners and free it twice.
    X509* _x509 = nullptr;
    // Mutable so that const methods can lock it. Each certificate has its own, even when the key
    // itself is shared.
    mutable std::mutex _publicKeyLock;
    // Several certificates can hold one key, which is const and so not changed through any of
    // them; the last holder frees it. A shared_ptr also works with the key class only
    // forward-declared here.
    mutable std::shared_ptr<const sefo::security::key::SefoPublicKey> _publicKey;
    SefoOpenSSLX500Principal* _issuer = nullptr;
    SefoOpenSSLX500Principal* _subject = nullptr;
    mutable std::vector<std::string> _extendedKeyUsages;
    std::string _sigAlgName;
    std::string _sigAlgOID;
    // A Block does not know its size, so each one is paired with a length field and the two must
    // change together.
    Block _sigAlgParams;
    size_t _sigAlgParamsLength = 0;
    Block _signature;
    size_t _signatureLength = 0;
    Block _tbsCertificate;
    size_t _tbsCertificateLength = 0;
    SefoOpenSSLASN1Integer* _serialNumber = nullptr;
};

}  // namespace sefo::security::_pki::openssl

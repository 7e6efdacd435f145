#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sefo::security::auth::x500 {
class SefoX500Principal;
}
namespace sefo::security::key {
class SefoPublicKey;
}

namespace sefo::security::cert {

class SefoX509Certificate;

// A point where a certificate path ends: a trusted certificate, or a CA
// principal or name text with its public key. Every object it holds is a
// private copy; optional name-constraint bytes are kept uninterpreted.
class SefoTrustAnchor {
public:
    // Name constraints longer than this are refused when an anchor is made.
    static constexpr size_t MAX_NAME_CONSTRAINTS_LENGTH_ = 64 * 1024;

    SefoTrustAnchor() noexcept = default;
    SefoTrustAnchor(const std::string& caName, const sefo::security::key::SefoPublicKey& publicKey,
                    const void* nameConstraints, size_t nameConstraintsLength);
    SefoTrustAnchor(const sefo::security::auth::x500::SefoX500Principal& caPrincipal,
                    const sefo::security::key::SefoPublicKey& publicKey, const void* nameConstraints,
                    size_t nameConstraintsLength);
    SefoTrustAnchor(const SefoX509Certificate& trustedCert, const void* nameConstraints, size_t nameConstraintsLength);
    SefoTrustAnchor(const SefoTrustAnchor& other);
    SefoTrustAnchor& operator=(const SefoTrustAnchor& other);
    virtual ~SefoTrustAnchor();

    virtual SefoTrustAnchor* createClone() const;
    virtual bool hasCA() const noexcept { return _caPrincipal != nullptr; }
    virtual const sefo::security::auth::x500::SefoX500Principal& getCA() const;
    virtual const std::string& getCAName() const noexcept { return _caName; }
    virtual const sefo::security::key::SefoPublicKey& getPublicKey() const;
    // Copies the name-constraint bytes into the buffer and answers their
    // count; a null or short buffer raises SefoInsufficientBufferException
    // with the count. Answers 0 when there are none.
    virtual size_t getNameConstraints(void* buffer, size_t capacity) const;
    virtual bool hasTrustedCert() const noexcept { return _trustedCert != nullptr; }
    // The owned certificate, null when absent.
    virtual const SefoX509Certificate* getTrustedCert() const noexcept { return _trustedCert; }

private:
    void _setNameConstraints(const void* bytes, size_t length);
    void _copyInDeep(const SefoTrustAnchor& other);
    void _destruct() noexcept;

    std::string _caName;
    sefo::security::auth::x500::SefoX500Principal* _caPrincipal = nullptr;
    sefo::security::key::SefoPublicKey* _publicKey = nullptr;
    SefoX509Certificate* _trustedCert = nullptr;
    unsigned char* _nameConstraints = nullptr;
    uint64_t _nameConstraintsLength = 0;
};

}  // namespace sefo::security::cert

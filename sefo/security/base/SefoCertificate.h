#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace sefo::security::key {
class SefoPublicKey;
}

namespace sefo::security::cert {

// Abstract certificate of any type. Signature verification takes the public
// key from it; the concrete certificate classes answer the rest.
class SefoCertificate {
public:
    SefoCertificate() = default;
    explicit SefoCertificate(std::string type) : _type(std::move(type)) {}
    virtual ~SefoCertificate();

    // A new heap copy of the same dynamic class, owned by the caller.
    virtual SefoCertificate* createClone() const = 0;
    // True when the other certificate's encoding equals this one's.
    virtual bool equals(const SefoCertificate& other) = 0;
    // Copies the encoding into the buffer and answers its length; a null or
    // short buffer raises SefoInsufficientBufferException with the length.
    virtual size_t getEncoded(void* buffer, size_t capacity) const = 0;
    // The certificate's public key, owned by the certificate.
    virtual const sefo::security::key::SefoPublicKey& getPublicKey() const = 0;
    virtual std::string getType() const;
    // Returns when the key verifies the certificate's signature, else throws.
    virtual void verify(const sefo::security::key::SefoPublicKey& key) const = 0;

protected:
    SefoCertificate(const SefoCertificate&) = default;
    SefoCertificate& operator=(const SefoCertificate&) = default;
    void _copyInDeep(const SefoCertificate& other) { _type = other._type; }

private:
    std::string _type;
};

}  // namespace sefo::security::cert

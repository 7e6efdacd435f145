#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace sefo::security::cert {

class SefoCertificate;

// An ordered list of certificates of one type, end certificate first.
class SefoCertPath {
public:
    SefoCertPath() = default;
    explicit SefoCertPath(std::string type) : _type(std::move(type)) {}
    virtual ~SefoCertPath();

    // A new heap copy owned by the caller.
    virtual SefoCertPath* createClone() const = 0;
    virtual bool equals(const SefoCertPath& other) const = 0;
    virtual uint64_t getNumberOfCertificates() const = 0;
    // The certificate at that place (0 first), still owned by the path.
    virtual const SefoCertificate& getCertificate(uint64_t index) const = 0;
    // The path in its default encoding; null or short buffer:
    // SefoInsufficientBufferException with the whole size.
    virtual size_t getEncoded(void* buffer, size_t capacity) const = 0;
    virtual size_t getEncodedWithEncoding(void* buffer, size_t capacity, const std::string& encoding) const = 0;
    virtual uint64_t getNumberOfEncodings() const = 0;
    virtual const std::string& getEncoding(uint64_t index) const = 0;
    virtual const std::string& getType() const { return _type; }

protected:
    SefoCertPath(const SefoCertPath&) = default;
    SefoCertPath& operator=(const SefoCertPath&) = default;
    void _copyInDeep(const SefoCertPath& other) { _type = other._type; }
    void _destruct() noexcept {}

private:
    std::string _type;
};

}  // namespace sefo::security::cert

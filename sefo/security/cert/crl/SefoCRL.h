#pragma once

#include <string>
#include <utility>

namespace sefo::security::cert {

class SefoCertificate;

// A certificate revocation list of any type: its type name and the test
// whether it lists a certificate.
class SefoCRL {
public:
    explicit SefoCRL(std::string type) : _type(std::move(type)) {}
    virtual ~SefoCRL();

    // A new heap copy of the same dynamic class, owned by the caller.
    virtual SefoCRL* createClone() const = 0;
    virtual const std::string& getType() const { return _type; }
    virtual bool isRevoked(const SefoCertificate& certificate) const = 0;

protected:
    SefoCRL(const SefoCRL&) = default;
    SefoCRL& operator=(const SefoCRL&) = default;
    void _copyInDeep(const SefoCRL& other) { _type = other._type; }

private:
    std::string _type;
};

}  // namespace sefo::security::cert

#pragma once

namespace sefo::security::cert {

class SefoCertificate;

// The criteria of a certificate search: a store keeps the certificates for
// which match answers true.
class SefoCertSelector {
public:
    virtual ~SefoCertSelector() = default;
    // A new deep copy owned by the caller.
    virtual SefoCertSelector* createClone() const = 0;
    virtual bool match(const SefoCertificate& certificate) const = 0;

protected:
    SefoCertSelector() = default;
    SefoCertSelector(const SefoCertSelector&) = default;
    SefoCertSelector& operator=(const SefoCertSelector&) = default;
};

}  // namespace sefo::security::cert

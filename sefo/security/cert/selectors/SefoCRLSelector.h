#pragma once

namespace sefo::security::cert {

class SefoCRL;

// The criteria of a CRL search: a store keeps the CRLs for which match
// answers true.
class SefoCRLSelector {
public:
    virtual ~SefoCRLSelector() = default;
    // A new deep copy owned by the caller.
    virtual SefoCRLSelector* createClone() const = 0;
    virtual bool match(const SefoCRL& crl) const = 0;

protected:
    SefoCRLSelector() = default;
    SefoCRLSelector(const SefoCRLSelector&) = default;
    SefoCRLSelector& operator=(const SefoCRLSelector&) = default;
};

}  // namespace sefo::security::cert

#pragma once

#include <cstddef>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "sefo/security/cert/path-validation/SefoCertPathParameters.h"

namespace sefo::security::key {
class SefoKeyStore;
}

namespace sefo::security::cert {

class SefoCertSelector;
class SefoCertStore;
class SefoPKIXCertPathChecker;
class SefoTrustAnchor;

// What a certificate-path validation is told from outside: trust anchors,
// the stores searched for CRLs and issuers (borrowed, never copied), extra
// path checkers, the validation date and the revocation switch, plus
// policy settings that are only stored and copied.
//
// Lists are replaced with new...() (empties and marks the list under
// construction), add...() and fix...(); while marked, reads of the trust
// anchors and of the stores are refused.
class SefoPKIXParameters : public SefoCertPathParameters {
public:
    static SefoPKIXParameters* createInstance();
    // Every trusted-certificate entry of the store holding an X.509
    // certificate becomes a trust anchor.
    static SefoPKIXParameters* createInstance(sefo::security::key::SefoKeyStore* keyStore);

    SefoPKIXParameters() noexcept;
    explicit SefoPKIXParameters(sefo::security::key::SefoKeyStore* keyStore);
    explicit SefoPKIXParameters(const SefoCertSelector& targetConstraints);
    SefoPKIXParameters(sefo::security::key::SefoKeyStore* keyStore, const SefoCertSelector& targetConstraints);
    SefoPKIXParameters(const SefoPKIXParameters&) = delete;
    SefoPKIXParameters& operator=(const SefoPKIXParameters&) = delete;
    ~SefoPKIXParameters() override;

    SefoCertPathParameters* createClone() const override;
    virtual void addTrustAnchor(const SefoTrustAnchor& anchor);
    virtual void fix() noexcept { _fixed = true; }
    virtual void addCertPathChecker(const SefoPKIXCertPathChecker& checker);
    // The store is borrowed: the caller keeps it alive while these
    // parameters or any copy of them are in use.
    virtual void addCertStore(SefoCertStore* store);
    virtual size_t getNumberOfCertPathCheckers() const noexcept { return _checkers.size(); }
    virtual const SefoPKIXCertPathChecker& getCertPathChecker(size_t index) const;
    virtual size_t getNumberOfCertStores() const noexcept { return _stores.size(); }
    virtual SefoCertStore& getCertStore(size_t index) const;
    virtual bool hasDate() const noexcept { return _date != nullptr; }
    virtual void getDate(struct tm* out) const;
    virtual void resetInitialPoliciesIterator();
    virtual bool hasNextInitialPolicy() const noexcept;
    // The reference stays valid until the next call.
    virtual const std::string& nextInitialPolicy();
    virtual bool getPolicyQualifiersRejected() const noexcept { return _policyQualifiersRejected; }
    virtual const std::string& getSigProvider() const noexcept { return _sigProvider; }
    virtual const SefoCertSelector& getTargetCertConstraints() const;
    virtual void resetTrustAnchorsIterator() const;
    virtual bool hasNextTrustAnchor() const;
    virtual const SefoTrustAnchor& nextTrustAnchor() const;
    virtual bool isAnyPolicyInhibited() const noexcept { return _anyPolicyInhibited; }
    virtual bool isExplicitPolicyRequired() const noexcept { return _explicitPolicyRequired; }
    virtual bool isPolicyMappingInhibited() const noexcept { return _policyMappingInhibited; }
    virtual bool isRevocationEnabled() const noexcept { return _revocationEnabled; }
    virtual void setAnyPolicyInhibited(bool value) noexcept { _anyPolicyInhibited = value; }
    virtual void newCertPathCheckers() noexcept;
    virtual void fixCertPathCheckers() noexcept { _checkersUnderConstruction = false; }
    virtual void newCertStores() noexcept;
    virtual void fixCertStores() noexcept { _storesUnderConstruction = false; }
    virtual void setDate(const struct tm* date);
    virtual void setExplicitPolicyRequired(bool value) noexcept { _explicitPolicyRequired = value; }
    virtual void newInitialPolicies() noexcept;
    virtual void fixInitialPolicies() noexcept { _policiesUnderConstruction = false; }
    virtual void setPolicyMappingInhibited(bool value) noexcept { _policyMappingInhibited = value; }
    virtual void setPolicyQualifiersRejected(bool value) noexcept { _policyQualifiersRejected = value; }
    virtual void setRevocationEnabled(bool value) noexcept { _revocationEnabled = value; }
    // With revocation enabled, whether the responders that certificates name
    // are asked as well as the CRLs of the stores (true by default).
    virtual bool isOCSPEnabled() const noexcept { return _ocspEnabled; }
    virtual void setOCSPEnabled(bool value) noexcept { _ocspEnabled = value; }
    virtual void setSigProvider(const std::string& name) { _sigProvider = name; }
    virtual void setTargetCertConstraints(const SefoCertSelector& selector);
    virtual void newTrustAnchors() noexcept;
    virtual void fixTrustAnchors() noexcept { _anchorsUnderConstruction = false; }

    bool isFixed() const noexcept { return _fixed; }

protected:
    // Copies every field of the other parameters into this fresh object.
    void _copyInDeep(const SefoPKIXParameters& other);
    // Reports through the throwing class of the dynamic type.
    virtual const char* _clazz() const noexcept;

private:
    void _loadTrustAnchors(sefo::security::key::SefoKeyStore* keyStore);
    void _destruct() noexcept;
    void _insertAnchor(SefoTrustAnchor* anchor);

    bool _fixed = false;
    bool _anchorsUnderConstruction = false;
    std::set<SefoTrustAnchor*> _anchors;
    mutable std::set<SefoTrustAnchor*>::const_iterator _anchorCursor;
    bool _storesUnderConstruction = false;
    std::vector<SefoCertStore*> _stores;
    bool _checkersUnderConstruction = false;
    std::vector<SefoPKIXCertPathChecker*> _checkers;
    bool _policiesUnderConstruction = false;
    std::set<std::string> _policies;
    std::set<std::string>::const_iterator _policyCursor;
    std::string _currentPolicy;
    bool _anyPolicyInhibited = false;
    bool _explicitPolicyRequired = false;
    bool _policyMappingInhibited = false;
    bool _revocationEnabled = false;
    bool _ocspEnabled = true;
    bool _policyQualifiersRejected = false;
    std::string _sigProvider;
    SefoCertSelector* _targetConstraints = nullptr;
    struct tm* _date = nullptr;
};

}  // namespace sefo::security::cert

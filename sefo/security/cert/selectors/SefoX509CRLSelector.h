#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <vector>

#include "sefo/security/cert/selectors/SefoCRLSelector.h"

namespace sefo::_rt {
class SefoBigInteger;
}
namespace sefo::security::auth::x500 {
class SefoX500Principal;
}

namespace sefo::security::cert {

namespace _mod {
class SefoIssuerName;
}

class SefoX509Certificate;

// Selects X.509 CRLs by issuer (any of a list, names compared canonically)
// and by CRL number within optional bounds. A CRL without a CRL number
// matches only when no bound is set. The certificate being checked and the
// date are only held and handed back.
class SefoX509CRLSelector : public SefoCRLSelector {
public:
    SefoX509CRLSelector();
    // Deep copy; both lists of the new selector are closed.
    SefoX509CRLSelector(const SefoX509CRLSelector& other);
    // Deep copy; this selector keeps its own open flags.
    SefoX509CRLSelector& operator=(const SefoX509CRLSelector& other);
    ~SefoX509CRLSelector() override;

    SefoCRLSelector* createClone() const override;
    bool match(const SefoCRL& crl) const override;

    // Appends the principal and its DER encoding to both lists.
    virtual void addIssuer(const sefo::security::auth::x500::SefoX500Principal& issuer);
    // Appends the DER name and the principal decoded from it to both lists.
    virtual void addIssuerName(const void* der, size_t length);
    virtual bool hasCertificateChecking() const { return _certificateChecking != nullptr; }
    virtual const SefoX509Certificate& getCertificateChecking() const;
    virtual bool hasDateAndTime() const { return _dateAndTime != nullptr; }
    virtual void getDateAndTime(struct tm* out) const;
    virtual size_t getNumberOfIssuerNames() const { return _issuerNames.size(); }
    virtual size_t getIssuerName(size_t index, void* buffer, size_t capacity) const;
    virtual size_t getNumberOfIssuers() const { return _issuers.size(); }
    virtual const sefo::security::auth::x500::SefoX500Principal& getIssuer(size_t index) const;
    virtual bool hasMaxCRL() const { return _maxCRLNumber != nullptr; }
    virtual const sefo::_rt::SefoBigInteger& getMaxCRL() const;
    virtual bool hasMinCRL() const { return _minCRLNumber != nullptr; }
    virtual const sefo::_rt::SefoBigInteger& getMinCRL() const;
    virtual void setCertificateChecking(const SefoX509Certificate& certificate);
    virtual void removeCertificateChecking() { _certificateChecking.reset(); }
    virtual void setDateAndTime(const struct tm* date);
    virtual void newIssuers();
    virtual void fixIssuers() { _issuersOpen = false; }
    virtual void newIssuerNames();
    virtual void fixIssuerNames() { _issuerNamesOpen = false; }
    virtual void setMaxCRLNumber(const sefo::_rt::SefoBigInteger& value);
    virtual void removeMaxCRLNumber() { _maxCRLNumber.reset(); }
    virtual void setMinCRLNumber(const sefo::_rt::SefoBigInteger& value);
    virtual void removeMinCRLNumber() { _minCRLNumber.reset(); }

private:
    void _copyCriteria(const SefoX509CRLSelector& other);
    void _clearCriteria() noexcept;

    bool _issuersOpen = false;
    std::vector<std::unique_ptr<sefo::security::auth::x500::SefoX500Principal>> _issuers;
    bool _issuerNamesOpen = false;
    std::vector<std::unique_ptr<_mod::SefoIssuerName>> _issuerNames;
    std::unique_ptr<SefoX509Certificate> _certificateChecking;
    std::unique_ptr<sefo::_rt::SefoBigInteger> _maxCRLNumber;
    std::unique_ptr<sefo::_rt::SefoBigInteger> _minCRLNumber;
    std::unique_ptr<struct tm> _dateAndTime;
};

}  // namespace sefo::security::cert

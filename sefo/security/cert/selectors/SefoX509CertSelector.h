#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "sefo/security/cert/selectors/SefoCertSelector.h"

namespace sefo::_rt {
class SefoBigInteger;
}
namespace sefo::security::auth::x500 {
class SefoX500Principal;
}
namespace sefo::security::key {
class SefoPublicKey;
}

namespace sefo::security::cert {

namespace _mod {
class SefoPathToName;
class SefoSubjectAlternativeName;
}  // namespace _mod

class SefoX509Certificate;

// Selects certificates by the exact certificate, the issuer and the subject
// (names compared canonically). Every other criterion is only held, copied
// and handed back. Lists are filled between new... and fix...; their
// indexed getters refuse while a list is open.
class SefoX509CertSelector : public SefoCertSelector {
public:
    SefoX509CertSelector();
    ~SefoX509CertSelector() override;
    SefoX509CertSelector(const SefoX509CertSelector&) = delete;
    SefoX509CertSelector& operator=(const SefoX509CertSelector&) = delete;

    SefoCertSelector* createClone() const override;
    bool match(const SefoCertificate& certificate) const override;

    virtual void addPathToName(int32_t type, const void* bytes, size_t length);
    virtual void addPathToName(int32_t type, const std::string& name);
    virtual void addSubjectAlternativeName(int32_t type, const void* bytes, size_t length);
    virtual void addSubjectAlternativeName(int32_t type, const std::string& name);
    virtual size_t getAuthorityKeyIdentifier(void* buffer, size_t capacity) const;
    virtual int32_t getBasicConstraints() const { return _basicConstraints; }
    virtual bool hasCertificate() const { return _certificate != nullptr; }
    virtual const SefoX509Certificate& getCertificate() const;
    virtual void getCertificateValid(struct tm* out) const;
    virtual size_t getNumberOfExtendedKeyUsage() const { return _extendedKeyUsages.size(); }
    virtual const std::string& getExtendedKeyUsage(size_t index) const;
    virtual bool hasIssuer() const { return _issuer != nullptr; }
    virtual const sefo::security::auth::x500::SefoX500Principal& getIssuer() const;
    virtual size_t getIssuerAsBytes(void* buffer, size_t capacity) const;
    virtual size_t getNumberOfKeyUsage() const { return _keyUsages.size(); }
    virtual bool getKeyUsage(size_t index) const;
    virtual bool getMatchAllSubjectAltNames() const { return _matchAllSubjectAltNames; }
    virtual size_t getNameConstraints(void* buffer, size_t capacity) const;
    virtual size_t getNumberOfPathToNames() const { return _pathToNames.size(); }
    virtual bool isBytesOfPathToname(size_t index) const;
    virtual size_t getPathToNameAsBytes(size_t index, void* buffer, size_t capacity) const;
    virtual const std::string& getPathToNameAsString(size_t index) const;
    virtual size_t getNumberOfPolicies() const { return _policies.size(); }
    virtual const std::string& getPolicy(size_t index) const;
    virtual void getPrivateKeyValid(struct tm* out) const;
    virtual bool hasSerialNumber() const { return _serialNumber != nullptr; }
    virtual const sefo::_rt::SefoBigInteger& getSerialNumber() const;
    virtual bool hasSubject() const { return _subject != nullptr; }
    virtual const sefo::security::auth::x500::SefoX500Principal& getSubject() const;
    virtual size_t getNumberOfSubjectAlternativeNames() const { return _subjectAltNames.size(); }
    virtual bool isBytesOfSubjectAlternativeName(size_t index) const;
    virtual size_t getSubjectAlternativeNameAsBytes(size_t index, void* buffer, size_t capacity) const;
    virtual const std::string& getSubjectAlternativeNameAsString(size_t index) const;
    virtual size_t getSubjectAsBytes(void* buffer, size_t capacity) const;
    virtual size_t getSubjectKeyIdentifier(void* buffer, size_t capacity) const;
    virtual bool hasSubjectPublicKey() const { return _subjectPublicKey != nullptr; }
    virtual const sefo::security::key::SefoPublicKey& getSubjectPublicKey() const;
    virtual const std::string& getSubjectPublicKeyAlgID() const { return _subjectPublicKeyAlgID; }

    virtual void setAuthorityKeyIdentifier(const void* bytes, size_t length);
    virtual void setBasicConstraints(int32_t value) { _basicConstraints = value; }
    virtual void setCertificate(const SefoX509Certificate& certificate);
    virtual void setCertificateValid(const struct tm* date);
    virtual void newExtendedKeyUsage();
    virtual void addExtendedKeyUsage(const std::string& usage);
    virtual void fixExtendedKeyUsage() { _extendedKeyUsagesOpen = false; }
    virtual void setIssuerAsBytes(const void* bytes, size_t length);
    virtual void setIssuer(const sefo::security::auth::x500::SefoX500Principal& issuer);
    virtual void newKeyUsage();
    virtual void addKeyUsage(bool usage);
    virtual void fixKeyUsage() { _keyUsagesOpen = false; }
    virtual void setMatchAllSubjectAltNames(bool value) { _matchAllSubjectAltNames = value; }
    virtual void setNameConstraints(const void* bytes, size_t length);
    virtual void newPathToNames();
    virtual void fixPathToNames() { _pathToNamesOpen = false; }
    virtual void newPolicies();
    virtual void addPolicy(const std::string& policy);
    virtual void fixPolicies() { _policiesOpen = false; }
    virtual void setPrivateKeyValid(const struct tm* date);
    virtual void setSerialNumber(const sefo::_rt::SefoBigInteger& serialNumber);
    virtual void setSubjectAsBytes(const void* bytes, size_t length);
    virtual void setSubject(const sefo::security::auth::x500::SefoX500Principal& subject);
    virtual void newSubjectAlternativeNames();
    virtual void fixSubjectAlternativeNames() { _subjectAltNamesOpen = false; }
    virtual void setSubjectKeyIdentifier(const void* bytes, size_t length);
    // The DER bytes of an X.509 SubjectPublicKeyInfo.
    virtual void setSubjectPublicKeyAsBytes(const void* bytes, size_t length);
    virtual void setSubjectPublicKey(const sefo::security::key::SefoPublicKey& key);
    virtual void setSubjectPublicKeyAlgID(const std::string& algID);

private:
    using Bytes = std::vector<uint8_t>;

    void _checkIndex(bool open, size_t index, size_t count) const;
    static void _setBytes(Bytes& target, const void* bytes, size_t length);
    static size_t _getBytes(const Bytes& source, void* buffer, size_t capacity);
    static void _setDate(std::unique_ptr<struct tm>& target, const struct tm* date);
    static void _getDate(const std::unique_ptr<struct tm>& source, struct tm* out);

    bool _pathToNamesOpen = false;
    std::vector<std::unique_ptr<_mod::SefoPathToName>> _pathToNames;
    bool _subjectAltNamesOpen = false;
    std::vector<std::unique_ptr<_mod::SefoSubjectAlternativeName>> _subjectAltNames;
    bool _policiesOpen = false;
    std::vector<std::string> _policies;
    bool _extendedKeyUsagesOpen = false;
    std::vector<std::string> _extendedKeyUsages;
    bool _keyUsagesOpen = false;
    std::vector<bool> _keyUsages;
    std::unique_ptr<SefoX509Certificate> _certificate;
    std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> _issuer;
    std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> _subject;
    std::unique_ptr<sefo::_rt::SefoBigInteger> _serialNumber;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _subjectPublicKey;
    Bytes _issuerBytes;
    Bytes _subjectBytes;
    Bytes _subjectKeyIdentifier;
    Bytes _nameConstraints;
    Bytes _authorityKeyIdentifier;
    int32_t _basicConstraints = 0;
    std::string _subjectPublicKeyAlgID;
    bool _matchAllSubjectAltNames = false;
    std::unique_ptr<struct tm> _privateKeyValid;
    std::unique_ptr<struct tm> _certificateValid;
};

}  // namespace sefo::security::cert

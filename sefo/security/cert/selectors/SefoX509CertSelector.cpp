#include "sefo/security/cert/selectors/SefoX509CertSelector.h"

#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoBigInteger.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/certificates/SefoX509CertificateClone.h"
#include "sefo/security/cert/names/SefoOpenSSLX500NameComparator.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/selectors/SefoPathToName.h"
#include "sefo/security/cert/selectors/SefoSubjectAlternativeName.h"
#include "sefo/security/key/SefoKeyFactory.h"

namespace sefo::security::cert {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoRuntimeException;
using sefo::_rt::SefoStdException;
using sefo::security::auth::x500::SefoX500Principal;
using sefo::security::cert::_mod::SefoPathToName;
using sefo::security::cert::_mod::SefoSubjectAlternativeName;

namespace {

constexpr const char* kClazz = "sefo::security::cert::SefoX509CertSelector";
constexpr size_t kMaxKeyUsages = 8;

// Length of a holder's byte form, learnt from the size probe.
template <typename Holder>
size_t byteLength(const Holder& holder) {
    try {
        return holder.getNameAsBytes(nullptr, 0);
    } catch (const SefoInsufficientBufferException& e) {
        return static_cast<size_t>(e.getRequired());
    }
}

template <typename Holder>
const std::string& nameString(const Holder& holder, int line) {
    const std::string& name = holder.getNameAsString();
    if (name.empty()) {
        _SEFOLogUnexpected(kClazz, 0, line, "Internal error.");
        throw SefoIllegalStateException(kClazz, line);
    }
    return name;
}

template <typename Holder>
size_t nameBytes(const Holder& holder, void* buffer, size_t capacity, int line) {
    if (byteLength(holder) == 0) {
        _SEFOLogUnexpected(kClazz, 0, line, "Internal error.");
        throw SefoRuntimeException(kClazz, line);
    }
    return holder.getNameAsBytes(buffer, capacity);
}

template <typename T>
std::unique_ptr<T> cloneOf(const T& value) {
    return std::unique_ptr<T>(value.createClone());
}

}  // namespace

SefoX509CertSelector::SefoX509CertSelector() = default;
SefoX509CertSelector::~SefoX509CertSelector() = default;

SefoCertSelector* SefoX509CertSelector::createClone() const {
    std::unique_ptr<SefoX509CertSelector> copy;
    try {
        copy.reset(new SefoX509CertSelector());
        if (_certificate) copy->_certificate = cloneCertificate(*_certificate, kClazz, __LINE__);
        if (_issuer) copy->_issuer = cloneOf(*_issuer);
        if (_subject) copy->_subject = cloneOf(*_subject);
        if (_serialNumber) copy->_serialNumber = cloneOf(*_serialNumber);
        if (_subjectPublicKey) copy->_subjectPublicKey = cloneOf(*_subjectPublicKey);
        copy->_issuerBytes = _issuerBytes;
        copy->_subjectBytes = _subjectBytes;
        copy->_subjectKeyIdentifier = _subjectKeyIdentifier;
        copy->_nameConstraints = _nameConstraints;
        copy->_authorityKeyIdentifier = _authorityKeyIdentifier;
        for (const auto* date : {&_privateKeyValid, &_certificateValid}) {
            if (!*date) continue;
            auto fresh = std::make_unique<struct tm>();
            if (_tm_copy(fresh.get(), date->get()) != 0) {
                _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
                throw SefoStdException(kClazz, __LINE__);
            }
            (date == &_privateKeyValid ? copy->_privateKeyValid : copy->_certificateValid) = std::move(fresh);
        }
        for (const auto& n : _pathToNames) copy->_pathToNames.emplace_back(n->createClone());
        for (const auto& n : _subjectAltNames) copy->_subjectAltNames.emplace_back(n->createClone());
        copy->_policies = _policies;
        copy->_extendedKeyUsages = _extendedKeyUsages;
        copy->_keyUsages = _keyUsages;
        copy->_basicConstraints = _basicConstraints;
        copy->_subjectPublicKeyAlgID = _subjectPublicKeyAlgID;
        copy->_matchAllSubjectAltNames = _matchAllSubjectAltNames;
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
    return copy.release();
}

bool SefoX509CertSelector::match(const SefoCertificate& certificate) const {
    const std::string type = certificate.getType();
    const bool isX509 = sefo::_rt::tcscasecmp(type.c_str(), "X.509") == 0;
    if (_certificate && !_certificate->equals(certificate)) return false;
    if (!isX509) return true;
    const auto* x509 = dynamic_cast<const SefoX509Certificate*>(&certificate);
    if (x509 == nullptr) {
        // Named X.509 but not one of ours: no principals to compare.
        return _issuer == nullptr && _subject == nullptr;
    }
    using sefo::security::_pki::openssl::SefoOpenSSLX500NameComparator;
    if (_issuer && !SefoOpenSSLX500NameComparator::equal(*_issuer, x509->getIssuerX500Principal())) return false;
    if (_subject && !SefoOpenSSLX500NameComparator::equal(*_subject, x509->getSubjectX500Principal())) return false;
    return true;
}

// ---- lists ----

void SefoX509CertSelector::_checkIndex(bool open, size_t index, size_t count) const {
    if (open) throw SefoIllegalStateException(kClazz, __LINE__);
    if (index >= count) throw SefoIllegalArgumentException(kClazz, __LINE__);
}

void SefoX509CertSelector::addPathToName(int32_t type, const void* bytes, size_t length) {
    std::unique_ptr<SefoPathToName> n(SefoPathToName::createInstance(type, bytes, length));
    try {
        _pathToNames.push_back(std::move(n));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CertSelector::addPathToName(int32_t type, const std::string& name) {
    std::unique_ptr<SefoPathToName> n(SefoPathToName::createInstance(type, name));
    try {
        _pathToNames.push_back(std::move(n));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CertSelector::addSubjectAlternativeName(int32_t type, const void* bytes, size_t length) {
    std::unique_ptr<SefoSubjectAlternativeName> n(SefoSubjectAlternativeName::createInstance(type, bytes, length));
    try {
        _subjectAltNames.push_back(std::move(n));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CertSelector::addSubjectAlternativeName(int32_t type, const std::string& name) {
    std::unique_ptr<SefoSubjectAlternativeName> n(SefoSubjectAlternativeName::createInstance(type, name));
    try {
        _subjectAltNames.push_back(std::move(n));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CertSelector::newPathToNames() {
    _pathToNamesOpen = true;
    _pathToNames.clear();
}

void SefoX509CertSelector::newSubjectAlternativeNames() {
    _subjectAltNamesOpen = true;
    _subjectAltNames.clear();
}

void SefoX509CertSelector::newPolicies() {
    _policiesOpen = true;
    _policies.clear();
}

void SefoX509CertSelector::newExtendedKeyUsage() {
    _extendedKeyUsagesOpen = true;
    _extendedKeyUsages.clear();
}

void SefoX509CertSelector::newKeyUsage() {
    _keyUsagesOpen = true;
    _keyUsages.clear();
}

void SefoX509CertSelector::addPolicy(const std::string& policy) {
    try {
        _policies.push_back(policy);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CertSelector::addExtendedKeyUsage(const std::string& usage) {
    try {
        _extendedKeyUsages.push_back(usage);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CertSelector::addKeyUsage(bool usage) {
    if (_keyUsages.size() >= kMaxKeyUsages)
        throw SefoIllegalStateException(kClazz, __LINE__, "The number of items for key usage is 8.");
    try {
        _keyUsages.push_back(usage);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

bool SefoX509CertSelector::isBytesOfPathToname(size_t index) const {
    _checkIndex(_pathToNamesOpen, index, _pathToNames.size());
    return byteLength(*_pathToNames[index]) != 0;
}

size_t SefoX509CertSelector::getPathToNameAsBytes(size_t index, void* buffer, size_t capacity) const {
    _checkIndex(_pathToNamesOpen, index, _pathToNames.size());
    return nameBytes(*_pathToNames[index], buffer, capacity, __LINE__);
}

const std::string& SefoX509CertSelector::getPathToNameAsString(size_t index) const {
    _checkIndex(_pathToNamesOpen, index, _pathToNames.size());
    return nameString(*_pathToNames[index], __LINE__);
}

bool SefoX509CertSelector::isBytesOfSubjectAlternativeName(size_t index) const {
    _checkIndex(_subjectAltNamesOpen, index, _subjectAltNames.size());
    return byteLength(*_subjectAltNames[index]) != 0;
}

size_t SefoX509CertSelector::getSubjectAlternativeNameAsBytes(size_t index, void* buffer, size_t capacity) const {
    _checkIndex(_subjectAltNamesOpen, index, _subjectAltNames.size());
    return nameBytes(*_subjectAltNames[index], buffer, capacity, __LINE__);
}

const std::string& SefoX509CertSelector::getSubjectAlternativeNameAsString(size_t index) const {
    _checkIndex(_subjectAltNamesOpen, index, _subjectAltNames.size());
    return nameString(*_subjectAltNames[index], __LINE__);
}

const std::string& SefoX509CertSelector::getPolicy(size_t index) const {
    _checkIndex(_policiesOpen, index, _policies.size());
    return _policies[index];
}

const std::string& SefoX509CertSelector::getExtendedKeyUsage(size_t index) const {
    _checkIndex(_extendedKeyUsagesOpen, index, _extendedKeyUsages.size());
    return _extendedKeyUsages[index];
}

bool SefoX509CertSelector::getKeyUsage(size_t index) const {
    _checkIndex(_keyUsagesOpen, index, _keyUsages.size());
    return _keyUsages[index];
}

// ---- byte criteria ----

void SefoX509CertSelector::_setBytes(Bytes& target, const void* bytes, size_t length) {
    if (bytes == nullptr) throw SefoNullPointerException(kClazz, __LINE__);
    if (length == 0) throw SefoIllegalArgumentException(kClazz, __LINE__);
    target.clear();
    try {
        const auto* p = static_cast<const uint8_t*>(bytes);
        target.assign(p, p + length);
    } catch (const std::bad_alloc& e) {
        Bytes().swap(target);
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

size_t SefoX509CertSelector::_getBytes(const Bytes& source, void* buffer, size_t capacity) {
    if (buffer == nullptr || capacity < source.size())
        throw SefoInsufficientBufferException(kClazz, __LINE__, source.size());
    if (!source.empty()) std::memcpy(buffer, source.data(), source.size());
    return source.size();
}

void SefoX509CertSelector::setAuthorityKeyIdentifier(const void* b, size_t n) {
    _setBytes(_authorityKeyIdentifier, b, n);
}
void SefoX509CertSelector::setIssuerAsBytes(const void* b, size_t n) {
    _setBytes(_issuerBytes, b, n);
}
void SefoX509CertSelector::setSubjectAsBytes(const void* b, size_t n) {
    _setBytes(_subjectBytes, b, n);
}
void SefoX509CertSelector::setSubjectKeyIdentifier(const void* b, size_t n) {
    _setBytes(_subjectKeyIdentifier, b, n);
}
void SefoX509CertSelector::setNameConstraints(const void* b, size_t n) {
    _setBytes(_nameConstraints, b, n);
}

size_t SefoX509CertSelector::getAuthorityKeyIdentifier(void* b, size_t c) const {
    return _getBytes(_authorityKeyIdentifier, b, c);
}
size_t SefoX509CertSelector::getIssuerAsBytes(void* b, size_t c) const {
    return _getBytes(_issuerBytes, b, c);
}
size_t SefoX509CertSelector::getSubjectAsBytes(void* b, size_t c) const {
    return _getBytes(_subjectBytes, b, c);
}
size_t SefoX509CertSelector::getSubjectKeyIdentifier(void* b, size_t c) const {
    return _getBytes(_subjectKeyIdentifier, b, c);
}
size_t SefoX509CertSelector::getNameConstraints(void* b, size_t c) const {
    return _getBytes(_nameConstraints, b, c);
}

// ---- dates ----

void SefoX509CertSelector::_setDate(std::unique_ptr<struct tm>& target, const struct tm* date) {
    if (date == nullptr) throw SefoNullPointerException(kClazz, __LINE__);
    target.reset();
    std::unique_ptr<struct tm> fresh;
    try {
        fresh = std::make_unique<struct tm>();
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
    int rc = _tm_copy(fresh.get(), date);
    if (rc != 0) throw SefoStdException(kClazz, __LINE__, rc);
    target = std::move(fresh);
}

void SefoX509CertSelector::_getDate(const std::unique_ptr<struct tm>& source, struct tm* out) {
    if (out == nullptr) throw SefoNullPointerException(kClazz, __LINE__);
    if (!source) throw SefoIllegalStateException(kClazz, __LINE__);
    int rc = _tm_copy(out, source.get());
    if (rc != 0) throw SefoStdException(kClazz, __LINE__, rc);
}

void SefoX509CertSelector::setCertificateValid(const struct tm* d) {
    _setDate(_certificateValid, d);
}
void SefoX509CertSelector::setPrivateKeyValid(const struct tm* d) {
    _setDate(_privateKeyValid, d);
}
void SefoX509CertSelector::getCertificateValid(struct tm* out) const {
    _getDate(_certificateValid, out);
}
void SefoX509CertSelector::getPrivateKeyValid(struct tm* out) const {
    _getDate(_privateKeyValid, out);
}

// ---- object criteria ----

void SefoX509CertSelector::setCertificate(const SefoX509Certificate& certificate) {
    auto copy = cloneCertificate(certificate, kClazz, __LINE__);
    _certificate = std::move(copy);
}

void SefoX509CertSelector::setIssuer(const SefoX500Principal& issuer) {
    auto copy = cloneOf(issuer);
    _issuer = std::move(copy);
}

void SefoX509CertSelector::setSubject(const SefoX500Principal& subject) {
    auto copy = cloneOf(subject);
    _subject = std::move(copy);
}

void SefoX509CertSelector::setSerialNumber(const sefo::_rt::SefoBigInteger& serialNumber) {
    auto copy = cloneOf(serialNumber);
    _serialNumber = std::move(copy);
}

void SefoX509CertSelector::setSubjectPublicKey(const sefo::security::key::SefoPublicKey& key) {
    auto copy = cloneOf(key);
    _subjectPublicKey = std::move(copy);
}

void SefoX509CertSelector::setSubjectPublicKeyAsBytes(const void* bytes, size_t length) {
    if (bytes == nullptr) throw SefoNullPointerException(kClazz, __LINE__);
    if (length == 0) throw SefoIllegalArgumentException(kClazz, __LINE__);
    using sefo::security::key::SefoKeyFactory;
    using sefo::security::keyspec::SefoX509EncodedKeySpec;
    std::unique_ptr<SefoX509EncodedKeySpec> keySpec(
        SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(bytes, length));
    std::unique_ptr<SefoKeyFactory> factory(SefoKeyFactory::createInstance(keySpec->getAlgorithm()));
    _subjectPublicKey.reset();
    _subjectPublicKey.reset(factory->createPublic(*keySpec));
}

void SefoX509CertSelector::setSubjectPublicKeyAlgID(const std::string& algID) {
    try {
        _subjectPublicKeyAlgID = algID;
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

const SefoX509Certificate& SefoX509CertSelector::getCertificate() const {
    if (!_certificate) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_certificate;
}

const SefoX500Principal& SefoX509CertSelector::getIssuer() const {
    if (!_issuer) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_issuer;
}

const SefoX500Principal& SefoX509CertSelector::getSubject() const {
    if (!_subject) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_subject;
}

const sefo::_rt::SefoBigInteger& SefoX509CertSelector::getSerialNumber() const {
    if (!_serialNumber) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_serialNumber;
}

const sefo::security::key::SefoPublicKey& SefoX509CertSelector::getSubjectPublicKey() const {
    if (!_subjectPublicKey) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_subjectPublicKey;
}

}  // namespace sefo::security::cert

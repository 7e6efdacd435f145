#include "sefo/security/cert/selectors/SefoX509CRLSelector.h"

#include <openssl/asn1.h>

#include <cstring>
#include <limits>
#include <new>
#include <string>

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
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/cert/selectors/SefoIssuerName.h"
#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"
#include "sefo/security/cert/names/SefoOpenSSLX500NameComparator.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/names/SefoX500PrincipalImpl.h"
#include "sefo/security/cert/crl/SefoX509CRL.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/certificates/SefoX509CertificateClone.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::cert {

using sefo::_rt::SefoBigInteger;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoRuntimeException;
using sefo::_rt::SefoStdException;
using sefo::security::_pki::openssl::SefoOpenSSLASN1Integer;
using sefo::security::auth::x500::SefoX500Principal;
using sefo::security::cert::_mod::SefoIssuerName;

namespace {

constexpr const char* kClazz = "sefo::security::cert::SefoX509CRLSelector";
constexpr const char* kCRLNumberOID = "2.5.29.20";
// A CRL number is at most 20 octets; allow generous room for the encoding
// while refusing absurd sizes from a damaged CRL.
constexpr size_t kMaxCRLNumberLength = 1024;
// Encoded names are small; bounds the temporary buffer of addIssuer.
constexpr size_t kMaxNameLength = 1u << 20;

// The CRL number of the CRL as an integer that orders for real, or null
// when the CRL carries no CRL Number extension or an unreadable one.
std::unique_ptr<SefoOpenSSLASN1Integer> readCRLNumber(const SefoX509CRL& crl) {
    size_t required = 0;
    try {
        required = crl.getExtensionValue(kCRLNumberOID, nullptr, 0);
        return nullptr;  // a normal return means no such extension
    } catch (const SefoInsufficientBufferException& e) {
        required = static_cast<size_t>(e.getRequired());
    }
    if (required == 0 || required > kMaxCRLNumberLength) return nullptr;
    std::vector<unsigned char> buffer;
    try {
        buffer.assign(required, 0);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
    size_t got = crl.getExtensionValue(kCRLNumberOID, buffer.data(), buffer.size());
    if (got == 0 || got > buffer.size()) return nullptr;
    const unsigned char* p = buffer.data();
    ASN1_INTEGER* value = d2i_ASN1_INTEGER(nullptr, &p, static_cast<long>(got));
    if (value == nullptr) return nullptr;
    if (p != buffer.data() + got) {
        ASN1_INTEGER_free(value);
        return nullptr;
    }
    std::unique_ptr<SefoOpenSSLASN1Integer> number;
    {
        sefo::_rt::SefoScopeGuard undo([&] { ASN1_INTEGER_free(value); });
        number.reset(SefoOpenSSLASN1Integer::createInstance(value));
        undo.dismiss();
    }
    ASN1_INTEGER_free(value);
    return number;
}

// Sign of number - bound. A bound of our own integer class compares by
// value; any other bound is asked to order itself against the number.
int compareNumber(const SefoOpenSSLASN1Integer& number, const SefoBigInteger& bound) {
    if (dynamic_cast<const SefoOpenSSLASN1Integer*>(&bound) != nullptr) return number.compareTo(bound);
    int32_t c = bound.compareTo(number);
    return c > 0 ? -1 : (c < 0 ? 1 : 0);
}

}  // namespace

SefoX509CRLSelector::SefoX509CRLSelector() = default;

SefoX509CRLSelector::SefoX509CRLSelector(const SefoX509CRLSelector& other) : SefoCRLSelector() {
    _copyCriteria(other);
}

SefoX509CRLSelector& SefoX509CRLSelector::operator=(const SefoX509CRLSelector& other) {
    if (this == &other) return *this;
    _clearCriteria();
    _copyCriteria(other);
    return *this;
}

SefoX509CRLSelector::~SefoX509CRLSelector() = default;

void SefoX509CRLSelector::_clearCriteria() noexcept {
    _issuers.clear();
    _issuerNames.clear();
    _certificateChecking.reset();
    _maxCRLNumber.reset();
    _minCRLNumber.reset();
    _dateAndTime.reset();
}

void SefoX509CRLSelector::_copyCriteria(const SefoX509CRLSelector& other) {
    try {
        if (other._certificateChecking)
            _certificateChecking = cloneCertificate(*other._certificateChecking, kClazz, __LINE__);
        if (other._maxCRLNumber) _maxCRLNumber.reset(other._maxCRLNumber->createClone());
        if (other._minCRLNumber) _minCRLNumber.reset(other._minCRLNumber->createClone());
        if (other._dateAndTime) {
            auto fresh = std::make_unique<struct tm>();
            if (_tm_copy(fresh.get(), other._dateAndTime.get()) != 0) {
                _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
                throw SefoStdException(kClazz, __LINE__);
            }
            _dateAndTime = std::move(fresh);
        }
        for (const auto& p : other._issuers) _issuers.emplace_back(p->createClone());
        for (const auto& n : other._issuerNames) _issuerNames.emplace_back(n->createClone());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

SefoCRLSelector* SefoX509CRLSelector::createClone() const {
    try {
        return new SefoX509CRLSelector(*this);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

bool SefoX509CRLSelector::match(const SefoCRL& crl) const {
    if (sefo::_rt::tcscasecmp(crl.getType().c_str(), "X.509") != 0) return false;
    const auto* x509 = dynamic_cast<const SefoX509CRL*>(&crl);
    if (x509 == nullptr) return false;
    if (!_issuers.empty()) {
        const SefoX500Principal& issuer = x509->getIssuerX500Principal();
        bool found = false;
        for (const auto& p : _issuers) {
            if (sefo::security::_pki::openssl::SefoOpenSSLX500NameComparator::equal(*p, issuer)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    if (!_maxCRLNumber && !_minCRLNumber) return true;
    // A bounded selector needs a number to compare: a CRL without one
    // cannot be shown to lie inside the bounds.
    std::unique_ptr<SefoOpenSSLASN1Integer> number = readCRLNumber(*x509);
    if (!number) return false;
    if (_maxCRLNumber && compareNumber(*number, *_maxCRLNumber) > 0) return false;
    if (_minCRLNumber && compareNumber(*number, *_minCRLNumber) < 0) return false;
    return true;
}

void SefoX509CRLSelector::addIssuer(const SefoX500Principal& issuer) {
    std::unique_ptr<SefoX500Principal> copy(issuer.createClone());
    size_t required = 0;
    bool probed = false;
    try {
        copy->getEncoded(nullptr, 0);
    } catch (const SefoInsufficientBufferException& e) {
        required = static_cast<size_t>(e.getRequired());
        probed = true;
    }
    if (!probed || required == 0 || required > kMaxNameLength) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw SefoRuntimeException(kClazz, __LINE__);
    }
    try {
        std::vector<uint8_t> buffer(required, 0);
        size_t got = copy->getEncoded(buffer.data(), buffer.size());
        std::unique_ptr<SefoIssuerName> name(SefoIssuerName::createInstance(buffer.data(), got));
        _issuers.reserve(_issuers.size() + 1);
        _issuerNames.reserve(_issuerNames.size() + 1);
        _issuers.push_back(std::move(copy));
        _issuerNames.push_back(std::move(name));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CRLSelector::addIssuerName(const void* der, size_t length) {
    std::unique_ptr<SefoX500Principal> principal(
        sefo::security::_pki::SefoX500PrincipalImpl::createInstance(der, length));
    std::unique_ptr<SefoIssuerName> name(SefoIssuerName::createInstance(der, length));
    try {
        _issuers.reserve(_issuers.size() + 1);
        _issuerNames.reserve(_issuerNames.size() + 1);
        _issuers.push_back(std::move(principal));
        _issuerNames.push_back(std::move(name));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoX509CRLSelector::newIssuers() {
    _issuersOpen = true;
    _issuers.clear();
}

void SefoX509CRLSelector::newIssuerNames() {
    _issuerNamesOpen = true;
    _issuerNames.clear();
}

const SefoX500Principal& SefoX509CRLSelector::getIssuer(size_t index) const {
    if (_issuersOpen) throw SefoIllegalStateException(kClazz, __LINE__);
    if (index >= _issuers.size()) throw SefoIllegalArgumentException(kClazz, __LINE__);
    return *_issuers[index];
}

size_t SefoX509CRLSelector::getIssuerName(size_t index, void* buffer, size_t capacity) const {
    if (_issuerNamesOpen) throw SefoIllegalStateException(kClazz, __LINE__);
    if (index >= _issuerNames.size()) throw SefoIllegalArgumentException(kClazz, __LINE__);
    return _issuerNames[index]->getName(buffer, capacity);
}

const SefoX509Certificate& SefoX509CRLSelector::getCertificateChecking() const {
    if (!_certificateChecking) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_certificateChecking;
}

void SefoX509CRLSelector::setCertificateChecking(const SefoX509Certificate& certificate) {
    auto copy = cloneCertificate(certificate, kClazz, __LINE__);
    _certificateChecking = std::move(copy);
}

const SefoBigInteger& SefoX509CRLSelector::getMaxCRL() const {
    if (!_maxCRLNumber) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_maxCRLNumber;
}

const SefoBigInteger& SefoX509CRLSelector::getMinCRL() const {
    if (!_minCRLNumber) throw SefoIllegalStateException(kClazz, __LINE__);
    return *_minCRLNumber;
}

void SefoX509CRLSelector::setMaxCRLNumber(const SefoBigInteger& value) {
    std::unique_ptr<SefoBigInteger> copy(value.createClone());
    _maxCRLNumber = std::move(copy);
}

void SefoX509CRLSelector::setMinCRLNumber(const SefoBigInteger& value) {
    std::unique_ptr<SefoBigInteger> copy(value.createClone());
    _minCRLNumber = std::move(copy);
}

void SefoX509CRLSelector::setDateAndTime(const struct tm* date) {
    if (date == nullptr) throw SefoNullPointerException(kClazz, __LINE__);
    _dateAndTime.reset();
    std::unique_ptr<struct tm> fresh;
    try {
        fresh = std::make_unique<struct tm>();
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
    int rc = _tm_copy(fresh.get(), date);
    if (rc != 0) throw SefoStdException(kClazz, __LINE__, rc);
    _dateAndTime = std::move(fresh);
}

void SefoX509CRLSelector::getDateAndTime(struct tm* out) const {
    if (out == nullptr) throw SefoNullPointerException(kClazz, __LINE__);
    if (!_dateAndTime) throw SefoIllegalStateException(kClazz, __LINE__);
    int rc = _tm_copy(out, _dateAndTime.get());
    if (rc != 0) throw SefoStdException(kClazz, __LINE__, rc);
}

}  // namespace sefo::security::cert

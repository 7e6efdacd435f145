#include "sefo/security/cert/crl/SefoOpenSSLX509CRLEntry.h"

#include <openssl/asn1.h>

#include <climits>
#include <cstdlib>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"
#include "sefo/security/cert/crl/SefoOpenSSLCompatCRL.h"
#include "sefo/security/cert/certificates/SefoOpenSSLExtensionValue.h"
#include "sefo/security/cert/crl/SefoOpenSSLInternalError.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::_pki::openssl {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLX509CRLEntry";

X509_REVOKED* _x509_revoked_dup(const X509_REVOKED* revoked) {
    return Sefo_openssl_compat_X509_REVOKED_dup(revoked);
}
}  // namespace

SefoOpenSSLX509CRLEntry* SefoOpenSSLX509CRLEntry::createInstance(const X509_REVOKED* revoked) {
    try {
        return new SefoOpenSSLX509CRLEntry(revoked);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoOpenSSLX509CRLEntry* SefoOpenSSLX509CRLEntry::createInstance(const void* der, size_t length) {
    try {
        return new SefoOpenSSLX509CRLEntry(der, length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoOpenSSLX509CRLEntry::SefoOpenSSLX509CRLEntry(const X509_REVOKED* revoked) {
    if (revoked == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    _loadFrom(revoked);
}

SefoOpenSSLX509CRLEntry::SefoOpenSSLX509CRLEntry(const void* der, size_t length) {
    // d2i takes a long; anything longer, or nothing at all, is not an entry.
    if (der == nullptr || length == 0 || length > static_cast<size_t>(LONG_MAX)) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    _store(static_cast<const unsigned char*>(der), length);
    const unsigned char* cursor = static_cast<const unsigned char*>(der);
    _revoked = d2i_X509_REVOKED(nullptr, &cursor, static_cast<long>(length));
    if (_revoked == nullptr) {
        _destruct();
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
}

SefoOpenSSLX509CRLEntry::SefoOpenSSLX509CRLEntry(const SefoOpenSSLX509CRLEntry& other) : SefoX509CRLEntryImpl(other) {
    if (other._revoked == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _loadFrom(other._revoked);
}

SefoOpenSSLX509CRLEntry& SefoOpenSSLX509CRLEntry::operator=(const SefoOpenSSLX509CRLEntry& other) {
    if (this != &other) {
        _release();
        SefoX509CRLEntryImpl::operator=(other);
        if (other._revoked != nullptr) {
            _loadFrom(other._revoked);
        }
    }
    return *this;
}

SefoOpenSSLX509CRLEntry::~SefoOpenSSLX509CRLEntry() {
    _release();
}

void SefoOpenSSLX509CRLEntry::_release() noexcept {
    X509_REVOKED_free(_revoked);
    _revoked = nullptr;
    delete _serialNumber;
    _serialNumber = nullptr;
}

// Takes a duplicate of the element and stores OpenSSL's encoding of it.
void SefoOpenSSLX509CRLEntry::_loadFrom(const X509_REVOKED* revoked) {
    X509_REVOKED* copy = _x509_revoked_dup(revoked);
    if (copy == nullptr) {
        internalError(CLAZZ, __LINE__);
    }
    const int length = i2d_X509_REVOKED(copy, nullptr);
    if (length <= 0) {
        X509_REVOKED_free(copy);
        internalError(CLAZZ, __LINE__);
    }
    unsigned char* block = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(length), 1));
    if (block == nullptr) {
        X509_REVOKED_free(copy);
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    unsigned char* cursor = block;
    if (i2d_X509_REVOKED(copy, &cursor) != length) {
        std::free(block);
        X509_REVOKED_free(copy);
        internalError(CLAZZ, __LINE__);
    }
    {
        sefo::_rt::SefoScopeGuard undo([&] {
            std::free(block);
            X509_REVOKED_free(copy);
        });
        _store(block, static_cast<uint64_t>(length));
        undo.dismiss();
    }
    std::free(block);
    _revoked = copy;
}

void SefoOpenSSLX509CRLEntry::_checkRevoked() const {
    if (_revoked == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

sefo::security::cert::SefoX509CRLEntry* SefoOpenSSLX509CRLEntry::createClone() const {
    try {
        return new SefoOpenSSLX509CRLEntry(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

const sefo::_rt::SefoBigInteger& SefoOpenSSLX509CRLEntry::getSerialNumber() const {
    if (_serialNumber == nullptr) {
        _checkRevoked();
        const ASN1_INTEGER* serial = Sefo_openssl_compat_X509_REVOKED_get0_serialNumber(_revoked);
        if (serial == nullptr) {
            internalError(CLAZZ, __LINE__);
        }
        _serialNumber = SefoOpenSSLASN1Integer::createInstance(serial);
    }
    return *_serialNumber;
}

void SefoOpenSSLX509CRLEntry::getRevocationDate(struct tm* date) const {
    if (date == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    _checkRevoked();
    const ASN1_TIME* when = Sefo_openssl_compat_X509_REVOKED_get0_revocationDate(_revoked);
    if (when == nullptr) {
        internalError(CLAZZ, __LINE__);
    }
    struct tm converted {};
    if (ASN1_TIME_to_tm(when, &converted) != 1) {
        internalError(CLAZZ, __LINE__);
    }
    *date = converted;
}

size_t SefoOpenSSLX509CRLEntry::getExtensionValue(const std::string& oid, unsigned char* buffer,
                                                  size_t capacity) const {
    _checkRevoked();
    return copyExtensionValue(X509_REVOKED_get0_extensions(_revoked), oid, buffer, capacity, CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki::openssl

/*
 * Wraps an X509_CRL that each object owns, next to the DER bytes it hands to its base class.
 * Construction from DER parses the list, and copying duplicates the OpenSSL object; both then run
 * _ensureX509_CRL, which drops derived data and builds the issuer. Entries, signature bytes and
 * algorithm names are read on first request and cached until _release. An object without a CRL
 * makes the getters that call _checkCrl throw, while the entry queries see an empty list. Getters
 * that return bytes throw the needed size when the buffer is missing or too small.
 */
#include "sefo/security/cert/crl/SefoOpenSSLX509CRL.h"

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/cert/crl/SefoCRLException.h"
#include "sefo/security/cert/crl/SefoOpenSSLCompatCRL.h"
#include "sefo/security/cert/certificates/SefoOpenSSLExtensionValue.h"
#include "sefo/security/cert/crl/SefoOpenSSLInternalError.h"
#include "sefo/security/cert/certificates/SefoOpenSSLUtility.h"
#include "sefo/security/cert/names/SefoOpenSSLX500Principal.h"
#include "sefo/security/cert/crl/SefoOpenSSLX509CRLEntry.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::_pki::openssl {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLX509CRL";

// Fills date in struct tm terms: 20550101120000Z gives tm_year 155, tm_mon 0, tm_mday 1 and
// tm_hour 12. A failed conversion throws before date is touched.
void readTime(const ASN1_TIME* time, struct tm* date) {
    // ASN1_TIME_to_tm reads UTCTime and GeneralizedTime alike and gives UTC.
    struct tm converted {};
    if (ASN1_TIME_to_tm(time, &converted) != 1) {
        internalError(CLAZZ, __LINE__);
    }
    *date = converted;
}

// Copies length bytes by the two-step buffer rule.
size_t copyOut(const unsigned char* source, size_t length, void* buffer, size_t capacity, int line) {
    // For 256 bytes, a null buffer or a capacity of 100 throws with 256 as the required size, and
    // a second call with 256 copies and returns 256. The line comes from the caller, so the
    // exception points at the getter.
    if (buffer == nullptr || capacity < length) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, line, length);
    }
    if (length != 0) {
        std::memcpy(buffer, source, length);
    }
    return length;
}
}  // namespace

SefoOpenSSLX509CRL::SefoOpenSSLX509CRL() = default;

// Null, empty, oversized and unparsable input all raise the same SefoStdException around
// bad_alloc, so a caller cannot tell them apart by type.
SefoOpenSSLX509CRL::SefoOpenSSLX509CRL(const void* der, size_t length) {
    // d2i takes a long and checks every inner length against it.
    if (der == nullptr || length == 0 || length > static_cast<size_t>(LONG_MAX)) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    _store(static_cast<const unsigned char*>(der), length);
    // d2i advances the pointer it is given, so it gets a separate cursor.
    const unsigned char* cursor = static_cast<const unsigned char*>(der);
    _crl = d2i_X509_CRL(nullptr, &cursor, static_cast<long>(length));
    if (_crl == nullptr) {
        _release();
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    // The destructor does not run for an object whose constructor throws, so the guard has to free
    // the CRL if building the issuer fails.
    sefo::_rt::SefoScopeGuard undo([&] { _release(); });
    _ensureX509_CRL();
    undo.dismiss();
}

// The base part is copied first; a source without a CRL gives a copy without one.
SefoOpenSSLX509CRL::SefoOpenSSLX509CRL(const SefoOpenSSLX509CRL& other) : SefoX509CRLImpl(other) {
    sefo::_rt::SefoScopeGuard undo([&] { _release(); });
    if (other._crl != nullptr) {
        _load(other._crl);
        _ensureX509_CRL();
    }
    undo.dismiss();
}

SefoOpenSSLX509CRL& SefoOpenSSLX509CRL::operator=(const SefoOpenSSLX509CRL& other) {
    // Without this test, self-assignment would free the very CRL it is about to duplicate.
    if (this != &other) {
        // The old list is gone from here on, so a failure further down cannot bring it back.
        _release();
        SefoX509CRLImpl::operator=(other);
        if (other._crl != nullptr) {
            _load(other._crl);
            _ensureX509_CRL();
        }
    }
    return *this;
}

SefoOpenSSLX509CRL::~SefoOpenSSLX509CRL() {
    _release();
}

void SefoOpenSSLX509CRL::_clearEntries() const noexcept {
    for (SefoOpenSSLX509CRLEntry* entry : _entries) {
        delete entry;
    }
    _entries.clear();
}

// Frees everything the object owns and resets each pointer and length, so it can run again, as
// when an assignment is followed by the destructor.
void SefoOpenSSLX509CRL::_release() noexcept {
    X509_CRL_free(_crl);
    _crl = nullptr;
    _clearEntries();
    delete _issuer;
    _issuer = nullptr;
    _sigAlgName.clear();
    _sigAlgOID.clear();
    std::free(_signature);
    _signature = nullptr;
    _signatureLength = 0;
    _destruct();
}

// Takes a duplicate of the source and stores OpenSSL's encoding of it.
void SefoOpenSSLX509CRL::_load(const X509_CRL* source) {
    X509_CRL* copy = X509_CRL_dup(source);
    if (copy == nullptr) {
        internalError(CLAZZ, __LINE__);
    }
    // The first i2d call only measures; the second writes into the block and moves the cursor, so
    // block keeps the start address for free.
    const int length = i2d_X509_CRL(copy, nullptr);
    if (length <= 0) {
        X509_CRL_free(copy);
        internalError(CLAZZ, __LINE__);
    }
    unsigned char* block = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(length), 1));
    if (block == nullptr) {
        X509_CRL_free(copy);
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    unsigned char* cursor = block;
    if (i2d_X509_CRL(copy, &cursor) != length) {
        std::free(block);
        X509_CRL_free(copy);
        internalError(CLAZZ, __LINE__);
    }
    {
        // _store may throw, and until it returns both the block and the duplicate belong to this
        // method.
        sefo::_rt::SefoScopeGuard undo([&] {
            std::free(block);
            X509_CRL_free(copy);
        });
        _store(block, static_cast<uint64_t>(length));
        undo.dismiss();
    }
    std::free(block);
    // The old CRL is replaced only after every step that can fail.
    X509_CRL_free(_crl);
    _crl = copy;
}

// Needs a non-null _crl. Cached entries, issuer and signature describe the previous CRL, so they
// go before the new issuer is built.
void SefoOpenSSLX509CRL::_ensureX509_CRL() {
    _clearEntries();
    delete _issuer;
    _issuer = nullptr;
    std::free(_signature);
    _signature = nullptr;
    _signatureLength = 0;
    const X509_NAME* name = X509_CRL_get_issuer(_crl);
    if (name == nullptr) {
        internalError(CLAZZ, __LINE__);
    }
    _issuer = SefoOpenSSLX500Principal::createInstance(name);
}

void SefoOpenSSLX509CRL::_checkCrl() const {
    if (_crl == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

// The caller owns the copy. A plain bad_alloc is turned into the library's own exception type.
sefo::security::cert::SefoX509CRL* SefoOpenSSLX509CRL::createClone() const {
    try {
        return new SefoOpenSSLX509CRL(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

const sefo::security::auth::x500::SefoX500Principal& SefoOpenSSLX509CRL::getIssuerX500Principal() const {
    if (_issuer == nullptr) {
        internalError(CLAZZ, __LINE__);
    }
    return *_issuer;
}

void SefoOpenSSLX509CRL::getThisUpdate(struct tm* date) const {
    if (date == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    _checkCrl();
    const ASN1_TIME* time = X509_CRL_get0_lastUpdate(_crl);
    // ASN1_TIME_to_tm takes a null time to mean the current time, so a missing field must be
    // caught before the conversion.
    if (time == nullptr) {
        internalError(CLAZZ, __LINE__);
    }
    readTime(time, date);
}

void SefoOpenSSLX509CRL::getNextUpdate(struct tm* date, bool* hasNext) const {
    if (date == nullptr || hasNext == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    _checkCrl();
    const ASN1_TIME* time = X509_CRL_get0_nextUpdate(_crl);
    // The next update is optional in a CRL. When it is absent, hasNext is false and date keeps its
    // old content.
    if (time == nullptr) {
        *hasNext = false;
        return;
    }
    readTime(time, date);
    *hasNext = true;
}

// A filled list is not read again, while a CRL that revokes nothing is looked at on each call,
// which costs little. Without a CRL this returns quietly, so the count is 0.
void SefoOpenSSLX509CRL::_loadRevokedCertificates() const {
    if (!_entries.empty() || _crl == nullptr) {
        return;
    }
    STACK_OF(X509_REVOKED)* revoked = X509_CRL_get_REVOKED(_crl);
    const int count = revoked == nullptr ? 0 : sk_X509_REVOKED_num(revoked);
    // A half-filled list would pass for a complete one on the next call, so any exception empties
    // it.
    sefo::_rt::SefoScopeGuard clear([&] { _clearEntries(); });
    try {
        // With the space reserved up front, push_back cannot throw and lose the entry just
        // created.
        _entries.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const X509_REVOKED* element = sk_X509_REVOKED_value(revoked, i);
            if (element == nullptr) {
                continue;
            }
            SefoOpenSSLX509CRLEntry* entry = SefoOpenSSLX509CRLEntry::createInstance(element);
            _entries.push_back(entry);
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    clear.dismiss();
}

// Searches linearly and compares the serial alone; the certificate's issuer plays no part.
bool SefoOpenSSLX509CRL::hasRevokedCertificateBySerialNumber(const sefo::_rt::SefoBigInteger& serial) const {
    _loadRevokedCertificates();
    for (const SefoOpenSSLX509CRLEntry* entry : _entries) {
        if (entry->getSerialNumber().compareTo(serial) == 0) {
            return true;
        }
    }
    return false;
}

// With duplicate serials the first entry wins. No match throws, so callers can ask
// hasRevokedCertificateBySerialNumber first. The entry stays owned by this object and dies with
// its cache.
const sefo::security::cert::SefoX509CRLEntry& SefoOpenSSLX509CRL::getRevokedCertificateBySerialNumber(
    const sefo::_rt::SefoBigInteger& serial) const {
    _loadRevokedCertificates();
    for (const SefoOpenSSLX509CRLEntry* entry : _entries) {
        if (entry->getSerialNumber().compareTo(serial) == 0) {
            return *entry;
        }
    }
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

size_t SefoOpenSSLX509CRL::getNumberOfRevokedCertificates() const {
    _loadRevokedCertificates();
    return _entries.size();
}

const sefo::security::cert::SefoX509CRLEntry& SefoOpenSSLX509CRL::getRevokedCertificate(size_t index) const {
    _loadRevokedCertificates();
    if (index >= _entries.size()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_entries[index];
}

// Fills the OID and the name together, so whichever getter comes first serves both. The two
// strings come back as malloc blocks and are freed on each path after the copy.
void SefoOpenSSLX509CRL::_loadSignatureAlgorithm() const {
    _checkCrl();
    const ASN1_BIT_STRING* signature = nullptr;
    const X509_ALGOR* algorithm = nullptr;
    Sefo_openssl_compat_X509_CRL_get0_signature(_crl, &signature, &algorithm);
    char* oid = nullptr;
    size_t oidLength = 0;
    char* name = nullptr;
    size_t nameLength = 0;
    SefoOpenSSLUtility::createSignatureAlgorithm(algorithm, &oid, &oidLength, &name, &nameLength);
    try {
        if (oid != nullptr && oidLength != 0) {
            _sigAlgOID.assign(oid, oidLength);
        } else {
            _sigAlgOID.clear();
        }
        if (name != nullptr && nameLength != 0) {
            _sigAlgName.assign(name, nameLength);
        } else {
            _sigAlgName.clear();
        }
    } catch (const std::bad_alloc& e) {
        std::free(oid);
        std::free(name);
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    std::free(oid);
    std::free(name);
}

const std::string& SefoOpenSSLX509CRL::getSigAlgName() const {
    // Empty means not loaded yet, so an algorithm without a name is looked up again on every call.
    if (_sigAlgName.empty()) {
        _loadSignatureAlgorithm();
    }
    return _sigAlgName;
}

const std::string& SefoOpenSSLX509CRL::getSigAlgOID() const {
    if (_sigAlgOID.empty()) {
        _loadSignatureAlgorithm();
    }
    return _sigAlgOID;
}

size_t SefoOpenSSLX509CRL::getSigAlgParams(void* buffer, size_t capacity) const {
    _checkCrl();
    const ASN1_BIT_STRING* signature = nullptr;
    const X509_ALGOR* algorithm = nullptr;
    Sefo_openssl_compat_X509_CRL_get0_signature(_crl, &signature, &algorithm);
    if (algorithm == nullptr) {
        return 0;
    }
    int type = V_ASN1_UNDEF;
    const void* value = nullptr;
    X509_ALGOR_get0(nullptr, &type, &value, algorithm);
    // Absent parameters, or ones with a null value pointer, give 0 without touching the buffer or
    // throwing.
    if (type == V_ASN1_UNDEF || value == nullptr) {
        return 0;
    }
    ASN1_TYPE* parameter = ASN1_TYPE_new();
    // set1 copies the value, so freeing parameter below leaves the CRL's own algorithm intact.
    if (parameter == nullptr || ASN1_TYPE_set1(parameter, type, value) != 1) {
        ASN1_TYPE_free(parameter);
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    unsigned char* der = nullptr;
    const int length = i2d_ASN1_TYPE(parameter, &der);
    ASN1_TYPE_free(parameter);
    if (length <= 0) {
        internalError(CLAZZ, __LINE__);
    }
    sefo::_rt::SefoScopeGuard freeDer([&] { OPENSSL_free(der); });
    return copyOut(der, static_cast<size_t>(length), buffer, capacity, __LINE__);
}

size_t SefoOpenSSLX509CRL::getSignature(void* buffer, size_t capacity) const {
    // A length of 0 marks the signature as not loaded. The size query therefore fills the cache
    // and the second call copies from it.
    if (_signatureLength == 0) {
        _checkCrl();
        const ASN1_BIT_STRING* signature = nullptr;
        const X509_ALGOR* algorithm = nullptr;
        Sefo_openssl_compat_X509_CRL_get0_signature(_crl, &signature, &algorithm);
        unsigned char* block = nullptr;
        size_t length = 0;
        SefoOpenSSLUtility::createSignature(signature, &block, &length);
        std::free(_signature);
        _signature = block;
        _signatureLength = block == nullptr ? 0 : length;
    }
    if (_signatureLength == 0) {
        return 0;
    }
    return copyOut(_signature, _signatureLength, buffer, capacity, __LINE__);
}

size_t SefoOpenSSLX509CRL::getTBSCertList(void* buffer, size_t capacity) const {
    _checkCrl();
    unsigned char* der = nullptr;
    // Encodes the signed part afresh on each call, so asking for the size and then for the bytes
    // encodes twice.
    const int length = i2d_re_X509_CRL_tbs(_crl, &der);
    if (length <= 0) {
        internalError(CLAZZ, __LINE__);
    }
    sefo::_rt::SefoScopeGuard freeDer([&] { OPENSSL_free(der); });
    return copyOut(der, static_cast<size_t>(length), buffer, capacity, __LINE__);
}

int SefoOpenSSLX509CRL::getVersion() const {
    _checkCrl();
    const long raw = X509_CRL_get_version(_crl);
    if (raw < 0 || raw > 2) {
        internalError(CLAZZ, __LINE__);
    }
    // The encoded version counts from 0: a v2 CRL holds 1 and gives 2 here.
    return static_cast<int>(raw) + 1;
}

size_t SefoOpenSSLX509CRL::getExtensionValue(const std::string& oid, unsigned char* buffer, size_t capacity) const {
    _checkCrl();
    return copyExtensionValue(X509_CRL_get0_extensions(_crl), oid, buffer, capacity, CLAZZ, __LINE__);
}

// Checks only the signature, not the update times. The key is exported, parsed into an OpenSSL key
// and used once; returning normally means the signature matches.
void SefoOpenSSLX509CRL::verify(const sefo::security::key::SefoPublicKey& key) const {
    _checkCrl();
    size_t required = 0;
    try {
        // This call is expected to throw and report the size. A key that returns normally leaves
        // required at 0 and is rejected as invalid.
        key.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = e.getRequired();
    }
    // BIO_new_mem_buf takes its length as an int, hence the upper bound.
    if (required == 0 || required > static_cast<size_t>(INT_MAX)) {
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__);
    }
    unsigned char* encoded = static_cast<unsigned char*>(std::calloc(required, 1));
    if (encoded == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    size_t length = 0;
    sefo::_rt::SefoScopeGuard freeEncoded([&] { std::free(encoded); });
    try {
        length = key.getEncoded(encoded, required);
    } catch (const sefo::_rt::SefoInsufficientBufferException&) {
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__);
    }
    freeEncoded.dismiss();
    // The BIO only borrows encoded, so the buffer is freed after it. d2i_PUBKEY_bio expects a
    // SubjectPublicKeyInfo, so the key must export that form.
    BIO* bio = BIO_new_mem_buf(encoded, static_cast<int>(length));
    EVP_PKEY* publicKey = bio == nullptr ? nullptr : d2i_PUBKEY_bio(bio, nullptr);
    BIO_free(bio);
    std::free(encoded);
    if (publicKey == nullptr) {
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__, "The public key could not be loaded.");
    }
    const int result = X509_CRL_verify(_crl, publicKey);
    EVP_PKEY_free(publicKey);
    // 1 is a match, 0 a mismatch, and a negative result means the check itself failed, which gets
    // a different exception.
    if (result == 1) {
        return;
    }
    if (result == 0) {
        throw sefo::security::SefoSignatureException(CLAZZ, __LINE__,
                                                     "The signature of the CRL does not match the given public key.");
    }
    throw sefo::security::cert::SefoCRLException(CLAZZ, __LINE__, "The signature of the CRL could not be checked.");
}

}  // namespace sefo::security::_pki::openssl

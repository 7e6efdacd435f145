/*
 * Holds one certificate as an OpenSSL X509 object beside its DER encoding and answers queries
 * about it. Construction fills both, checks that the public key can be read, and then copies
 * names, serial number, signature and algorithm into caches that the getters hand out. The public
 * key object and the extended key usages are made when first asked for, the key under a mutex.
 * Copies share the X509 by reference count and the key object, but build the other caches anew. A
 * constructor that fails releases what it had gathered through a scope guard.
 */
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoCertificateExpiredException.h"
#include "sefo/security/cert/certificates/SefoCertificateNotYetValidException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"
#include "sefo/security/cert/certificates/SefoOpenSSLUtility.h"
#include "sefo/security/cert/names/SefoOpenSSLX500Principal.h"
#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"
#include "sefo/security/key/SefoKeyFactory.h"

namespace sefo::security::_pki::openssl {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLX509Certificate";

// For the temporary buffers that come from calloc, which delete must not release.
struct FreeMalloc {
    void operator()(void* p) const noexcept { std::free(p); }
};

[[noreturn]] void throwNoMemory(int line) {
    throw sefo::_rt::SefoStdException(CLAZZ, line, std::bad_alloc());
}

// Copies a block under the size-query rules: 0 for an empty block (any
// buffer accepted), else the length into a large enough buffer.
size_t copyBlock(const uint8_t* block, size_t length, void* buffer, size_t capacity, int line) {
    if (length == 0) {
        return 0;
    }
    // A caller learns the size by passing a null buffer: for a block of 256 bytes the exception
    // carries 256, and a second call with that capacity copies it.
    if (buffer == nullptr || capacity < length) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, line, length);
    }
    std::memcpy(buffer, block, length);
    return length;
}

// Seconds since the epoch of a certificate time of either ASN.1 type.
bool toEpoch(const ASN1_TIME* time, time_t* out) {
    struct tm value {};
    // The null test matters, since ASN1_TIME_to_tm takes a null time as the current one and a
    // missing date would pass for now.
    if (time == nullptr || ASN1_TIME_to_tm(time, &value) != 1) {
        return false;
    }
    *out = timegm(&value);
    return true;
}

}  // namespace

// The cached blocks are made with malloc or calloc, here and in SefoOpenSSLUtility, so free is
// what must release them.
void SefoOpenSSLX509Certificate::FreeBlock::operator()(void* p) const noexcept {
    std::free(p);
}

// ---------------------------------------------------------------- creation

SefoOpenSSLX509Certificate* SefoOpenSSLX509Certificate::createInstance(const X509* certificate) {
    // The nothrow form covers the allocation of the object alone; exceptions from the constructor
    // still reach the caller.
    auto* created = new (std::nothrow) SefoOpenSSLX509Certificate(certificate);
    if (created == nullptr) {
        throwNoMemory(__LINE__);
    }
    return created;
}

SefoOpenSSLX509Certificate* SefoOpenSSLX509Certificate::createInstance(const void* der, size_t length) {
    auto* created = new (std::nothrow) SefoOpenSSLX509Certificate(der, length);
    if (created == nullptr) {
        throwNoMemory(__LINE__);
    }
    return created;
}

SefoOpenSSLX509Certificate::SefoOpenSSLX509Certificate(const X509* certificate) {
    // The destructor does not run for an object whose constructor throws, so without this guard
    // the X509 and the caches held by raw pointers would leak. Dismissing it must stay the last
    // step.
    sefo::_rt::SefoScopeGuard undo([this] { _undoConstruction(); });
    _load(certificate);
    undo.dismiss();
}

SefoOpenSSLX509Certificate::SefoOpenSSLX509Certificate(const void* der, size_t length) {
    sefo::_rt::SefoScopeGuard undo([this] { _undoConstruction(); });
    // Null, empty or too long input ends in the same bad_alloc exception as exhausted memory, and
    // so does an encoding that d2i_X509 refuses in _decode.
    if (der == nullptr || length == 0 || length > MAX_ENCODED_LENGTH) {
        throwNoMemory(__LINE__);
    }
    // The order is fixed: _decode reads the bytes stored here, and _ensureX509 reads the X509 that
    // _decode makes. The other two constructors start from an X509 instead and derive the encoding
    // from it in _storeEncoding.
    SefoX509CertificateImpl::_load(der, length);
    _decode();
    _ensureX509();
    undo.dismiss();
}

SefoOpenSSLX509Certificate::SefoOpenSSLX509Certificate(const SefoOpenSSLX509Certificate& other)
    : SefoX509CertificateImpl() {
    sefo::_rt::SefoScopeGuard undo([this] { _undoConstruction(); });
    SefoX509CertificateImpl::_copyInDeep(other);
    _share(other);
    undo.dismiss();
}

SefoOpenSSLX509Certificate& SefoOpenSSLX509Certificate::operator=(const SefoOpenSSLX509Certificate& other) {
    // Assigning to itself must do nothing, as _destructAll would release the very certificate that
    // _share needs. After a throw further down the object is left without the contents it had
    // before.
    if (this != &other) {
        _destructAll();
        SefoX509CertificateImpl::_copyInDeep(other);
        _share(other);
    }
    return *this;
}

SefoOpenSSLX509Certificate::~SefoOpenSSLX509Certificate() {
    _destructAll();
}

sefo::security::cert::SefoCertificate* SefoOpenSSLX509Certificate::createClone() const {
    auto* clone = new (std::nothrow) SefoOpenSSLX509Certificate(*this);
    if (clone == nullptr) {
        throwNoMemory(__LINE__);
    }
    return clone;
}

// Logs and then throws, so callers go on after their check without an else branch.
void SefoOpenSSLX509Certificate::_internalError(int line) const {
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw sefo::_rt::SefoStdException(CLAZZ, line);
}

void SefoOpenSSLX509Certificate::_decode() {
    // d2i_X509 moves the pointer it is given past the certificate, hence a local cursor.
    const unsigned char* cursor = _encoded();
    X509* decoded = d2i_X509(nullptr, &cursor, static_cast<long>(_encodedLength()));
    if (decoded == nullptr) {
        throwNoMemory(__LINE__);
    }
    // The old certificate goes only once the new one has been decoded, so a failure leaves the
    // member as it was.
    X509_free(_x509);
    _x509 = decoded;
}

void SefoOpenSSLX509Certificate::_load(const X509* certificate) {
    // Works on a duplicate, so the caller keeps its own certificate and may free it at once. A
    // null certificate ends as an internal error.
    X509* copy = certificate == nullptr ? nullptr : X509_dup(certificate);
    if (copy == nullptr) {
        _internalError(__LINE__);
    }
    X509_free(_x509);
    _x509 = copy;
    _storeEncoding();
    _ensureX509();
}

// The encoding kept is OpenSSL's own of the certificate held, without any
// bytes that trailed the one it was read from.
void SefoOpenSSLX509Certificate::_storeEncoding() {
    // With a null output i2d_X509 only answers the length; the second call writes the bytes.
    const int length = i2d_X509(_x509, nullptr);
    if (length <= 0) {
        // A certificate that cannot be encoded is dropped, so that _x509 does not stand beside an
        // encoding of something else.
        X509_free(_x509);
        _x509 = nullptr;
        _internalError(__LINE__);
    }
    std::unique_ptr<unsigned char, FreeMalloc> buffer(static_cast<unsigned char*>(std::calloc(length, 1)));
    if (!buffer) {
        throwNoMemory(__LINE__);
    }
    // i2d_X509 leaves the cursor behind the last byte written, so the start has to be kept in
    // buffer.
    unsigned char* cursor = buffer.get();
    const int written = i2d_X509(_x509, &cursor);
    if (written <= 0) {
        X509_free(_x509);
        _x509 = nullptr;
        _internalError(__LINE__);
    }
    _store(buffer.get(), static_cast<uint64_t>(written));
}

// A copy holds the same OpenSSL certificate and public key, which nobody
// changes after they are read: decoding them again (OpenSSL's key decoders
// cost about a millisecond a key) made every copy of a store of CA
// certificates, and so each certificate check, a matter of hundreds of
// milliseconds.
void SefoOpenSSLX509Certificate::_share(const SefoOpenSSLX509Certificate& other) {
    // The reference is taken before the old certificate is released: if both objects already hold
    // the same X509, its count cannot fall to zero in between.
    if (other._x509 == nullptr || X509_up_ref(other._x509) != 1) {
        _internalError(__LINE__);
    }
    X509_free(_x509);
    _x509 = other._x509;
    _storeEncoding();
    // The loaders of the names, the signature and the serial number return early when their cache
    // is filled, so old values must go before _loadX509Parts.
    _destructX509Cache();
    {
        // Another thread may be making the key inside other.getPublicKey at this moment, so the
        // read needs the lock of other. If other has no key object yet, the copy makes its own
        // when asked.
        std::lock_guard<std::mutex> hold(other._publicKeyLock);
        _publicKey = other._publicKey;
    }
    _loadX509Parts();
}

// The public key is made into ours when it is first asked for: a store of
// CA certificates is read whole and few of its keys are ever used. Whether
// OpenSSL could read it, and whether we serve its algorithm, is known at
// once.
void SefoOpenSSLX509Certificate::_ensureX509() {
    _destructX509Cache();
    // This pointer is borrowed from the X509 and must not be freed.
    const EVP_PKEY* key = X509_get0_pubkey(_x509);
    if (key == nullptr) {
        // A key of an unknown algorithm or with damaged bytes: the
        // certificate is malformed.
        throw sefo::security::cert::SefoCertificateException(CLAZZ, __LINE__,
                                                             "The public key in the certificate cannot be read.");
    }
    // Only the creation matters here: an exception for an algorithm that has no factory ends the
    // construction, and the factory itself is dropped at the end of the method.
    std::unique_ptr<sefo::security::key::SefoKeyFactory> served(
        sefo::security::key::SefoKeyFactory::createInstance(SefoOpenSSLDERConverter::keyAlgorithmOf(key)));
    _loadX509Parts();
}

// Needs both _x509 and the stored encoding: _loadTBSCertificate cuts its part out of the encoded
// bytes, while the others read the X509.
void SefoOpenSSLX509Certificate::_loadX509Parts() {
    _loadX500Subject();
    _loadX500Issuer();
    _loadSignatureAlgorithm();
    _loadSigAlgParams();
    _loadTBSCertificate();
    _loadSignature();
    _loadSerialNumber();
}

// Empties the values derived from the X509 except the signature algorithm's name and OID, which
// _destructAll clears. _loadSignatureAlgorithm keeps those two when both are set, so a change of
// certificate has to go through _destructAll, as operator= does.
void SefoOpenSSLX509Certificate::_destructX509Cache() noexcept {
    _publicKey.reset();
    delete _subject;
    _subject = nullptr;
    delete _issuer;
    _issuer = nullptr;
    _extendedKeyUsages.clear();
    _sigAlgParams.reset();
    _sigAlgParamsLength = 0;
    _signature.reset();
    _signatureLength = 0;
    _tbsCertificate.reset();
    _tbsCertificateLength = 0;
    delete _serialNumber;
    _serialNumber = nullptr;
}

void SefoOpenSSLX509Certificate::_undoConstruction() noexcept {
    _destructAll();
    // OpenSSL queues its errors per thread; entries left by a failed construction could be taken
    // for those of a later, unrelated call.
    ERR_clear_error();
}

// Every pointer is reset after its release, so running this again, or on an object that is only
// partly filled, does no harm.
void SefoOpenSSLX509Certificate::_destructAll() noexcept {
    X509_free(_x509);
    _x509 = nullptr;
    _destructX509Cache();
    _sigAlgName.clear();
    _sigAlgOID.clear();
}

// Takes the key through its DER form: OpenSSL writes it as a SubjectPublicKeyInfo, the key spec
// reads that, and the factory for the algorithm it names makes the key object. The caller must
// hold _publicKeyLock, since _publicKey is set here. If a step throws, _publicKey stays null and
// the next request tries again.
void SefoOpenSSLX509Certificate::_loadPublicKey() const {
    // Unlike X509_get0_pubkey this takes a reference, so each way out below has to free the key.
    EVP_PKEY* key = X509_get_pubkey(_x509);
    if (key == nullptr) {
        throw sefo::security::cert::SefoCertificateException(CLAZZ, __LINE__,
                                                             "The public key in the certificate cannot be read.");
    }
    const int length = i2d_PUBKEY(key, nullptr);
    if (length <= 0) {
        EVP_PKEY_free(key);
        _internalError(__LINE__);
    }
    std::unique_ptr<unsigned char, FreeMalloc> buffer(static_cast<unsigned char*>(std::calloc(length, 1)));
    if (!buffer) {
        EVP_PKEY_free(key);
        throwNoMemory(__LINE__);
    }
    unsigned char* cursor = buffer.get();
    const int written = i2d_PUBKEY(key, &cursor);
    EVP_PKEY_free(key);
    if (written <= 0) {
        _internalError(__LINE__);
    }
    std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> keySpec(
        sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(
            buffer.get(), static_cast<size_t>(written)));
    std::unique_ptr<sefo::security::key::SefoKeyFactory> factory(
        sefo::security::key::SefoKeyFactory::createInstance(keySpec->getAlgorithm()));
    _publicKey.reset(factory->createPublic(*keySpec));
}

void SefoOpenSSLX509Certificate::_loadX500Subject() {
    if (_subject != nullptr) {
        return;
    }
    // The name belongs to the X509 and is not freed here; the principal made from it is owned by
    // this object and deleted in _destructX509Cache.
    const X509_NAME* name = X509_get_subject_name(_x509);
    if (name == nullptr) {
        _internalError(__LINE__);
    }
    _subject = SefoOpenSSLX500Principal::createInstance(name);
}

void SefoOpenSSLX509Certificate::_loadX500Issuer() {
    if (_issuer != nullptr) {
        return;
    }
    const X509_NAME* name = X509_get_issuer_name(_x509);
    if (name == nullptr) {
        _internalError(__LINE__);
    }
    _issuer = SefoOpenSSLX500Principal::createInstance(name);
}

void SefoOpenSSLX509Certificate::_loadSignatureAlgorithm() {
    if (!_sigAlgName.empty() && !_sigAlgOID.empty()) {
        return;
    }
    const ASN1_BIT_STRING* signature = nullptr;
    const X509_ALGOR* algorithm = nullptr;
    // Both pointers point into the X509 and must not be freed.
    X509_get0_signature(&signature, &algorithm, _x509);
    char* oid = nullptr;
    size_t oidLength = 0;
    char* name = nullptr;
    size_t nameLength = 0;
    SefoOpenSSLUtility::createSignatureAlgorithm(algorithm, &oid, &oidLength, &name, &nameLength);
    // The two texts come from calloc and are ours; the holders free them even if building a string
    // throws.
    std::unique_ptr<char, FreeMalloc> oidHolder(oid);
    std::unique_ptr<char, FreeMalloc> nameHolder(name);
    _sigAlgOID = (oid != nullptr && oidLength > 0) ? std::string(oid, oidLength) : std::string();
    _sigAlgName = (name != nullptr && nameLength > 0) ? std::string(name, nameLength) : std::string();
}

void SefoOpenSSLX509Certificate::_loadSigAlgParams() {
    // The DER of the outer signature algorithm's parameters; none for
    // algorithms without parameters (ECDSA, EdDSA).
    const ASN1_BIT_STRING* signature = nullptr;
    const X509_ALGOR* algorithm = nullptr;
    X509_get0_signature(&signature, &algorithm, _x509);
    if (algorithm == nullptr || algorithm->parameter == nullptr) {
        return;
    }
    // An RSA signature algorithm commonly carries an ASN.1 NULL here, which is not the same as no
    // parameters: it encodes to the two bytes 05 00, so the cached length is 2, not 0.
    const int length = i2d_ASN1_TYPE(algorithm->parameter, nullptr);
    if (length <= 0) {
        return;
    }
    Block block(static_cast<uint8_t*>(std::calloc(length, 1)));
    if (!block) {
        throwNoMemory(__LINE__);
    }
    unsigned char* cursor = block.get();
    const int written = i2d_ASN1_TYPE(algorithm->parameter, &cursor);
    if (written <= 0) {
        _internalError(__LINE__);
    }
    _sigAlgParams = std::move(block);
    _sigAlgParamsLength = static_cast<size_t>(written);
}

void SefoOpenSSLX509Certificate::_loadTBSCertificate() {
    // The to-be-signed part exactly as it stands in the encoding: the first
    // element of the outer SEQUENCE, its header included.
    const unsigned char* cursor = _encoded();
    long length = 0;
    int tag = 0;
    int xclass = 0;
    const long total = static_cast<long>(_encodedLength());
    // The bit 0x80 in the answer marks an unreadable header. The block then stays empty and
    // getTBSCertificate answers 0. On success the cursor stands on the first content byte, which
    // is where the inner element begins.
    if ((ASN1_get_object(&cursor, &length, &tag, &xclass, total) & 0x80) != 0) {
        return;
    }
    const unsigned char* tbsStart = cursor;
    const long remaining = total - static_cast<long>(cursor - _encoded());
    if ((ASN1_get_object(&cursor, &length, &tag, &xclass, remaining) & 0x80) != 0) {
        return;
    }
    // Header plus content. With an encoding of 772 bytes and an outer header of 4, remaining is
    // 768; an inner header of 4 bytes that announces 488 gives a size of 492.
    const size_t size = static_cast<size_t>(cursor - tbsStart) + static_cast<size_t>(length);
    // The announced length comes from the data itself, so it is held against the bytes that are
    // left before they are copied.
    if (size > static_cast<size_t>(remaining)) {
        return;
    }
    Block block(static_cast<uint8_t*>(std::malloc(size)));
    if (!block) {
        throwNoMemory(__LINE__);
    }
    std::memcpy(block.get(), tbsStart, size);
    _tbsCertificate = std::move(block);
    _tbsCertificateLength = size;
}

void SefoOpenSSLX509Certificate::_loadSignature() {
    if (_signature) {
        return;
    }
    const ASN1_BIT_STRING* signature = nullptr;
    const X509_ALGOR* algorithm = nullptr;
    X509_get0_signature(&signature, &algorithm, _x509);
    unsigned char* bytes = nullptr;
    size_t length = 0;
    SefoOpenSSLUtility::createSignature(signature, &bytes, &length);
    // Takes over the block from createSignature; an empty signature leaves null and a length of 0.
    _signature.reset(bytes);
    _signatureLength = length;
}

void SefoOpenSSLX509Certificate::_loadSerialNumber() {
    if (_serialNumber != nullptr) {
        return;
    }
    const ASN1_INTEGER* serial = X509_get0_serialNumber(_x509);
    if (serial == nullptr) {
        _internalError(__LINE__);
    }
    _serialNumber = SefoOpenSSLASN1Integer::createInstance(serial);
}

// ---------------------------------------------------------------- queries

const sefo::security::key::SefoPublicKey& SefoOpenSSLX509Certificate::getPublicKey() const {
    // The lock covers both the test and the loading, so threads asking at the same time get one
    // key object. The reference returned stays good after the lock is released, until this
    // certificate is assigned to or destroyed.
    std::lock_guard<std::mutex> hold(_publicKeyLock);
    if (_publicKey == nullptr && _x509 != nullptr) {
        _loadPublicKey();
    }
    if (_publicKey == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_publicKey;
}

// Checks the signature over this certificate with the given key and nothing else: neither dates
// nor names nor a chain. Returning normally means it matched. The key is brought over to OpenSSL
// by its encoded form, asked for once to learn the size and once to get the bytes.
void SefoOpenSSLX509Certificate::verify(const sefo::security::key::SefoPublicKey& key) const {
    size_t size = 0;
    try {
        // Expected to throw with the size needed; coming back from a call without a buffer is
        // treated as an internal error.
        key.getEncoded(nullptr, 0);
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        size = static_cast<size_t>(e.getRequired());
    }
    if (size == 0 || size > MAX_ENCODED_LENGTH) {
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__,
                                                      "The given public key is invalid (loading it had a failure).");
    }
    std::unique_ptr<unsigned char, FreeMalloc> buffer(static_cast<unsigned char*>(std::calloc(size, 1)));
    if (!buffer) {
        throwNoMemory(__LINE__);
    }
    const size_t written = key.getEncoded(buffer.get(), size);
    // The BIO reads straight from buffer without copying it, so buffer is declared first and is
    // destroyed after it.
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(buffer.get(), static_cast<int>(written)), &BIO_free);
    if (!in) {
        throwNoMemory(__LINE__);
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(d2i_PUBKEY_bio(in.get(), nullptr), &EVP_PKEY_free);
    if (!pkey) {
        ERR_clear_error();
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__,
                                                      "The given public key is invalid (loading it had a failure).");
    }
    // X509_verify answers 1 for a match, 0 for a signature that this key did not make, and a
    // negative value when the check could not be carried out; the last two get different
    // exceptions.
    const int result = X509_verify(_x509, pkey.get());
    if (result == 1) {
        return;
    }
    ERR_clear_error();
    if (result == 0) {
        throw sefo::security::SefoSignatureException(
            CLAZZ, __LINE__, "Checking the signature in the certificate was failed by the given public key.");
    }
    throw sefo::security::cert::SefoCertificateException(CLAZZ, __LINE__,
                                                         "The signature in the certificate is invalid.");
}

// Both ends belong to the period: with a notAfter of 1000 the moment 1000 passes and 1001 is
// expired. The start is tested first, so a date before it is reported as not yet valid without
// looking at the end.
void SefoOpenSSLX509Certificate::_checkValidityAt(time_t moment) const {
    time_t notBefore = 0;
    if (!toEpoch(X509_get0_notBefore(_x509), &notBefore)) {
        _internalError(__LINE__);
    }
    if (notBefore > moment) {
        throw sefo::security::cert::SefoCertificateNotYetValidException(CLAZZ, __LINE__);
    }
    time_t notAfter = 0;
    if (!toEpoch(X509_get0_notAfter(_x509), &notAfter)) {
        _internalError(__LINE__);
    }
    // The notAfter second itself still belongs to the validity period.
    if (notAfter < moment) {
        throw sefo::security::cert::SefoCertificateExpiredException(CLAZZ, __LINE__);
    }
}

bool SefoOpenSSLX509Certificate::checkHost(const std::string& hostname) const {
    if (_x509 == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // The address functions below take C strings and would see only the part before an embedded
    // zero.
    if (hostname.empty() || hostname.find('\0') != std::string::npos) return false;
    // An address literal is matched against the IP address names only.
    if (ASN1_OCTET_STRING* ip = a2i_IPADDRESS(hostname.c_str()); ip != nullptr) {
        // The parsed address served only to tell a literal from a name; X509_check_ip_asc parses
        // the text again itself.
        ASN1_OCTET_STRING_free(ip);
        return X509_check_ip_asc(_x509, hostname.c_str(), 0) == 1;
    }
    // The flag refuses wildcards that stand for part of a label, such as w* for www, while a * for
    // a whole label still matches. Comparing with 1 turns the negative error answers into false.
    return X509_check_host(_x509, hostname.data(), hostname.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

void SefoOpenSSLX509Certificate::checkValidity() const {
    if (_x509 == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _checkValidityAt(::time(nullptr));
}

void SefoOpenSSLX509Certificate::checkValidity(const struct tm* moment) const {
    if (moment == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (_x509 == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    struct tm copy {};
    // mktime normalises the fields in place, so it works on a copy and the caller's value stays as
    // it was.
    if (_tm_copy(&copy, moment) != 0) {
        _internalError(__LINE__);
    }
    // mktime takes the fields as local time.
    _checkValidityAt(::mktime(&copy));
}

bool SefoOpenSSLX509Certificate::_hasExtension(int nid) const {
    const int count = X509_get_ext_count(_x509);
    for (int i = 0; i < count; ++i) {
        if (OBJ_obj2nid(X509_EXTENSION_get_object(X509_get_ext(_x509, i))) == nid) {
            return true;
        }
    }
    return false;
}

// Answers -1 for a certificate that is not a CA, INT_MAX for a CA without a path limit, and
// otherwise the limit: a CA that may issue end certificates only gives 0.
int SefoOpenSSLX509Certificate::getBasicConstraints() const {
    if (_x509 == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_hasExtension(NID_basic_constraints)) {
        return -1;
    }
    // The decoded structure is a new object to be freed here. It is null when the extension is
    // malformed or occurs more than once, and the answer is then -1 as for no CA.
    std::unique_ptr<BASIC_CONSTRAINTS, decltype(&BASIC_CONSTRAINTS_free)> constraints(
        static_cast<BASIC_CONSTRAINTS*>(X509_get_ext_d2i(_x509, NID_basic_constraints, nullptr, nullptr)),
        &BASIC_CONSTRAINTS_free);
    if (!constraints || constraints->ca <= 0) {
        return -1;
    }
    if (constraints->pathlen == nullptr) {
        return INT_MAX;
    }
    const long pathLength = ASN1_INTEGER_get(constraints->pathlen);
    // A value beyond int is no limit in practice; a negative one (invalid
    // or unreadable) allows no intermediate below.
    if (pathLength > INT_MAX) {
        return INT_MAX;
    }
    return pathLength < 0 ? 0 : static_cast<int>(pathLength);
}

// Appends to the list, so it may run only while the list is empty. An extension that cannot be
// decoded leaves it empty, and the next query tries again.
void SefoOpenSSLX509Certificate::_loadExtendedKeyUsages() const {
    std::unique_ptr<EXTENDED_KEY_USAGE, decltype(&EXTENDED_KEY_USAGE_free)> usages(
        static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(_x509, NID_ext_key_usage, nullptr, nullptr)),
        &EXTENDED_KEY_USAGE_free);
    if (!usages) {
        return;
    }
    const int count = sk_ASN1_OBJECT_num(usages.get());
    _extendedKeyUsages.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        // Gives OpenSSL's name of the usage where it has one, else the dotted OID.
        const int length = i2t_ASN1_OBJECT(text, sizeof(text), sk_ASN1_OBJECT_value(usages.get(), i));
        // The length answered is that of the whole text even if it was cut, say 200 for a buffer
        // that holds 127 characters, so the stored length is counted in the buffer. A failed
        // conversion is kept as an empty entry, which keeps the indexes in step with the
        // extension; getExtendedKeyUsage throws for it.
        _extendedKeyUsages.emplace_back(text, length <= 0 ? 0 : strnlen(text, sizeof(text) - 1));
    }
}

size_t SefoOpenSSLX509Certificate::getNumberOfExtendedKeyUsages() const {
    if (!_extendedKeyUsages.empty()) {
        return _extendedKeyUsages.size();
    }
    if (_x509 == nullptr || !_hasExtension(NID_ext_key_usage)) {
        return 0;
    }
    _loadExtendedKeyUsages();
    return _extendedKeyUsages.size();
}

// The reference points into the cached list, which is not changed once filled until the
// certificate is assigned to or destroyed.
const std::string& SefoOpenSSLX509Certificate::getExtendedKeyUsage(size_t index) const {
    if (_extendedKeyUsages.empty()) {
        if (_x509 == nullptr || !_hasExtension(NID_ext_key_usage)) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        }
        _loadExtendedKeyUsages();
    }
    if (index >= _extendedKeyUsages.size()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    const std::string& usage = _extendedKeyUsages[index];
    if (usage.empty()) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return usage;
}

const sefo::security::auth::x500::SefoX500Principal& SefoOpenSSLX509Certificate::getIssuerX500Principal() const {
    if (_issuer == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_issuer;
}

const sefo::security::auth::x500::SefoX500Principal& SefoOpenSSLX509Certificate::getSubjectX500Principal() const {
    if (_subject == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_subject;
}

// The number of indexes that getKeyUsage accepts; the two must change together.
size_t SefoOpenSSLX509Certificate::getNumberOfKeyUsages() const {
    return 8;
}

bool SefoOpenSSLX509Certificate::getKeyUsage(size_t index) const {
    if (index >= 8) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    if (_x509 == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // This test has to come first: without the extension X509_get_key_usage answers with every bit
    // set, and each usage would seem granted. Index 5 tests 0x80 >> 5 = 0x04, which is
    // keyCertSign.
    if ((X509_get_extension_flags(_x509) & EXFLAG_KUSAGE) == 0) {
        return false;
    }
    // Index 0 is digitalSignature, the first bit of the KeyUsage string.
    return (X509_get_key_usage(_x509) & (0x80u >> index)) != 0;
}

// The line passed in is that of the getter, so a missing date or an unreadable GeneralizedTime is
// reported there.
void SefoOpenSSLX509Certificate::_loadTime(const ASN1_TIME* time, struct tm* out, int line) const {
    if (time == nullptr) {
        _internalError(line);
    }
    // A UTCTime keeps the fields of its own zone, with the offset in tm_gmtoff; the other branch
    // always yields UTC with an offset of 0.
    if (ASN1_STRING_type(time) == V_ASN1_UTCTIME) {
        SefoOpenSSLUtility::loadUTCTimeRFC5280(time, out);
        return;
    }
    // GeneralizedTime (years from 2050 on): OpenSSL reads it into UTC.
    struct tm value = *out;
    if (ASN1_TIME_to_tm(time, &value) != 1) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, EINVAL);
    }
    value.tm_gmtoff = 0;
    *out = value;
}

void SefoOpenSSLX509Certificate::getNotAfter(struct tm* out) const {
    if (out == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (_x509 == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _loadTime(X509_get0_notAfter(_x509), out, __LINE__);
}

void SefoOpenSSLX509Certificate::getNotBefore(struct tm* out) const {
    if (out == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (_x509 == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _loadTime(X509_get0_notBefore(_x509), out, __LINE__);
}

const sefo::_rt::SefoBigInteger& SefoOpenSSLX509Certificate::getSerialNumber() const {
    if (_serialNumber == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_serialNumber;
}

const std::string& SefoOpenSSLX509Certificate::getSigAlgName() const {
    return _sigAlgName;
}

const std::string& SefoOpenSSLX509Certificate::getSigAlgOID() const {
    return _sigAlgOID;
}

// This and the next two getters answer 0 for an empty block whatever the buffer is; otherwise a
// null or too small buffer raises the exception with the size needed.
size_t SefoOpenSSLX509Certificate::getSigAlgParams(void* buffer, size_t capacity) const {
    return copyBlock(_sigAlgParams.get(), _sigAlgParamsLength, buffer, capacity, __LINE__);
}

size_t SefoOpenSSLX509Certificate::getSignature(void* buffer, size_t capacity) const {
    return copyBlock(_signature.get(), _signatureLength, buffer, capacity, __LINE__);
}

size_t SefoOpenSSLX509Certificate::getTBSCertificate(void* buffer, size_t capacity) const {
    return copyBlock(_tbsCertificate.get(), _tbsCertificateLength, buffer, capacity, __LINE__);
}

int SefoOpenSSLX509Certificate::getVersion() const {
    // OpenSSL counts versions from 0, so a v3 certificate holds 2 and the answer is 3. The
    // unsigned cast turns a negative value into a huge one, and the single comparison covers both
    // ends.
    const auto version = static_cast<unsigned long>(X509_get_version(_x509));
    if (version > 2) {
        _internalError(__LINE__);
    }
    return static_cast<int>(version) + 1;
}

size_t SefoOpenSSLX509Certificate::getExtensionValue(const std::string& oid, unsigned char* buffer,
                                                     size_t capacity) const {
    // The contents of the extension's OCTET STRING: the DER of its value.
    std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> object(OBJ_txt2obj(oid.c_str(), 1), &ASN1_OBJECT_free);
    if (!object || _x509 == nullptr) {
        return 0;
    }
    // Starting from -1 searches from the first extension on.
    const int position = X509_get_ext_by_OBJ(_x509, object.get(), -1);
    if (position < 0) {
        return 0;
    }
    const ASN1_OCTET_STRING* value = X509_EXTENSION_get_data(X509_get_ext(_x509, position));
    if (value == nullptr) {
        return 0;
    }
    const int length = ASN1_STRING_length(value);
    // An empty value also answers 0, so the result alone does not tell it from a missing
    // extension.
    return copyBlock(ASN1_STRING_get0_data(value), length <= 0 ? 0 : static_cast<size_t>(length), buffer, capacity,
                     __LINE__);
}

bool SefoOpenSSLX509Certificate::hasUnsupportedCriticalExtension() const {
    return false;
}

}  // namespace sefo::security::_pki::openssl

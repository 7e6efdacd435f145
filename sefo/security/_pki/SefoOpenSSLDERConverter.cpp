#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"
#include "sefo/security/_pki/SefoOpenSSLOwners.h"

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evperr.h>
#include <openssl/pemerr.h>
#include <openssl/proverr.h>
#include <openssl/obj_mac.h>
#include <openssl/objects.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"
#include "sefo/security/base/SefoNamedCurveTable.h"
#include "sefo/security/base/SefoPKIUtility.h"

namespace sefo::security::_pki::openssl {

namespace {

constexpr const char* CLAZZ = DER_CONVERTER_CLASS;

// A private-key block that OpenSSL could not decrypt: the passphrase was
// wrong or missing. Told apart from unreadable input so that the user hears
// which of the two it was.
bool isDecryptionFailure() {
    const char* file = nullptr;
    int lineNo = 0;
    unsigned long e;
    bool found = false;
    while ((e = ERR_get_error_all(&file, &lineNo, nullptr, nullptr, nullptr)) != 0) {
        const int lib = ERR_GET_LIB(e);
        const int reason = ERR_GET_REASON(e);
        if ((lib == ERR_LIB_EVP && reason == EVP_R_BAD_DECRYPT) ||
            (lib == ERR_LIB_PROV && reason == PROV_R_BAD_DECRYPT) ||
            (lib == ERR_LIB_PEM && (reason == PEM_R_BAD_DECRYPT || reason == PEM_R_BAD_PASSWORD_READ ||
                                    reason == PEM_R_PROBLEMS_GETTING_PASSWORD))) {
            found = true;
        }
    }
    return found;
}

// Whether a PEM private-key block is encrypted (PKCS#8 or the traditional
// form's header). A wrong passphrase now and then leaves valid padding behind,
// and the garbage then fails to parse rather than to decrypt: for such a block
// any failure is still the passphrase's.
bool isEncryptedBlock(const void* text, size_t length) {
    const std::string_view block(static_cast<const char*>(text), length);
    return block.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") != std::string_view::npos ||
           block.find("Proc-Type: 4,ENCRYPTED") != std::string_view::npos;
}

[[noreturn]] void throwWrongPassphrase(int line) {
    ERR_clear_error();
    throw sefo::_rt::SefoStdException(CLAZZ, line,
                                      std::string("The passphrase of the private key is wrong or missing."));
}

// A failed OpenSSL call of the raw-parameter conversions: the message is
// the oldest error of this thread's queue.
[[noreturn]] void throwOpenSSL(int line) {
    char text[8192];
    std::memset(text, 0, sizeof(text));
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    ERR_clear_error();
    throw sefo::_rt::SefoStdException(CLAZZ, line, std::string(text));
}

// An encoder or writer that failed on input that had already been read.
[[noreturn]] void throwInternal(int line) {
    ERR_clear_error();
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw sefo::_rt::SefoStdException(CLAZZ, line);
}

// A zero-filled C-heap buffer of size bytes holding a copy of the first
// length bytes.
unsigned char* heapCopy(const void* bytes, size_t length, size_t size, int line) {
    auto* buffer = static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
    if (buffer == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, std::bad_alloc());
    }
    if (length != 0) {
        std::memcpy(buffer, bytes, length);
    }
    return buffer;
}

// The bytes written into a memory BIO, copied into a new C-heap buffer.
unsigned char* bioToHeap(BIO* bio, size_t* outLength, int line) {
    BUF_MEM* memory = nullptr;
    BIO_get_mem_ptr(bio, &memory);
    if (memory == nullptr) {
        ERR_clear_error();
        throw sefo::_rt::SefoStdException(CLAZZ, line);
    }
    unsigned char* result = heapCopy(memory->data, memory->length, memory->length, line);
    *outLength = memory->length;
    return result;
}

// Two passes of an i2d encoder: the size, then the bytes.
template <class Encode>
unsigned char* i2dToHeap(Encode encode, size_t* outLength, int line) {
    const int size = encode(nullptr);
    if (size <= 0) {
        throwInternal(line);
    }
    unsigned char* result = heapCopy(nullptr, 0, static_cast<size_t>(size), line);
    unsigned char* cursor = result;
    const int written = encode(&cursor);
    if (written <= 0 || written > size) {
        std::free(result);
        throwInternal(line);
    }
    *outLength = static_cast<size_t>(written);
    return result;
}

// Hands the passphrase, passed as the callback's user data, to OpenSSL's
// PEM readers. The passphrase itself is never logged.
int _pem_password_cb_dummy(char* buffer, int size, int rwflag, void* userData) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "pem_password_cb_dummy %p, %d, %d, %p", static_cast<void*>(buffer), size, rwflag,
                  userData);
    if (userData == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    const char* passphrase = static_cast<const char*>(userData);
    const size_t length = std::strlen(passphrase);
    if (length >= static_cast<size_t>(size)) {
        return -1;
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, passphrase, length + 1);
    return static_cast<int>(length);
}

void* passphraseData(const std::string& passphrase) {
    return passphrase.empty() ? nullptr : const_cast<char*>(passphrase.c_str());
}

// The NID of the named curve, its names compared ignoring case; -1 when
// unknown.
int _getNID_ECDSACurveName(const std::string& name) {
    const SefoNamedCurveTable::Row* row = SefoNamedCurveTable::findByName(name.c_str(), name.size());
    if (row == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_nid_ecdsa_curve_name unknown %s", name.c_str());
        return -1;
    }
    return row->nid;
}

void checkConversionArguments(const SefoPKIRawCredential* credential, unsigned long* outLength, int line) {
    if (credential == nullptr || outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, line);
    }
}

// Key type and key length of an EdDSA curve name; other names are refused.
void eddsaCurve(const std::string& name, int& keyType, size_t& keyLength, int line) {
    if (sefo::_rt::tcscasecmp(name.c_str(), "ed25519") == 0 && name.size() == 7) {
        keyType = EVP_PKEY_ED25519;
        keyLength = 32;
    } else if (sefo::_rt::tcscasecmp(name.c_str(), "ed448") == 0 && name.size() == 5) {
        keyType = EVP_PKEY_ED448;
        keyLength = 57;
    } else {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, line);
    }
}

// A key of the named algorithm made from the parameters (keypair or
// public selection).
Pkey keyFromData(const char* algorithm, OSSL_PARAM_BLD* builder, int selection, int line) {
    Params params(OSSL_PARAM_BLD_to_param(builder));
    if (!params) {
        throwOpenSSL(line);
    }
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, algorithm, nullptr));
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) {
        throwOpenSSL(line);
    }
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_fromdata(ctx.get(), &raw, selection, params.get()) != 1 || raw == nullptr) {
        throwOpenSSL(line);
    }
    return Pkey(raw);
}

std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> newBuilder(int line) {
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
    if (!builder) {
        throwOpenSSL(line);
    }
    return builder;
}

void pushBN(OSSL_PARAM_BLD* builder, const char* key, const BIGNUM* value, int line) {
    if (OSSL_PARAM_BLD_push_BN(builder, key, value) != 1) {
        throwOpenSSL(line);
    }
}

// The key as an unencrypted PKCS#8 PrivateKeyInfo in a new C-heap buffer.
unsigned char* writePrivateKey(Pkey key, unsigned long* outLength, int line) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio) {
        throwOpenSSL(line);
    }
    const int written = i2d_PKCS8PrivateKey_bio(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    key.reset();
    if (written != 1) {
        throwOpenSSL(line);
    }
    BUF_MEM* memory = nullptr;
    BIO_get_mem_ptr(bio.get(), &memory);
    if (memory == nullptr) {
        throwOpenSSL(line);
    }
    unsigned char* result = heapCopy(memory->data, memory->length, memory->length, line);
    *outLength = memory->length;
    return result;
}

// The key as a SubjectPublicKeyInfo in a new C-heap buffer.
unsigned char* writePublicKey(Pkey key, unsigned long* outLength, int line) {
    const int size = i2d_PUBKEY(key.get(), nullptr);
    if (size <= 0) {
        throwOpenSSL(line);
    }
    unsigned char* result = heapCopy(nullptr, 0, static_cast<size_t>(size), line);
    unsigned char* cursor = result;
    const int written = i2d_PUBKEY(key.get(), &cursor);
    if (written <= 0 || written > size) {
        std::free(result);
        throwOpenSSL(line);
    }
    *outLength = static_cast<unsigned long>(written);
    return result;
}

struct CipherName {
    const char* name;
    const EVP_CIPHER* (*cipher)();
};

constexpr CipherName CIPHERS[] = {
    {"des-ede3", EVP_des_ede3},
    {"des-ede3-cbc", EVP_des_ede3_cbc},
    {"des-ede3-cfb", EVP_des_ede3_cfb64},
    {"des-ede3-ofb", EVP_des_ede3_ofb},
    {"des-ede", EVP_des_ede},
    {"des-ede-cbc", EVP_des_ede_cbc},
    {"des-ede-cfb", EVP_des_ede_cfb64},
    {"des-ede-ofb", EVP_des_ede_ofb},
    {"aes-128-ecb", EVP_aes_128_ecb},
    {"aes-128-cbc", EVP_aes_128_cbc},
    {"aes-128-cfb", EVP_aes_128_cfb128},
    {"aes-128-ofb", EVP_aes_128_ofb},
    {"aes-192-ecb", EVP_aes_192_ecb},
    {"aes-192-cbc", EVP_aes_192_cbc},
    {"aes-192-cfb", EVP_aes_192_cfb128},
    {"aes-192-ofb", EVP_aes_192_ofb},
    {"aes-256-ecb", EVP_aes_256_ecb},
    {"aes-256-cbc", EVP_aes_256_cbc},
    {"aes-256-cfb", EVP_aes_256_cfb128},
    {"aes-256-ofb", EVP_aes_256_ofb},
};

}  // namespace

SefoOpenSSLDERConverter::~SefoOpenSSLDERConverter() = default;

// ---------------------------------------------------------------------------
// PEM and DER conversions

unsigned char* SefoOpenSSLDERConverter::createEncodedFromPEM(int type, const void* text, size_t length,
                                                             size_t* outLength) {
    return _fromPEMByType(type, text, length, std::string(), false, outLength);
}

unsigned char* SefoOpenSSLDERConverter::createEncodedFromPEM(int type, const void* text, size_t length,
                                                             const std::string& passphrase, size_t* outLength) {
    return _fromPEMByType(type, text, length, passphrase, true, outLength);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEMByType(int type, const void* text, size_t length,
                                                       const std::string& passphrase, bool withPassphrase,
                                                       size_t* outLength) {
    if (text == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given encoded buffer is null.");
    }
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given length for output is null.");
    }
    if (length == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "The given length for input is not more than zero.");
    }
    // With a passphrase only the kinds that can be encrypted are taken.
    const bool encryptable = type == 3 || type == 5 || type == 8 || type == 10 || type == 12 || type == 13;
    if (type < 1 || type > 13 || (withPassphrase && !encryptable)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unknown type of encoded data.");
    }
    if (length > INT_MAX) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    switch (type) {
        case 1:
            return _fromPEMCertificate(text, length, outLength, false);
        case 2:
            return _fromPEMCertificate(text, length, outLength, true);
        case 3:
        case 5:
        case 13:
            return _fromPEM_PKCS8_PrivateKey(text, length, passphrase, outLength);
        case 4:
            return _fromPEMPublicKey(text, length, outLength);
        case 6:
            return _fromPEMRSAPublicKey(text, length, outLength);
        case 7:
            return _fromPEMCRL(text, length, outLength);
        case 8:
            return _fromPEM_OpenSSH_PrivateKey(text, length, passphrase, outLength);
        case 9:
            return _fromPEM_OpenSSH_RFC4253_PublicKey(text, length, outLength);
        case 10:
            return _fromPEM_PuTTY_PrivateKey(text, length, passphrase, outLength);
        case 11:
            return _fromPEM_SSH2_PublicKey(text, length, outLength);
        default:
            return _fromPEM_PuTTY_PrivateKeyV3(text, length, passphrase, outLength);
    }
}

unsigned char* SefoOpenSSLDERConverter::createEncodedAsPEM(int type, const void* der, size_t length,
                                                           size_t* outLength) {
    if (der == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given encoded buffer is null.");
    }
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given length for output is null.");
    }
    if (length == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "The given length for input is not more than zero.");
    }
    if (type < 1 || (type > 7 && type != 13)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unknown type of encoded data.");
    }
    if (length > INT_MAX) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const std::string none;
    switch (type) {
        case 1:
            return _toPEMCertificate(der, length, outLength, false);
        case 2:
            return _toPEMCertificate(der, length, outLength, true);
        case 3:
            return _toPEM_PKCS8(der, length, none, none, outLength);
        case 4:
            return _toPEMPublicKey(der, length, outLength);
        case 6:
            return _toPEMRSAPublicKey(der, length, outLength);
        case 7:
            return _toPEMCRL(der, length, outLength);
        default:  // 5, 13
            return _toPEMPrivateKey(der, length, none, none, outLength);
    }
}

unsigned char* SefoOpenSSLDERConverter::createEncodedAsPEM(int type, const void* der, size_t length,
                                                           const std::string& cipherName, const std::string& passphrase,
                                                           size_t* outLength) {
    if (der == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given encoded buffer is null.");
    }
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given length for output is null.");
    }
    if (length == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "The given length for input is not more than zero.");
    }
    if (type != 3 && type != 5) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unknown type of encoded data.");
    }
    if (length > INT_MAX) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    return type == 3 ? _toPEM_PKCS8(der, length, cipherName, passphrase, outLength)
                     : _toPEMPrivateKey(der, length, cipherName, passphrase, outLength);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEMCertificate(const void* text, size_t length, size_t* outLength,
                                                            bool trusted) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    X509* raw = nullptr;
    {
        Bio bio = readBio(text, length, __LINE__);
        // The callback without a passphrase keeps OpenSSL from prompting on
        // the terminal for a block that claims to be encrypted.
        raw = trusted ? PEM_read_bio_X509_AUX(bio.get(), nullptr, _pem_password_cb_dummy, nullptr)
                      : PEM_read_bio_X509(bio.get(), nullptr, _pem_password_cb_dummy, nullptr);
    }
    if (raw == nullptr) {
        throwUnreadable(__LINE__);
    }
    std::unique_ptr<X509, X509Free> cert(raw);
    return i2dToHeap([&](unsigned char** out) { return i2d_X509(cert.get(), out); }, outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEM_PKCS8_PrivateKey(const void* text, size_t length,
                                                                  const std::string& passphrase, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    EVP_PKEY* raw = nullptr;
    {
        Bio bio = readBio(text, length, __LINE__);
        raw = PEM_read_bio_PrivateKey(bio.get(), nullptr, _pem_password_cb_dummy, passphraseData(passphrase));
    }
    if (raw == nullptr) {
        if (isDecryptionFailure() || isEncryptedBlock(text, length)) throwWrongPassphrase(__LINE__);
        throwUnreadable(__LINE__);
    }
    Pkey key(raw);
    Bio out = writeBio(__LINE__);
    if (i2d_PKCS8PrivateKey_bio(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        throwInternal(__LINE__);
    }
    key.reset();
    return bioToHeap(out.get(), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEMPublicKey(const void* text, size_t length, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    EVP_PKEY* raw = nullptr;
    {
        Bio bio = readBio(text, length, __LINE__);
        raw = PEM_read_bio_PUBKEY(bio.get(), nullptr, _pem_password_cb_dummy, nullptr);
    }
    if (raw == nullptr) {
        throwUnreadable(__LINE__);
    }
    Pkey key(raw);
    return i2dToHeap([&](unsigned char** out) { return i2d_PUBKEY(key.get(), out); }, outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEMRSAPublicKey(const void* text, size_t length, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    // The first "RSA PUBLIC KEY" block holds a PKCS#1 RSAPublicKey.
    unsigned char* data = nullptr;
    long dataLength = 0;
    char* name = nullptr;
    int read = 0;
    {
        Bio bio = readBio(text, length, __LINE__);
        read = PEM_bytes_read_bio(&data, &dataLength, &name, PEM_STRING_RSA_PUBLIC, bio.get(), _pem_password_cb_dummy,
                                  nullptr);
    }
    std::unique_ptr<unsigned char, OpensslFree> dataOwner(data);
    std::unique_ptr<char, OpensslFree> nameOwner(name);
    if (read != 1 || data == nullptr) {
        throwUnreadable(__LINE__);
    }
    const unsigned char* cursor = data;
    Pkey key(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, dataLength));
    if (!key) {
        throwUnreadable(__LINE__);
    }
    return i2dToHeap([&](unsigned char** out) { return i2d_PUBKEY(key.get(), out); }, outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEMCRL(const void* text, size_t length, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    X509_CRL* raw = nullptr;
    {
        Bio bio = readBio(text, length, __LINE__);
        raw = PEM_read_bio_X509_CRL(bio.get(), nullptr, _pem_password_cb_dummy, nullptr);
    }
    if (raw == nullptr) {
        throwUnreadable(__LINE__);
    }
    std::unique_ptr<X509_CRL, CrlFree> crl(raw);
    return i2dToHeap([&](unsigned char** out) { return i2d_X509_CRL(crl.get(), out); }, outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromRawCredential(const void* text, size_t length, const char* signature,
                                                           const std::string& passphrase, bool privateKey,
                                                           size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    const std::string encoded(static_cast<const char*>(text), length);
    std::unique_ptr<SefoPKIRawCredential> credential(
        SefoPKIRawCredential::createByTextEncoded(encoded, signature, passphrase, 0));
    unsigned long size = 0;
    unsigned char* result = privateKey ? _fromPrivateKeyParemeters(credential.get(), &size)
                                       : _fromPublicKeyParemeters(credential.get(), &size);
    *outLength = size;
    return result;
}

unsigned char* SefoOpenSSLDERConverter::_fromPEM_OpenSSH_PrivateKey(const void* text, size_t length,
                                                                    const std::string& passphrase, size_t* outLength) {
    return _fromRawCredential(text, length, "-----BEGIN OPENSSH PRIVATE KEY-----", passphrase, true, outLength);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEM_OpenSSH_RFC4253_PublicKey(const void* text, size_t length,
                                                                           size_t* outLength) {
    return _fromRawCredential(text, length, "ssh-rsa", std::string(), false, outLength);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEM_PuTTY_PrivateKey(const void* text, size_t length,
                                                                  const std::string& passphrase, size_t* outLength) {
    return _fromRawCredential(text, length, "PuTTY-User-Key-File-2", passphrase, true, outLength);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEM_PuTTY_PrivateKeyV3(const void* text, size_t length,
                                                                    const std::string& passphrase, size_t* outLength) {
    return _fromRawCredential(text, length, "PuTTY-User-Key-File-3", passphrase, true, outLength);
}

unsigned char* SefoOpenSSLDERConverter::_fromPEM_SSH2_PublicKey(const void* text, size_t length, size_t* outLength) {
    return _fromRawCredential(text, length, "---- BEGIN SSH2 PUBLIC KEY ----", std::string(), false, outLength);
}

unsigned char* SefoOpenSSLDERConverter::_toPEMCertificate(const void* der, size_t length, size_t* outLength,
                                                          bool trusted) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (length == 0 || length > LONG_MAX) {
        throwUnreadable(__LINE__);
    }
    const unsigned char* cursor = static_cast<const unsigned char*>(der);
    std::unique_ptr<X509, X509Free> cert(d2i_X509(nullptr, &cursor, static_cast<long>(length)));
    if (!cert) {
        throwUnreadable(__LINE__);
    }
    Bio out = writeBio(__LINE__);
    const int written =
        trusted ? PEM_write_bio_X509_AUX(out.get(), cert.get()) : PEM_write_bio_X509(out.get(), cert.get());
    if (written <= 0) {
        throwInternal(__LINE__);
    }
    cert.reset();
    return bioToHeap(out.get(), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_toPEMPublicKey(const void* der, size_t length, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    Pkey key;
    {
        Bio bio = readBio(der, length, __LINE__);
        key.reset(d2i_PUBKEY_bio(bio.get(), nullptr));
    }
    if (!key) {
        throwUnreadable(__LINE__);
    }
    Bio out = writeBio(__LINE__);
    if (PEM_write_bio_PUBKEY(out.get(), key.get()) <= 0) {
        throwInternal(__LINE__);
    }
    key.reset();
    return bioToHeap(out.get(), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_toPEMRSAPublicKey(const void* der, size_t length, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    // An RSA SubjectPublicKeyInfo, written as a PKCS#1 "RSA PUBLIC KEY" block.
    Pkey key;
    {
        Bio bio = readBio(der, length, __LINE__);
        key.reset(d2i_PUBKEY_bio(bio.get(), nullptr));
    }
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        throwUnreadable(__LINE__);
    }
    size_t pkcs1Length = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> pkcs1(
        i2dToHeap([&](unsigned char** out) { return i2d_PublicKey(key.get(), out); }, &pkcs1Length, __LINE__),
        &std::free);
    key.reset();
    Bio out = writeBio(__LINE__);
    if (PEM_write_bio(out.get(), PEM_STRING_RSA_PUBLIC, "", pkcs1.get(), static_cast<long>(pkcs1Length)) <= 0) {
        throwInternal(__LINE__);
    }
    return bioToHeap(out.get(), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_toPEMCRL(const void* der, size_t length, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (length == 0 || length > LONG_MAX) {
        throwUnreadable(__LINE__);
    }
    const unsigned char* cursor = static_cast<const unsigned char*>(der);
    std::unique_ptr<X509_CRL, CrlFree> crl(d2i_X509_CRL(nullptr, &cursor, static_cast<long>(length)));
    if (!crl) {
        throwUnreadable(__LINE__);
    }
    Bio out = writeBio(__LINE__);
    if (PEM_write_bio_X509_CRL(out.get(), crl.get()) <= 0) {
        throwInternal(__LINE__);
    }
    crl.reset();
    return bioToHeap(out.get(), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_toPEM_PKCS8(const void* der, size_t length, const std::string& cipherName,
                                                     const std::string& passphrase, size_t* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (cipherName.empty()) {
        unsigned long size = 0;
        unsigned char* result = _toPEM_PKCS8AsPlain(der, length, &size);
        *outLength = size;
        return result;
    }
    // An "encrypted" key under an empty passphrase protects nothing but looks
    // protected: refuse to write one.
    if (passphrase.empty()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "An encrypted private key needs a passphrase that is not empty.");
    }
    Pkey key(_PKCS82PKEY(der, length));
    if (!key) {
        throwUnreadable(__LINE__);
    }
    const EVP_CIPHER* cipher = _lookup(cipherName);
    if (cipher == nullptr) {
        throwInternal(__LINE__);
    }
    Bio out = writeBio(__LINE__);
    if (passphrase.size() > INT_MAX ||
        PEM_write_bio_PKCS8PrivateKey(out.get(), key.get(), cipher, passphrase.data(),
                                      static_cast<int>(passphrase.size()), nullptr, nullptr) <= 0) {
        throwInternal(__LINE__);
    }
    key.reset();
    return bioToHeap(out.get(), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_toPEMPrivateKey(const void* der, size_t length, const std::string& cipherName,
                                                         const std::string& passphrase, size_t* outLength) {
    return _toPEM_PKCS8(der, length, cipherName, passphrase, outLength);
}

// ---------------------------------------------------------------------------
// DER keys from raw key parameters

BIGNUM* SefoOpenSSLDERConverter::_createBigNumber(const unsigned char* bytes, unsigned long length) {
    if (bytes == nullptr || length == 0) {
        BIGNUM* zero = BN_new();
        if (zero == nullptr) {
            throwOpenSSL(__LINE__);
        }
        return zero;
    }
    if (length > INT_MAX) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // A private copy, so that clearing the sign bit leaves the caller's
    // bytes alone; it may hold key material and is wiped before release.
    auto* copy = static_cast<unsigned char*>(std::malloc(length));
    if (copy == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    std::memcpy(copy, bytes, length);
    const bool negative = (copy[0] & 0x80) != 0;
    copy[0] &= 0x7f;
    BIGNUM* number = BN_secure_new();
    if (number == nullptr || BN_bin2bn(copy, static_cast<int>(length), number) == nullptr) {
        OPENSSL_cleanse(copy, length);
        std::free(copy);
        BN_free(number);
        throwOpenSSL(__LINE__);
    }
    OPENSSL_cleanse(copy, length);
    std::free(copy);
    BN_set_negative(number, negative ? 1 : 0);
    return number;
}

unsigned char* SefoOpenSSLDERConverter::_fromPrivateKeyParemeters(const SefoPKIRawCredential* credential,
                                                                  unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    if (credential->hasRSAPrivateKeyParameters()) {
        return _fromRSAPrivateKeyParemeters(credential, outLength);
    }
    if (credential->hasECDSAPrivateKeyParameters()) {
        return _fromECDSAPrivateKeyParemeters(credential, outLength);
    }
    if (credential->hasEdDSAPrivateKeyParameters()) {
        return _fromEdDSAPrivateKeyParemeters(credential, outLength);
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromPublicKeyParemeters(const SefoPKIRawCredential* credential,
                                                                 unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    if (credential->hasRSAPublicKeyParameters()) {
        return _fromRSAPublicKeyParemeters(credential, outLength);
    }
    if (credential->hasECDSAPublicKeyParameters()) {
        return _fromECDSAPublicKeyParemeters(credential, outLength);
    }
    if (credential->hasEdDSAPublicKeyParameters()) {
        return _fromEdDSAPublicKeyParemeters(credential, outLength);
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromRSAPrivateKeyParemeters(const SefoPKIRawCredential* credential,
                                                                     unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    if (!credential->hasRSAPublicKeyParameters() || !credential->hasRSAPrivateKeyParameters()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const Bn n(_createBigNumber(credential->getModulusPtr(), credential->getModulusLength()));
    const Bn e(_createBigNumber(credential->getPublicExponentPtr(), credential->getPublicExponentLength()));
    const Bn d(_createBigNumber(credential->getPrivateExponentPtr(), credential->getPrivateExponentLength()));
    const Bn p(_createBigNumber(credential->getPrimeNumberPPtr(), credential->getPrimeNumberPLength()));
    const Bn q(_createBigNumber(credential->getPrimeNumberQPtr(), credential->getPrimeNumberQLength()));
    const Bn one(BN_new());
    if (!one || BN_add_word(one.get(), 1) != 1) {
        throwOpenSSL(__LINE__);
    }
    // The CRT exponents, which the SSH formats do not carry:
    // dP = d mod (p - 1), dQ = d mod (q - 1).
    auto crtExponent = [&](const BIGNUM* prime) {
        Bn primeMinusOne(BN_secure_new());
        Bn exponent(BN_secure_new());
        BnCtx ctx(BN_CTX_secure_new());
        if (!primeMinusOne || !exponent || !ctx || BN_sub(primeMinusOne.get(), prime, one.get()) != 1 ||
            BN_div(nullptr, exponent.get(), d.get(), primeMinusOne.get(), ctx.get()) != 1) {
            throwOpenSSL(__LINE__);
        }
        return exponent;
    };
    const Bn dP = crtExponent(p.get());
    const Bn dQ = crtExponent(q.get());
    const Bn qInv(_createBigNumber(credential->getInverseQModPPtr(), credential->getInverseQModPLength()));

    auto builder = newBuilder(__LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_D, d.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dP.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dQ.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qInv.get(), __LINE__);
    return writePrivateKey(keyFromData("RSA", builder.get(), EVP_PKEY_KEYPAIR, __LINE__), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromECDSAPrivateKeyParemeters(const SefoPKIRawCredential* credential,
                                                                       unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    // The public point is required; it is never derived from the private value.
    if (!credential->hasECDSAPrivateKeyParameters() || !credential->hasECDSAPublicKeyParameters()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const int nid = _getNID_ECDSACurveName(credential->getECDSACurveName());
    if (nid < 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const uint64_t pointLength = credential->getECDSAPublicCurvePointLength();
    if (credential->getECDSAPublicCurvePointPtr() == nullptr || pointLength == 0 || pointLength > INT_MAX) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const Bn priv(
        _createBigNumber(credential->getECDSAPrivateExponentPtr(), credential->getECDSAPrivateExponentLength()));
    auto builder = newBuilder(__LINE__);
    if (OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, OBJ_nid2sn(nid), 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY,
                                         credential->getECDSAPublicCurvePointPtr(),
                                         static_cast<size_t>(pointLength)) != 1) {
        throwOpenSSL(__LINE__);
    }
    pushBN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, priv.get(), __LINE__);
    return writePrivateKey(keyFromData("EC", builder.get(), EVP_PKEY_KEYPAIR, __LINE__), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromEdDSAPrivateKeyParemeters(const SefoPKIRawCredential* credential,
                                                                       unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    if (!credential->hasEdDSAPrivateKeyParameters()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    int keyType = 0;
    size_t keyLength = 0;
    eddsaCurve(credential->getEdDSACurveName(), keyType, keyLength, __LINE__);
    // OpenSSH stores the private key followed by the public key; only the
    // private half is used.
    const uint64_t length = credential->getEdDSAPrivateExponentLength();
    if ((length != keyLength && length != 2 * keyLength) || credential->getEdDSAPrivateExponentPtr() == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    Pkey key(EVP_PKEY_new_raw_private_key(keyType, nullptr, credential->getEdDSAPrivateExponentPtr(), keyLength));
    if (!key) {
        throwOpenSSL(__LINE__);
    }
    return writePrivateKey(std::move(key), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromRSAPublicKeyParemeters(const SefoPKIRawCredential* credential,
                                                                    unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    if (!credential->hasRSAPublicKeyParameters()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const Bn n(_createBigNumber(credential->getModulusPtr(), credential->getModulusLength()));
    const Bn e(_createBigNumber(credential->getPublicExponentPtr(), credential->getPublicExponentLength()));
    auto builder = newBuilder(__LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get(), __LINE__);
    pushBN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get(), __LINE__);
    return writePublicKey(keyFromData("RSA", builder.get(), EVP_PKEY_PUBLIC_KEY, __LINE__), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromECDSAPublicKeyParemeters(const SefoPKIRawCredential* credential,
                                                                      unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    if (!credential->hasECDSAPublicKeyParameters()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const int nid = _getNID_ECDSACurveName(credential->getECDSACurveName());
    if (nid < 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const uint64_t pointLength = credential->getECDSAPublicCurvePointLength();
    if (credential->getECDSAPublicCurvePointPtr() == nullptr || pointLength == 0 || pointLength > INT_MAX) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    auto builder = newBuilder(__LINE__);
    if (OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, OBJ_nid2sn(nid), 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY,
                                         credential->getECDSAPublicCurvePointPtr(),
                                         static_cast<size_t>(pointLength)) != 1) {
        throwOpenSSL(__LINE__);
    }
    return writePublicKey(keyFromData("EC", builder.get(), EVP_PKEY_PUBLIC_KEY, __LINE__), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_fromEdDSAPublicKeyParemeters(const SefoPKIRawCredential* credential,
                                                                      unsigned long* outLength) {
    checkConversionArguments(credential, outLength, __LINE__);
    if (!credential->hasEdDSAPublicKeyParameters()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    int keyType = 0;
    size_t keyLength = 0;
    eddsaCurve(credential->getEdDSACurveName(), keyType, keyLength, __LINE__);
    if (credential->getEdDSAPublicExponentLength() != keyLength || credential->getEdDSAPublicExponentPtr() == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    Pkey key(EVP_PKEY_new_raw_public_key(keyType, nullptr, credential->getEdDSAPublicExponentPtr(), keyLength));
    if (!key) {
        throwOpenSSL(__LINE__);
    }
    return writePublicKey(std::move(key), outLength, __LINE__);
}

unsigned char* SefoOpenSSLDERConverter::_toPEM_PKCS8AsPlain(const void* der, unsigned long length,
                                                            unsigned long* outLength) {
    if (outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Free> info;
    {
        Bio bio = readBio(der, length, __LINE__);
        info.reset(d2i_PKCS8_PRIV_KEY_INFO_bio(bio.get(), nullptr));
    }
    if (!info) {
        throwUnreadable(__LINE__);
    }
    Bio out = writeBio(__LINE__);
    if (PEM_write_bio_PKCS8_PRIV_KEY_INFO(out.get(), info.get()) <= 0) {
        throwInternal(__LINE__);
    }
    info.reset();
    size_t size = 0;
    unsigned char* result = bioToHeap(out.get(), &size, __LINE__);
    *outLength = size;
    return result;
}

const EVP_CIPHER* SefoOpenSSLDERConverter::_lookup(std::string name) {
    for (const CipherName& c : CIPHERS) {
        if (sefo::_rt::tcscasecmp(name.c_str(), c.name) == 0 && name.size() == std::strlen(c.name)) {
            return c.cipher();
        }
    }
    return nullptr;
}

EVP_PKEY* SefoOpenSSLDERConverter::_PKCS82PKEY(const void* der, unsigned long length) {
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Free> info;
    {
        Bio bio = readBio(der, length, __LINE__);
        info.reset(d2i_PKCS8_PRIV_KEY_INFO_bio(bio.get(), nullptr));
    }
    if (!info) {
        throwUnreadable(__LINE__);
    }
    EVP_PKEY* pkey = EVP_PKCS82PKEY(info.get());
    ERR_clear_error();
    return pkey;
}

}  // namespace sefo::security::_pki::openssl

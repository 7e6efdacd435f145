#include "client/sites-and-keys/keys/VeskPrivateKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <QDebug>
#include <QIODevice>
#include <QTextStream>
#include <cstring>
#include <memory>
#include <utility>

#include "client/sites-and-keys/keys/VeskKeyHelpers.h"
#include "client/sites-and-keys/keys/VeskOpenSSHPrivateKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/keys/VeskPuttyPrivateKey.h"
#include "sefo/_ssh/openssh_marshal.h"

const QString VeskPrivateKey::PKCS1_RSA_BEGIN_LINE_ = QStringLiteral("-----BEGIN RSA PRIVATE KEY-----");
const QString VeskPrivateKey::SEC1_EC_BEGIN_LINE_ = QStringLiteral("-----BEGIN EC PRIVATE KEY-----");
const QString VeskPrivateKey::PKCS8_BEGIN_LINE_ = QStringLiteral("-----BEGIN PRIVATE KEY-----");
const QString VeskPrivateKey::PKCS8_ENCRYPTED_BEGIN_LINE_ = QStringLiteral("-----BEGIN ENCRYPTED PRIVATE KEY-----");
const QString VeskPrivateKey::OPENSSH_BEGIN_LINE_ = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----");
const QString VeskPrivateKey::OPENSSH_END_LINE_ = QStringLiteral("-----END OPENSSH PRIVATE KEY-----");
const QString VeskPrivateKey::PUTTY2_MARKER_ = QStringLiteral("PuTTY-User-Key-File-2");
const QString VeskPrivateKey::PUTTY3_MARKER_ = QStringLiteral("PuTTY-User-Key-File-3");

namespace {

// Numbers of more than 16384 bits are refused before OpenSSL checks them,
// so that a hostile file cannot make the primality tests run for minutes.
constexpr int MAX_MPINT_BYTES = 16384 / 8 + 1;
// Iteration counts of an encrypted PKCS#8 file that we follow, and the
// count we write.
constexpr long MAX_PBKDF2_ITERATIONS = 10000000;
constexpr int WRITE_PBKDF2_ITERATIONS = 600000;

void logPrivkey(const char* step, const char* reason) {
    qDebug("kob::pki::privkey::%s skipped [%s].", step, reason);
}

using vesk_key_helpers::Bn;
using vesk_key_helpers::wipe;
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

void replace(QByteArray& field, const void* bytes, int length) {
    wipe(field);
    if (bytes == nullptr) return;
    if (length < 0) length = int(std::strlen(static_cast<const char*>(bytes)));
    field = QByteArray(static_cast<const char*>(bytes), length);
}

// A callback that has no passphrase to give: OpenSSL would otherwise ask
// on the terminal.
int noPassphrase(char*, int, int, void*) {
    return 0;
}

// Refuses an encrypted PKCS#8 text whose PBKDF2 asks for more iterations
// than the bound, before OpenSSL derives anything.
bool pkcs8IterationsBounded(const QByteArray& text) {
    if (!text.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----")) return true;
    Bio bio(BIO_new_mem_buf(text.constData(), int(text.size())));
    if (!bio) return false;
    X509_SIG* sig = PEM_read_bio_PKCS8(bio.get(), nullptr, noPassphrase, nullptr);
    if (sig == nullptr) return false;
    const X509_ALGOR* alg = nullptr;
    X509_SIG_get0(sig, &alg, nullptr);
    long iterations = 0;
    bool known = false;
    const int nid = OBJ_obj2nid(alg->algorithm);
    if (nid == NID_pbes2) {
        PBE2PARAM* pbe2 = static_cast<PBE2PARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBE2PARAM), alg->parameter));
        if (pbe2 != nullptr && OBJ_obj2nid(pbe2->keyfunc->algorithm) == NID_id_pbkdf2) {
            PBKDF2PARAM* kdf = static_cast<PBKDF2PARAM*>(
                ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBKDF2PARAM), pbe2->keyfunc->parameter));
            if (kdf != nullptr) {
                iterations = ASN1_INTEGER_get(kdf->iter);
                known = true;
            }
            PBKDF2PARAM_free(kdf);
        } else if (pbe2 != nullptr) {
            known = true;  // scrypt: OpenSSL bounds its memory itself
            iterations = 1;
        }
        PBE2PARAM_free(pbe2);
    } else {
        PBEPARAM* pbe = static_cast<PBEPARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBEPARAM), alg->parameter));
        if (pbe != nullptr) {
            iterations = ASN1_INTEGER_get(pbe->iter);
            known = true;
        }
        PBEPARAM_free(pbe);
    }
    X509_SIG_free(sig);
    return known && iterations >= 1 && iterations <= MAX_PBKDF2_ITERATIONS;
}

// A key pair of the given type from the numbers gathered in bld (which it
// frees), checked; null with the step's reason logged.
EVP_PKEY* checkedKeyFromParams(const char* type, OSSL_PARAM_BLD* bld, bool pushed, const char* step,
                               const char* failed) {
    OSSL_PARAM* params = pushed && bld != nullptr ? OSSL_PARAM_BLD_to_param(bld) : nullptr;
    OSSL_PARAM_BLD_free(bld);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
    if (params == nullptr || pctx == nullptr || EVP_PKEY_fromdata_init(pctx) != 1 ||
        EVP_PKEY_fromdata(pctx, &key, EVP_PKEY_KEYPAIR, params) != 1) {
        key = nullptr;
    }
    EVP_PKEY_CTX_free(pctx);
    OSSL_PARAM_free(params);
    ERR_clear_error();
    if (key == nullptr) {
        logPrivkey(step, failed);
        return nullptr;
    }
    // The public and the private numbers must belong together.
    if (!veskCheckPrivateKey(key)) {
        EVP_PKEY_free(key);
        logPrivkey(step, "key_check_failed");
        return nullptr;
    }
    return key;
}

// Whether an RSA key's numbers belong together: n = p q, e d = 1 modulo
// p - 1 and q - 1, the CRT exponents are d's remainders and q iqmp = 1
// modulo p. This is what signing relies on; unlike OpenSSL's full check it
// proves no prime, which for a 16384-bit key took half a minute.
bool rsaNumbersAgree(const EVP_PKEY* key) {
    const char* names[8] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                            OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                            OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                            OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    Bn v[8];
    for (int i = 0; i < 8; ++i) {
        BIGNUM* n = nullptr;
        if (EVP_PKEY_get_bn_param(key, names[i], &n) != 1) return false;
        v[i].reset(n);
        if (BN_is_zero(v[i].get()) || BN_is_negative(v[i].get())) return false;
    }
    const BIGNUM *n = v[0].get(), *e = v[1].get(), *d = v[2].get(), *p = v[3].get(), *q = v[4].get();
    if (BN_is_one(p) || BN_is_one(q) || !BN_is_odd(e) || BN_is_one(e)) return false;
    BN_CTX* ctx = BN_CTX_secure_new();
    Bn t(BN_secure_new()), p1(BN_secure_new()), q1(BN_secure_new());
    bool ok = ctx != nullptr && t && p1 && q1 && BN_mul(t.get(), p, q, ctx) == 1 && BN_cmp(t.get(), n) == 0 &&
              BN_sub(p1.get(), p, BN_value_one()) == 1 && BN_sub(q1.get(), q, BN_value_one()) == 1;
    for (const auto& [modulus, crt] : {std::pair{p1.get(), v[5].get()}, std::pair{q1.get(), v[6].get()}}) {
        ok = ok && BN_mod(t.get(), d, modulus, ctx) == 1 && BN_cmp(t.get(), crt) == 0 &&
             BN_mod_mul(t.get(), e, d, modulus, ctx) == 1 && BN_is_one(t.get());
    }
    ok = ok && BN_mod_mul(t.get(), q, v[7].get(), p, ctx) == 1 && BN_is_one(t.get());
    BN_CTX_free(ctx);
    return ok;
}

}  // namespace

bool veskCheckPrivateKey(EVP_PKEY* key) {
    if (key == nullptr) return false;
    const int id = EVP_PKEY_get_base_id(key);
    if (id == EVP_PKEY_EC && veskSshCurveNameOf(key).isEmpty()) return false;
    if (id == EVP_PKEY_RSA && EVP_PKEY_get_bits(key) > 16384) return false;
    if (id != EVP_PKEY_RSA && id != EVP_PKEY_EC && id != EVP_PKEY_ED25519) return false;
    if (id == EVP_PKEY_ED25519) return true;  // the public half is derived from the seed
    if (id == EVP_PKEY_RSA) {
        const bool agree = rsaNumbersAgree(key);
        ERR_clear_error();
        return agree;
    }
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
    const bool ok = ctx != nullptr && EVP_PKEY_check(ctx) == 1;
    EVP_PKEY_CTX_free(ctx);
    ERR_clear_error();
    return ok;
}

// No 1024 bits: a key of that size is too weak to protect a login today
// and current OpenSSH servers refuse it; a 1024-bit key already made can
// still be imported (MIN_RSA_BITS).
QList<int> VeskPrivateKey::offeredRSABits() {
    return {2048, 3072, 4096};
}

VeskPrivateKey::VeskPrivateKey() = default;

VeskPrivateKey::VeskPrivateKey(EVP_PKEY* key) : key_(key) {}

VeskPrivateKey::~VeskPrivateKey() {
    for (QByteArray* field :
         {&modulus_, &publicExponent_, &primeP_, &primeQ_, &privateExponent_, &inverseQModP_, &ecdsaPublicPoint_,
          &ecdsaPrivateExponent_, &eddsaPublicKey_, &eddsaPrivateKey_, &loadedText_}) {
        wipe(*field);
    }
    EVP_PKEY_free(key_);
}

void VeskPrivateKey::_setModulus(const void* b, int l) {
    replace(modulus_, b, l);
}
void VeskPrivateKey::_setPublicExponent(const void* b, int l) {
    replace(publicExponent_, b, l);
}
void VeskPrivateKey::_setPrimeNumberP(const void* b, int l) {
    replace(primeP_, b, l);
}
void VeskPrivateKey::_setPrimeNumberQ(const void* b, int l) {
    replace(primeQ_, b, l);
}
void VeskPrivateKey::_setPrivateExponent(const void* b, int l) {
    replace(privateExponent_, b, l);
}
void VeskPrivateKey::_setInverseQModP(const void* b, int l) {
    replace(inverseQModP_, b, l);
}
void VeskPrivateKey::_setECDSAPublicCurvePoint(const void* b, int l) {
    replace(ecdsaPublicPoint_, b, l);
}
void VeskPrivateKey::_setECDSAPrivateExponent(const void* b, int l) {
    replace(ecdsaPrivateExponent_, b, l);
}
void VeskPrivateKey::_setEdDSAPublicExponent(const void* b, int l) {
    replace(eddsaPublicKey_, b, l);
}
void VeskPrivateKey::_setEdDSAPrivateExponent(const void* b, int l) {
    replace(eddsaPrivateKey_, b, l);
}

void VeskPrivateKey::_setKey(EVP_PKEY* key) {
    EVP_PKEY_free(key_);
    key_ = key;
}

// ---- Recognition and loading

QString VeskPrivateKey::_detectsLoadingKeyFormat(const QByteArray& text, bool* openssl, bool* openssh, bool* putty2,
                                                 bool* putty3) {
    bool dummy[4];
    bool* flags[4] = {openssl ? openssl : &dummy[0], openssh ? openssh : &dummy[1], putty2 ? putty2 : &dummy[2],
                      putty3 ? putty3 : &dummy[3]};
    for (bool* f : flags) *f = false;
    QByteArray copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    QString line;
    while (!stream.atEnd()) {
        line = stream.readLine();
        if (!line.isEmpty()) break;
    }
    if (line.isEmpty()) return {};
    for (const QString* pem :
         {&PKCS8_BEGIN_LINE_, &PKCS1_RSA_BEGIN_LINE_, &SEC1_EC_BEGIN_LINE_, &PKCS8_ENCRYPTED_BEGIN_LINE_}) {
        if (line.compare(*pem, Qt::CaseInsensitive) == 0) {
            *flags[0] = true;
            return *pem;
        }
    }
    if (line.compare(OPENSSH_BEGIN_LINE_, Qt::CaseInsensitive) == 0) {
        *flags[1] = true;
        return OPENSSH_BEGIN_LINE_;
    }
    if (line.contains(PUTTY2_MARKER_)) {
        *flags[2] = true;
        return PUTTY2_MARKER_;
    }
    if (line.contains(PUTTY3_MARKER_)) {
        *flags[3] = true;
        return PUTTY3_MARKER_;
    }
    return {};
}

VeskPrivateKey* VeskPrivateKey::load(const QString& text, const char* passphrase, PassphraseCallback callback,
                                     void* userData) {
    QByteArray bytes = text.toUtf8();
    VeskPrivateKey* key = load(bytes, passphrase, callback, userData);
    wipe(bytes);
    return key;
}

VeskPrivateKey* VeskPrivateKey::_loadByOpenssl(const QByteArray& text, const char* passphrase,
                                               PassphraseCallback callback, void* userData) {
    if (!pkcs8IterationsBounded(text)) {
        logPrivkey("load", "kdf_params_refused");
        return nullptr;
    }
    Bio bio(BIO_new_mem_buf(text.constData(), int(text.size())));
    if (!bio) {
        logPrivkey("load", "bio_creation_failed");
        return nullptr;
    }
    EVP_PKEY* key = nullptr;
    if (passphrase != nullptr && passphrase[0] != '\0') {
        key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char*>(passphrase));
    } else {
        key = PEM_read_bio_PrivateKey(bio.get(), nullptr, callback != nullptr ? callback : noPassphrase, userData);
    }
    ERR_clear_error();
    if (key == nullptr) {
        logPrivkey("load", "pem_read_failed");
        return nullptr;
    }
    if (!veskCheckPrivateKey(key)) {
        EVP_PKEY_free(key);
        logPrivkey("load", "key_check_failed");
        return nullptr;
    }
    return new VeskPrivateKey(key);
}

VeskPrivateKey* VeskPrivateKey::load(const QByteArray& text, const char* passphrase, PassphraseCallback callback,
                                     void* userData) {
    if (text.size() > MAX_KEY_TEXT) {
        logPrivkey("load", "text_too_large");
        return nullptr;
    }
    bool openssl = false, openssh = false, putty2 = false, putty3 = false;
    const QString marker = _detectsLoadingKeyFormat(text, &openssl, &openssh, &putty2, &putty3);
    qDebug("kob::pki::privkey::load detected (openssl=%d, openssh=%d, putty2=%d, putty3=%d)", openssl, openssh, putty2,
           putty3);
    VeskPrivateKey* key = nullptr;
    if (openssl) {
        key = _loadByOpenssl(text, passphrase, callback, userData);
    } else if (openssh) {
        key = VeskOpenSSHPrivateKey::load(text, passphrase, callback, userData);
    } else if (putty2 || putty3) {
        key = putty3 ? VeskPuttyVersion3PrivateKey::load(text, passphrase, callback, userData)
                     : VeskPuttyVersion2PrivateKey::load(text, passphrase, callback, userData);
    }
    if (key == nullptr) return nullptr;
    key->loadedText_ = text;
    key->loadedText_.detach();
    key->formatSignature_ = marker;
    return key;
}

bool VeskPrivateKey::isEncryptedText(const QByteArray& text) {
    if (text.size() > MAX_KEY_TEXT) return false;
    bool openssl = false, openssh = false, putty2 = false, putty3 = false;
    _detectsLoadingKeyFormat(text, &openssl, &openssh, &putty2, &putty3);
    if (openssl)
        return text.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----") || text.contains("Proc-Type: 4,ENCRYPTED");
    if (openssh) return VeskOpenSSHPrivateKey::isReadableEncrypted(text);
    // A PuTTY file is encrypted as its Encryption line says; a version 3
    // file whose Argon2 asks more than the bounds fails to load unasked.
    QByteArray copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    bool encrypted = false;
    uint32_t memoryKiB = 0, passes = 0;
    while ((putty2 || putty3) && !stream.atEnd()) {
        const QString line = stream.readLine();
        const auto value = [&line](const char* header) { return line.mid(int(std::strlen(header))).trimmed(); };
        if (line.startsWith(QLatin1String("Encryption:"))) {
            encrypted = value("Encryption:").compare(QLatin1String("none"), Qt::CaseInsensitive) != 0;
            if (putty2) return encrypted;
        } else if (line.startsWith(QLatin1String("Argon2-Memory:"))) {
            memoryKiB = value("Argon2-Memory:").toUInt();
        } else if (line.startsWith(QLatin1String("Argon2-Passes:"))) {
            passes = value("Argon2-Passes:").toUInt();
        }
    }
    return encrypted && derivationBounded(KDF_PUTTY3, passes, memoryKiB);
}

VeskPrivateKey* VeskPrivateKey::generate(int bits) {
    if (!offeredRSABits().contains(bits)) {
        logPrivkey("generate", "unoffered_size");
        return nullptr;
    }
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(bits));
    ERR_clear_error();
    if (key == nullptr) {
        logPrivkey("generate", "keygen_failed");
        return nullptr;
    }
    return new VeskPrivateKey(key);
}

// ---- Queries

bool VeskPrivateKey::isRSA() const {
    return key_ != nullptr && EVP_PKEY_get_base_id(key_) == EVP_PKEY_RSA;
}

bool VeskPrivateKey::isEcurve() const {
    return key_ != nullptr && !isRSA();
}

int VeskPrivateKey::bitsRSA() const {
    if (!isRSA()) return 0;
    BIGNUM* n = nullptr;
    if (EVP_PKEY_get_bn_param(key_, OSSL_PKEY_PARAM_RSA_N, &n) != 1) return 0;
    const int bits = BN_num_bytes(n) * 8;
    BN_free(n);
    return bits;
}

bool VeskPrivateKey::isShortRSA() const {
    return isRSA() && EVP_PKEY_get_bits(key_) < MIN_RSA_BITS;
}

QString VeskPrivateKey::algorithmName(bool shortForm) const {
    if (key_ == nullptr) return {};
    switch (EVP_PKEY_get_base_id(key_)) {
        case EVP_PKEY_RSA:
            return QStringLiteral("rsa");
        case EVP_PKEY_EC: {
            const QString curve = veskSshCurveNameOf(key_);
            if (curve.isEmpty()) return {};
            return shortForm ? QStringLiteral("ecdsa") : QStringLiteral("ecdsa-") + curve;
        }
        case EVP_PKEY_ED25519:
            return shortForm ? QStringLiteral("eddsa") : QStringLiteral("ed25519");
        default:
            return {};
    }
}

int VeskPrivateKey::strengthBits() const {
    const QString name = algorithmName(false);
    if (name == QLatin1String("rsa")) return bitsRSA();
    if (name == QLatin1String("ecdsa-nistp256")) return 256;
    if (name == QLatin1String("ecdsa-nistp384")) return 384;
    if (name == QLatin1String("ecdsa-nistp521")) return 521;
    if (name == QLatin1String("ed25519")) return 255;
    return -1;
}

VeskPublicKey* VeskPrivateKey::publicKey() const {
    return key_ == nullptr ? nullptr : VeskPublicKey::load(key_);
}

QString VeskPrivateKey::dump(const char* passphrase) {
    if (key_ == nullptr) return {};
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio) return {};
    const bool encrypt = passphrase != nullptr && passphrase[0] != '\0';
    bool written = false;
    if (!encrypt) {
        formatSignature_ = isRSA() ? PKCS1_RSA_BEGIN_LINE_ : PKCS8_BEGIN_LINE_;
        written =
            isRSA() ? PEM_write_bio_PrivateKey_traditional(bio.get(), key_, nullptr, nullptr, 0, nullptr, nullptr) == 1
                    : PEM_write_bio_PKCS8PrivateKey(bio.get(), key_, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    } else {
        // PBES2: PBKDF2 with HMAC-SHA-256 and AES-256-CBC, which openssl,
        // ssh-keygen and the engine all read, in place of the traditional
        // form's single MD5 round.
        formatSignature_ = PKCS8_ENCRYPTED_BEGIN_LINE_;
        X509_ALGOR* pbe =
            PKCS5_pbe2_set_iv(EVP_aes_256_cbc(), WRITE_PBKDF2_ITERATIONS, nullptr, 16, nullptr, NID_hmacWithSHA256);
        PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key_);
        X509_SIG* sig = (pbe != nullptr && info != nullptr)
                            ? PKCS8_set0_pbe(passphrase, int(std::strlen(passphrase)), info, pbe)
                            : nullptr;
        if (sig != nullptr) {
            written = PEM_write_bio_PKCS8(bio.get(), sig) == 1;
            X509_SIG_free(sig);
        } else {
            X509_ALGOR_free(pbe);
        }
        PKCS8_PRIV_KEY_INFO_free(info);
    }
    ERR_clear_error();
    if (!written) return {};
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    QString text = QString::fromUtf8(data, int(len));
    OPENSSL_cleanse(data, size_t(len));
    return text;
}

// ---- Keys from the readers' numbers

BIGNUM* VeskPrivateKey::_createBigNumberFromMpInt(const unsigned char* bytes, int length) {
    if (length < 0 || (length > 0 && bytes == nullptr)) {
        logPrivkey("to_bn_from_mpint", "invalid_arg");
        return nullptr;
    }
    if (length > 0 && (bytes[0] & 0x80) != 0) {
        logPrivkey("to_bn_from_mpint", "negative");
        return nullptr;
    }
    if (length > MAX_MPINT_BYTES) {
        logPrivkey("to_bn_from_mpint", "too_large");
        return nullptr;
    }
    BIGNUM* n = BN_secure_new();
    if (n == nullptr) {
        logPrivkey("to_bn_from_mpint", "bn_creation_failed");
        return nullptr;
    }
    if (length > 0 && BN_bin2bn(bytes, length, n) == nullptr) {
        BN_clear_free(n);
        logPrivkey("to_bn_from_mpint", "bin2bn_failed");
        return nullptr;
    }
    return n;
}

EVP_PKEY* VeskPrivateKey::_createRSAFromMpIntParams() const {
    struct Field {
        const QByteArray* bytes;
        const char* param;
        const char* missing;
    };
    const Field fields[] = {{&modulus_, OSSL_PKEY_PARAM_RSA_N, "bn_n_param_insuff"},
                            {&publicExponent_, OSSL_PKEY_PARAM_RSA_E, "bn_e_param_insuff"},
                            {&privateExponent_, OSSL_PKEY_PARAM_RSA_D, "bn_d_param_insuff"},
                            {&primeP_, OSSL_PKEY_PARAM_RSA_FACTOR1, "bn_p_param_insuff"},
                            {&primeQ_, OSSL_PKEY_PARAM_RSA_FACTOR2, "bn_q_param_insuff"},
                            {&inverseQModP_, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, "bn_iqmp_param_insuff"}};
    Bn numbers[6];
    for (int i = 0; i < 6; ++i) {
        if (fields[i].bytes->isEmpty()) {
            logPrivkey("create_rsa_from_params", fields[i].missing);
            return nullptr;
        }
        numbers[i].reset(_createBigNumberFromMpInt(reinterpret_cast<const unsigned char*>(fields[i].bytes->constData()),
                                                   int(fields[i].bytes->size())));
        if (!numbers[i] || BN_is_zero(numbers[i].get())) {
            logPrivkey("create_rsa_from_params", "bn_creation_failed");
            return nullptr;
        }
    }
    BN_CTX* ctx = BN_CTX_secure_new();
    Bn dmp1(BN_secure_new()), dmq1(BN_secure_new()), p1(BN_secure_new()), q1(BN_secure_new());
    const bool crt = ctx != nullptr && dmp1 && dmq1 && p1 && q1 && BN_sub(p1.get(), numbers[3].get(), BN_value_one()) &&
                     BN_mod(dmp1.get(), numbers[2].get(), p1.get(), ctx) &&
                     BN_sub(q1.get(), numbers[4].get(), BN_value_one()) &&
                     BN_mod(dmq1.get(), numbers[2].get(), q1.get(), ctx);
    BN_CTX_free(ctx);
    if (!crt) {
        logPrivkey("create_rsa_from_params", "d_mod_p_1_failed");
        return nullptr;
    }
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    bool pushed = bld != nullptr;
    for (int i = 0; pushed && i < 6; ++i) pushed = OSSL_PARAM_BLD_push_BN(bld, fields[i].param, numbers[i].get()) == 1;
    pushed = pushed && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT1, dmp1.get()) == 1 &&
             OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT2, dmq1.get()) == 1;
    return checkedKeyFromParams("RSA", bld, pushed, "create_rsa_from_params", "set_n_e_d_failed");
}

EVP_PKEY* VeskPrivateKey::_createECDSAFromParams() const {
    const char* group = nullptr;
    if (ecdsaCurveName_ == QLatin1String("nistp256")) group = "prime256v1";
    if (ecdsaCurveName_ == QLatin1String("nistp384")) group = "secp384r1";
    if (ecdsaCurveName_ == QLatin1String("nistp521")) group = "secp521r1";
    if (group == nullptr) {
        logPrivkey("create_ecdsa_from_params", "unknown_curve_name");
        return nullptr;
    }
    if (ecdsaPublicPoint_.isEmpty() || ecdsaPrivateExponent_.isEmpty()) {
        logPrivkey("create_ecdsa_from_params", "octstr_to_ex_point_failed");
        return nullptr;
    }
    Bn priv(_createBigNumberFromMpInt(reinterpret_cast<const unsigned char*>(ecdsaPrivateExponent_.constData()),
                                      int(ecdsaPrivateExponent_.size())));
    if (!priv) {
        logPrivkey("create_ecdsa_from_params", "bn_privexp_create_failed");
        return nullptr;
    }
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    const bool pushed = bld != nullptr &&
                        OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, group, 0) == 1 &&
                        OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, ecdsaPublicPoint_.constData(),
                                                         size_t(ecdsaPublicPoint_.size())) == 1 &&
                        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_PRIV_KEY, priv.get()) == 1;
    return checkedKeyFromParams("EC", bld, pushed, "create_ecdsa_from_params", "set_privkey_failed");
}

EVP_PKEY* VeskPrivateKey::_createEdDSAFromParams() const {
    if (eddsaPrivateKey_.size() < 32) {
        logPrivkey("create_eddsa_from_params", "load_privkey_failed");
        return nullptr;
    }
    if (eddsaPublicKey_.size() != 32) {
        logPrivkey("create_eddsa_from_params", "load_pubkey_failed");
        return nullptr;
    }
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(eddsaPrivateKey_.constData()), 32);
    ERR_clear_error();
    if (key == nullptr) {
        logPrivkey("create_eddsa_from_params", "load_privkey_failed");
        return nullptr;
    }
    // The public key the file names must be the seed's; a 64-byte private
    // field repeats it after the seed.
    unsigned char derived[32];
    size_t len = sizeof(derived);
    const bool agree =
        EVP_PKEY_get_raw_public_key(key, derived, &len) == 1 && len == 32 &&
        CRYPTO_memcmp(derived, eddsaPublicKey_.constData(), 32) == 0 &&
        (eddsaPrivateKey_.size() == 32 ||
         (eddsaPrivateKey_.size() == 64 && CRYPTO_memcmp(derived, eddsaPrivateKey_.constData() + 32, 32) == 0));
    if (!agree) {
        EVP_PKEY_free(key);
        logPrivkey("create_eddsa_from_params", "key_check_failed");
        return nullptr;
    }
    return key;
}

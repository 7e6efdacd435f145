#pragma once
// The client's private key: one RSA, ECDSA (P-256, P-384, P-521) or Ed25519
// key as an OpenSSL key. It recognises a key text by its first line (PEM,
// OpenSSH "openssh-key-v1", PuTTY key files of versions 2 and 3) and loads
// it, generates RSA keys and writes keys as PEM. The derivations and ciphers
// that the OpenSSH and PuTTY readers share are here too.
//
// Every key that comes out of a reader has been checked: its numbers are
// non-negative and well formed, and its private and public halves agree.
// Nothing here throws or shows a message: failures answer null or an empty
// text and log a debug line that never holds a passphrase or key byte.
#include <openssl/types.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "client/sites-and-keys/keys/VeskPKIKey.h"
#include "client/sites-and-keys/keys/VeskSecretBytes.h"

struct ptty_strbuf;
class VeskPublicKey;

class VeskPrivateKey : public VeskPKIKey {
public:
    // OpenSSL's PEM passphrase callback: writes a NUL-terminated passphrase
    // into buf (size bytes) and answers its length.
    using PassphraseCallback = int (*)(char* buf, int size, int rwflag, void* userData);

    enum Cipher { CIPHER_NONE = 0, CIPHER_AES256_CBC = 1, CIPHER_AES256_CTR = 2 };
    enum Kdf { KDF_NONE = 0, KDF_BCRYPT = 1, KDF_PUTTY2 = 2, KDF_PUTTY3 = 3 };
    enum Argon2Flavour { ARGON2_UNSET = -1, ARGON2_D = 0, ARGON2_I = 1, ARGON2_ID = 2 };

    // Passphrases handed to the readers are shorter than this.
    static constexpr int MAX_PASSPHRASE = 256;
    // Key texts longer than this are refused unread.
    static constexpr int MAX_KEY_TEXT = 1 << 20;
    // The RSA sizes that generate makes, and the one a dialog preselects.
    static constexpr int DEFAULT_RSA_BITS = 2048;
    // The smallest RSA modulus an import takes: OpenSSH refuses shorter ones.
    static constexpr int MIN_RSA_BITS = 1024;
    static QList<int> offeredRSABits();

    VeskPrivateKey();
    // Takes ownership of a private key.
    explicit VeskPrivateKey(EVP_PKEY* key);
    ~VeskPrivateKey() override;
    VeskPrivateKey(const VeskPrivateKey&) = delete;
    VeskPrivateKey& operator=(const VeskPrivateKey&) = delete;

    // A new key owned by the caller, or null. A non-empty passphrase is
    // used as given; otherwise an encrypted text asks callback (when there
    // is one) for its passphrase.
    static VeskPrivateKey* load(const QString& text, const char* passphrase, PassphraseCallback callback,
                                void* userData);
    static VeskPrivateKey* load(const QByteArray& text, const char* passphrase, PassphraseCallback callback,
                                void* userData);
    // A new RSA key of one of offeredRSABits() with exponent 65537; null
    // for any other size or when OpenSSL fails.
    static VeskPrivateKey* generate(int bits);
    // Whether a key text of a recognised form is protected by a passphrase
    // (for OpenSSH texts: one that the reader can open; a damaged one, or
    // one with a cipher or cost it does not follow, fails to load unasked).
    static bool isEncryptedText(const QByteArray& text);

    // The costs of a derivation that the readers follow. ssh-keygen and
    // puttygen make files that ask far less (16 bcrypt rounds; Argon2 with
    // 8 MiB and passes for a tenth of a second), and each bound costs a few
    // seconds; a file that asks more fails to load.
    static constexpr uint32_t MAX_BCRYPT_ROUNDS = 1024;
    static constexpr uint32_t MAX_ARGON2_MEMORY_KIB = 256 * 1024;
    static constexpr uint64_t MAX_ARGON2_WORK_KIB = uint64_t(4) << 20;  // passes times memory
    static bool derivationBounded(int kdf, uint32_t rounds, uint32_t memoryKiB);

    // While one lives, the derivations on its thread ask stopped between
    // their rounds and fail (and so the load) once it answers true.
    class DerivationStop {
    public:
        explicit DerivationStop(std::function<bool()> stopped);
        ~DerivationStop();
        DerivationStop(const DerivationStop&) = delete;
        DerivationStop& operator=(const DerivationStop&) = delete;

    private:
        std::function<bool()> stopped_;
        const std::function<bool()>* outer_;
    };

    QString formatSignature() const { return formatSignature_; }
    bool hasLoadedText() const { return !loadedText_.isEmpty(); }
    QString loadedText() const { return QString::fromUtf8(loadedText_); }
    bool isRSA() const;
    bool isEcurve() const;
    int bitsRSA() const;
    // Whether this is an RSA key of fewer than MIN_RSA_BITS modulus bits.
    bool isShortRSA() const;
    QString algorithmName(bool shortForm = false) const;
    int strengthBits() const;
    // A new public key owned by the caller, null without a key.
    VeskPublicKey* publicKey() const;
    // The key as PEM text: unencrypted PKCS#1 (RSA) or PKCS#8 (the curve
    // keys) without a passphrase; with one, encrypted PKCS#8 (PBKDF2 with
    // HMAC-SHA-256, AES-256-CBC) for every kind.
    QString dump(const char* passphrase);
    const EVP_PKEY* key() const { return key_; }

    // First lines of the forms that load recognises; also the values of
    // formatSignature.
    static const QString PKCS1_RSA_BEGIN_LINE_;
    static const QString SEC1_EC_BEGIN_LINE_;
    static const QString PKCS8_BEGIN_LINE_;
    static const QString PKCS8_ENCRYPTED_BEGIN_LINE_;
    static const QString OPENSSH_BEGIN_LINE_;
    static const QString OPENSSH_END_LINE_;
    static const QString PUTTY2_MARKER_;
    static const QString PUTTY3_MARKER_;

    // Recognises the form of a text by its first non-empty line; answers
    // the marker of that form and sets one flag, or answers empty.
    static QString _detectsLoadingKeyFormat(const QByteArray& text, bool* openssl, bool* openssh, bool* putty2,
                                            bool* putty3);

    // ---- Derivations and ciphers shared by the OpenSSH and PuTTY readers.
    // The passphrase is a NUL-terminated string. Buffers answered are
    // malloc'ed; the caller wipes and frees them.

    // The key material of one derivation: 48 bytes (bcrypt: key and IV),
    // 80 bytes (Argon2: key, IV and MAC key) or 48 bytes (the PuTTY version
    // 2 key and a zero IV). False on unknown codes or refused parameters.
    static bool _deriveMaterial(const char* passphrase, int kdf, const unsigned char* salt, size_t saltLength,
                                uint32_t rounds, int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism,
                                VeskSecretBytes& material);
    // Decrypts with the key (bytes 0..31) and IV (32..47) of material.
    static unsigned char* _decryptWithMaterial(const unsigned char* data, size_t length, int cipher,
                                               const VeskSecretBytes& material, bool withoutPadding,
                                               size_t* plainLength);
    static unsigned char* _decrypt(const unsigned char* data, size_t length, const char* passphrase, int cipher,
                                   int kdf, const unsigned char* salt, size_t saltLength, uint32_t rounds,
                                   int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism, bool withoutPadding,
                                   size_t* plainLength);
    static bool _queryIV(const char* passphrase, int kdf, const unsigned char* salt, size_t saltLength, uint32_t rounds,
                         int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism, unsigned char* iv,
                         size_t* ivLength);
    static unsigned char* _createKey(const char* passphrase, int kdf, const unsigned char* salt, size_t saltLength,
                                     uint32_t rounds, int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism,
                                     size_t* keyLength);
    static EVP_CIPHER_CTX* _createCipher(int cipher, bool withoutPadding, const unsigned char* key,
                                         const unsigned char* iv, int* blockSize);
    static unsigned char* _createPuTTYKey(const char* passphrase, size_t* keyLength);
    static unsigned char* _createPuTTYArgon2Key(const char* passphrase, const unsigned char* salt, size_t saltLength,
                                                uint32_t passes, int flavour, uint32_t memoryKiB, uint32_t parallelism,
                                                size_t* keyLength);
    static unsigned char* _createBCryptKey(const char* passphrase, const unsigned char* salt, size_t saltLength,
                                           uint32_t rounds, size_t* keyLength);
    static bool _queryBCryptKey(const char* passphrase, const unsigned char* salt, size_t saltLength, uint32_t rounds,
                                unsigned char* out, size_t outLength);
    static bool _queryArgon2(const char* passphrase, const unsigned char* salt, size_t saltLength, uint32_t passes,
                             int flavour, uint32_t memoryKiB, uint32_t parallelism, ptty_strbuf* out);

    // The passphrase of an encrypted OpenSSH or PuTTY file: the argument
    // when there is one, else what the callback gives (asked once). False
    // when it is 256 bytes or longer, or there is no way to get one.
    static bool _obtainPassphrase(const char* passphrase, PassphraseCallback callback, void* userData,
                                  VeskSecretBytes& out);

    // An SSH mpint body as a number; null for an empty, negative or
    // oversized one. The caller frees it (BN_clear_free).
    static BIGNUM* _createBigNumberFromMpInt(const unsigned char* bytes, int length);

protected:
    void _setModulus(const void* bytes, int length);
    void _setPublicExponent(const void* bytes, int length);
    void _setPrimeNumberP(const void* bytes, int length);
    void _setPrimeNumberQ(const void* bytes, int length);
    void _setPrivateExponent(const void* bytes, int length);
    void _setInverseQModP(const void* bytes, int length);
    void _setECDSACurveName(const QString& name) { ecdsaCurveName_ = name; }
    void _setECDSAPublicCurvePoint(const void* bytes, int length);
    void _setECDSAPrivateExponent(const void* bytes, int length);
    void _setEdDSAPublicExponent(const void* bytes, int length);
    void _setEdDSAPrivateExponent(const void* bytes, int length);
    // Takes ownership, replacing the key held.
    void _setKey(EVP_PKEY* key);

    // Build a checked key from the parameter fields; null on failure.
    EVP_PKEY* _createRSAFromMpIntParams() const;
    EVP_PKEY* _createECDSAFromParams() const;
    EVP_PKEY* _createEdDSAFromParams() const;

private:
    static VeskPrivateKey* _loadByOpenssl(const QByteArray& text, const char* passphrase, PassphraseCallback callback,
                                          void* userData);

    QString formatSignature_;
    QByteArray loadedText_;
    QByteArray modulus_;
    QByteArray publicExponent_;
    QByteArray primeP_;
    QByteArray primeQ_;
    QByteArray privateExponent_;
    QByteArray inverseQModP_;
    QString ecdsaCurveName_;
    QByteArray ecdsaPublicPoint_;
    QByteArray ecdsaPrivateExponent_;
    QByteArray eddsaPublicKey_;
    QByteArray eddsaPrivateKey_;
    EVP_PKEY* key_ = nullptr;
};

// A passed-over or refused key is not the reader's concern beyond its log
// line; this checks a key that OpenSSL made (both halves agree, the numbers
// are sound) and that its kind is one the client handles.
bool veskCheckPrivateKey(EVP_PKEY* key);

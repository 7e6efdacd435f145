#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sefo::crypto {
class SefoCipher;
}
namespace sefo::crypto::key {
class SefoSecretKey;
}
namespace sefo::security {
class SefoMessageDigest;
}
struct ptty_strbuf;

namespace sefo::security::_pki {

// Common base of every reader of a key or certificate file in text form.
// It keeps the lines of the block as they were taken, the signature that
// names the block's format, the passphrase and load mode given at creation,
// and the raw numbers of the key the block carries. Its static entry points
// recognise a format from its first line and create the matching reader.
//
// Load modes: 0 parses fully and decrypts; 1 and 2 never decrypt; 3 only
// detects the kind and collects the text.
class SefoPKIRawCredential {
public:
    // Upper bound of the collected text of one block. A longer block is refused
    // rather than grown without limit.
    static constexpr size_t MAX_TEXT_ENCODED = 16u * 1024u * 1024u;

    // Recognises the line as the first line of a known block and answers a new
    // reader (owned by the caller) that has already taken it; null when the line
    // opens no known block (finished is then left untouched).
    static SefoPKIRawCredential* createByLoadLine(const std::string& line, bool& finished,
                                                  const std::string& passphrase, int32_t loadMode);

    // Builds a complete reader from a whole text split into lines at CR, LF and
    // CR LF. Never answers null: an unknown first line, another signature than
    // a non-empty expected one, or a text that ends before the block is
    // complete raises SefoIllegalArgumentException.
    static SefoPKIRawCredential* createByTextEncoded(const std::string& text, const std::string& expectedSignature,
                                                     const std::string& passphrase, int32_t loadMode);

    SefoPKIRawCredential(const SefoPKIRawCredential&) = delete;
    SefoPKIRawCredential& operator=(const SefoPKIRawCredential&) = delete;

    // Wipes every held key number, blob and the passphrase before release.
    virtual ~SefoPKIRawCredential();

    // Takes the next line of the block (without its line break); sets finished
    // when the line completed the block. Refused once the block is complete.
    virtual void loadLine(const std::string& line, bool& finished) = 0;

    virtual bool hasRSAPublicKeyParameters() const;
    virtual void queryModulus(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getModulusPtr() const;
    virtual uint64_t getModulusLength() const;
    virtual void queryPublicExponent(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getPublicExponentPtr() const;
    virtual uint64_t getPublicExponentLength() const;

    virtual bool hasRSAPrivateKeyParameters() const;
    virtual void queryPrimeNumberP(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getPrimeNumberPPtr() const;
    virtual uint64_t getPrimeNumberPLength() const;
    virtual void queryPrimeNumberQ(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getPrimeNumberQPtr() const;
    virtual uint64_t getPrimeNumberQLength() const;
    virtual void queryPrivateExponent(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getPrivateExponentPtr() const;
    virtual uint64_t getPrivateExponentLength() const;
    virtual void queryInverseQModP(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getInverseQModPPtr() const;
    virtual uint64_t getInverseQModPLength() const;

    virtual const std::string& getECDSACurveName() const;
    virtual bool hasECDSAPublicKeyParameters() const;
    virtual void queryECDSAPublicCurvePoint(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getECDSAPublicCurvePointPtr() const;
    virtual uint64_t getECDSAPublicCurvePointLength() const;
    virtual bool hasECDSAPrivateKeyParameters() const;
    virtual void queryECDSAPrivateExponent(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getECDSAPrivateExponentPtr() const;
    virtual uint64_t getECDSAPrivateExponentLength() const;

    virtual const std::string& getEdDSACurveName() const;
    virtual bool hasEdDSAPublicKeyParameters() const;
    virtual void queryEdDSAPublicExponent(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getEdDSAPublicExponentPtr() const;
    virtual uint64_t getEdDSAPublicExponentLength() const;
    virtual bool hasEdDSAPrivateKeyParameters() const;
    virtual void queryEdDSAPrivateExponent(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getEdDSAPrivateExponentPtr() const;
    virtual uint64_t getEdDSAPrivateExponentLength() const;

    virtual bool hasDecryptedBinaryPrivateKey() const = 0;
    virtual const unsigned char* getDecryptedBinaryPrivateKeyPtr() const = 0;
    virtual uint64_t getDecryptedBinaryPrivateKeyLength() const = 0;

    virtual bool hasRFC4253PublicKey() const;
    virtual void queryRFC4253PublicKey(unsigned char* dest, uint64_t& length) const;
    virtual const unsigned char* getRFC4253PublicKeyPtr() const;
    virtual uint64_t getRFC4253PublicKeyLength() const;

    // True when the signature equals the given text, ignoring ASCII case.
    bool hasSignature(const std::string& signature) const noexcept;
    const std::string& getSignature() const noexcept { return _signature; }
    // Every line taken so far, each followed by "\n".
    const std::string& getTextEncoded() const noexcept { return _textEncoded; }

protected:
    SefoPKIRawCredential(const char* signature, int32_t loadMode);
    SefoPKIRawCredential(const char* signature, const std::string& passphrase, int32_t loadMode);

    // Appends the line (up to its first zero byte) and "\n" to the text.
    virtual void _loadLineIntoTextEncoded(const std::string& line);
    virtual void _fix() noexcept { _fixed = true; }
    virtual bool _isFixed() const noexcept { return _fixed; }

    virtual void _loadModulus(const unsigned char* src, uint64_t length);
    virtual void _loadPublicExponent(const unsigned char* src, uint64_t length);
    virtual void _loadPrimeNumberP(const unsigned char* src, uint64_t length);
    virtual void _loadPrimeNumberQ(const unsigned char* src, uint64_t length);
    virtual void _loadPrivateExponent(const unsigned char* src, uint64_t length);
    virtual void _loadInverseQModP(const unsigned char* src, uint64_t length);
    virtual void _loadECDSACurveName(const std::string& name);
    virtual void _loadECDSAPublicCurvePoint(const unsigned char* src, uint64_t length);
    virtual void _loadECDSAPrivateExponent(const unsigned char* src, uint64_t length);
    virtual void _loadEdDSACurveName(const std::string& name);
    virtual void _loadEdDSAPublicExponent(const unsigned char* src, uint64_t length);
    virtual void _loadEdDSAPrivateExponent(const unsigned char* src, uint64_t length);

    bool _hasRSAPublicKeyParameters() const noexcept;
    bool _hasRSAPrivateKeyParameters() const noexcept;

    bool _isNoDecryption() const noexcept { return _loadMode >= 1 && _loadMode <= 3; }
    bool _isJustDetectSignatureAsPossible() const noexcept { return _loadMode == 3; }
    bool _hasPassphrase() const noexcept { return !_passphrase.empty(); }

    // Parses an SSH public-key blob (RFC 4253) into the parameter slots and
    // keeps a copy of the blob; with an expected key type, another type is
    // refused (defined in SefoPKIRawCredentialRFC4253.cpp).
    void _parseBinaryPublicKeyAsRFC4253(const char* expectedKeyType, const unsigned char* blob, uint64_t length);
    void _parseBinaryRSAPublicKeyAsRFC4253(const unsigned char* rest, uint64_t length);
    void _parseBinaryECDSAPublicKeyAsRFC4253(const unsigned char* rest, uint64_t length);
    void _parseBinaryEdDSAPublicKeyAsRFC4253(const unsigned char* rest, uint64_t length);

    // Key-file decryption (defined in SefoPKIRawCredentialDecryption.cpp).
    // Derives key and IV from the passphrase by the key-derivation kind,
    // decrypts with the cipher kind and answers a new malloc'ed buffer of the
    // plaintext (outLength bytes), owned by the caller.
    virtual unsigned char* _decrypt(const unsigned char* in, uint64_t length, int32_t cipherKind, int32_t kdfKind,
                                    const unsigned char* salt, uint64_t saltLength, uint32_t rounds,
                                    const unsigned char* iv, uint64_t ivLength, int32_t argon2Flavour,
                                    int32_t argon2Memory, int32_t argon2Parallelism, bool noPadding,
                                    uint64_t& outLength);
    bool _queryIV(int32_t kdfKind, const unsigned char* ivSource, uint64_t ivSourceLength, const unsigned char* salt,
                  uint64_t saltLength, uint32_t rounds, int32_t argon2Flavour, int32_t argon2Memory,
                  int32_t argon2Parallelism, unsigned char* dest, uint64_t& destLength) const;
    sefo::crypto::key::SefoSecretKey* _createKey(int32_t cipherKind, int32_t kdfKind, const unsigned char* salt,
                                                 uint64_t saltLength, uint32_t rounds, const unsigned char* iv,
                                                 uint64_t ivLength, int32_t argon2Flavour, int32_t argon2Memory,
                                                 int32_t argon2Parallelism) const;
    sefo::crypto::SefoCipher* _createCipher(int32_t cipherKind, bool noPadding);
    sefo::crypto::key::SefoSecretKey* _createPEMDEKInfoKey(int32_t cipherKind, const unsigned char* iv,
                                                           uint64_t ivLength) const;
    bool _queryPEMDEKInfoKey(int32_t cipherKind, sefo::security::SefoMessageDigest& digest,
                             const unsigned char* saltSource, uint64_t saltSourceLength,
                             const unsigned char* passphrase, uint64_t passphraseLength, int count, unsigned char* dest,
                             uint64_t& destLength) const;
    sefo::crypto::key::SefoSecretKey* _createBCryptKey(const unsigned char* salt, uint64_t saltLength,
                                                       uint32_t rounds) const;
    bool _queryBCryptKey(const unsigned char* salt, uint64_t saltLength, uint32_t rounds, unsigned char* dest,
                         uint64_t destLength) const;
    sefo::crypto::key::SefoSecretKey* _createPuTTYKey() const;
    sefo::crypto::key::SefoSecretKey* _createPuTTYArgon2Key(const unsigned char* salt, uint64_t saltLength,
                                                            uint32_t passes, int32_t flavour, int32_t memory,
                                                            int32_t parallelism) const;
    void _queryArgon2(const unsigned char* salt, uint64_t saltLength, uint32_t passes, int32_t flavour, int32_t memory,
                      int32_t parallelism, ptty_strbuf* out) const;

    // Takes the value of a header line "name: value" into value: the first
    // field must equal name ignoring case (untrimmed); the field behind the
    // first colon, up to a next colon, is trimmed of blanks and tabs. In every
    // other case value is left unchanged.
    void _takeValue(const std::string& line, const char* name, std::string& value) const;

    // Shared step of the readers: refuses a fixed reader (an exception naming
    // clazz, the reader's class, and refusalLine), keeps the line, and
    // answers whether the line equals endLine ignoring ASCII case (the reader
    // is then fixed and finished set).
    bool _takeLineUntil(const std::string& line, const char* endLine, bool& finished, const char* clazz,
                        int refusalLine);

    // Appends to a string holding secret text; when the string must grow, the
    // old storage is wiped before it is released.
    static void _appendWiping(std::string& target, std::string_view text);
    static void _wipe(std::string& text) noexcept;
    // Decodes the leading run of standard base64 characters and "=" of text
    // (a trailing comment is ignored) into a new zero-filled buffer, which
    // replaces buffer (the old one is wiped and freed). Null buffer pointer:
    // SefoNullPointerException; empty text: SefoIllegalStateException;
    // undecodable run: SefoStdException. All name clazz.
    static void _decodeBase64(const std::string& text, unsigned char** buffer, uint64_t& length, const char* clazz);
    // Wipes and frees a C-allocated buffer and resets its length.
    static void _releaseBuffer(unsigned char*& buffer, uint64_t& length) noexcept;
    // Whole-line prefix test, letter case respected.
    static bool _startsWith(const std::string& line, const char* prefix) noexcept;
    // Whole-line comparison ignoring ASCII case; nothing trimmed.
    static bool _equalsIgnoreCase(std::string_view a, std::string_view b) noexcept;

private:
    struct Slot {
        unsigned char* bytes = nullptr;
        uint64_t length = 0;
        bool loaded = false;
    };

    void _loadSlot(Slot& slot, const unsigned char* src, uint64_t length, const char* debugFormat);
    void _querySlot(const Slot& slot, unsigned char* dest, uint64_t& length) const;
    static void _releaseSlot(Slot& slot) noexcept;
    void _destruct() noexcept;

    std::string _signature;
    std::string _textEncoded;
    bool _fixed = false;
    std::string _passphrase;
    int32_t _loadMode = 3;
    Slot _modulus;
    Slot _publicExponent;
    Slot _primeP;
    Slot _primeQ;
    Slot _privateExponent;
    Slot _inverseQModP;
    std::string _ecdsaCurveName;
    Slot _ecdsaPublicCurvePoint;
    Slot _ecdsaPrivateExponent;
    std::string _eddsaCurveName;
    Slot _eddsaPublicExponent;
    Slot _eddsaPrivateExponent;
    Slot _rfc4253PublicKey;
};

}  // namespace sefo::security::_pki

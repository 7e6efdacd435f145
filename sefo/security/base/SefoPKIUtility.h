#pragma once

#include <cryptopp/asn.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace sefo::security::key {
class SefoKey;
class SefoPrivateKey;
class SefoPublicKey;
}  // namespace sefo::security::key

namespace sefo::security::cert {
class SefoCertificate;
class SefoCRL;
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

// Static PKI helpers: key-algorithm and SSH signature name tests, PEM
// first-line tests, ECDSA signature sizes and the named-curve lookups.
class SefoPKIUtility {
public:
    // PEM boundary lines, without a line end.
    static const std::string BEGIN_PRIVATE_KEY_;
    static const std::string END_PRIVATE_KEY_;
    static const std::string BEGIN_RSA_PRIVATE_KEY_;
    static const std::string END_RSA_PRIVATE_KEY_;
    static const std::string BEGIN_EC_PRIVATE_KEY_;
    static const std::string END_EC_PRIVATE_KEY_;
    static const std::string BEGIN_PUBLIC_KEY_;
    static const std::string END_PUBLIC_KEY_;
    static const std::string BEGIN_RSA_PUBLIC_KEY_;
    static const std::string END_RSA_PUBLIC_KEY_;

    virtual ~SefoPKIUtility();

    // Whether the text starts with the begin line of the label, ignoring
    // ASCII case. A null text gives false.
    static bool startsPrivateKeyPEMHeader(const char* text) noexcept;
    static bool startsRSAPrivateKeyPEMHeader(const char* text) noexcept;
    static bool startsECPrivateKeyPEMHeader(const char* text) noexcept;
    static bool startsPublicKeyPEMHeader(const char* text) noexcept;
    static bool startsRSAPublicKeyPEMHeader(const char* text) noexcept;

    // True when the whole name equals the named literal, ignoring ASCII
    // letter case. Never throw.
    static bool isRSAKeyAlg(const std::string& name) noexcept;
    static bool isECKeyAlg(const std::string& name) noexcept;
    static bool isEdDSAKeyAlg(const std::string& name) noexcept;
    static bool isEd25519KeyAlg(const std::string& name) noexcept;
    static bool isEd448KeyAlg(const std::string& name) noexcept;
    static bool isXDHKeyAlg(const std::string& name) noexcept;
    static bool isX25519KeyAlg(const std::string& name) noexcept;
    static bool isX448KeyAlg(const std::string& name) noexcept;
    static bool isRFC4253_Signatures(const std::string& name) noexcept;
    static bool isRFC4253_RSASig(const std::string& name) noexcept;
    static bool isRFC4253_RSA_SHA256Sig(const std::string& name) noexcept;
    static bool isRFC4253_RSA_SHA512Sig(const std::string& name) noexcept;
    static bool isRFC4253_ECDSA_NISTP256Sig(const std::string& name) noexcept;
    static bool isRFC4253_ECDSA_NISTP384Sig(const std::string& name) noexcept;
    static bool isRFC4253_ECDSA_NISTP521Sig(const std::string& name) noexcept;
    static bool isRFC4253_Ed25519Sig(const std::string& name) noexcept;

    // The curve size in bits rounded up to whole bytes, still in bits.
    static size_t getECSigSize(size_t bits) noexcept;

    // The OID of a named curve, empty when the name is unknown. The two
    // flags tell the field family by the name's (case-sensitive) prefix and
    // are set for every name, found or not.
    static CryptoPP::OID lookupOID(const std::string& name, bool& primeField, bool& f2m);
    // The OpenSSL NID of the named curve with that OID, or 0.
    static int toNID(const CryptoPP::OID& oid) noexcept;

    // Process-wide start-up of the PKI layer (brings up the SSH agent
    // client's select set on the first call). Calls must be serialised by
    // the caller. False when the start-up count is exhausted.
    static bool startupPKI();
    // Counts one clean-up; releases nothing.
    static void cleanupPKI();

    // PEM text of a DER encoding (type: a PEM type code of the DER
    // converter) in one of four shapes: with or without the begin and end
    // lines, with or without a line feed after each line. Answers the length
    // written without the NUL; a null or short output raises
    // SefoInsufficientBufferException carrying the size needed.
    static size_t getEncodedAsPEM(int type, bool boundaryLines, bool lineBreaks, const void* der, size_t length,
                                  char* output, size_t size);
    // The converter's complete PEM text.
    static size_t _getEncodedAsPEM(int type, const void* der, size_t length, char* output, size_t size);
    // One pass over a single PEM block that keeps the body lines and, with
    // boundaryLines, the begin and end lines, each followed by a line feed
    // when lineBreaks is set. Lines longer than 100 characters are refused.
    static size_t queryPEM(const char* text, size_t length, bool boundaryLines, bool lineBreaks, char* output,
                           size_t size);

    // Debug dumps of a key's encoding. The private key's bytes are printed
    // only in debug builds; other builds print the title and the length.
    static void dumpPublicKey(const sefo::security::key::SefoPublicKey& key);
    static void dumpPrivateKey(const sefo::security::key::SefoPrivateKey& key);

    // The curve size in bits of an EC or EdDSA key (255 for Ed25519).
    static size_t getECurveSize(const sefo::security::key::SefoPrivateKey& key);
    static size_t getECurveSize(const sefo::security::key::SefoPublicKey& key);
    static size_t _getECurveSize(int keyInfoType, const sefo::security::key::SefoKey& key);
    // The ECDSA signature size rule applied to an EC key's curve size; any
    // other algorithm raises SefoIllegalArgumentException.
    static size_t getECSigSize(const sefo::security::key::SefoPrivateKey& key);
    static size_t getECSigSize(const sefo::security::key::SefoPublicKey& key);
    // The RSA signature size in bits (the modulus bit length).
    static size_t getRSASigSize(const sefo::security::key::SefoPrivateKey& key);
    static size_t getRSASigSize(const sefo::security::key::SefoPublicKey& key);
    static size_t _getRSASigSize(int keyInfoType, const sefo::security::key::SefoKey& key);

    // The display name of an X.509 certificate's subject or an X.509 CRL's
    // issuer (type "X.509", any case); empty for any other type.
    static std::string getSubjectName(const sefo::security::cert::SefoCertificate& certificate);
    static std::string getIssuerName(const sefo::security::cert::SefoCRL& crl);

private:
    // Successful startupPKI calls not yet matched by cleanupPKI.
    static uint32_t _PUTTY_AGENT_INITIALIZED;
};

}  // namespace sefo::security::_pki

#pragma once

#include <cryptopp/asn.h>

#include <cstddef>
#include <string>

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
};

}  // namespace sefo::security::_pki

#include "sefo/security/base/SefoPKIUtility.h"

#include <cryptopp/oids.h>

#include <cstring>
#include <new>
#include <strings.h>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoNamedCurveTable.h"

namespace sefo::security::_pki {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::SefoPKIUtility";

// Whole-string comparison ignoring ASCII case: a name with an embedded NUL
// or extra characters never matches.
bool equalsIgnoreCase(const std::string& name, const char* literal) noexcept {
    const size_t n = std::strlen(literal);
    return name.size() == n && ::strncasecmp(name.data(), literal, n) == 0;
}

bool startsWithIgnoreCase(const char* text, const std::string& head) noexcept {
    // strncasecmp stops at the text's NUL, so a shorter text never matches.
    return text != nullptr && ::strncasecmp(text, head.c_str(), head.size()) == 0;
}

bool startsWith(const std::string& name, const char* prefix) noexcept {
    return name.compare(0, std::strlen(prefix), prefix) == 0;
}

CryptoPP::OID oidOf(const SefoNamedCurveTable::Row& row) {
    const CryptoPP::OID base = row.arc == SefoNamedCurveTable::Arc::SEC2 ? CryptoPP::ASN1::certicom_ellipticCurve()
                                                                         : CryptoPP::ASN1::ansi_x9_62_curves_prime();
    return base + row.last;
}

}  // namespace

const std::string SefoPKIUtility::BEGIN_PRIVATE_KEY_ = "-----BEGIN PRIVATE KEY-----";
const std::string SefoPKIUtility::END_PRIVATE_KEY_ = "-----END PRIVATE KEY-----";
const std::string SefoPKIUtility::BEGIN_RSA_PRIVATE_KEY_ = "-----BEGIN RSA PRIVATE KEY-----";
const std::string SefoPKIUtility::END_RSA_PRIVATE_KEY_ = "-----END RSA PRIVATE KEY-----";
const std::string SefoPKIUtility::BEGIN_EC_PRIVATE_KEY_ = "-----BEGIN EC PRIVATE KEY-----";
const std::string SefoPKIUtility::END_EC_PRIVATE_KEY_ = "-----END EC PRIVATE KEY-----";
const std::string SefoPKIUtility::BEGIN_PUBLIC_KEY_ = "-----BEGIN PUBLIC KEY-----";
const std::string SefoPKIUtility::END_PUBLIC_KEY_ = "-----END PUBLIC KEY-----";
const std::string SefoPKIUtility::BEGIN_RSA_PUBLIC_KEY_ = "-----BEGIN RSA PUBLIC KEY-----";
const std::string SefoPKIUtility::END_RSA_PUBLIC_KEY_ = "-----END RSA PUBLIC KEY-----";

SefoPKIUtility::~SefoPKIUtility() = default;

bool SefoPKIUtility::startsPrivateKeyPEMHeader(const char* text) noexcept {
    return startsWithIgnoreCase(text, BEGIN_PRIVATE_KEY_);
}

bool SefoPKIUtility::startsRSAPrivateKeyPEMHeader(const char* text) noexcept {
    return startsWithIgnoreCase(text, BEGIN_RSA_PRIVATE_KEY_);
}

bool SefoPKIUtility::startsECPrivateKeyPEMHeader(const char* text) noexcept {
    return startsWithIgnoreCase(text, BEGIN_EC_PRIVATE_KEY_);
}

bool SefoPKIUtility::startsPublicKeyPEMHeader(const char* text) noexcept {
    return startsWithIgnoreCase(text, BEGIN_PUBLIC_KEY_);
}

bool SefoPKIUtility::startsRSAPublicKeyPEMHeader(const char* text) noexcept {
    return startsWithIgnoreCase(text, BEGIN_RSA_PUBLIC_KEY_);
}

bool SefoPKIUtility::isRSAKeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "RSA");
}
bool SefoPKIUtility::isECKeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "EC");
}
bool SefoPKIUtility::isEdDSAKeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "EdDSA");
}
bool SefoPKIUtility::isEd25519KeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "Ed25519");
}
bool SefoPKIUtility::isEd448KeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "Ed448");
}
bool SefoPKIUtility::isXDHKeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "XDH");
}
bool SefoPKIUtility::isX25519KeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "X25519");
}
bool SefoPKIUtility::isX448KeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "X448");
}

bool SefoPKIUtility::isRFC4253_Signatures(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "rfc4253-signatures");
}
bool SefoPKIUtility::isRFC4253_RSASig(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "ssh-rsa");
}
bool SefoPKIUtility::isRFC4253_RSA_SHA256Sig(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "rsa-sha2-256");
}
bool SefoPKIUtility::isRFC4253_RSA_SHA512Sig(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "rsa-sha2-512");
}
bool SefoPKIUtility::isRFC4253_ECDSA_NISTP256Sig(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "ecdsa-sha2-nistp256");
}
bool SefoPKIUtility::isRFC4253_ECDSA_NISTP384Sig(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "ecdsa-sha2-nistp384");
}
bool SefoPKIUtility::isRFC4253_ECDSA_NISTP521Sig(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "ecdsa-sha2-nistp521");
}
bool SefoPKIUtility::isRFC4253_Ed25519Sig(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "ssh-ed25519");
}

size_t SefoPKIUtility::getECSigSize(size_t bits) noexcept {
    const size_t rest = bits % 8;
    return rest == 0 ? bits : bits - rest + 8;
}

CryptoPP::OID SefoPKIUtility::lookupOID(const std::string& name, bool& primeField, bool& f2m) {
    primeField = startsWith(name, "secp") || startsWith(name, "nistp") || startsWith(name, "prime");
    f2m =
        startsWith(name, "sect") || startsWith(name, "nistk") || startsWith(name, "nistb") || startsWith(name, "nistt");
    try {
        const SefoNamedCurveTable::Row* row = SefoNamedCurveTable::findByName(name.data(), name.size());
        return row != nullptr ? oidOf(*row) : CryptoPP::OID();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

int SefoPKIUtility::toNID(const CryptoPP::OID& oid) noexcept {
    if (oid.Empty()) {
        return 0;
    }
    try {
        size_t count = 0;
        const SefoNamedCurveTable::Row* rows = SefoNamedCurveTable::rows(count);
        for (size_t i = 0; i < count; ++i) {
            if (oidOf(rows[i]) == oid) {
                return rows[i].nid;
            }
        }
    } catch (...) {
        // Building a row's OID could only fail on allocation: no match.
    }
    return 0;
}

}  // namespace sefo::security::_pki

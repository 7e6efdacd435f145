// DER keys made from the raw numbers an SSH key file carries, checked
// against the encodings the openssl tool writes for the same keys.
#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"
#include "sefo/security/_pki/tests/DERConverterFixtures.h"
#include "testsupport/TempDir.h"

using sefo::security::_pki::openssl::SefoOpenSSLDERConverter;

namespace {

// A credential filled directly with raw key numbers.
class RawKey : public sefo::security::_pki::SefoPKIRawCredential {
public:
    RawKey() : SefoPKIRawCredential("test", 0) {}
    void loadLine(const std::string&, bool&) override {}
    bool hasDecryptedBinaryPrivateKey() const override { return false; }
    const unsigned char* getDecryptedBinaryPrivateKeyPtr() const override { return nullptr; }
    uint64_t getDecryptedBinaryPrivateKeyLength() const override { return 0; }

    using Loader = void (SefoPKIRawCredential::*)(const unsigned char*, uint64_t);
    void set(Loader loader, const std::string& bytes) {
        (this->*loader)(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    using SefoPKIRawCredential::_loadECDSACurveName;
    using SefoPKIRawCredential::_loadEdDSACurveName;
    static constexpr Loader N = &RawKey::_loadModulus;
    static constexpr Loader E = &RawKey::_loadPublicExponent;
    static constexpr Loader D = &RawKey::_loadPrivateExponent;
    static constexpr Loader P = &RawKey::_loadPrimeNumberP;
    static constexpr Loader Q = &RawKey::_loadPrimeNumberQ;
    static constexpr Loader QINV = &RawKey::_loadInverseQModP;
    static constexpr Loader EC_POINT = &RawKey::_loadECDSAPublicCurvePoint;
    static constexpr Loader EC_PRIV = &RawKey::_loadECDSAPrivateExponent;
    static constexpr Loader ED_PUB = &RawKey::_loadEdDSAPublicExponent;
    static constexpr Loader ED_PRIV = &RawKey::_loadEdDSAPrivateExponent;
};

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey parsePrivate(const std::string& der) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    return Pkey(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size())));
}

// A big-number parameter as an SSH mpint body: big-endian with a zero byte
// in front whenever the top bit would be set.
std::string mpint(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    EXPECT_EQ(EVP_PKEY_get_bn_param(key, name, &bn), 1) << name;
    std::string bytes(static_cast<size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    if (!bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 0x80) != 0) {
        bytes.insert(bytes.begin(), '\0');
    }
    return bytes;
}

std::string octets(EVP_PKEY* key, const char* name) {
    size_t length = 0;
    EXPECT_EQ(EVP_PKEY_get_octet_string_param(key, name, nullptr, 0, &length), 1) << name;
    std::string bytes(length, '\0');
    EVP_PKEY_get_octet_string_param(key, name, reinterpret_cast<unsigned char*>(bytes.data()), length, &length);
    return bytes;
}

void loadRSA(RawKey& raw, EVP_PKEY* key) {
    raw.set(RawKey::N, mpint(key, OSSL_PKEY_PARAM_RSA_N));
    raw.set(RawKey::E, mpint(key, OSSL_PKEY_PARAM_RSA_E));
    raw.set(RawKey::D, mpint(key, OSSL_PKEY_PARAM_RSA_D));
    raw.set(RawKey::P, mpint(key, OSSL_PKEY_PARAM_RSA_FACTOR1));
    raw.set(RawKey::Q, mpint(key, OSSL_PKEY_PARAM_RSA_FACTOR2));
    raw.set(RawKey::QINV, mpint(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1));
}

std::string privateDER(SefoOpenSSLDERConverter& c, const RawKey& raw) {
    unsigned long length = 0;
    unsigned char* der = c._fromPrivateKeyParemeters(&raw, &length);
    return dertest::take(der, length);
}

std::string publicDER(SefoOpenSSLDERConverter& c, const RawKey& raw) {
    unsigned long length = 0;
    unsigned char* der = c._fromPublicKeyParemeters(&raw, &length);
    return dertest::take(der, length);
}

// Every family, loaded the way the SSH readers load it (mpint integers, the
// SSH curve names in any case, OpenSSH's private-and-public EdDSA value),
// gives the bytes of `openssl pkcs8 -topk8 -nocrypt` and `openssl pkey -pubout`.
TEST(OpenSSLDERConverterRawKey, EncodingsEqualTheOpensslTool) {
    const zyrtest::TempDir dir;
    struct Case {
        std::string name;
        std::vector<std::string> genpkey;
        std::string curveName;  // as the SSH file names it
    };
    const Case cases[] = {
        {"rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"}, ""},
        {"p256", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"}, "NISTP256"},
        {"p384", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"}, "nistp384"},
        {"p521", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-521"}, "secp521r1"},
        {"k283", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:sect283k1"}, "nistk283"},
        {"ed25519", {"-algorithm", "ED25519"}, "ssh-ed25519"},
        {"ed448", {"-algorithm", "ED448"}, "ED448"},
    };
    SefoOpenSSLDERConverter converter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const dertest::Key k = dertest::makeKey(dir, c.name, c.genpkey, false);
        const Pkey key = parsePrivate(k.privateKey);
        ASSERT_TRUE(key);
        RawKey raw;
        if (c.name == "rsa") {
            loadRSA(raw, key.get());
        } else if (c.name.rfind("ed", 0) == 0) {
            raw._loadEdDSACurveName(c.name == "ed25519" ? "ed25519" : c.curveName);
            size_t length = 0;
            EVP_PKEY_get_raw_private_key(key.get(), nullptr, &length);
            std::string priv(length, '\0'), pub(length, '\0');
            EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(priv.data()), &length);
            EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(pub.data()), &length);
            raw.set(RawKey::ED_PRIV, c.name == "ed25519" ? priv + pub : priv);
            raw.set(RawKey::ED_PUB, pub);
        } else {
            raw._loadECDSACurveName(c.curveName);
            raw.set(RawKey::EC_POINT, octets(key.get(), OSSL_PKEY_PARAM_PUB_KEY));
            raw.set(RawKey::EC_PRIV, mpint(key.get(), OSSL_PKEY_PARAM_PRIV_KEY));
        }
        EXPECT_EQ(zyrtest::toHex(privateDER(converter, raw)), zyrtest::toHex(k.privateKey));
        EXPECT_EQ(zyrtest::toHex(publicDER(converter, raw)), zyrtest::toHex(k.publicKey));
    }
}

// The numbers are written as given: a modulus that is not p*q and a wrong
// inverse are kept, the CRT exponents are computed from d, p and q, and
// extra leading zero bytes change nothing.
TEST(OpenSSLDERConverterRawKey, RSANumbersAreWrittenAsGiven) {
    const zyrtest::TempDir dir;
    const dertest::Key k = dertest::makeRSA(dir, "rsa", 1024);
    const Pkey key = parsePrivate(k.privateKey);
    RawKey raw;
    loadRSA(raw, key.get());
    std::string n = mpint(key.get(), OSSL_PKEY_PARAM_RSA_N);
    ASSERT_EQ(n[0], '\0');
    raw.set(RawKey::N, std::string(1, '\0') + n);  // a second zero byte changes nothing
    SefoOpenSSLDERConverter converter;
    EXPECT_EQ(privateDER(converter, raw), k.privateKey);
    // Without the mpint's zero byte the set top bit makes the modulus
    // negative, which no key may have.
    raw.set(RawKey::N, n.substr(1));
    EXPECT_THROW(privateDER(converter, raw), sefo::_rt::SefoStdException);

    n.back() ^= 0x02;
    raw.set(RawKey::N, n);
    raw.set(RawKey::QINV, std::string("\x01\x02\x03", 3));
    const Pkey written = parsePrivate(privateDER(converter, raw));
    ASSERT_TRUE(written);
    EXPECT_EQ(mpint(written.get(), OSSL_PKEY_PARAM_RSA_N), n);
    EXPECT_EQ(mpint(written.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1), std::string("\x01\x02\x03", 3));
    EXPECT_EQ(mpint(written.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1), mpint(key.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1));
    EXPECT_EQ(mpint(written.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2), mpint(key.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2));
}

// The family is chosen RSA, ECDSA, EdDSA by the presence tests; incomplete
// or malformed parameters are refused.
TEST(OpenSSLDERConverterRawKey, FamilyChoiceAndRefusals) {
    const zyrtest::TempDir dir;
    const dertest::Key rsa = dertest::makeRSA(dir, "rsa", 1024);
    const dertest::Key ec = dertest::makeEC(dir, "P-256");
    const Pkey rsaKey = parsePrivate(rsa.privateKey);
    const Pkey ecKey = parsePrivate(ec.privateKey);
    const std::string point = octets(ecKey.get(), OSSL_PKEY_PARAM_PUB_KEY);
    const std::string ecPriv = mpint(ecKey.get(), OSSL_PKEY_PARAM_PRIV_KEY);
    auto withEC = [&](RawKey& raw, const std::string& curve, bool withPoint) {
        raw._loadECDSACurveName(curve);
        if (withPoint) {
            raw.set(RawKey::EC_POINT, point);
        }
        raw.set(RawKey::EC_PRIV, ecPriv);
    };
    SefoOpenSSLDERConverter converter;

    // Both RSA and ECDSA numbers: the RSA key.
    RawKey both;
    loadRSA(both, rsaKey.get());
    withEC(both, "nistp256", true);
    EXPECT_EQ(privateDER(converter, both), rsa.privateKey);

    // RSA private numbers without a modulus pick RSA and fail there, even
    // with usable ECDSA numbers beside them.
    RawKey noModulus;
    for (auto loader : {RawKey::E, RawKey::D, RawKey::P, RawKey::Q, RawKey::QINV}) {
        noModulus.set(loader, std::string("\x03", 1));
    }
    withEC(noModulus, "nistp256", true);
    EXPECT_THROW(privateDER(converter, noModulus), sefo::_rt::SefoIllegalArgumentException);

    struct Refused {
        const char* what;
        std::function<void(RawKey&)> fill;
        bool privateKey;
    };
    const Refused refused[] = {
        {"nothing", [](RawKey&) {}, true},
        {"nothing public", [](RawKey&) {}, false},
        {"unknown curve nistk571", [&](RawKey& r) { withEC(r, "nistk571", true); }, true},
        {"EC private without point", [&](RawKey& r) { withEC(r, "nistp256", false); }, true},
        {"ed25519 of 33 bytes",
         [](RawKey& r) {
             r._loadEdDSACurveName("ed25519");
             r.set(RawKey::ED_PRIV, std::string(33, 'a'));
         },
         true},
        {"ed448 public of 56 bytes",
         [](RawKey& r) {
             r._loadEdDSACurveName("Ed448");
             r.set(RawKey::ED_PUB, std::string(56, 'a'));
         },
         false},
        {"ed448 public of 114 bytes",
         [](RawKey& r) {
             r._loadEdDSACurveName("ed448");
             r.set(RawKey::ED_PUB, std::string(114, 'a'));
         },
         false},
        {"x25519 curve",
         [](RawKey& r) {
             r._loadEdDSACurveName("x25519");
             r.set(RawKey::ED_PUB, std::string(32, 'a'));
         },
         false},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        RawKey raw;
        r.fill(raw);
        EXPECT_THROW(r.privateKey ? privateDER(converter, raw) : publicDER(converter, raw),
                     sefo::_rt::SefoIllegalArgumentException);
    }

    // A point off the curve: OpenSSL's error text.
    RawKey offCurve;
    offCurve._loadECDSACurveName("nistp256");
    std::string bad = point;
    bad.back() ^= 0x01;
    offCurve.set(RawKey::EC_POINT, bad);
    offCurve.set(RawKey::EC_PRIV, ecPriv);
    for (bool privateKey : {true, false}) {
        try {
            privateKey ? privateDER(converter, offCurve) : publicDER(converter, offCurve);
            ADD_FAILURE() << "point off the curve accepted";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_FALSE(e.getMessage().empty());
        }
    }

    unsigned long length = 0;
    EXPECT_THROW(converter._fromPrivateKeyParemeters(nullptr, &length), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(converter._fromECDSAPublicKeyParemeters(&both, nullptr), sefo::_rt::SefoNullPointerException);
}

TEST(OpenSSLDERConverterRawKey, BigNumbersAreSignAndMagnitude) {
    struct Case {
        std::string bytes;
        long value;
    };
    const Case cases[] = {
        {"", 0}, {std::string("\x00\x80", 2), 128}, {"\x80", 0}, {"\xff", -127}, {std::string("\x01\x00", 2), 256},
    };
    SefoOpenSSLDERConverter converter;
    for (const Case& c : cases) {
        SCOPED_TRACE(zyrtest::toHex(c.bytes));
        std::string copy = c.bytes;
        BIGNUM* bn = converter._createBigNumber(reinterpret_cast<const unsigned char*>(copy.data()), copy.size());
        ASSERT_NE(bn, nullptr);
        EXPECT_EQ(BN_get_word(bn), static_cast<BN_ULONG>(c.value < 0 ? -c.value : c.value));
        EXPECT_EQ(BN_is_negative(bn) != 0, c.value < 0);
        EXPECT_EQ(copy, c.bytes);  // the caller's bytes are untouched
        BN_free(bn);
    }
    BIGNUM* zero = converter._createBigNumber(nullptr, 5);
    EXPECT_TRUE(BN_is_zero(zero));
    BN_free(zero);
}

TEST(OpenSSLDERConverterRawKey, CipherNamesLookUp) {
    EXPECT_EQ(SefoOpenSSLDERConverter::_lookup("AES-256-CBC"), EVP_aes_256_cbc());
    EXPECT_EQ(SefoOpenSSLDERConverter::_lookup("des-ede3"), EVP_des_ede3());
    EXPECT_EQ(SefoOpenSSLDERConverter::_lookup("des-ede3-cbc"), EVP_des_ede3_cbc());
    EXPECT_EQ(SefoOpenSSLDERConverter::_lookup("aes-128-cfb"), EVP_aes_128_cfb128());
    for (const char* unknown : {"aes256", "", "aes-256-cbc ", "aes-256-gcm"}) {
        EXPECT_EQ(SefoOpenSSLDERConverter::_lookup(unknown), nullptr) << unknown;
    }
}

// The plain PEM block of a PrivateKeyInfo is the one openssl writes.
TEST(OpenSSLDERConverterRawKey, PlainPKCS8PEM) {
    const zyrtest::TempDir dir;
    const dertest::Key k = dertest::makeEC(dir, "P-384");
    const std::string expected = dertest::run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", k.pem});
    SefoOpenSSLDERConverter converter;
    unsigned long length = 0;
    unsigned char* plain = converter._toPEM_PKCS8AsPlain(k.privateKey.data(), k.privateKey.size(), &length);
    const std::string pem = dertest::take(plain, length);
    EXPECT_EQ(pem, expected);
    EXPECT_EQ(pem.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);

    try {
        converter._toPEM_PKCS8AsPlain(k.publicKey.data(), k.publicKey.size(), &length);
        ADD_FAILURE() << "public key read as PKCS#8";
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_TRUE(e.getMessage().empty());
    }
    EXPECT_THROW(converter._toPEM_PKCS8AsPlain(k.privateKey.data(), k.privateKey.size(), nullptr),
                 sefo::_rt::SefoNullPointerException);
}

}  // namespace

#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"

#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/_pki/tests/DERConverterFixtures.h"
#include "testsupport/TempDir.h"

using sefo::security::_pki::SefoDERConverter;

namespace {

constexpr int CERTIFICATE = 1;
constexpr int PRIVATE_KEY = 2;
constexpr int PUBLIC_KEY = 3;

using dertest::Key;
using dertest::makeEC;
using dertest::makeKey;
using dertest::run;

TEST(OpenSSLDERConverter, CurveNamesAndFieldsOfEveryKeyForm) {
    const zyrtest::TempDir dir;
    struct Case {
        Key enc;
        const char* curve;
        bool prime;
        bool binary;
    };
    const Case cases[] = {
        {makeEC(dir, "P-256"), "prime256v1", true, false},
        {makeEC(dir, "P-521"), "secp521r1", true, false},
        {makeEC(dir, "secp256k1"), "secp256k1", true, false},
        {makeEC(dir, "sect233k1"), "sect233k1", false, true},
        {makeEC(dir, "brainpoolP256r1"), "", false, false},
        {makeKey(dir, "ed25519", {"-algorithm", "ED25519"}), "Curve25519", false, false},
        {makeKey(dir, "ed448", {"-algorithm", "ED448"}), "Curve448", false, false},
        {makeKey(dir, "rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"}), "", false, false},
    };
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        for (const auto& [type, der] : {std::pair<int, const std::string&>{CERTIFICATE, c.enc.certificate},
                                        {PRIVATE_KEY, c.enc.privateKey},
                                        {PUBLIC_KEY, c.enc.publicKey}}) {
            SCOPED_TRACE(type);
            EXPECT_EQ(converter->getECurveName(type, der.data(), der.size()), c.curve);
            EXPECT_EQ(converter->hasECOverPrimeField(type, der.data(), der.size()), c.prime);
            EXPECT_EQ(converter->hasECOverBinaryField(type, der.data(), der.size()), c.binary);
        }
    }
}

// A key whose curve is spelled out as explicit parameters is named after
// the supported curve it equals.
TEST(OpenSSLDERConverter, ExplicitParametersAreMatchedToANamedCurve) {
    const zyrtest::TempDir dir;
    const std::string pem = dir.file("explicit.pem");
    run({"openssl", "ecparam", "-name", "secp384r1", "-param_enc", "explicit", "-genkey", "-noout", "-out", pem});
    run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", pem, "-outform", "DER", "-out", pem + ".der"});
    const std::string der = zyrtest::readFile(pem + ".der");
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    EXPECT_EQ(converter->getECurveName(PRIVATE_KEY, der.data(), der.size()), "secp384r1");
    EXPECT_TRUE(converter->hasECOverPrimeField(PRIVATE_KEY, der.data(), der.size()));
}

TEST(OpenSSLDERConverter, BadTypesAndUnreadableBytesAreRefused) {
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    const std::string junk = "\x30\x82\xff\xff not DER";
    for (int type : {0, 4, 6, 7, -1}) {
        try {
            converter->getECurveName(type, junk.data(), junk.size());
            ADD_FAILURE() << "type " << type << " accepted";
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), "Unknown type of encoded data as DER.");
        }
    }
    for (int type : {CERTIFICATE, PRIVATE_KEY, PUBLIC_KEY}) {
        SCOPED_TRACE(type);
        EXPECT_THROW(converter->getECurveName(type, junk.data(), junk.size()), sefo::_rt::SefoStdException);
        EXPECT_THROW(converter->hasECOverPrimeField(type, junk.data(), 0), sefo::_rt::SefoStdException);
        EXPECT_THROW(converter->hasECOverBinaryField(type, nullptr, 10), sefo::_rt::SefoStdException);
    }
}

// The size openssl reports in "Private-Key: (N bit" of `openssl pkey -text`.
unsigned int opensslBits(const std::string& pem) {
    const std::string text = run({"openssl", "pkey", "-in", pem, "-text", "-noout"});
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex(R"(Private-Key: \((\d+) bit)"))) << text;
    return m.empty() ? 0 : static_cast<unsigned int>(std::stoul(m[1]));
}

TEST(OpenSSLDERConverter, KeyAlgorithmsAndSizes) {
    const zyrtest::TempDir dir;
    const std::string dsaParams = dir.file("dsa.param");
    run({"openssl", "genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt", "dsa_paramgen_bits:1024", "-out",
         dsaParams});
    constexpr long THROWS_ARGUMENT = -2;  // SefoIllegalArgumentException
    constexpr long THROWS_STD = -3;       // SefoStdException
    struct Case {
        const char* name;
        Key key;
        const char* algorithm;
        long curveSize;
        long ecdsaSize;
        long rsaSize;
        bool sizeFromOpenssl;  // the size openssl prints is the one we answer
    };
    const Case cases[] = {
        {"rsa", makeKey(dir, "rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1025"}), "RSA", THROWS_ARGUMENT,
         -1, 1025, true},
        {"p256", makeEC(dir, "P-256"), "EC", 256, 72, THROWS_ARGUMENT, true},
        {"p521", makeEC(dir, "P-521"), "EC", 521, 139, THROWS_ARGUMENT, true},
        {"sect571r1", makeEC(dir, "sect571r1"), "EC", 571, 0, THROWS_ARGUMENT, false},
        {"brainpool", makeEC(dir, "brainpoolP256r1"), "EC", THROWS_STD, 72, THROWS_ARGUMENT, false},
        {"ed25519", makeKey(dir, "ed25519", {"-algorithm", "ED25519"}), "EdDSA", 255, -1, THROWS_ARGUMENT, false},
        {"ed448", makeKey(dir, "ed448", {"-algorithm", "ED448"}), "EdDSA", 448, -1, THROWS_ARGUMENT, false},
        {"x25519", makeKey(dir, "x25519", {"-algorithm", "X25519"}, false), "XDH", 255, -1, THROWS_ARGUMENT, false},
        {"x448", makeKey(dir, "x448", {"-algorithm", "X448"}, false), "XDH", 448, -1, THROWS_ARGUMENT, false},
        {"dsa", makeKey(dir, "dsa", {"-paramfile", dsaParams}), "", THROWS_ARGUMENT, -1, THROWS_ARGUMENT, false},
        {"rsa-pss", makeKey(dir, "pss", {"-algorithm", "RSA-PSS", "-pkeyopt", "rsa_keygen_bits:1024"}, false), "",
         THROWS_ARGUMENT, -1, 1024, true},
    };
    auto expectSize = [](long expected, const std::function<long()>& query) {
        if (expected == THROWS_ARGUMENT) {
            EXPECT_THROW(query(), sefo::_rt::SefoIllegalArgumentException);
        } else if (expected == THROWS_STD) {
            EXPECT_THROW(query(), sefo::_rt::SefoStdException);
        } else if (expected > 0 || expected == -1) {
            EXPECT_EQ(query(), expected);
        } else {
            EXPECT_GT(query(), 0);
        }
    };
    const int algorithmCodes[] = {SefoDERConverter::ALGORITHM_RSA, SefoDERConverter::ALGORITHM_EC,
                                  SefoDERConverter::ALGORITHM_EDDSA, SefoDERConverter::ALGORITHM_XDH};
    const char* algorithmNames[] = {"RSA", "EC", "EdDSA", "XDH"};
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sizeFromOpenssl) {
            EXPECT_EQ(static_cast<long>(opensslBits(c.key.pem)), c.rsaSize > 0 ? c.rsaSize : c.curveSize);
        }
        std::vector<std::pair<int, const std::string*>> forms{{PRIVATE_KEY, &c.key.privateKey},
                                                              {PUBLIC_KEY, &c.key.publicKey}};
        if (!c.key.certificate.empty()) {
            forms.emplace_back(CERTIFICATE, &c.key.certificate);
        }
        for (const auto& [formType, der] : forms) {
            const int type = formType;  // a plain variable, so that lambdas can capture it
            SCOPED_TRACE(type);
            const void* d = der->data();
            const size_t n = der->size();
            EXPECT_EQ(converter->getKeyAlgorithm(type, d, n), c.algorithm);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(converter->hasKeyAsAlgorithm(type, d, n, algorithmCodes[i]),
                          std::string(c.algorithm) == algorithmNames[i]);
            }
            EXPECT_FALSE(converter->hasKeyAsAlgorithm(type, d, n, 5));
            expectSize(c.curveSize, [&] { return static_cast<long>(converter->getECurveSize(type, d, n)); });
            expectSize(c.ecdsaSize,
                       [&] { return static_cast<long>(converter->getECDSAMaximumDigestSize(type, d, n)); });
            expectSize(c.rsaSize, [&] { return static_cast<long>(converter->getRSASignatureSize(type, d, n)); });
        }
    }
    // The codes that answer a fixed name read nothing.
    EXPECT_EQ(converter->getKeyAlgorithm(4, nullptr, 0), "RSA");
    EXPECT_EQ(converter->getKeyAlgorithm(5, nullptr, 0), "RSA");
    EXPECT_EQ(converter->getKeyAlgorithm(7, nullptr, 0), "EC");
    EXPECT_TRUE(converter->hasKeyAsAlgorithm(7, nullptr, 0, SefoDERConverter::ALGORITHM_EC));
    for (int type : {6, 8, 0}) {
        try {
            converter->getKeyAlgorithm(type, nullptr, 0);
            ADD_FAILURE() << "type " << type << " accepted";
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), "Unknown type of encoded data as DER.");
        }
    }
    EXPECT_THROW(converter->getECurveSize(4, nullptr, 0), sefo::_rt::SefoIllegalArgumentException);
    const std::string junk = "\x30\x03\x02\x01\x01";
    EXPECT_THROW(converter->getKeyAlgorithm(PRIVATE_KEY, junk.data(), junk.size()), sefo::_rt::SefoStdException);
}

// The subject of a certificate made by openssl with the given -subj, as DER.
std::string subjectDER(const zyrtest::TempDir& dir, const std::string& name, const std::string& subject) {
    const Key k = makeKey(dir, name, {"-algorithm", "ED25519"}, false);
    const std::string cert = dir.file(name + ".crt");
    run({"openssl", "req", "-new", "-x509", "-utf8", "-key", k.pem, "-subj", subject, "-days", "1", "-out", cert});
    const std::string der = run({"openssl", "x509", "-in", cert, "-outform", "DER"});
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    EXPECT_NE(x, nullptr);
    unsigned char* out = nullptr;
    const int length = i2d_X509_NAME(X509_get_subject_name(x), &out);
    std::string result(reinterpret_cast<char*>(out), static_cast<size_t>(length));
    OPENSSL_free(out);
    X509_free(x);
    return result;
}

std::string opensslSubject(const zyrtest::TempDir& dir, const std::string& name, const std::string& nameopt) {
    std::string line =
        run({"openssl", "x509", "-in", dir.file(name + ".crt"), "-noout", "-subject", "-nameopt", nameopt});
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return line.rfind("subject=", 0) == 0 ? line.substr(8) : line;
}

// Names are shown with each value escaped as RFC 4514 asks, in encoded
// order joined by ", ", keeping only C, ST, L, O, OU and CN.
TEST(OpenSSLDERConverter, X500NamesAreEscaped) {
    const zyrtest::TempDir dir;
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    auto name = [&](const std::string& der) { return converter->getX500Name(der.data(), der.size()); };

    // One attribute: the RFC 2253 text of openssl itself.
    const std::string single[] = {"/CN=#lead, \"quoted\" <a>;b+c\\\\d= trail ", "/CN= lead space", "/O=caf\xc3\xa9"};
    int i = 0;
    for (const std::string& subject : single) {
        SCOPED_TRACE(subject);
        const std::string id = "single" + std::to_string(i++);
        const std::string der = subjectDER(dir, id, subject);
        EXPECT_EQ(name(der), opensslSubject(dir, id, "RFC2253"));
    }

    // Several attributes, a multi-valued one among them: openssl's form in
    // encoded order.
    const std::string many = subjectDER(dir, "many", "/C=US/ST=N, Y/L=Town/O=Acme, Inc.+OU=R\\/D/CN=a=b");
    const std::string expected = opensslSubject(dir, "many", "RFC2253,-dn_rev,-sep_comma_plus,sep_comma_plus_space");
    EXPECT_EQ(name(many), expected);
    EXPECT_NE(expected.find("C=US, ST=N\\, Y, L=Town, "), std::string::npos) << expected;

    // Other attributes are left out; a name of none of the six is empty.
    EXPECT_EQ(name(subjectDER(dir, "mail", "/C=DE/O=Org/emailAddress=a@b.c/CN=Host")), "C=DE, O=Org, CN=Host");
    EXPECT_EQ(name(subjectDER(dir, "dc", "/DC=example/emailAddress=a@b.c")), "");

    EXPECT_THROW(converter->getX500Name(many.data(), 0), sefo::_rt::SefoStdException);
    EXPECT_THROW(converter->getX500Name(many.data(), many.size() - 1), sefo::_rt::SefoStdException);
    size_t length = 42;
    EXPECT_EQ(converter->createEncodedX500Name("CN=x", &length), nullptr);
    EXPECT_EQ(length, 42u);
}

}  // namespace

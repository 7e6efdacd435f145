#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace

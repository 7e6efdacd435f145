#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::security::_pki::SefoDERConverter;

namespace {

constexpr int CERTIFICATE = 1;
constexpr int PRIVATE_KEY = 2;
constexpr int PUBLIC_KEY = 3;

struct Encodings {
    std::string privateKey;   // PKCS#8 DER
    std::string publicKey;    // SubjectPublicKeyInfo DER
    std::string certificate;  // self-signed X.509 DER
};

void run(const std::vector<std::string>& argv) {
    const zyrtest::CommandResult r = zyrtest::runCommand(argv);
    ASSERT_EQ(r.status, 0) << r.err;
}

// A key made by openssl genpkey, its public half and a certificate for it.
Encodings make(const zyrtest::TempDir& dir, const std::string& name, std::vector<std::string> genpkeyArgs) {
    const std::string key = dir.file(name + ".key");
    std::vector<std::string> argv{"openssl", "genpkey"};
    argv.insert(argv.end(), genpkeyArgs.begin(), genpkeyArgs.end());
    argv.insert(argv.end(), {"-out", key});
    run(argv);
    // pkey -outform DER writes RSA and EC keys in their traditional form.
    run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", key, "-outform", "DER", "-out", key + ".der"});
    run({"openssl", "pkey", "-in", key, "-pubout", "-outform", "DER", "-out", key + ".pub"});
    run({"openssl", "req", "-new", "-x509", "-key", key, "-subj", "/CN=" + name, "-days", "1", "-outform", "DER",
         "-out", key + ".crt"});
    return {zyrtest::readFile(key + ".der"), zyrtest::readFile(key + ".pub"), zyrtest::readFile(key + ".crt")};
}

Encodings makeEC(const zyrtest::TempDir& dir, const std::string& curve) {
    return make(dir, curve, {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:" + curve});
}

TEST(OpenSSLDERConverter, CurveNamesAndFieldsOfEveryKeyForm) {
    const zyrtest::TempDir dir;
    struct Case {
        Encodings enc;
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
        {make(dir, "ed25519", {"-algorithm", "ED25519"}), "Curve25519", false, false},
        {make(dir, "ed448", {"-algorithm", "ED448"}), "Curve448", false, false},
        {make(dir, "rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"}), "", false, false},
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

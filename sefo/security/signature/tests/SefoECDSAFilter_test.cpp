/*
 * Checks the ECDSA filter against openssl in both directions and pins down which keys, digests and
 * signatures it turns away. The fixture lends its tests one temporary directory and a cache of key
 * pairs; a test asks key() for a curve and wraps the DER halves as key objects under a chosen
 * algorithm name. The filter speaks raw r||s while openssl speaks DER, so signatures pass through
 * rawToDer or derToRaw on the way between them. Several refusal tests compare exception texts and
 * class names, so rewording one in the filter breaks them.
 */
#include "sefo/security/signature/SefoECDSAFilter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SignatureTestKit.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoSignatureException.h"

using sefo::security::SefoInvalidKeyException;
using sefo::security::SefoSignatureException;
using sefo::security::_filter::impl::SefoECDSAFilter;

namespace {

const char* CLAZZ = "sefo::security::_filter::impl::SefoECDSAFilter";

class ECDSAFilterTest : public testing::Test {
protected:
    static void SetUpTestSuite() { dir = new zyrtest::TempDir(); }
    static void TearDownTestSuite() {
        delete keys;
        delete dir;
    }
    // One key pair per curve, made on first use.
    static const sigtest::KeyPair& key(const std::string& curve) {
        if (keys == nullptr) keys = new std::map<std::string, sigtest::KeyPair>();
        auto it = keys->find(curve);
        if (it == keys->end()) it = keys->emplace(curve, sigtest::generateEC(*dir, curve)).first;
        // std::map leaves its elements in place on insertion, so this reference stays valid when a
        // later call adds another curve. OneFilterSwitchesBetweenPrimeAndBinaryKeys relies on that
        // by holding two at once.
        return it->second;
    }

    // googletest builds a new fixture object for each test, so what the tests share has to be
    // static.
    static zyrtest::TempDir* dir;
    static std::map<std::string, sigtest::KeyPair>* keys;
};

zyrtest::TempDir* ECDSAFilterTest::dir = nullptr;
std::map<std::string, sigtest::KeyPair>* ECDSAFilterTest::keys = nullptr;

// Prime and binary curves: r||s of the order's byte length each, agreeing
// with openssl in both directions.
TEST_F(ECDSAFilterTest, CurvesAgreeWithOpenssl) {
    struct Case {
        const char* curve;
        // Twice the byte length of the group order, rounded up to whole bytes: 521 bits take 66
        // bytes, hence 132 for P-521, and the 233-bit order of sect233r1 takes 30, hence 60.
        size_t signatureLength;
    };
    const Case cases[] = {{"P-256", 64},     {"P-384", 96},     {"P-521", 132},
                          {"secp256k1", 64}, {"sect233r1", 60}, {"sect283k1", 72}};
    const std::string message = "curve interoperability message";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        const sigtest::KeyPair& k = key(c.curve);
        auto priv = sigtest::privateKey(k.privateDer, "EC");
        auto pub = sigtest::publicKey(k.publicDer, "EC");
        SefoECDSAFilter filter("SHA-256");

        const std::string ours = sigtest::signWith(filter, *priv, message);
        // Stops the test at once on a wrong size, since the conversion to DER below has to cut the
        // string into two equal halves.
        ASSERT_EQ(ours.size(), c.signatureLength);
        EXPECT_TRUE(sigtest::opensslVerify(*dir, k, "sha256", message, sigtest::rawToDer(ours)));

        // DER integers vary in length, so r and s are brought to the fixed width of one half, for
        // example 66 bytes each for P-521.
        const std::string theirs =
            sigtest::derToRaw(sigtest::opensslSign(*dir, k, "sha256", message), c.signatureLength / 2);
        EXPECT_TRUE(sigtest::verifyWith(filter, *pub, message, theirs));
        // The signature is still well formed and of the right length, so a changed message gives
        // false and not an exception.
        EXPECT_FALSE(sigtest::verifyWith(filter, *pub, message + "!", theirs));
    }
}

// Each of the nine digests agrees with openssl; a signature verifies only
// under the digest it was made with.
TEST_F(ECDSAFilterTest, DigestsAgreeWithOpensslAndDoNotMix) {
    struct Case {
        const char* digest;
        const char* opensslDigest;
    };
    const Case cases[] = {{"SHA-1", "sha1"},        {"SHA-224", "sha224"},    {"SHA-256", "sha256"},
                          {"SHA-384", "sha384"},    {"SHA-512", "sha512"},    {"sha3-224", "sha3-224"},
                          {"SHA3-256", "sha3-256"}, {"SHA3-384", "sha3-384"}, {"SHA3-512", "sha3-512"}};
    // The curve stays the same for the whole table, so the signature is 64 bytes whatever the
    // digest: ECDSA uses only the leftmost 256 bits of a longer digest such as SHA-512.
    const sigtest::KeyPair& k = key("P-256");
    auto priv = sigtest::privateKey(k.privateDer, "ec");  // algorithm name in any case
    auto pub = sigtest::publicKey(k.publicDer, "Ec");
    const std::string message = "digest table message";
    std::string previous;
    std::string previousDigest;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digest);
        SefoECDSAFilter filter(c.digest);
        const std::string ours = sigtest::signWith(filter, *priv, message);
        ASSERT_EQ(ours.size(), 64u);
        EXPECT_TRUE(sigtest::opensslVerify(*dir, k, c.opensslDigest, message, sigtest::rawToDer(ours)));
        const std::string theirs = sigtest::derToRaw(sigtest::opensslSign(*dir, k, c.opensslDigest, message), 32);
        EXPECT_TRUE(sigtest::verifyWith(filter, *pub, message, theirs));
        // Compares with the row above only, so nine rows give eight cross checks, such as a
        // SHA-224 signature under SHA-256. All are 64 bytes long, which leaves the digest as the
        // only reason to fail.
        if (!previous.empty()) {
            EXPECT_FALSE(sigtest::verifyWith(filter, *pub, message, previous)) << "made with " << previousDigest;
        }
        previous = ours;
        previousDigest = c.digest;
    }
}

// A second initSign must replace the first key completely, even when the new curve is over another
// kind of field. The signature sizes show it: 96 bytes for P-384, then 72 for sect283k1, with no
// new filter in between.
TEST_F(ECDSAFilterTest, OneFilterSwitchesBetweenPrimeAndBinaryKeys) {
    const sigtest::KeyPair& prime = key("P-384");
    const sigtest::KeyPair& binary = key("sect283k1");
    SefoECDSAFilter filter("SHA-384");
    auto primePriv = sigtest::privateKey(prime.privateDer, "EC");
    auto binaryPriv = sigtest::privateKey(binary.privateDer, "EC");
    EXPECT_EQ(sigtest::signWith(filter, *primePriv, "m").size(), 96u);
    const std::string sig = sigtest::signWith(filter, *binaryPriv, "m");
    EXPECT_EQ(sig.size(), 72u);
    // A verifier left by an earlier initVerify stays while signing.
    auto pub = sigtest::publicKey(binary.publicDer, "EC");
    EXPECT_TRUE(sigtest::verifyWith(filter, *pub, "m", sig));
}

TEST_F(ECDSAFilterTest, P521NeedsTheWholeSignatureBuffer) {
    const sigtest::KeyPair& k = key("P-521");
    auto priv = sigtest::privateKey(k.privateDer, "EC");
    SefoECDSAFilter filter("SHA-512");
    filter.initSign(*priv);
    std::string sig(132, '\0');
    // One byte short is already refused, with nothing written off as padding. The next call
    // succeeds without another initSign, so the refusal leaves the pending message, here an empty
    // one, in place.
    EXPECT_THROW(filter.sign(sig.data(), 131), SefoSignatureException);
    EXPECT_EQ(filter.sign(sig.data(), 132), 132u);
}

// A DER signature is longer than r||s: it is refused, not read as r||s with
// the rest ignored.
TEST_F(ECDSAFilterTest, DerSignatureIsRefused) {
    const sigtest::KeyPair& k = key("P-256");
    auto pub = sigtest::publicKey(k.publicDer, "EC");
    const std::string der = sigtest::opensslSign(*dir, k, "sha256", "m");
    // Guards the premise of the test: two 32-byte integers plus 6 bytes of DER headers make about
    // 70 bytes, against 64 for r||s.
    ASSERT_GT(der.size(), 64u);
    SefoECDSAFilter filter("SHA-256");
    filter.initVerify(*pub);
    filter.update("m", 1);
    try {
        filter.verify(der.data(), der.size());
        ADD_FAILURE() << "accepted a DER signature";
    } catch (const SefoSignatureException& e) {
        // A wrong length is reported by exception, unlike a wrong signature of the right length,
        // for which verify returns false.
        EXPECT_EQ(e.getMessage(),
                  "CryptoPP::Exception INVALID_DATA_FORMAT DL_VerifierBase: signature length is not valid.");
    }
}

TEST_F(ECDSAFilterTest, KeysOfOtherKindsAreRefused) {
    const sigtest::KeyPair& ec = key("P-256");
    SefoECDSAFilter filter("SHA-256");
    // The DER is a valid P-256 key in each round and only the label changes, so the refusal must
    // come from the algorithm name and not from decoding.
    for (const char* algorithm : {"RSA", "EdDSA", ""}) {
        SCOPED_TRACE(algorithm);
        auto priv = sigtest::privateKey(ec.privateDer, algorithm);
        auto pub = sigtest::publicKey(ec.publicDer, algorithm);
        // Round 0 tries the signing side and round 1 the verifying side, so both share one set of
        // expectations.
        for (int i = 0; i < 2; ++i) {
            try {
                if (i == 0)
                    filter.initSign(*priv);
                else
                    filter.initVerify(*pub);
                ADD_FAILURE() << "accepted";
            } catch (const SefoInvalidKeyException& e) {
                EXPECT_EQ(e.getMessage(), "The algorithm of the given key is not 'EC'.");
                EXPECT_EQ(e.getClazzName(), CLAZZ);
            }
        }
    }

    // Curves that are neither "secp"/"prime" nor "sect" by name: no message.
    const sigtest::KeyPair brainpool = sigtest::generateEC(*dir, "brainpoolP256r1");
    // The label is right here, so the key passes the name check and is refused for its curve, with
    // a different exception type from the one above.
    auto bpPriv = sigtest::privateKey(brainpool.privateDer, "EC");
    auto bpPub = sigtest::publicKey(brainpool.publicDer, "EC");
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                filter.initSign(*bpPriv);
            else
                filter.initVerify(*bpPub);
            ADD_FAILURE() << "accepted";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_EQ(e.getMessage(), "");
            EXPECT_EQ(e.getClazzName(), CLAZZ);
        }
    }

    // A digest outside the nine names.
    SefoECDSAFilter md5("MD5");
    auto priv = sigtest::privateKey(ec.privateDer, "EC");
    EXPECT_THROW(md5.initSign(*priv), sefo::_rt::SefoStdException);
}

TEST_F(ECDSAFilterTest, CertificateGivesItsPublicKey) {
    const sigtest::KeyPair& k = key("P-256");
    auto priv = sigtest::privateKey(k.privateDer, "EC");
    auto pub = sigtest::publicKey(k.publicDer, "EC");
    const sigtest::KeyOnlyCertificate certificate(*pub);
    SefoECDSAFilter filter("SHA-256");
    const std::string sig = sigtest::signWith(filter, *priv, "m");
    // initVerify also takes a certificate. The signature comes from the matching private key, so
    // it verifies only if the filter took the public key out of the certificate.
    filter.initVerify(certificate);
    filter.update("m", 1);
    EXPECT_TRUE(filter.verify(sig.data(), sig.size()));
}

}  // namespace

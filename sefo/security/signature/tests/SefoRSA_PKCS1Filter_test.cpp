/*
 * Runs the three RSA PKCS#1 v1.5 filters through the same checks by way of a table that pairs each
 * filter with its openssl digest name and the class name it reports. One 2048-bit key pair is made
 * for the suite and shared by the tests. The scheme is deterministic, so results are compared with
 * openssl byte for byte. Key refusals fall into two stages, first the algorithm name and then the
 * decoding of the key, and the tests tell them apart by the exception text.
 */
#include "sefo/security/signature/SefoRSA_PKCS1Filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SignatureTestKit.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA1Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA256Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA512Filter.h"

using sefo::security::SefoInvalidKeyException;
using sefo::security::_filter::SefoSignatureFilter;
using namespace sefo::security::_filter::impl;

namespace {

class RSAFilterTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the slow RSA key generation is not repeated
    // for each test.
    static void SetUpTestSuite() {
        dir = new zyrtest::TempDir();
        rsa = new sigtest::KeyPair(
            sigtest::generate(*dir, "rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}));
    }
    static void TearDownTestSuite() {
        delete rsa;
        delete dir;
    }
    static zyrtest::TempDir* dir;
    static sigtest::KeyPair* rsa;
};

zyrtest::TempDir* RSAFilterTest::dir = nullptr;
sigtest::KeyPair* RSAFilterTest::rsa = nullptr;

struct Member {
    const char* opensslDigest;
    const char* clazz;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // call gives a new filter, so no state passes from one table row to the next.
    std::unique_ptr<SefoSignatureFilter> (*make)();
};

// A further digest is covered by adding a row: the tests that loop over this table pick it up
// unchanged.
const Member MEMBERS[] = {
    {"sha1", "sefo::security::_filter::impl::SefoRSA_PKCS1_SHA1Filter",
     [] { return std::unique_ptr<SefoSignatureFilter>(new SefoRSA_PKCS1_SHA1Filter()); }},
    {"sha256", "sefo::security::_filter::impl::SefoRSA_PKCS1_SHA256Filter",
     [] { return std::unique_ptr<SefoSignatureFilter>(new SefoRSA_PKCS1_SHA256Filter()); }},
    {"sha512", "sefo::security::_filter::impl::SefoRSA_PKCS1_SHA512Filter",
     [] { return std::unique_ptr<SefoSignatureFilter>(new SefoRSA_PKCS1_SHA512Filter()); }},
};

// Every member agrees byte for byte with openssl (PKCS#1 v1.5 is
// deterministic) and verifies openssl's signatures.
TEST_F(RSAFilterTest, MembersAgreeWithOpenssl) {
    auto priv = sigtest::privateKey(rsa->privateDer, "RSA");
    auto pub = sigtest::publicKey(rsa->publicDer, "rsa");
    const std::string message = "rsa interoperability message";
    for (const Member& m : MEMBERS) {
        SCOPED_TRACE(m.opensslDigest);
        auto filter = m.make();
        const std::string ours = sigtest::signWith(*filter, *priv, message);
        // An RSA signature is as long as the modulus: 2048 / 8 = 256 bytes, whatever the digest.
        ASSERT_EQ(ours.size(), 256u);
        EXPECT_EQ(ours, sigtest::signWith(*filter, *priv, message));
        const std::string theirs = sigtest::opensslSign(*dir, *rsa, m.opensslDigest, message);
        EXPECT_EQ(ours, theirs);
        EXPECT_TRUE(sigtest::opensslVerify(*dir, *rsa, m.opensslDigest, message, ours));
        EXPECT_TRUE(sigtest::verifyWith(*filter, *pub, message, theirs));
        EXPECT_FALSE(sigtest::verifyWith(*filter, *pub, message + ".", theirs));
    }
}

// Both filters expect 256 bytes, so the length check passes. PKCS#1 v1.5 puts an identifier of the
// digest in front of the digest value, so the SHA-1 block cannot match the one built for SHA-256,
// and verify returns false.
TEST_F(RSAFilterTest, SignatureOfOneDigestDoesNotVerifyUnderAnother) {
    auto priv = sigtest::privateKey(rsa->privateDer, "RSA");
    auto pub = sigtest::publicKey(rsa->publicDer, "RSA");
    SefoRSA_PKCS1_SHA1Filter sha1;
    SefoRSA_PKCS1_SHA256Filter sha256;
    const std::string sig = sigtest::signWith(sha1, *priv, "m");
    EXPECT_FALSE(sigtest::verifyWith(sha256, *pub, "m", sig));
}

TEST_F(RSAFilterTest, WrongKeysAreRefused) {
    const sigtest::KeyPair ec = sigtest::generateEC(*dir, "P-256");
    for (const Member& m : MEMBERS) {
        SCOPED_TRACE(m.clazz);
        auto filter = m.make();
        auto ecPriv = sigtest::privateKey(ec.privateDer, "EC");
        auto ecPub = sigtest::publicKey(ec.publicDer, "EC");
        try {
            filter->initSign(*ecPriv);
            ADD_FAILURE() << "accepted an EC key";
        } catch (const SefoInvalidKeyException& e) {
            EXPECT_EQ(e.getMessage(), "The algorithm of the given key is not RSA.");
            // The class name is that of the concrete filter, so a refusal tells which member of
            // the family raised it.
            EXPECT_EQ(e.getClazzName(), m.clazz);
        }
        EXPECT_THROW(filter->initVerify(*ecPub), SefoInvalidKeyException);

        // Named RSA, encoded as something else: the library's refusal.
        auto mislabelled = sigtest::privateKey(ec.privateDer, "RSA");
        auto garbage = sigtest::publicKey("not a key", "RSA");
        for (int i = 0; i < 2; ++i) {
            try {
                if (i == 0)
                    filter->initSign(*mislabelled);
                else
                    filter->initVerify(*garbage);
                ADD_FAILURE() << "accepted";
            } catch (const SefoInvalidKeyException& e) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // starts-with test. Just the prefix is fixed; the library's own words after it are
                // left open.
                EXPECT_EQ(e.getMessage().rfind("CryptoPP::Exception ", 0), 0u) << e.getMessage();
            }
        }
    }
}

TEST_F(RSAFilterTest, CertificateGivesItsPublicKey) {
    auto priv = sigtest::privateKey(rsa->privateDer, "RSA");
    auto pub = sigtest::publicKey(rsa->publicDer, "RSA");
    const sigtest::KeyOnlyCertificate certificate(*pub);
    SefoRSA_PKCS1_SHA512Filter filter;
    const std::string sig = sigtest::signWith(filter, *priv, "m");
    // The signature verifies only if the filter uses the RSA key held by the certificate, since no
    // public key is given to it directly.
    filter.initVerify(certificate);
    filter.update("m", 1);
    EXPECT_TRUE(filter.verify(sig.data(), sig.size()));
}

}  // namespace

/*
 * Tests the RSA cipher against the openssl program and against its own size, failure and refusal
 * rules. The fixture creates one key pair for the whole suite, and its helpers wrap the pair in
 * key objects and run a complete encryption or decryption. Where openssl is not installed, every
 * test is skipped. The tests share only the keys, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/crypto/tests/CipherTestUtil.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/key/SefoRSAPrivateKey.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using ciphertest::key;
using ciphertest::make;
using ciphertest::run;
using sefo::security::key::SefoPrivateKey;
using sefo::security::key::SefoPublicKey;

namespace {

// The expected text carries the exception's class and error type in front of the filter's own
// message.
const char* kInvalid = "CryptoPP::Exception INVALID_DATA_FORMAT RSA/EME-PKCS1-v1_5: invalid ciphertext";

// One 2048-bit key pair made by openssl, as PEM files and DER key objects.
class RsaFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaves dir null, which SetUp takes as the sign to skip.
        if (!zyrtest::haveProgram("openssl")) return;
        dir = new zyrtest::TempDir();
        privPem = dir->file("priv.pem");
        pubPem = dir->file("pub.pem");
        auto r = zyrtest::runCommand(
            {"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", privPem});
        ASSERT_EQ(r.status, 0) << r.err;
        r = zyrtest::runCommand({"openssl", "pkey", "-in", privPem, "-pubout", "-out", pubPem});
        ASSERT_EQ(r.status, 0) << r.err;
        // The filter decodes a private key from unencrypted PKCS#8 in DER form, hence -nocrypt and
        // the conversion from PEM.
        privDer =
            zyrtest::runCommand({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", privPem, "-outform", "DER"}).out;
        // Written as an X.509 SubjectPublicKeyInfo, the form the filter decodes for public keys.
        pubDer = zyrtest::runCommand({"openssl", "pkey", "-in", privPem, "-pubout", "-outform", "DER"}).out;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        if (dir == nullptr) GTEST_SKIP() << "openssl missing";
    }
    SefoPrivateKey priv() const { return SefoPrivateKey(privDer.data(), privDer.size(), "PKCS#8", "RSA"); }
    SefoPublicKey pub() const { return SefoPublicKey(pubDer.data(), pubDer.size(), "X.509", "RSA"); }

    // Each call makes a new cipher, so no state passes from one message to the next. Mode 1
    // encrypts, and mode 2 in decrypt below does the reverse.
    static std::string encrypt(const sefo::security::key::SefoKey& k, const std::string& plain) {
        auto c = make("RSA/ECB/PKCS1Padding");
        c->init(1, k, nullptr, 0);
        return run(*c, plain);
    }
    static std::string decrypt(const sefo::security::key::SefoKey& k, const std::string& data) {
        auto c = make("RSA/ECB/PKCS1Padding");
        c->init(2, k, nullptr, 0);
        return run(*c, data);
    }

    static zyrtest::TempDir* dir;
    static std::string privPem, pubPem, privDer, pubDer;
};

zyrtest::TempDir* RsaFixture::dir = nullptr;
std::string RsaFixture::privPem, RsaFixture::pubPem, RsaFixture::privDer, RsaFixture::pubDer;

TEST_F(RsaFixture, InteroperatesWithOpensslPkeyutl) {
    const std::string secret(32, '\x5a');
    // Ours encrypted, openssl decrypts.
    const std::string sealed = encrypt(pub(), secret);
    // A 2048-bit modulus is 256 bytes, and the ciphertext has that length however short the
    // plaintext is.
    ASSERT_EQ(sealed.size(), 256u);
    auto r = zyrtest::runCommand(
        {"openssl", "pkeyutl", "-decrypt", "-inkey", privPem, "-pkeyopt", "rsa_padding_mode:pkcs1"}, sealed);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, secret);
    // Openssl encrypted, ours decrypts.
    r = zyrtest::runCommand(
        {"openssl", "pkeyutl", "-encrypt", "-pubin", "-inkey", pubPem, "-pkeyopt", "rsa_padding_mode:pkcs1"}, secret);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(decrypt(priv(), r.out), secret);
    // The public half of a private key encrypts too.
    EXPECT_EQ(decrypt(priv(), encrypt(priv(), "abc")), "abc");
    // Random padding: two encryptions differ.
    EXPECT_NE(encrypt(pub(), secret), encrypt(pub(), secret));
}

TEST_F(RsaFixture, SizesAndBuffering) {
    auto c = make("RSA/ECB/PKCS1Padding");
    EXPECT_EQ(c->getAlgorithm(), "RSA/ECB/PKCS1Padding");
    EXPECT_FALSE(c->canAuthenticateMessage());
    // Before init there is no key, so there is no size to report.
    EXPECT_THROW(c->getBlockSize(), sefo::_rt::SefoIllegalStateException);
    const auto k = pub();
    c->init(1, k, nullptr, 0);
    // 256 bytes of modulus less 11 bytes of padding overhead.
    EXPECT_EQ(c->getBlockSize(), 245u);
    EXPECT_EQ(c->getOutputSize(1), 256u);
    // The size stays at 256 even for 1000 bytes, which one operation could not take; the refusal
    // comes only at doFinal.
    EXPECT_EQ(c->getOutputSize(1000), 256u);
    std::string out(256, '\0');
    // Input is only collected here, so update reports no output.
    EXPECT_EQ(c->update("0123456789abcdef", 16, out.data(), out.size()), 0u);
    // One byte too little room. The refusal must leave the 16 bytes from update in place and not
    // add the ones given here, as the next call repeats them and the result decrypts to exactly 32
    // bytes.
    EXPECT_THROW(c->doFinal("0123456789abcdef", 16, out.data(), 255), sefo::crypto::SefoShortBufferException);
    EXPECT_EQ(c->doFinal("0123456789abcdef", 16, out.data(), 256), 256u);
    EXPECT_EQ(decrypt(priv(), out), std::string("0123456789abcdef0123456789abcdef"));

    c->init(1, k, nullptr, 0);
    // One byte over the limit of 245, but below the 257 at which the filter stops counting, so the
    // message names the true length.
    const std::string tooLong(246, 'x');
    try {
        c->doFinal(tooLong.data(), tooLong.size(), out.data(), out.size());
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_EQ(e.getMessage(),
                  "CryptoPP::Exception INVALID_ARGUMENT RSA/EME-PKCS1-v1_5: message length of 246 exceeds the "
                  "maximum of 245 for this public key");
    }
}

// Whatever is wrong with a ciphertext, the caller sees one and the same failure.
TEST_F(RsaFixture, DecryptionFailuresLookAlike) {
    const std::string good = encrypt(pub(), "key material");
    std::string flipped = good;
    // Changes a single bit, so the length stays right and the failure shows only after the RSA
    // operation.
    flipped[100] ^= 0x01;
    // The first three have the full 256 bytes and get as far as the RSA operation; the last three,
    // with 255, 257 and 0 bytes, fail the length check before it.
    const std::string cases[] = {
        flipped,                   // bad padding after decryption
        std::string(256, '\0'),    // zero
        std::string(256, '\xff'),  // above the modulus
        good.substr(0, 255),       // too short
        good + "x",                // too long
        "",                        // empty
    };
    // Equal texts collapse into one entry, so a single differing message would make the final
    // comparison fail.
    std::set<std::string> messages;
    for (const std::string& c : cases) {
        try {
            decrypt(priv(), c);
            ADD_FAILURE() << "accepted " << c.size();
        } catch (const sefo::_rt::SefoStdException& e) {
            messages.insert(e.getMessage());
            // The class name must match too, or it would tell the causes apart although the texts
            // are equal.
            EXPECT_EQ(e.getClazzName(), "sefo::crypto::_filter::SefoStreamTransformationFilter");
        }
    }
    EXPECT_EQ(messages, std::set<std::string>{kInvalid});
}

TEST_F(RsaFixture, InitRefusals) {
    auto c = make("RSA/ECB/PKCS1Padding");
    const auto k = priv();
    // The length passed is 0, so this shows that a non-null pointer alone is refused. The array is
    // not read before the refusal.
    char iv[1];
    try {
        c->init(1, k, iv, 0);
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_EQ(e.getMessage(), "Invalid IV vector size (neither null nor zero).");
    }
    const auto secret = key(std::string(16, 'k'));
    sefo::security::key::SefoRSAPrivateKey derived;
    // One is a symmetric key, the other an RSA private key class that is not among the four types
    // init accepts by exact match.
    for (const sefo::security::key::SefoKey* wrong : {static_cast<const sefo::security::key::SefoKey*>(&secret),
                                                      static_cast<const sefo::security::key::SefoKey*>(&derived)}) {
        try {
            c->init(1, *wrong, nullptr, 0);
            ADD_FAILURE();
        } catch (const sefo::security::SefoInvalidKeyException& e) {
            EXPECT_EQ(e.getMessage(), "The given key is neither a private key nor public key.");
        }
    }
    const auto p = pub();
    // A public key decodes without trouble, but the decryptor cannot be built without the private
    // values.
    EXPECT_THROW(c->init(2, p, nullptr, 0), sefo::security::SefoInvalidKeyException);
    // The failed init must leave the filter unusable, not half set up.
    EXPECT_THROW(c->getBlockSize(), sefo::_rt::SefoIllegalStateException);
    // Has an accepted type but holds bytes that are not DER, so the refusal comes from the
    // decoding step.
    SefoPublicKey garbage("not der", 7, "X.509", "RSA");
    EXPECT_THROW(c->init(1, garbage, nullptr, 0), sefo::security::SefoInvalidKeyException);
    // The key is valid here, because init looks at the mode only after the key has been decoded.
    EXPECT_THROW(c->init(5, k, nullptr, 0), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(c->initWithAuth(1, k, nullptr, 0, nullptr, 0, nullptr, 0),
                 sefo::_rt::SefoUnsupportedOperationException);
}

}  // namespace

/*
 * Checks the Ed25519 filter against published vectors and against openssl, then checks which keys
 * it accepts. Ed25519 signatures are deterministic, so the tests compare whole signatures byte for
 * byte, which the ECDSA tests cannot do. Raw seeds and points reach the filter only after pkcs8Of
 * or spkiOf has wrapped them in DER, except where a test hands over bare bytes to see them
 * refused.
 */
#include "sefo/security/signature/SefoEd25519Filter.h"

#include <gtest/gtest.h>

#include <string>

#include "SignatureTestKit.h"
#include "sefo/security/base/SefoInvalidKeyException.h"

using sefo::security::SefoInvalidKeyException;
using sefo::security::_filter::impl::SefoEd25519Filter;
using zyrtest::fromHex;

namespace {

// RFC 8410 wrappers around a raw seed and a raw public key.
std::string pkcs8Of(const std::string& seedHex) {
    return fromHex("302e020100300506032b657004220420" + seedHex);
}
std::string spkiOf(const std::string& publicHex) {
    return fromHex("302a300506032b6570032100" + publicHex);
}

// RFC 8032, section 7.1, tests 1 to 3.
TEST(Ed25519Filter, Rfc8032Vectors) {
    struct Vector {
        const char* secret;
        const char* publicKey;
        const char* message;
        const char* signature;
    };
    const Vector vectors[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
         "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"4cc0bbe6d2fb48242cf0f6ae9e468999c0b87fd57e9eccb90b6ea340e32da108",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
         "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
         "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
         "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.secret);
        auto priv = sigtest::privateKey(pkcs8Of(v.secret), "EdDSA");
        // The lower-case label shows that the key's algorithm name is compared without regard to
        // case.
        auto pub = sigtest::publicKey(spkiOf(v.publicKey), "eddsa");
        const std::string message = fromHex(v.message);
        SefoEd25519Filter filter;
        const std::string sig = sigtest::signWith(filter, *priv, message, 64);
        EXPECT_EQ(zyrtest::toHex(sig), v.signature);
        EXPECT_TRUE(sigtest::verifyWith(filter, *pub, message, sig));
        // Samples both halves of the signature: bit 0 is in byte 0, bit 255 is the top bit of byte
        // 31, where the first half (R) ends, and bit 511 is the top bit of byte 63, where the
        // second half (S) ends.
        for (size_t bit : {0u, 255u, 511u}) {
            std::string flipped = sig;
            flipped[bit / 8] ^= static_cast<char>(1 << (bit % 8));
            // The length is still 64, so verify gets as far as the mathematics and answers false
            // instead of throwing.
            EXPECT_FALSE(sigtest::verifyWith(filter, *pub, message, flipped)) << "bit " << bit;
        }
    }
}

TEST(Ed25519Filter, AgreesWithOpenssl) {
    const zyrtest::TempDir dir;
    const sigtest::KeyPair k = sigtest::generate(dir, "ed25519", {"-algorithm", "ED25519"});
    auto priv = sigtest::privateKey(k.privateDer, "EdDSA");
    auto pub = sigtest::publicKey(k.publicDer, "EdDSA");
    const std::string message = "ed25519 interoperability message";
    SefoEd25519Filter filter;
    const std::string ours = sigtest::signWith(filter, *priv, message);
    ASSERT_EQ(ours.size(), 64u);
    // No random nonce goes into the signature, so signing again with the same key and message must
    // repeat it exactly.
    EXPECT_EQ(ours, sigtest::signWith(filter, *priv, message));
    // Both sides use the same raw 64 bytes, so no DER conversion is needed here, unlike for ECDSA.
    EXPECT_TRUE(sigtest::opensslVerify(dir, k, "", message, ours));
    const std::string theirs = sigtest::opensslSign(dir, k, "", message);
    EXPECT_EQ(ours, theirs);
    EXPECT_TRUE(sigtest::verifyWith(filter, *pub, message, theirs));
}

TEST(Ed25519Filter, OnlyEdDSAKeysInTheirDerFormsAreAccepted) {
    const std::string seed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
    const std::string point = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
    SefoEd25519Filter filter;
    // "Ed25519" names a filter in the factory but is not accepted as the algorithm of a key: the
    // filter wants "EdDSA". The DER is well formed in all three rounds, so only the label can
    // cause the refusal.
    for (const char* algorithm : {"Ed25519", "RSA", "EC"}) {
        SCOPED_TRACE(algorithm);
        auto priv = sigtest::privateKey(pkcs8Of(seed), algorithm);
        auto pub = sigtest::publicKey(spkiOf(point), algorithm);
        try {
            filter.initSign(*priv);
            ADD_FAILURE() << "accepted";
        } catch (const SefoInvalidKeyException& e) {
            EXPECT_EQ(e.getMessage(), "The algorithm of the given key is not 'EdDSA'.");
            EXPECT_EQ(e.getClazzName(), "sefo::security::_filter::impl::SefoEd25519Filter");
        }
        // The verifying side is held to the exception type alone; the text and class name are
        // checked for initSign only.
        EXPECT_THROW(filter.initVerify(*pub), SefoInvalidKeyException);
    }
    // Bare 32-byte keys are not DER.
    auto bareSeed = sigtest::privateKey(fromHex(seed), "EdDSA");
    auto barePoint = sigtest::publicKey(fromHex(point), "EdDSA");
    EXPECT_THROW(filter.initSign(*bareSeed), SefoInvalidKeyException);
    EXPECT_THROW(filter.initVerify(*barePoint), SefoInvalidKeyException);
}

TEST(Ed25519Filter, CertificateGivesItsPublicKey) {
    auto priv =
        sigtest::privateKey(pkcs8Of("4cc0bbe6d2fb48242cf0f6ae9e468999c0b87fd57e9eccb90b6ea340e32da108"), "EdDSA");
    auto pub = sigtest::publicKey(spkiOf("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"), "EdDSA");
    const sigtest::KeyOnlyCertificate certificate(*pub);
    SefoEd25519Filter filter;
    const std::string sig = sigtest::signWith(filter, *priv, "m");
    // Replaces the signing set-up on the same filter. The signature verifies only if the key
    // inside the certificate is the partner of priv.
    filter.initVerify(certificate);
    filter.update("m", 1);
    EXPECT_TRUE(filter.verify(sig.data(), sig.size()));
}

}  // namespace

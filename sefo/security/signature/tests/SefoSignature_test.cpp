/*
 * Drives signature objects obtained by name through the sequence init, update, then sign or
 * verify. Key pairs come from the openssl tool and are written to a temporary directory, then
 * loaded as key objects; one object signs and a second, separately created, verifies. The
 * remaining tests pin how names are kept or refused and that a key of the wrong kind is rejected
 * at initialisation.
 */
#include "sefo/security/signature/SefoSignature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SignatureTestKit.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

using sefo::security::SefoSignature;

namespace {

std::unique_ptr<SefoSignature> make(const std::string& name) {
    return std::unique_ptr<SefoSignature>(SefoSignature::createInstance(name));
}

// Signing on one object and verifying on another, by name, for each scheme.
TEST(Signature, SignsAndVerifiesByName) {
    const zyrtest::TempDir dir;
    const sigtest::KeyPair ec = sigtest::generateEC(dir, "P-384");
    const sigtest::KeyPair ed = sigtest::generate(dir, "ed", {"-algorithm", "ED25519"});
    const sigtest::KeyPair rsa =
        sigtest::generate(dir, "rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"});
    struct Case {
        const std::string& name;
        // Held by reference, so the key pairs above must outlive the table.
        const sigtest::KeyPair& keys;
        const char* algorithm;
        size_t length;
    };
    // Expected lengths: raw r||s on P-384 is 2 x 48 = 96 bytes whatever the digest, Ed25519 gives
    // 64, and RSA gives the modulus size, 1024 / 8 = 128.
    const Case cases[] = {
        {SefoSignature::SHA384_ECDSA, ec, "EC", 96},  {SefoSignature::SHA3_256_ECDSA, ec, "EC", 96},
        {SefoSignature::Ed25519, ed, "EdDSA", 64},    {SefoSignature::EdDSA, ed, "EdDSA", 64},
        {SefoSignature::SHA256_RSA, rsa, "RSA", 128},
    };
    const std::string message = "front-end message";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto priv = sigtest::privateKey(c.keys.privateDer, c.algorithm);
        auto pub = sigtest::publicKey(c.keys.publicDer, c.algorithm);
        auto signer = make(c.name);
        signer->initSign(*priv);
        // The signer gets the 17 bytes as 5 + 12 while the verifier gets them at once, so the
        // result must not depend on chunking.
        signer->update(message.data(), 5);
        signer->update(message.data() + 5, message.size() - 5);
        std::string sig(c.length, '\0');
        ASSERT_EQ(signer->sign(sig.data(), sig.size()), c.length);

        auto verifier = make(c.name);
        verifier->initVerify(*pub);
        verifier->update(message.data(), message.size());
        EXPECT_TRUE(verifier->verify(sig.data(), sig.size()));

        const sigtest::KeyOnlyCertificate certificate(*pub);
        // Reuses the verifier without a new object; a mismatch must be reported as false, not as
        // an exception.
        verifier->initVerify(certificate);
        verifier->update("other", 5);
        EXPECT_FALSE(verifier->verify(sig.data(), sig.size()));
    }
}

TEST(Signature, NameIsKeptAsWrittenAndCaseIsTheFactorysConcern) {
    auto signature = make("sha256WITHecdsa");
    EXPECT_EQ(signature->getAlgorithm(), "sha256WITHecdsa");
    try {
        make(SefoSignature::Ed448);
        ADD_FAILURE() << "Ed448 accepted";
    } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
        EXPECT_EQ(e.getMessage(), "The given algorithm is not supported.");
    }
}

TEST(Signature, FilterFailuresPassThrough) {
    const std::string seed = zyrtest::fromHex(
        "302e020100300506032b657004220420"
        "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    auto edKey = sigtest::privateKey(seed, "EdDSA");
    auto signature = make(SefoSignature::SHA256_RSA);
    EXPECT_THROW(signature->initSign(*edKey), sefo::security::SefoInvalidKeyException);
}

}  // namespace

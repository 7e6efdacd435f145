/*
 * Checks which algorithm names the key factory takes, which key specifications it refuses, and
 * whether the keys it loads really work. In the loading tests sigtest::generate makes a key pair
 * in a temporary directory, its DER goes into a PKCS#8 or X.509 key specification, the factory
 * turns that into a key, and the key's encoding is compared with the DER. RSA, EC and Ed25519 keys
 * then go on to the signature classes, with openssl as a second, independent verifier.
 */
#include "sefo/security/key/SefoKeyFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoInvalidKeySpecException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/base/SefoX509PublicKey.h"
#include "sefo/security/key/tests/KeyTestSupport.h"
#include "sefo/security/signature/SefoSignature.h"
#include "sefo/security/signature/tests/SignatureTestKit.h"
#include "testsupport/TempDir.h"

using sefo::security::SefoSignature;
using sefo::security::key::SefoKeyFactory;
using sefo::security::key::SefoPrivateKey;
using sefo::security::key::SefoPublicKey;
using sefo::security::keyspec::SefoInvalidKeySpecException;
using sefo::security::keyspec::SefoPKCS8EncodedKeySpec;
using sefo::security::keyspec::SefoX509EncodedKeySpec;

namespace {

using keytest::encoded;
using keytest::messageOf;

// createInstance hands back a raw pointer that the caller must delete, so it is wrapped at once.
std::unique_ptr<SefoKeyFactory> factory(const std::string& name) {
    return std::unique_ptr<SefoKeyFactory>(SefoKeyFactory::createInstance(name));
}

// An encoded key of a class derived from the PKCS#8 one: not accepted.
class DerivedSpec : public SefoPKCS8EncodedKeySpec {
public:
    using SefoPKCS8EncodedKeySpec::SefoPKCS8EncodedKeySpec;
    // Returns the derived type, so a clone is still a DerivedSpec and not a plain PKCS#8
    // specification.
    DerivedSpec* createClone() const override { return new DerivedSpec(*this); }
};

}  // namespace

// Names match without regard to case, and getAlgorithm returns the spelling that was passed in:
// "rsa" stays "rsa". Nothing is trimmed, so "RSA " with its trailing blank is refused, and so is
// the signature name "ECDSA".
TEST(KeyFactory, AcceptsTheKeyAlgorithmsOnly) {
    for (const char* name : {"RSA", "rsa", "EC", "ec", "EdDSA", "ed25519", "XDH", "x25519"}) {
        EXPECT_EQ(factory(name)->getAlgorithm(), name);
    }
    for (const char* name : {"", "DSA", "Ed448", "X448", "ECDSA", "RSA "}) {
        SCOPED_TRACE(name);
        try {
            SefoKeyFactory::createInstance(name);
            ADD_FAILURE() << "accepted";
        } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
            EXPECT_EQ(e.getMessage(), "The given algorithm for key factory is unknown.");
        }
    }
}

// A specification must have the exact class for the requested kind of key, and its algorithm name
// must match the factory's. The two refusals differ in their message, which shows which check
// failed.
TEST(KeyFactory, RefusesKeySpecsOfWrongClassOrAlgorithm) {
    const zyrtest::TempDir dir;
    const sigtest::KeyPair ed = sigtest::generate(dir, "ed", {"-algorithm", "ED25519"});
    const SefoPKCS8EncodedKeySpec priv(ed.privateDer.data(), ed.privateDer.size(), "EdDSA");
    const SefoX509EncodedKeySpec pub(ed.publicDer.data(), ed.publicDer.size(), "EdDSA");
    const DerivedSpec derived(ed.privateDer.data(), ed.privateDer.size(), "EdDSA");
    // Holds the same key bytes as priv under another name. The names are compared as text, so
    // "Ed25519" does not match an "EdDSA" factory even though both stand for this key.
    const SefoPKCS8EncodedKeySpec ed25519Name(ed.privateDer.data(), ed.privateDer.size(), "Ed25519");
    auto f = factory("EdDSA");

    const std::string wrongType = "The given type of an encoded key is not supported.";
    const std::string wrongAlg =
        "A key algorithm of the given key specification does not match to one of this key factory.";
    // The delete matters if the call wrongly succeeds: the returned key is freed, and messageOf
    // reports "<no exception>".
    EXPECT_EQ(messageOf([&] { delete f->createPrivate(pub); }), wrongType);
    EXPECT_EQ(messageOf([&] { delete f->createPublic(priv); }), wrongType);
    EXPECT_EQ(messageOf([&] { delete f->createPrivate(derived); }), wrongType);
    EXPECT_EQ(messageOf([&] { delete f->createPrivate(ed25519Name); }), wrongAlg);
    // The class is right for createPublic here, so the refusal comes from the algorithm: an EdDSA
    // specification given to an RSA factory.
    EXPECT_EQ(messageOf([&] { delete factory("RSA")->createPublic(pub); }), wrongAlg);
    EXPECT_THROW(delete f->createPrivate(pub), SefoInvalidKeySpecException);
}

// Keys made by openssl load from their PKCS#8 and SubjectPublicKeyInfo DER,
// keep the DER byte for byte and sign and verify through the signature
// classes; openssl verifies the signature as well.
TEST(KeyFactory, LoadsOpensslKeysThatSignAndVerify) {
    const zyrtest::TempDir dir;
    struct Case {
        const char* label;
        std::vector<std::string> genpkey;
        const char* factoryName;
        const char* keyAlgorithm;
        // A reference, so it must be bound to a string that outlives the table, as the constants
        // of SefoSignature do.
        const std::string& signature;
        const char* digest;  // openssl dgst digest; empty: pure EdDSA
        // Bytes of one signature component, the curve's bit length rounded up: for P-521 that is
        // (521 + 7) / 8 = 66. Below, a non-zero value marks a signature that needs conversion for
        // openssl.
        size_t ecHalf;       // ECDSA component length, 0 otherwise
    };
    const Case cases[] = {
        {"rsa",
         {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"},
         "rsa",
         "RSA",
         SefoSignature::SHA256_RSA,
         "sha256",
         0},
        {"p256",
         {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"},
         "EC",
         "EC",
         SefoSignature::SHA256_ECDSA,
         "sha256",
         32},
        {"p384",
         {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"},
         "ec",
         "EC",
         SefoSignature::SHA384_ECDSA,
         "sha384",
         48},
        {"p521",
         {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-521"},
         "EC",
         "EC",
         SefoSignature::SHA512_ECDSA,
         "sha512",
         66},
        {"ed25519", {"-algorithm", "ED25519"}, "EdDSA", "EdDSA", SefoSignature::Ed25519, "", 0},
    };
    const std::string message = "keys from the outside";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const sigtest::KeyPair k = sigtest::generate(dir, c.label, c.genpkey);
        auto f = factory(c.factoryName);
        // The specification uses the key's name while the factory may be spelled otherwise. The
        // "rsa" factory takes an "RSA" specification, since their names differ in case alone.
        const SefoPKCS8EncodedKeySpec privSpec(k.privateDer.data(), k.privateDer.size(), c.keyAlgorithm);
        const SefoX509EncodedKeySpec pubSpec(k.publicDer.data(), k.publicDer.size(), c.keyAlgorithm);
        std::unique_ptr<SefoPrivateKey> priv(f->createPrivate(privSpec));
        std::unique_ptr<SefoPublicKey> pub(f->createPublic(pubSpec));
        const auto& privateKey = *priv;
        const auto& publicKey = *pub;
        // typeid on a reference to a polymorphic object gives its dynamic class, so a subclass or
        // the plain base key would fail here.
        EXPECT_EQ(typeid(privateKey), typeid(sefo::security::key::_factory::SefoPKCS8PrivateKey));
        EXPECT_EQ(typeid(publicKey), typeid(sefo::security::key::_factory::SefoX509PublicKey));
        EXPECT_EQ(priv->getFormat(), "PKCS#8");
        EXPECT_EQ(pub->getFormat(), "X.509");
        EXPECT_EQ(priv->getAlgorithm(), c.keyAlgorithm);
        EXPECT_EQ(encoded(*priv), k.privateDer);
        EXPECT_EQ(encoded(*pub), k.publicDer);

        std::unique_ptr<SefoSignature> signer(SefoSignature::createInstance(c.signature));
        signer->initSign(*priv);
        signer->update(message.data(), message.size());
        // Room to spare for each case: a 2048-bit RSA signature takes 256 bytes and a P-521 one 2
        // * 66 = 132. sign returns the length used, and the string is cut to it so that the
        // verifiers see no padding.
        std::string sig(1024, '\0');
        sig.resize(signer->sign(sig.data(), sig.size()));

        std::unique_ptr<SefoSignature> verifier(SefoSignature::createInstance(c.signature));
        verifier->initVerify(*pub);
        verifier->update(message.data(), message.size());
        EXPECT_TRUE(verifier->verify(sig.data(), sig.size()));
        // The library's ECDSA signatures are the two components side by side, while openssl
        // expects a DER sequence of two integers, so they are converted first. RSA and Ed25519
        // signatures have one common form and go through as they are.
        EXPECT_TRUE(sigtest::opensslVerify(dir, k, c.digest, message, c.ecHalf ? sigtest::rawToDer(sig) : sig));
    }
}

TEST(KeyFactory, X25519KeysLoadAsXDH) {
    const zyrtest::TempDir dir;
    const sigtest::KeyPair k = sigtest::generate(dir, "x", {"-algorithm", "X25519"});
    // In each round the factory and both specifications use the same name, because the names have
    // to match. Whichever is used, the loaded keys report "XDH".
    for (const char* name : {"X25519", "XDH"}) {
        SCOPED_TRACE(name);
        auto f = factory(name);
        const SefoPKCS8EncodedKeySpec privSpec(k.privateDer.data(), k.privateDer.size(), name);
        const SefoX509EncodedKeySpec pubSpec(k.publicDer.data(), k.publicDer.size(), name);
        std::unique_ptr<SefoPrivateKey> priv(f->createPrivate(privSpec));
        std::unique_ptr<SefoPublicKey> pub(f->createPublic(pubSpec));
        EXPECT_EQ(priv->getAlgorithm(), "XDH");
        EXPECT_EQ(pub->getAlgorithm(), "XDH");
        EXPECT_EQ(encoded(*pub), k.publicDer);
    }
}

/*
 * Generates key pairs and lets openssl judge them, then checks the rules on key sizes, algorithm
 * names and curve names and the ownership of keys in a pair. A generator comes from createInstance
 * with an algorithm or from createInstanceEC with a curve, and createKeyPair returns a pair that
 * owns both keys. The openssl tests write the encoded keys to a temporary directory and run the
 * command line tool on those files. The last test needs no generator: it builds pairs from plain
 * bytes and destroys the sources to prove that copies are independent.
 */
#include "sefo/security/key/SefoKeyPairGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509PublicKey.h"
#include "sefo/security/key/SefoKeyPair.h"
#include "sefo/security/key/tests/KeyTestSupport.h"
#include "sefo/security/signature/SefoSignature.h"
#include "sefo/security/signature/tests/SignatureTestKit.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::security::SefoSignature;
using sefo::security::key::SefoKeyPair;
using sefo::security::key::SefoKeyPairGenerator;

namespace {

using keytest::encoded;
using keytest::messageOf;

// Takes ownership of the raw pointer that createKeyPair returns; the generator itself stays with
// the caller and can be used again.
std::unique_ptr<SefoKeyPair> generate(SefoKeyPairGenerator& generator) {
    return std::unique_ptr<SefoKeyPair>(generator.createKeyPair());
}

// Runs openssl with the given arguments and returns its standard output. A non-zero exit status is
// recorded as a failure together with the error output, but the test goes on, so later checks on
// missing files may fail as well.
std::string openssl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), args.begin(), args.end());
    const zyrtest::CommandResult r = zyrtest::runCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

}  // namespace

// Every generated pair is checked by openssl: the private key passes
// `pkey -check`, the public key `-pubcheck`, the public key openssl derives
// from our private key is our public key, and where openssl writes the same
// layout its re-encoding equals our DER.
TEST(KeyPairGenerator, GeneratedKeysPassOpensslChecks) {
    const zyrtest::TempDir dir;
    // Either algorithm or curve is null in each row, and that decides which function makes the
    // generator.
    struct Case {
        const char* label;
        const char* algorithm;  // for createInstance; null: createInstanceEC(curve)
        const char* curve;
        const char* keyAlgorithm;
        const char* opensslText;  // a line of `openssl pkey -text_pub`
        bool sameLayout;          // openssl re-encodes the private key identically
    };
    // The p521 row names the algorithm without a curve and so covers the default curve. It also
    // expects the key to keep the spelling "ec", while generators made from a curve name yield
    // "EC". Several naming styles for curves are covered: "prime256v1", "nistp384" and "nistk233",
    // the last of which openssl reports as sect233k1.
    const Case cases[] = {
        {"rsa", "RSA", nullptr, "RSA", "Public-Key: (2048 bit)", true},
        {"p256", nullptr, "prime256v1", "EC", "NIST CURVE: P-256", false},
        {"p384", nullptr, "nistp384", "EC", "NIST CURVE: P-384", false},
        {"p521", "ec", nullptr, "ec", "NIST CURVE: P-521", false},
        {"k233", nullptr, "nistk233", "EC", "ASN1 OID: sect233k1", false},
        {"ed", "Ed25519", nullptr, "EdDSA", "ED25519 Public-Key:", true},
        {"x", "x25519", nullptr, "XDH", "X25519 Public-Key:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<SefoKeyPairGenerator> generator(c.algorithm != nullptr
                                                            ? SefoKeyPairGenerator::createInstance(c.algorithm)
                                                            : SefoKeyPairGenerator::createInstanceEC(c.curve));
        auto pair = generate(*generator);
        // Both references point into the pair, which must stay alive until the keys have been
        // encoded below.
        const auto& priv = pair->getPrivate();
        const auto& pub = pair->getPublic();
        EXPECT_EQ(typeid(priv), typeid(sefo::security::key::_factory::SefoPKCS8PrivateKey));
        EXPECT_EQ(typeid(pub), typeid(sefo::security::key::_factory::SefoX509PublicKey));
        EXPECT_EQ(priv.getFormat(), "PKCS#8");
        EXPECT_EQ(pub.getFormat(), "X.509");
        EXPECT_EQ(priv.getAlgorithm(), c.keyAlgorithm);
        EXPECT_EQ(pub.getAlgorithm(), c.keyAlgorithm);

        const std::string privDer = encoded(priv);
        const std::string pubDer = encoded(pub);
        const std::string privPath = dir.write(std::string(c.label) + ".key", privDer);
        const std::string pubPath = dir.write(std::string(c.label) + ".pub", pubDer);
        // The exit status carries the result here, checked inside the helper, so the output is
        // dropped.
        openssl({"pkey", "-inform", "DER", "-in", privPath, "-check", "-noout"});
        const std::string text =
            openssl({"pkey", "-pubin", "-inform", "DER", "-in", pubPath, "-pubcheck", "-text_pub", "-noout"});
        // The text shows that the key has the intended size or curve; -pubcheck alone would also
        // pass for a valid key on another curve.
        EXPECT_NE(text.find(c.opensslText), std::string::npos) << text;

        // The two halves are checked for belonging together: openssl computes the public key from
        // the private file, and the result must equal the generated public key byte for byte.
        const std::string derivedPub = dir.file(std::string(c.label) + ".derived");
        openssl({"pkey", "-inform", "DER", "-in", privPath, "-pubout", "-outform", "DER", "-out", derivedPub});
        // Compared as hex so that a mismatch in binary DER prints legibly.
        EXPECT_EQ(zyrtest::toHex(zyrtest::readFile(derivedPub)), zyrtest::toHex(pubDer));
        // Reading and writing the public key through openssl must give the same bytes, which shows
        // that the generated DER is already in the form openssl writes. Unlike the private key,
        // this holds for every row.
        const std::string reencodedPub = dir.file(std::string(c.label) + ".pub2");
        openssl({"pkey", "-pubin", "-inform", "DER", "-in", pubPath, "-outform", "DER", "-out", reencodedPub});
        EXPECT_EQ(zyrtest::toHex(zyrtest::readFile(reencodedPub)), zyrtest::toHex(pubDer));
        // The EC rows are left out, as openssl lays out their private keys differently; their
        // content is still covered by -check and by the derived public key.
        if (c.sameLayout) {
            const std::string reencoded = dir.file(std::string(c.label) + ".key2");
            openssl({"pkcs8", "-topk8", "-nocrypt", "-inform", "DER", "-in", privPath, "-outform", "DER", "-out",
                     reencoded});
            EXPECT_EQ(zyrtest::toHex(zyrtest::readFile(reencoded)), zyrtest::toHex(privDer));
        }
    }
}

// A generated key signs through the signature classes and openssl verifies
// the signature with the generated public key.
TEST(KeyPairGenerator, GeneratedKeysSignForOpenssl) {
    const zyrtest::TempDir dir;
    struct Case {
        const char* label;
        const char* curve;  // null: RSA or Ed25519 by algorithm
        const char* algorithm;
        const std::string& signature;
        const char* digest;
        bool ecdsa;
    };
    const Case cases[] = {
        {"rsa", nullptr, "RSA", SefoSignature::SHA256_RSA, "sha256", false},
        {"p256", "secp256r1", "EC", SefoSignature::SHA256_ECDSA, "sha256", true},
        {"ed", nullptr, "EdDSA", SefoSignature::Ed25519, "", false},
    };
    const std::string message = "signed by a generated key";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A non-null curve decides, so the p256 row is made by createInstanceEC and the other two
        // by their algorithm name.
        std::unique_ptr<SefoKeyPairGenerator> generator(c.curve != nullptr
                                                            ? SefoKeyPairGenerator::createInstanceEC(c.curve)
                                                            : SefoKeyPairGenerator::createInstance(c.algorithm));
        auto pair = generate(*generator);
        std::unique_ptr<SefoSignature> signer(SefoSignature::createInstance(c.signature));
        signer->initSign(pair->getPrivate());
        signer->update(message.data(), message.size());
        // The buffer is larger than any signature here, the longest being 256 bytes for RSA. It is
        // then cut to the length that sign returns.
        std::string sig(1024, '\0');
        sig.resize(signer->sign(sig.data(), sig.size()));

        sigtest::KeyPair k;
        // The pair was made in memory, so its public key is first written to a file for openssl.
        // The other members of k keep their defaults.
        k.publicPath = dir.write(std::string(c.label) + ".pub", encoded(pair->getPublic()));
        EXPECT_TRUE(sigtest::opensslVerify(dir, k, c.digest, message, c.ecdsa ? sigtest::rawToDer(sig) : sig));
        // The counter-check: with one character added to the message, the same signature must
        // fail. Without it, a helper that accepted everything would go unnoticed.
        EXPECT_FALSE(sigtest::opensslVerify(dir, k, c.digest, message + ".", c.ecdsa ? sigtest::rawToDer(sig) : sig));
    }
}

TEST(KeyPairGenerator, RSAKeySizeIs2048AndSmallerSizesAreRefused) {
    std::unique_ptr<SefoKeyPairGenerator> rsa(SefoKeyPairGenerator::createInstance("rsa"));
    EXPECT_EQ(rsa->getAlgorithm(), "rsa");
    EXPECT_EQ(rsa->getKeySize(), 2048u);
    // The size has to be exactly 2048, not at least 2048: 2047 is refused as one too few, and 4096
    // is refused too.
    for (size_t size : {0u, 512u, 1024u, 2047u, 4096u}) {
        SCOPED_TRACE(size);
        try {
            rsa->initialize(size);
            ADD_FAILURE() << "accepted";
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), "The given key size MUST be 2048 for RSA.");
        }
        // A refused size leaves the earlier one in place, so the generator remains usable after
        // the exception.
        EXPECT_EQ(rsa->getKeySize(), 2048u);
    }
    rsa->initialize(2048);
    EXPECT_EQ(rsa->getKeySize(), 2048u);

    // The size means nothing to the other algorithms, but is checked alike.
    std::unique_ptr<SefoKeyPairGenerator> ed(SefoKeyPairGenerator::createInstance("EdDSA"));
    ed->initialize(2048);
    EXPECT_THROW(ed->initialize(1024), sefo::_rt::SefoIllegalArgumentException);
    // The temporary pair lives until the comparison is finished, so the key reference taken from
    // it is still valid when its algorithm is read.
    EXPECT_EQ(generate(*ed)->getPublic().getAlgorithm(), "EdDSA");
}

TEST(KeyPairGenerator, RefusesUnknownAlgorithmsAndCurves) {
    for (const char* name : {"", "DSA", "Ed448", "X448", "ECDSA"}) {
        SCOPED_TRACE(name);
        // Each name is tried twice, once for the message and once for the exception type. The
        // delete frees a generator that was returned against expectation.
        EXPECT_EQ(messageOf([&] { delete SefoKeyPairGenerator::createInstance(name); }),
                  "The given algorithm is not supported.");
        EXPECT_THROW(delete SefoKeyPairGenerator::createInstance(name), sefo::security::SefoNoSuchAlgorithmException);
    }
    const std::string unknownCurve = "The given elliptic curve's parameter name is unknown.";
    // Curve names are case-sensitive, unlike algorithm names: "secp256r1" is accepted elsewhere in
    // these tests, "Secp256r1" is not. The short form "p256" is unknown as well.
    for (const char* curve : {"NISTP256", "Secp256r1", "secp999r1", "brainpoolP256r1", "p256"}) {
        SCOPED_TRACE(curve);
        EXPECT_EQ(messageOf([&] { delete SefoKeyPairGenerator::createInstanceEC(curve); }), unknownCurve);
        EXPECT_THROW(delete SefoKeyPairGenerator::createInstanceEC(curve), sefo::_rt::SefoIllegalArgumentException);
    }
    // A curve that was never checked fails at generation.
    SefoKeyPairGenerator bogus("EC", "NISTP256");
    // The constructor took the bad name without complaint, so createKeyPair is the first to notice
    // it. The message is the one createInstanceEC gives, but the type is an illegal state instead
    // of an illegal argument.
    EXPECT_EQ(messageOf([&] { delete bogus.createKeyPair(); }), unknownCurve);
    EXPECT_THROW(delete bogus.createKeyPair(), sefo::_rt::SefoIllegalStateException);
}

TEST(KeyPairGenerator, CurveNamesAndDefaults) {
    std::unique_ptr<SefoKeyPairGenerator> byDefault(SefoKeyPairGenerator::createInstanceEC(""));
    EXPECT_EQ(byDefault->getAlgorithm(), "EC");
    EXPECT_EQ(byDefault->getCurveName(), "secp521r1");
    std::unique_ptr<SefoKeyPairGenerator> ec(SefoKeyPairGenerator::createInstance("EC"));
    // Choosing EC by algorithm name alone gives the curve secp521r1.
    EXPECT_EQ(ec->getCurveName(), "secp521r1");
    for (const char* name : {"RSA", "Ed25519", "XDH"}) {
        EXPECT_EQ(std::unique_ptr<SefoKeyPairGenerator>(SefoKeyPairGenerator::createInstance(name))->getCurveName(),
                  "");
    }
    // Ed25519 and X25519 keys carry the canonical names whatever the generator's.
    for (const auto& [name, expected] : {std::pair{"ed25519", "EdDSA"}, {"X25519", "XDH"}, {"XDH", "XDH"}}) {
        SCOPED_TRACE(name);
        // The temporary generator is gone after this statement, while the pair and its keys live
        // on.
        auto pair = generate(*std::unique_ptr<SefoKeyPairGenerator>(SefoKeyPairGenerator::createInstance(name)));
        EXPECT_EQ(pair->getPrivate().getAlgorithm(), expected);
        EXPECT_EQ(pair->getPublic().getAlgorithm(), expected);
    }
}

// A pair copies the keys it is given and hands out references to its own copies. Asking an empty
// pair for a key throws instead of returning a null reference, so callers can test with hasPublic
// and hasPrivate first.
TEST(KeyPair, HoldsItsOwnClones) {
    const SefoKeyPair empty;
    EXPECT_FALSE(empty.hasPublic());
    EXPECT_FALSE(empty.hasPrivate());
    EXPECT_EQ(messageOf([&] { empty.getPublic(); }), "No public key is loaded.");
    EXPECT_EQ(messageOf([&] { empty.getPrivate(); }), "No private key is loaded.");

    const std::string a = "public bytes";
    const std::string b = "private bytes";
    auto pub = std::make_unique<sefo::security::key::SefoPublicKey>(a.data(), a.size(), "X.509", "EdDSA");
    auto priv = std::make_unique<sefo::security::key::SefoPrivateKey>(b.data(), b.size(), "PKCS#8", "EdDSA");
    auto source = std::make_unique<SefoKeyPair>(*pub, *priv);
    // The originals are destroyed before the pair is read, so a pair that merely kept their
    // addresses would fail below.
    pub.reset();
    priv.reset();
    EXPECT_EQ(encoded(source->getPublic()), a);

    SefoKeyPair copy(*source);
    std::unique_ptr<SefoKeyPair> clone(source->createClone());
    SefoKeyPair assigned;
    assigned = *source;
    // Equal bytes would not prove a deep copy; different addresses show that the copy has a key
    // object of its own.
    EXPECT_NE(&copy.getPrivate(), &source->getPrivate());
    // Copy constructor, clone and assignment are all read after their source is gone.
    source.reset();
    for (const SefoKeyPair* p : {&copy, clone.get(), &assigned}) {
        EXPECT_EQ(encoded(p->getPublic()), a);
        EXPECT_EQ(encoded(p->getPrivate()), b);
    }
    // _load replaces both halves: the null pointer clears the public key that was there, and the
    // private key is taken from another pair.
    assigned._load(nullptr, &copy.getPrivate());
    EXPECT_FALSE(assigned.hasPublic());
    EXPECT_EQ(encoded(assigned.getPrivate()), b);
    const auto& self = assigned;
    // Self-assignment must not free the keys before they have been copied, or the read below would
    // find nothing.
    assigned = self;
    EXPECT_EQ(encoded(assigned.getPrivate()), b);
}

/*
 * Pins down the life cycle that the ECDSA, RSA and Ed25519 filters share through their base class.
 * An init call loads a message accumulator, update feeds it, and sign or verify uses it up, so the
 * next operation needs a new init call. The tests show which failures keep the pending message (a
 * short or null buffer) and which consume it (a wrong signature or one of the wrong length).
 * Callers that retry depend on this difference.
 */
#include "sefo/security/signature/SefoSignatureFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "SignatureTestKit.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/signature/SefoECDSAFilter.h"
#include "sefo/security/signature/SefoEd25519Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA256Filter.h"

using sefo::_rt::SefoIllegalStateException;
using sefo::security::SefoSignatureException;
using sefo::security::_filter::SefoSignatureFilter;
using sefo::security::_filter::impl::SefoECDSAFilter;
using sefo::security::_filter::impl::SefoEd25519Filter;
using sefo::security::_filter::impl::SefoRSA_PKCS1_SHA256Filter;

namespace {

// Expected whenever update, sign or verify is called with no message pending, be it before the
// first init or after a finished operation.
const char* NO_ACCUMULATOR = "No message accumulator (any object for making digest) is loaded.";

// One P-256 and one RSA key pair for the whole file.
class SignatureFilterTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new zyrtest::TempDir();
        ec = new sigtest::KeyPair(sigtest::generateEC(*dir, "P-256"));
        rsa = new sigtest::KeyPair(
            sigtest::generate(*dir, "rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}));
    }
    static void TearDownTestSuite() {
        delete ec;
        delete rsa;
        delete dir;
    }

    static zyrtest::TempDir* dir;
    static sigtest::KeyPair* ec;
    static sigtest::KeyPair* rsa;
};

zyrtest::TempDir* SignatureFilterTest::dir = nullptr;
sigtest::KeyPair* SignatureFilterTest::ec = nullptr;
sigtest::KeyPair* SignatureFilterTest::rsa = nullptr;

// Expects f to throw E with exactly this message. An exception of an unrelated type is not caught
// here and fails the test by itself. The class name must be that of the base class, so this helper
// suits only errors raised there, not those of a concrete filter.
template <class E, class F>
void expectThrowWithMessage(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const E& e) {
        EXPECT_EQ(e.getMessage(), message);
        EXPECT_EQ(e.getClazzName(), "sefo::security::_filter::SefoSignatureFilter");
    }
}

TEST_F(SignatureFilterTest, OperationsOutOfOrderFailWithState) {
    auto priv = sigtest::privateKey(ec->privateDer, "EC");
    auto pub = sigtest::publicKey(ec->publicDer, "EC");
    unsigned char buf[128];

    SefoECDSAFilter fresh("SHA-256");
    expectThrowWithMessage<SefoIllegalStateException>([&] { fresh.update("x", 1); }, NO_ACCUMULATOR);
    expectThrowWithMessage<SefoIllegalStateException>([&] { fresh.sign(buf, sizeof buf); }, NO_ACCUMULATOR);
    expectThrowWithMessage<SefoIllegalStateException>([&] { fresh.verify(buf, 64); }, NO_ACCUMULATOR);

    // No signer after only initVerify, no verifier after only initSign.
    SefoECDSAFilter verifyOnly("SHA-256");
    // Loads the accumulator but no signer, so sign gets past the first check and fails on the
    // second, with a different message from the one above. The mirrored case follows with initSign
    // and verify.
    verifyOnly.initVerify(*pub);
    expectThrowWithMessage<SefoIllegalStateException>([&] { verifyOnly.sign(buf, sizeof buf); }, "");
    SefoECDSAFilter signOnly("SHA-256");
    signOnly.initSign(*priv);
    expectThrowWithMessage<SefoIllegalStateException>([&] { signOnly.verify(buf, 64); }, "");
}

TEST_F(SignatureFilterTest, SignConsumesTheMessageAndANewInitSignStartsAgain) {
    auto priv = sigtest::privateKey(ec->privateDer, "EC");
    auto pub = sigtest::publicKey(ec->publicDer, "EC");
    SefoECDSAFilter filter("SHA-256");
    const std::string first = sigtest::signWith(filter, *priv, "message");
    unsigned char buf[128];
    // The first signature used up the message, so the filter refuses to sign again instead of
    // silently signing an empty one.
    expectThrowWithMessage<SefoIllegalStateException>([&] { filter.sign(buf, sizeof buf); }, NO_ACCUMULATOR);

    // signWith runs a complete new cycle on the same filter, which is how a used filter is put
    // back to work.
    const std::string second = sigtest::signWith(filter, *priv, "message");
    EXPECT_NE(first, second);  // fresh nonce each time
    SefoECDSAFilter verifier("SHA-256");
    EXPECT_TRUE(sigtest::verifyWith(verifier, *pub, "message", first));
    EXPECT_TRUE(sigtest::verifyWith(verifier, *pub, "message", second));
}

TEST_F(SignatureFilterTest, ShortBufferKeepsTheMessageForAnotherTry) {
    auto priv = sigtest::privateKey(rsa->privateDer, "RSA");
    auto pub = sigtest::publicKey(rsa->publicDer, "RSA");
    SefoRSA_PKCS1_SHA256Filter filter;
    filter.initSign(*priv);
    filter.update("abc", 3);
    std::string sig(256, '\0');
    // An RSA-2048 signature needs 256 bytes, so 255 is one too few. The size is checked before the
    // message is consumed.
    expectThrowWithMessage<SefoSignatureException>([&] { filter.sign(sig.data(), 255); },
                                                   "Insufficient length signature buffer.");
    // No initSign or update comes before this second try; the signature can match "abc" only if
    // the accumulator survived the refusal.
    ASSERT_EQ(filter.sign(sig.data(), 256), 256u);
    SefoRSA_PKCS1_SHA256Filter verifier;
    EXPECT_TRUE(sigtest::verifyWith(verifier, *pub, "abc", sig));
}

TEST_F(SignatureFilterTest, EmptyAndPiecewiseMessagesSignAsOne) {
    auto priv = sigtest::privateKey(rsa->privateDer, "RSA");
    auto pub = sigtest::publicKey(rsa->publicDer, "RSA");
    SefoRSA_PKCS1_SHA256Filter filter;

    // No update at all signs the empty message.
    filter.initSign(*priv);
    std::string empty(256, '\0');
    // sign returns the number of bytes it wrote, and the string is cut to that length because
    // verify insists on the exact size.
    empty.resize(filter.sign(empty.data(), empty.size()));
    EXPECT_TRUE(sigtest::verifyWith(filter, *pub, "", empty));

    const std::string message = "one message fed in several pieces";
    filter.initSign(*priv);
    for (size_t i = 0; i < message.size(); i += 5) {
        // The 33-character message goes in as six pieces of 5 and a last one of 3. The explicit
        // size_t is needed because 5 is an int and the other argument is not, so std::min could
        // not deduce one type.
        filter.update(message.data() + i, std::min<size_t>(5, message.size() - i));
    }
    std::string pieces(256, '\0');
    pieces.resize(filter.sign(pieces.data(), pieces.size()));
    // PKCS#1 v1.5 is deterministic: both ways give the same bytes.
    EXPECT_EQ(pieces, sigtest::signWith(filter, *priv, message));
    EXPECT_TRUE(sigtest::verifyWith(filter, *pub, message, pieces));
}

TEST_F(SignatureFilterTest, WrongSignatureIsFalseAndConsumesTheMessage) {
    auto priv = sigtest::privateKey(ec->privateDer, "EC");
    auto pub = sigtest::publicKey(ec->publicDer, "EC");
    SefoECDSAFilter filter("SHA-256");
    std::string sig = sigtest::signWith(filter, *priv, "message");
    // Byte 10 lies in r, the first 32 of the 64 bytes. The length stays right, so the result is
    // false and not an exception.
    sig[10] ^= 0x01;
    filter.initVerify(*pub);
    filter.update("message", 7);
    EXPECT_FALSE(filter.verify(sig.data(), sig.size()));
    // A false result ends the operation just as a true one does: trying another signature takes a
    // new initVerify and the whole message again.
    expectThrowWithMessage<SefoIllegalStateException>([&] { filter.verify(sig.data(), sig.size()); }, NO_ACCUMULATOR);
}

// The verifier reads only the bytes it needs; anything but the exact
// signature length is refused as a malformed signature, for every scheme.
TEST_F(SignatureFilterTest, SignatureOfWrongLengthIsRefused) {
    auto ecPriv = sigtest::privateKey(ec->privateDer, "EC");
    auto ecPub = sigtest::publicKey(ec->publicDer, "EC");
    auto rsaPriv = sigtest::privateKey(rsa->privateDer, "RSA");
    auto rsaPub = sigtest::publicKey(rsa->publicDer, "RSA");
    const std::string edSeed = zyrtest::fromHex(
        "302e020100300506032b657004220420"
        "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    const std::string edSpki = zyrtest::fromHex(
        "302a300506032b6570032100"
        "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    auto edPriv = sigtest::privateKey(edSeed, "EdDSA");
    auto edPub = sigtest::publicKey(edSpki, "EdDSA");

    SefoECDSAFilter ecdsa("SHA-256");
    SefoRSA_PKCS1_SHA256Filter rsaFilter;
    SefoEd25519Filter ed;
    struct Case {
        const char* name;
        // The row borrows the filter and the keys; they are locals declared before the table and
        // outlive it.
        SefoSignatureFilter* filter;
        const sigtest::SefoPrivateKey* priv;
        const sigtest::SefoPublicKey* pub;
        // The part of the expected message that differs between schemes, naming the verifier that
        // refused the signature.
        const char* family;
    };
    const Case cases[] = {
        {"ECDSA", &ecdsa, ecPriv.get(), ecPub.get(), "DL_VerifierBase"},
        {"RSA", &rsaFilter, rsaPriv.get(), rsaPub.get(), "TF_VerifierBase"},
        {"Ed25519", &ed, edPriv.get(), edPub.get(), "ed25519Verifier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string good = sigtest::signWith(*c.filter, *c.priv, "payload");
        // Shows that key, message and signature fit together, so the refusals below can only be
        // due to the length.
        ASSERT_TRUE(sigtest::verifyWith(*c.filter, *c.pub, "payload", good));
        const std::string expected =
            std::string("CryptoPP::Exception INVALID_DATA_FORMAT ") + c.family + ": signature length is not valid.";
        // For a 64-byte signature these are 65, 72, 63 and 0 bytes. The first two begin with the
        // complete valid signature, so a verifier that ignored extra bytes would accept them. The
        // empty string still has a non-null data pointer, so it counts as a wrong length and not
        // as a null buffer.
        for (const std::string& bad :
             {good + std::string(1, '\0'), good + "trailing", good.substr(0, good.size() - 1), std::string()}) {
            // Needed in each round, because the refused signature of the round before has used up
            // the message.
            c.filter->initVerify(*c.pub);
            c.filter->update("payload", 7);
            expectThrowWithMessage<SefoSignatureException>([&] { c.filter->verify(bad.data(), bad.size()); }, expected);
            // The failed verification consumed the message.
            expectThrowWithMessage<SefoIllegalStateException>([&] { c.filter->verify(good.data(), good.size()); },
                                                              NO_ACCUMULATOR);
        }
    }
}

TEST_F(SignatureFilterTest, NullBuffersAreRefusedNotRead) {
    auto priv = sigtest::privateKey(ec->privateDer, "EC");
    auto pub = sigtest::publicKey(ec->publicDer, "EC");
    SefoECDSAFilter filter("SHA-256");
    filter.initSign(*priv);
    // A null pointer with a non-zero length is an argument error and adds nothing to the message.
    EXPECT_THROW(filter.update(nullptr, 4), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(filter.sign(nullptr, 64), sefo::_rt::SefoIllegalArgumentException);
    // With length 0 there is nothing to read, so null is allowed and the call changes nothing.
    filter.update(nullptr, 0);
    std::string sig(64, '\0');
    ASSERT_EQ(filter.sign(sig.data(), sig.size()), 64u);  // still the empty message
    filter.initVerify(*pub);
    EXPECT_THROW(filter.verify(nullptr, 64), sefo::_rt::SefoIllegalArgumentException);
    // The null buffer did not consume the pending message, so this verify works without another
    // initVerify. No update was made on either side, so both cover the empty message.
    EXPECT_TRUE(filter.verify(sig.data(), sig.size()));
}

}  // namespace

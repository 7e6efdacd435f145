/*
 * Checks PKA authentication tokens end to end: a token signs a response with a private key, the
 * response is serialized, loaded back and verified. The fixture makes keys with ssh-keygen,
 * puttygen and openssl once for the whole suite and brings every public key to PEM, so that the
 * openssl command line can confirm signatures independently of the token's own verifier. Small
 * helpers run the programs, convert ECDSA signatures to DER and parse public keys. Two further
 * tests do without the fixture: one feeds handwritten bytes to the loader, the other checks
 * certificates carried in the token against process-wide trust stores.
 */
#include "engine/protocol/auth/ZyrsaPKAToken.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsCertStore.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/protocol/security/tests/ZyrsTestPKI.h"
#include "engine/protocol/auth/ZyrsaUnsupportedAuthKeyException.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/key/SefoKeyFactory.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::auth::ZyrsaAuthException;
using _zyr::auth::ZyrsaUnsupportedAuthKeyException;
using _zyr::auth::token::ZyrsaAuthToken;
using _zyr::auth::token::ZyrsaPKAToken;
using sefo::security::key::SefoPublicKey;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a program and records a non-fatal test failure with its stderr when the status is not 0.
// The result is also returned, so a setup step can stop early. argv must hold at least the program
// name, since argv[0] goes into the failure text.
bool run(const std::vector<std::string>& argv, std::string* out = nullptr) {
    auto r = zyrtest::runCommand(argv);
    if (out != nullptr) *out = r.out;
    EXPECT_EQ(r.status, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << ": " << r.err;
    return r.status == 0;
}

// A DER INTEGER of an unsigned big-endian value.
std::string derInteger(std::string v) {
    while (v.size() > 1 && v[0] == 0) v.erase(0, 1);
    // DER integers are signed, so a set top bit would read as negative. For example 00 9C is first
    // trimmed to 9C, then padded back to 00 9C, and comes out as 02 02 00 9C. The length is
    // written as one short-form byte, which holds for values below 128 bytes; a P-521 half has 66.
    if (static_cast<uint8_t>(v[0]) & 0x80) v.insert(0, 1, '\0');
    return std::string{0x02, static_cast<char>(v.size())} + v;
}

// An ECDSA signature of r and s side by side, as the DER sequence openssl reads.
std::string p1363ToDer(const std::string& sig) {
    // Both halves have the same fixed width, so the middle of the signature is where s begins.
    const size_t half = sig.size() / 2;
    const std::string body = derInteger(sig.substr(0, half)) + derInteger(sig.substr(half));
    std::string der(1, 0x30);
    // Lengths from 128 need the long form, 0x81 followed by one length byte. P-384 gives at most 2
    // * (2 + 49) = 102 bytes and keeps the short form, while P-521 can reach 2 * (2 + 66) = 136
    // and then starts 30 81 88. One length byte is enough up to 255.
    if (body.size() >= 0x80) der += static_cast<char>(0x81);
    der += static_cast<char>(body.size());
    return der + body;
}

// The PEM itself tells the key algorithm: the parsed spec names it and that name selects the
// factory, so one helper serves RSA, EC and Ed25519 keys. The caller owns the returned key.
std::unique_ptr<SefoPublicKey> publicKeyFromPem(const std::string& pem) {
    std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> spec(
        sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromPEM(pem.data(), pem.size()));
    std::unique_ptr<sefo::security::key::SefoKeyFactory> factory(
        sefo::security::key::SefoKeyFactory::createInstance(spec->getAlgorithm()));
    return std::unique_ptr<SefoPublicKey>(factory->createPublic(*spec));
}

// One generated key and how to check its signatures. The name is also the file name of the key,
// and its prefix decides how the public half is exported, so it has to start with ssh, putty or
// openssl to match its generator.
struct KeyCase {
    const char* name;
    std::vector<std::string> make;  // writes the private key to KEY and public PEM to PUB; EMPTY is an empty file
    // Expected both from getAlgorithm() and as byte 4 of the serialized response.
    uint8_t algorithm;
    const char* digest;  // openssl dgst option, or "" for Ed25519
    // True when the token carries r and s side by side, which must be turned into DER before
    // openssl can read the signature.
    bool ecdsa;
    const char* passphrase;
};

// Replaces only arguments that equal a placeholder as a whole. argv is taken by value, so the
// shared table keeps its placeholders.
std::vector<std::string> substitute(std::vector<std::string> argv, const zyrtest::TempDir& dir, const char* name) {
    for (std::string& a : argv) {
        if (a == "KEY") a = dir.file(name);
        if (a == "PUB") a = dir.file(std::string(name) + ".pub");
        // An empty passphrase file of our own: /dev/null is not always the
        // empty device, and puttygen takes whatever it reads as a passphrase.
        if (a == "EMPTY") a = dir.write("empty", "");
    }
    return argv;
}

// Keys from the three outside generators. OpenSSH and PuTTY public keys are
// turned into PEM by one python3 run afterwards.
const std::vector<KeyCase>& keyCases() {
    // Built once, on first use. Tests refer to entries by name, and one takes entry 0 as an RSA
    // key, so keep an RSA case first when adding or reordering.
    static const std::vector<KeyCase> cases = {
        {"ssh_rsa", {"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-N", "", "-f", "KEY"}, 1, "-sha256", false, ""},
        {"ssh_rsa_enc",
         {"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-N", "pass phrase", "-f", "KEY"},
         1,
         "-sha256",
         false,
         "pass phrase"},
        {"ssh_p256", {"ssh-keygen", "-q", "-t", "ecdsa", "-b", "256", "-N", "", "-f", "KEY"}, 3, "-sha256", true, ""},
        {"ssh_p384", {"ssh-keygen", "-q", "-t", "ecdsa", "-b", "384", "-N", "", "-f", "KEY"}, 6, "-sha384", true, ""},
        {"ssh_p521", {"ssh-keygen", "-q", "-t", "ecdsa", "-b", "521", "-N", "", "-f", "KEY"}, 7, "-sha512", true, ""},
        {"ssh_ed25519", {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", "KEY"}, 4, "", false, ""},
        {"putty_rsa",
         {"puttygen", "-q", "-t", "rsa", "-b", "2048", "-o", "KEY", "--new-passphrase", "EMPTY"},
         1,
         "-sha256",
         false,
         ""},
        {"putty_p256",
         {"puttygen", "-q", "-t", "ecdsa", "-b", "256", "-o", "KEY", "--new-passphrase", "EMPTY"},
         3,
         "-sha256",
         true,
         ""},
        {"putty_ed25519",
         {"puttygen", "-q", "-t", "ed25519", "-o", "KEY", "--new-passphrase", "EMPTY"},
         4,
         "",
         false,
         ""},
        {"openssl_rsa",
         {"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "KEY"},
         1,
         "-sha256",
         false,
         ""},
        {"openssl_p384",
         {"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384", "-out", "KEY"},
         6,
         "-sha384",
         true,
         ""},
        {"openssl_ed25519", {"openssl", "genpkey", "-algorithm", "ED25519", "-out", "KEY"}, 4, "", false, ""},
    };
    return cases;
}

// Shares one set of generated keys among its tests, because key generation is slow. Setup leaves
// early on any missing tool or failed command, and _ready then stays false.
class PKAKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"ssh-keygen", "puttygen", "openssl", "python3"}) {
            if (!zyrtest::haveProgram(tool)) return;
        }
        // The conversion script at the end of setup imports this module, so its absence is found
        // before any key is generated.
        if (!zyrtest::havePythonModule("cryptography")) return;
        _dir = new zyrtest::TempDir();
        std::vector<std::string> sshPublics;
        for (const KeyCase& c : keyCases()) {
            if (!run(substitute(c.make, *_dir, c.name))) return;
            const std::string key = _dir->file(c.name);
            const std::string name(c.name);
            if (name.rfind("openssl", 0) == 0) {
                // openssl writes the X.509 PEM directly, so these keys skip the python step.
                if (!run({"openssl", "pkey", "-in", key, "-pubout", "-out", key + ".pem"})) return;
            } else {
                if (name.rfind("putty", 0) == 0) {
                    // The cases sign with an empty passphrase, so the key must be stored unencrypted.
                    EXPECT_NE(zyrtest::readFile(key).find("\nEncryption: none\n"), std::string::npos)
                        << name << " was written encrypted";
                    // ssh-keygen leaves a one-line .pub file beside the private key by itself; for
                    // PuTTY keys it has to be exported to the same place, where the script looks
                    // for it.
                    if (!run({"puttygen", key, "-O", "public-openssh", "-o", key + ".pub"})) return;
                }
                sshPublics.push_back(key);
            }
        }
        // OpenSSH one-line public keys to X.509 PEM.
        std::vector<std::string> argv = {"python3", "-c",
                                         "import sys\n"
                                         "from cryptography.hazmat.primitives import serialization as s\n"
                                         "for k in sys.argv[1:]:\n"
                                         "    p = s.load_ssh_public_key(open(k + '.pub', 'rb').read())\n"
                                         "    open(k + '.pem', 'wb').write(p.public_bytes(s.Encoding.PEM,"
                                         " s.PublicFormat.SubjectPublicKeyInfo))\n"};
        // With -c, python puts the arguments after the script into sys.argv[1:]. Each is a private
        // key path, to which the script adds .pub for reading and .pem for writing.
        argv.insert(argv.end(), sshPublics.begin(), sshPublics.end());
        // Set only as the last step, so a true value means that every key and every PEM exists.
        _ready = run(argv);
    }
    static void TearDownTestSuite() {
        delete _dir;
        _dir = nullptr;
    }
    // Runs before each test, so an incomplete setup skips the tests instead of letting them read
    // absent files.
    void SetUp() override {
        if (!_ready) GTEST_SKIP() << "key generators missing";
    }

    static std::string keyText(const char* name) { return zyrtest::readFile(_dir->file(name)); }
    static std::string publicPem(const char* name) { return zyrtest::readFile(_dir->file(name) + ".pem"); }

    // Makes a response with the key of the case and returns its wire form without a certificate.
    // The curve permission and the key have to be set before makeResponse, which does the signing
    // and takes the passphrase.
    static Bytes signWith(const KeyCase& c, bool ecSignable = true) {
        ZyrsaPKAToken token;
        token.resetToMakeResponse();
        token.setECurveKeySignable(ecSignable);
        const std::string pem = keyText(c.name);
        token.setPrivateKeyToSign(pem.data(), pem.size());
        token.makeResponse(c.passphrase);
        EXPECT_EQ(token.getMessageLength(), ZyrsaPKAToken::MESSAGE_LENGTH_);
        EXPECT_EQ(token.getAlgorithm(), c.algorithm) << c.name;
        EXPECT_NE(token.getPrivateKey(), nullptr);
        size_t length = 0;
        uint32_t error = 0;
        // Sizing call: with no buffer it returns false but stores the needed size in length, which
        // the second call uses as the buffer's capacity.
        EXPECT_FALSE(token.queryResponse(nullptr, length, error));
        Bytes out(length);
        EXPECT_TRUE(token.queryResponse(out.data(), length, error));
        return out;
    }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite, where null
    // is harmless if setup never got that far.
    static zyrtest::TempDir* _dir;
    static bool _ready;
};

zyrtest::TempDir* PKAKeys::_dir = nullptr;
bool PKAKeys::_ready = false;

// Loads a token and expects the loader to use up the whole input. The static_cast makes no runtime
// check, so pass only bytes that stand for a PKA token. When loading throws, the exception passes
// through to the caller.
std::unique_ptr<ZyrsaPKAToken> loadPKA(const Bytes& wire) {
    size_t consumed = 0;
    std::unique_ptr<ZyrsaAuthToken> t(ZyrsaAuthToken::createByLoad(wire.data(), wire.size(), consumed));
    EXPECT_EQ(consumed, wire.size());
    return std::unique_ptr<ZyrsaPKAToken>(static_cast<ZyrsaPKAToken*>(t.release()));
}

TEST_F(PKAKeys, ResponsesOfEveryGeneratorVerifyWithOpensslAndOurVerifier) {
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.name);
        const Bytes wire = signWith(c);
        // Fatal, because the header comparison and the later byte flip index into the buffer.
        ASSERT_GE(wire.size(), 12u);
        EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 6), (Bytes{4, 0, 0, 0x40, c.algorithm, 0}));
        auto token = loadPKA(wire);
        const std::string message(reinterpret_cast<const char*>(token->getMessage()), token->getMessageLength());
        std::string signature(reinterpret_cast<const char*>(token->getSignature()), token->getSignatureLength());
        // Only openssl needs the DER form. The token verifies its own copy of the signature, which
        // stays as it was loaded.
        if (c.ecdsa) signature = p1363ToDer(signature);
        const std::string msgPath = _dir->write("msg", message);
        const std::string sigPath = _dir->write("sig", signature);
        const std::string pub = _dir->file(c.name) + ".pem";
        // Ed25519 signs the message itself and has no separate digest to name, so it goes through
        // pkeyutl with -rawin rather than dgst.
        if (std::string(c.digest).empty()) {
            run({"openssl", "pkeyutl", "-verify", "-pubin", "-inkey", pub, "-rawin", "-in", msgPath, "-sigfile",
                 sigPath});
        } else {
            run({"openssl", "dgst", c.digest, "-verify", pub, "-signature", sigPath, msgPath});
        }
        auto key = publicKeyFromPem(publicPem(c.name));
        EXPECT_TRUE(token->verifyResponse(key.get()));
        ASSERT_NE(token->getPublicKey(), nullptr);
        // A flipped message byte no longer verifies.
        Bytes flipped = wire;
        // The header takes 12 bytes and the certificate is empty here, so the message starts at
        // offset 12 and this changes its byte 100.
        flipped[12 + 100] ^= 0x01;
        EXPECT_FALSE(loadPKA(flipped)->verifyResponse(key.get()));
    }
}

TEST_F(PKAKeys, MismatchedKeysRefusedCurvesAndWrongPassphrases) {
    {
        SCOPED_TRACE("KeysOfAnotherKindAreNotTried");
        const Bytes rsaSigned = signWith(keyCases()[0]);
        auto ecKey = publicKeyFromPem(publicPem("ssh_p256"));
        auto otherRsa = publicKeyFromPem(publicPem("openssl_rsa"));
        EXPECT_FALSE(loadPKA(rsaSigned)->verifyResponse(ecKey.get()));
        EXPECT_FALSE(loadPKA(rsaSigned)->verifyResponse(otherRsa.get()));
        // Each loadPKA call builds a new token, so this looks at one that has not verified
        // anything: it has no public key yet.
        EXPECT_EQ(loadPKA(rsaSigned)->getPublicKey(), nullptr);
    }
    {
        SCOPED_TRACE("EllipticCurveKeysRefusedWhenThePeerCannotVerifyThem");
        for (const char* name : {"ssh_p256", "ssh_ed25519", "openssl_ed25519"}) {
            const std::string pem = keyText(name);
            // setECurveKeySignable is not called, so the token keeps its default, which refuses
            // both ECDSA and Ed25519 keys.
            ZyrsaPKAToken token;
            token.setPrivateKeyToSign(pem.data(), pem.size());
            try {
                token.makeResponse("");
                ADD_FAILURE() << name;
            } catch (const ZyrsaAuthException& e) {
                // The refusal arrives wrapped in a general authentication exception. The cause is
                // asserted first because the next line reads it, and the pointer form of
                // dynamic_cast gives null for another type instead of throwing.
                ASSERT_TRUE(e.hasCause()) << name;
                EXPECT_NE(dynamic_cast<const ZyrsaUnsupportedAuthKeyException*>(&e.getCause()), nullptr) << name;
            }
        }
    }
    {
        SCOPED_TRACE("WrongPassphraseAndMissingKeyFail");
        const std::string pem = keyText("ssh_rsa_enc");
        ZyrsaPKAToken token;
        token.setPrivateKeyToSign(pem.data(), pem.size());
        // setPrivateKeyToSign accepts the encrypted text without complaint; a wrong passphrase
        // shows only in makeResponse.
        EXPECT_THROW(token.makeResponse("wrong"), ZyrsaAuthException);
        // Having no key at all is an error of call order, reported with a different exception type
        // than a bad passphrase.
        ZyrsaPKAToken empty;
        EXPECT_THROW(empty.makeResponse(""), sefo::_rt::SefoIllegalStateException);
    }
}

TEST(PKAToken, WireFormAndLoadingFailures) {
    ZyrsaPKAToken challenge;
    size_t length = 0;
    uint32_t error = 0;
    uint8_t buf[4];
    // length goes in as the capacity of the buffer. A challenge is just four bytes, with 0x80
    // where a response has 0x40.
    length = sizeof buf;
    ASSERT_TRUE(challenge.queryChallenge(buf, length, error));
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{4, 0, 0, 0x80}));

    // Turns a load into text, so that an unexpected success shows up as "<loaded>" in the
    // comparison.
    auto failure = [](const Bytes& wire) -> std::string {
        try {
            loadPKA(wire);
        } catch (const ZyrsaAuthException& e) {
            return e.getMessage();
        }
        return "<loaded>";
    };
    // Eleven bytes, one short of the header. The cases after it have a full header, where bytes
    // 6-7, 8-9 and 10-11 hold the big-endian lengths of certificate, message and signature. Each
    // sets one length to 1 with no data behind it, so the message names the field that ran short.
    EXPECT_EQ(failure({4, 0, 0, 0x40, 1, 0, 0, 0, 0, 0, 0}), "Insufficient length of PKA token.");
    EXPECT_EQ(failure({4, 0, 0, 0x40, 1, 0, 0, 1, 0, 0, 0, 0}),
              "Insufficient length of PKA token in encoded certificate.");
    EXPECT_EQ(failure({4, 0, 0, 0x40, 1, 0, 0, 0, 0, 1, 0, 0}), "Insufficient length of PKA token in message.");
    EXPECT_EQ(failure({4, 0, 0, 0x40, 1, 0, 0, 0, 0, 0, 0, 1}), "Insufficient length of PKA token in signature.");
    // Three zero lengths are well formed: the token loads, and its emptiness matters only when it
    // is verified.
    auto empty = loadPKA({4, 0, 0, 0x40, 1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(empty->getInformation(), "");
    EXPECT_FALSE(empty->verifyResponse(nullptr));  // no certificate

    // Unknown algorithm numbers pass the loader, here with a one-byte message and a one-byte
    // signature, and are rejected by an exception only in verifyResponse.
    for (uint8_t algorithm : {0, 9}) {
        auto t = loadPKA({4, 0, 0, 0x40, algorithm, 0, 0, 0, 0, 1, 0, 1, 'm', 's'});
        SefoPublicKey key;
        EXPECT_THROW(t->verifyResponse(&key), ZyrsaAuthException) << int(algorithm);
    }
}

TEST(PKAToken, CarriedCertificateIsTrustedOnlyThroughItsPathToTheTrustAnchors) {
    if (!zyrs_test::ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const zyrs_test::ZyrsTestPKI& pki = zyrs_test::ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    // The user's key with its certificate, issued by the intermediate.
    const std::string pem = pki.read("good.key");
    std::unique_ptr<sefo::security::cert::SefoCertificateFactory> factory(
        sefo::security::cert::SefoCertificateFactory::createInstance("X.509"));
    const std::string certPem = pki.read("good.pem");
    std::unique_ptr<sefo::security::cert::SefoCertificate> cert(
        factory->createCertificate(certPem.data(), certPem.size()));
    ZyrsaPKAToken signer;
    signer.resetToMakeResponse();
    // Passing the certificate along with the key makes it part of the response, so the receiver
    // needs no key of its own.
    signer.setPrivateKeyToSign(pem.data(), pem.size(), *cert);
    signer.makeResponse("");
    size_t length = 0;
    uint32_t error = 0;
    signer.queryResponse(nullptr, length, error);
    Bytes wire(length);
    signer.queryResponse(wire.data(), length, error);
    // Loads a fresh token on each call, so no state carries over between checks. wire is captured
    // by reference, which lets the change to its last byte further down take effect. With the null
    // key, verification has to rely on the carried certificate.
    const auto verify = [&](const std::string& user) {
        auto token = loadPKA(wire);
        EXPECT_EQ(token->getInformation(), "cert_encoded");
        // An empty user stands for a receiver that never said whom it expects.
        if (!user.empty()) token->setParamsToVerify(user, false);
        return token->verifyResponse(nullptr);
    };

    // Trusted root and intermediate in the stores: the certificate stands for
    // the key of the user it names, and only that user.
    const std::string ca = dir.write("ca.pem", pki.read("inter.pem") + pki.read("root.pem"));
    // Both stores are set through static calls and outlive this block, so each phase sets the pair
    // again before verifying.
    _zyr::security::ZyrsKeyStore::setup(ca, "");
    _zyr::security::ZyrsCertStore::setup(ca, "", "", "");
    EXPECT_TRUE(verify("server.example.test"));
    EXPECT_FALSE(verify("someone.else.test"));
    // The path to the root is good here, but without an expected user the certificate is still
    // refused.
    EXPECT_FALSE(verify(""));
    // Another trust anchor: the same certificate is not trusted.
    const std::string other = dir.write("other.pem", pki.read("other.pem"));
    _zyr::security::ZyrsKeyStore::setup(other, "");
    _zyr::security::ZyrsCertStore::setup(other, "", "", "");
    EXPECT_FALSE(verify("server.example.test"));
    // A garbled signature under a trusted certificate fails too.
    _zyr::security::ZyrsKeyStore::setup(ca, "");
    _zyr::security::ZyrsCertStore::setup(ca, "", "", "");
    // The signature is the last field, so this flips a bit in its final byte. The right anchors
    // were restored first, so the refusal comes from the signature and not from the trust path.
    wire.back() ^= 1;
    EXPECT_FALSE(verify("server.example.test"));
}

}  // namespace

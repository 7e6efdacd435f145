/*
 * Checks how the client side decides whether to trust a server's signed session key. openssl makes
 * the keys, signatures and fingerprints, and a handler is fed with a bare key or a certificate
 * chain, then asked to validate. For bare keys the outcome depends on the known-hosts file, the
 * strictness and a scripted user, and the tests compare the verdict, the questions and the
 * resulting file. Certificates are judged by chain, host name and revocation list instead, with
 * openssl's own verdict beside them. Key, message and signature have to be set before validate(),
 * and the session key can be fetched only after it has succeeded.
 */
#include "engine/protocol/security/auth-handlers/ZyrpSessionServerCertHandler.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/interaction/notices/ZyrpSessionEvent.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEvent.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventDefaultHandler.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCertStore.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsEncoded.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/protocol/security/tests/ZyrsTestPKI.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/signature/SefoSignature.h"
#include "sefo/util/SefoInteractionException.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::proto::interaction::ZyrpKnownHostsKeyConfirmationEvent;
using _zyr::proto::interaction::ZyrpKnownHostsKeyConfirmationEventResponse;
using _zyr::proto::interaction::ZyrpSessionEvent;
using _zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventDefaultHandler;
using _zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler;
using _zyr::proto::security::ZyrpSessionServerCertHandler;
using zyrs_test::ZyrsTestPKI;

namespace server_cert_handler_test {

// Answers as scripted and remembers the question.
class ScriptedHandler : public ZyrpKnownHostsKeyConfirmationEventHandler {
public:
    // NONE stands for a user who gives no response at all, which is passed on as a null pointer
    // and differs from a plain no.
    enum class Answer { YES, NO, NONE };
    explicit ScriptedHandler(Answer answer) : _answer(answer) {}
    int asked = 0;
    ZyrpKnownHostsKeyConfirmationEvent last;

protected:
    // Counts and copies the question before looking at the scripted answer, so the tests can
    // examine it even when no response is given. The event is copied field by field, and a field
    // added to it later would be missing from the copy until it is added here.
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrpKnownHostsKeyConfirmationEvent& event) override {
        ++asked;
        last.setHostname(event.getHostname());
        last.setFingerPrintAlgorithm(event.getFingerPrintAlgorithm());
        last.setFingerPrint(event.getFingerPrint());
        last.setNewUnknownHostKey(event.isNewUnknownHostKey());
        last.setHitAlternativeKnownHostKey(event.isHitAlternativeKnownHostKey());
        if (_answer == Answer::NONE) return nullptr;
        return ZyrpKnownHostsKeyConfirmationEventResponse::createInstance(_answer == Answer::YES);
    }

private:
    Answer _answer;
};

// The handler with its known-hosts file in a folder of the test.
class TestCertHandler : public ZyrpSessionServerCertHandler {
public:
    // The flags are all off, so what varies between tests is the host, the strictness and the
    // handler. The handler may be null where no question is expected.
    TestCertHandler(const std::string& knownHosts, const std::string& host, int strict,
                    ZyrpKnownHostsKeyConfirmationEventHandler* handler)
        : ZyrpSessionServerCertHandler(false, false, host, false, false, false, false, false, strict, handler),
          _knownHosts(knownHosts) {}

protected:
    // Sends the reads and writes of the base class to the file of the test, away from the user's
    // own.
    std::string _getKnownHostsPath() const override { return _knownHosts; }

private:
    std::string _knownHosts;
};

// Throws on failure, because it also runs in constructors and initialisers, where the ASSERT
// macros cannot be used. The input goes to the program's standard input.
std::string run(const std::vector<std::string>& argv, const std::string& input = "") {
    const auto r = zyrtest::runCommand(argv, input);
    if (r.status != 0) throw std::runtime_error(argv[0] + ": " + r.err);
    return r.out;
}

// A server key, a fresh session key and the server's signature over the
// session key's SubjectPublicKeyInfo, all made by openssl.
struct Server {
    // Owns the generated key files for the life of the object. The signing test reads server.key
    // from it long after construction.
    zyrtest::TempDir dir;
    std::string serverSpki;
    std::string sessionSpki;
    std::string signature;
    std::string knownHostsLine;  // host name left out: " zyr-rsa <base64>"
    std::string fingerprint;

    // With a path given, that key signs and no server.key is written to the folder. The
    // certificate test uses this to sign with the key that belongs to a leaf. The session key is
    // made afresh in both cases.
    explicit Server(const std::string& serverKey = "") {
        const std::string key = serverKey.empty() ? dir.file("server.key") : serverKey;
        if (serverKey.empty()) run({"openssl", "genpkey", "-algorithm", "RSA", "-out", key});
        run({"openssl", "genpkey", "-algorithm", "RSA", "-out", dir.file("session.key")});
        serverSpki = run({"openssl", "pkey", "-in", key, "-pubout", "-outform", "DER"});
        sessionSpki = run({"openssl", "pkey", "-in", dir.file("session.key"), "-pubout", "-outform", "DER"});
        // The signature covers the DER bytes exactly as feedBareKey() later passes them as the
        // message. Any other encoding of the same key would not verify.
        signature = run({"openssl", "dgst", "-sha256", "-sign", key}, sessionSpki);
        // The known-hosts entry holds the key in the RSAPublicKey form, whereas the fingerprint
        // below is taken over the whole SubjectPublicKeyInfo. The two must not be mixed up. The
        // option -w0 keeps the base64 text on one line, as an entry has to be.
        knownHostsLine = " zyr-rsa " + run({"base64", "-w0"}, run({"openssl", "rsa", "-pubin", "-inform", "DER",
                                                                   "-RSAPublicKey_out", "-outform", "DER"},
                                                                  serverSpki));
        fingerprint = run({"base64"}, run({"openssl", "dgst", "-sha256", "-binary"}, serverSpki));
        // Cuts the newline that base64 adds: a digest of 32 bytes gives 44 characters, the last of
        // them at index 43, so the text is erased from 44 on.
        fingerprint.erase(fingerprint.find_last_not_of('\n') + 1);
    }

    // Sets no certificate, so the known-hosts file has to decide. The signature is passed
    // separately to let a test hand in a damaged or self-made one with the right key and message.
    void feedBareKey(ZyrpSessionServerCertHandler& handler, const std::string& signatureBytes) const {
        handler.setEncodedServerPublicKey(serverSpki.data(), serverSpki.size());
        handler.setMessage(sessionSpki.data(), sessionSpki.size());
        handler.setSignature(signatureBytes.data(), signatureBytes.size());
    }
};

// Built on the first call and shared from then on, since making RSA keys takes time. Callers check
// for openssl and base64 first, because the constructor throws without them.
const Server& server() {
    static const Server s;
    return s;
}

// One row of a decision table. In the rows, strictness 0 records an unknown key without asking, 1
// refuses it without asking and 2 puts the question to the handler.
struct KnownHostsCase {
    std::string name;
    std::string before;  // file content; "-" for no file
    int strict;
    ScriptedHandler::Answer answer;
    bool accepted;
    int questions;
    bool changedFlag;   // the question's alternative-key flag
    std::string after;  // "=" for unchanged
};

TEST(ZyrpSessionServerCertHandler, KnownHostsDecisions) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    const Server& s = server();
    const std::string mine = "server.example.test" + s.knownHostsLine;
    const std::string other = "other.example.test zyr-rsa AAAA";
    // Names the right host with a different key, which is the case of a server whose key has
    // changed.
    const std::string stale = "server.example.test zyr-rsa AAAAB3NzaC1yc2E=";
    using A = ScriptedHandler::Answer;
    // A confirmed change removes the old line and appends the new one: stale and other become
    // other and mine. Even strictness 0 does not replace a key on its own. A malformed line
    // matters when it is reached before the host is found or when the file has to be rewritten,
    // but not after a matching entry.
    const std::vector<KnownHostsCase> cases = {
        {"known, same key, other letter case", other + "\nSERVER.example.TEST" + s.knownHostsLine + "\n", 1, A::NO,
         true, 0, false, "="},
        {"unknown, asked, yes", other + "\n", 2, A::YES, true, 1, false, other + "\n" + mine + "\n"},
        {"unknown, asked, no", other + "\n", 2, A::NO, false, 1, false, "="},
        {"unknown, no answer", other + "\n", 2, A::NONE, false, 1, false, "="},
        {"no file, asked, yes", "-", 2, A::YES, true, 1, false, mine + "\n"},
        {"changed, asked, yes", stale + "\n" + other + "\n", 2, A::YES, true, 1, true, other + "\n" + mine + "\n"},
        {"changed, asked, no", stale + "\n" + other + "\n", 2, A::NO, false, 1, true, "="},
        {"changed, strict", stale + "\n", 1, A::YES, false, 0, false, "="},
        {"unknown, strict", other + "\n", 1, A::YES, false, 0, false, "="},
        {"unknown, recorded without asking", other + "\n", 0, A::NO, true, 0, false, other + "\n" + mine + "\n"},
        {"changed, never replaced without an answer", stale + "\n", 0, A::YES, false, 0, false, "="},
        {"malformed line before the host", "bad line\n" + mine + "\n", 0, A::YES, false, 0, false, "="},
        {"malformed line after a known host", mine + "\nbad line\n", 1, A::YES, true, 0, false, "="},
        {"malformed line after, key to record", other + "\nbad line\n", 0, A::YES, false, 0, false, "="},
    };
    for (const KnownHostsCase& c : cases) {
        SCOPED_TRACE(c.name);
        zyrtest::TempDir home;
        const std::string path = home.file("known_hosts");
        // For "-" nothing is written, so the handler meets a missing file and not an empty one.
        if (c.before != "-") home.write("known_hosts", c.before);
        ScriptedHandler answers(c.answer);
        TestCertHandler handler(path, "server.example.test", c.strict, &answers);
        s.feedBareKey(handler, s.signature);
        EXPECT_EQ(handler.validate(), c.accepted);
        // The session key has to become available together with the verdict and not before it, so
        // a refused server leaves none behind.
        EXPECT_EQ(handler.hasSessionPublicKey(), c.accepted);
        EXPECT_EQ(answers.asked, c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(answers.last.getHostname(), "server.example.test");
            EXPECT_EQ(answers.last.getFingerPrintAlgorithm(), "SHA256");
            EXPECT_EQ(answers.last.getFingerPrint(), s.fingerprint);
            EXPECT_EQ(answers.last.isHitAlternativeKnownHostKey(), c.changedFlag);
            // In these cases a question is either about a changed key or about a new one, so one
            // flag is the opposite of the other.
            EXPECT_EQ(answers.last.isNewUnknownHostKey(), !c.changedFlag);
        }
        struct stat st {};
        if (c.after == "=") {
            if (c.before == "-") {
                EXPECT_NE(::stat(path.c_str(), &st), 0);
            } else {
                // Compared byte by byte, so a rewrite that altered nothing but letter case or line
                // order would show. The first case counts on this with its host name in mixed
                // case.
                EXPECT_EQ(zyrtest::readFile(path), c.before);
            }
        } else {
            EXPECT_EQ(zyrtest::readFile(path), c.after);
        }
        if (c.accepted) {
            // The accepted key is encoded again and compared with the bytes that openssl signed,
            // which shows that it is the very key from the message.
            const auto session = _zyr::security::encodedOf(handler.getSessionPublicKey());
            EXPECT_EQ(std::string(session.begin(), session.end()), s.sessionSpki);
            ZyrpSessionEvent event;
            handler.querySessionEvent(event);
            EXPECT_EQ(event.getServerKeyFingerPrint(), "SHA256:" + s.fingerprint);
            // 2048 bits is what openssl generates for RSA when no size is given, as in Server.
            EXPECT_EQ(event.getServerKeyAlgorithm(), "RSA 2048");
            // A second call after success is still a success.
            EXPECT_TRUE(handler.validate());
        } else {
            // After a refusal the getter throws, so a caller cannot go on with a key that was not
            // accepted.
            EXPECT_THROW(handler.getSessionPublicKey(), sefo::_rt::SefoIllegalStateException);
        }
    }
}

// A server off its transport's default port is known under "[host]:port";
// an entry stored for its host alone, as every entry was before, still
// stands in for it until an entry of its own is there.
TEST(ZyrpSessionServerCertHandler, EntriesByHostAndPort) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    const Server& s = server();
    // The entry name differs from the host name given to the constructor, and the rows turn on
    // which of the two finds an entry.
    const std::string name = "[server.example.test]:2222";
    const std::string byHost = "server.example.test" + s.knownHostsLine;
    const std::string staleByHost = "server.example.test zyr-rsa AAAAB3NzaC1yc2E=";
    const std::string mine = name + s.knownHostsLine;
    const std::string stale = name + " zyr-rsa AAAAB3NzaC1yc2E=";
    const std::string otherPort = "[server.example.test]:3333 zyr-rsa AAAA";
    using A = ScriptedHandler::Answer;
    // A stale entry for the host alone raises the changed-key question, but a yes leaves it in
    // place and appends the new entry beside it. Once an entry with the port exists it decides
    // alone: in the fifth row the host's entry has the right key, yet the stale one under the port
    // makes this a changed key. An entry for another port counts for nothing.
    const std::vector<KnownHostsCase> cases = {
        {"stored by host alone, same key", byHost + "\n", 1, A::NO, true, 0, false, "="},
        {"stored by host alone, other key: asked, kept beside", staleByHost + "\n", 2, A::YES, true, 1, true,
         staleByHost + "\n" + mine + "\n"},
        {"only another port's entry: a new server", otherPort + "\n", 2, A::YES, true, 1, false,
         otherPort + "\n" + mine + "\n"},
        {"its own entry after a stale host entry", staleByHost + "\n" + mine + "\n", 1, A::NO, true, 0, false, "="},
        {"its own entry decides over the host's", byHost + "\n" + stale + "\n", 2, A::NO, false, 1, true, "="},
        {"no entry: recorded by host and port", "-", 0, A::NO, true, 0, false, mine + "\n"},
    };
    for (const KnownHostsCase& c : cases) {
        SCOPED_TRACE(c.name);
        zyrtest::TempDir home;
        const std::string path = home.file("known_hosts");
        if (c.before != "-") home.write("known_hosts", c.before);
        ScriptedHandler answers(c.answer);
        TestCertHandler handler(path, "server.example.test", c.strict, &answers);
        // Set before validate(), which uses this name for the lookup, for the question and for the
        // recorded line. The plain host name serves as the fallback.
        handler.setKnownHostsName(name);
        s.feedBareKey(handler, s.signature);
        EXPECT_EQ(handler.validate(), c.accepted);
        EXPECT_EQ(answers.asked, c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(answers.last.getHostname(), name);
            EXPECT_EQ(answers.last.isHitAlternativeKnownHostKey(), c.changedFlag);
        }
        // The row without a file expects a new one, so c.before is real file content whenever it
        // is compared here.
        EXPECT_EQ(zyrtest::readFile(path), c.after == "=" ? c.before : c.after);
    }
}

// The engine takes its home from the user database, not $HOME: a program
// run with a private home names its known-hosts file in ZYR_KNOWN_HOSTS.
TEST(ZyrpSessionServerCertHandler, TheFileTheEnvironmentNamesHoldsTheTrust) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    const Server& s = server();
    zyrtest::TempDir home;
    const std::string known = home.write("known", "server.example.test" + s.knownHostsLine + "\n");
    // The folder of this path does not exist yet, so recording a key has to create it along with
    // the file.
    const std::string fresh = home.file("fresh/known_hosts");
    // A child each: the engine reads its environment once.
    auto accepted = [&](const std::string& path, int strict) {
        return zyrtest::inChild([&] {
                   ::setenv(ZyrpSessionServerCertHandler::KNOWN_HOSTS_VARIABLE_, path.c_str(), 1);
                   std::unique_ptr<ZyrpSessionServerCertHandler> handler(ZyrpSessionServerCertHandler::createInstance(
                       false, false, "server.example.test", false, false, false, false, false, strict, nullptr));
                   s.feedBareKey(*handler, s.signature);
                   return handler->validate() ? 0 : 1;
               }) == 0;
    };
    // Known there (and only there: strict checking asks nobody), and
    // recorded there.
    EXPECT_TRUE(accepted(known, 1));
    // Strictness 0 accepts the unknown key by recording it. The next check finds that line in the
    // new file, which proves where it was written.
    EXPECT_TRUE(accepted(fresh, 0));
    EXPECT_EQ(zyrtest::readFile(fresh), "server.example.test" + s.knownHostsLine + "\n");
}

TEST(ZyrpSessionServerCertHandler, AKeyThatCannotBeRecordedIsRefused) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    const Server& s = server();
    zyrtest::TempDir home;
    // A plain file sits where a folder is needed, so the known-hosts file below it can be neither
    // read nor created. The strictness is 0, which would otherwise accept and record the key, so
    // the refusal comes from the failed recording.
    home.write(".zyr", "a file where the folder should be");
    TestCertHandler handler(home.file(".zyr/known_hosts"), "server.example.test", 0, nullptr);
    s.feedBareKey(handler, s.signature);
    EXPECT_FALSE(handler.validate());
}

TEST(ZyrpSessionServerCertHandler, WrongOrMalformedSignaturesFail) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    const Server& s = server();
    std::vector<std::string> bad;
    // The signature has 256 bytes, that is 2048 bits. Bit 0 is in the first byte, bit 1000 is the
    // lowest of byte 125, and bit 2047 is the highest of byte 255, so the start, the middle and
    // the very end are covered.
    for (size_t bit : {0u, 1000u, 2047u}) {
        std::string flipped = s.signature;
        flipped[bit / 8] ^= static_cast<char>(1 << (bit % 8));
        bad.push_back(flipped);
    }
    // Wrong lengths are tried as well: one byte short, one byte long and nothing at all.
    bad.push_back(s.signature.substr(0, s.signature.size() - 1));
    bad.push_back(s.signature + "x");
    bad.push_back("");
    for (const std::string& signature : bad) {
        zyrtest::TempDir home;
        // The right key is already on file and strictness 1 asks nobody, so the signature is the
        // one thing that can make validation fail.
        home.write("known_hosts", "server.example.test" + s.knownHostsLine + "\n");
        TestCertHandler handler(home.file("known_hosts"), "server.example.test", 1, nullptr);
        s.feedBareKey(handler, signature);
        EXPECT_FALSE(handler.validate());
        EXPECT_FALSE(handler.hasSessionPublicKey());
    }
    // A message changed after signing fails too.
    zyrtest::TempDir home;
    home.write("known_hosts", "server.example.test" + s.knownHostsLine + "\n");
    TestCertHandler handler(home.file("known_hosts"), "server.example.test", 1, nullptr);
    s.feedBareKey(handler, s.signature);
    std::string message = s.sessionSpki;
    message[message.size() - 3] ^= 1;
    // Replaces the message set by feedBareKey(). One bit differs and the length is the same, so a
    // check of the size alone would not notice it.
    handler.setMessage(message.data(), message.size());
    EXPECT_FALSE(handler.validate());
}

TEST(ZyrpSessionServerCertHandler, SignedSessionKeyVerifiesWithOpenssl) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    // Our signature over a session key, as the accepting side makes it,
    // verifies with openssl and with the handler.
    const Server& s = server();
    // This file exists because server() was built without a path and so wrote its own key into the
    // folder.
    std::unique_ptr<_zyr::security::ZyrsKeyFile> keyFile(
        _zyr::security::ZyrsKeyFile::createInstance(s.dir.file("server.key"), ""));
    std::unique_ptr<sefo::security::key::SefoKey> key(keyFile->createNextKey());
    // The key file returns the general key type. The cast gives null for anything but a private
    // key, and the assertion stops the test before it is used.
    auto* privateKey = dynamic_cast<sefo::security::key::SefoPrivateKey*>(key.get());
    ASSERT_NE(privateKey, nullptr);
    std::unique_ptr<sefo::security::SefoSignature> signer(
        sefo::security::SefoSignature::createInstance(sefo::security::SefoSignature::SHA256_RSA));
    signer->initSign(*privateKey);
    signer->update(s.sessionSpki.data(), s.sessionSpki.size());
    // The buffer is larger than needed and is then cut to the length that sign() returns. An RSA
    // signature is as long as its key, so 2048 bits make 256 bytes.
    std::string signature(512, '\0');
    signature.resize(signer->sign(signature.data(), signature.size()));
    EXPECT_EQ(signature.size(), 256u);
    const std::string sigPath = s.dir.file("ours.sig");
    s.dir.write("ours.sig", signature);
    // openssl gets the public key in DER form here, which is why the command below names that
    // format.
    s.dir.write("server.pub.der", s.serverSpki);
    const auto verified = zyrtest::runCommand({"openssl", "dgst", "-sha256", "-verify", s.dir.file("server.pub.der"),
                                               "-keyform", "DER", "-signature", sigPath},
                                              s.sessionSpki);
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    zyrtest::TempDir home;
    home.write("known_hosts", "server.example.test" + s.knownHostsLine + "\n");
    TestCertHandler handler(home.file("known_hosts"), "server.example.test", 1, nullptr);
    // The same signature is given to the handler in place of openssl's, so signing and checking
    // are each tested against an independent partner and also against each other.
    s.feedBareKey(handler, signature);
    EXPECT_TRUE(handler.validate());
}

TEST(ZyrpSessionServerCertHandler, CertificateChainsAreValidatedWithoutKnownHosts) {
    if (!ZyrsTestPKI::haveOpenssl() || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir trust;
    // Root and intermediate go into one bundle, which serves as the trust for both stores. The
    // stores are set through static calls before any handler is made, and the handlers are not
    // given them directly.
    const std::string ca = trust.write("ca.pem", pki.read("root.pem") + pki.read("inter.pem"));
    _zyr::security::ZyrsKeyStore::setup(ca, "");
    _zyr::security::ZyrsCertStore::setup(ca, "", pki.path("inter.crl"), "");
    // The certificates are stored as PEM, while the handler takes encoded DER, the form in which
    // they are passed to it below.
    auto der = [&](const std::string& name) {
        return run({"openssl", "x509", "-in", pki.path(name + ".pem"), "-outform", "DER"});
    };
    struct Case {
        std::string leaf;
        std::string host;
        bool sendChain;
        bool accepted;
    };
    // The same good leaf passes for two host names and fails for a third, so the name check is
    // tested apart from the chain. The revoked and expired leaves are each sent with the
    // intermediate, while the stranger comes without a chain.
    const std::vector<Case> cases = {
        {"good", "server.example.test", true, true},       {"good", "alt.example.test", true, true},
        {"good", "evil.example.test", true, false},        {"wild", "x.wild.example.test", true, true},
        {"revoked", "revoked.example.test", true, false},  {"expired", "old.example.test", true, false},
        {"stranger", "server.example.test", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf + " as " + c.host);
        // Signs with the key of the leaf. The signature has to match the certificate's public key,
        // or even the good cases would be refused.
        const Server s(pki.path(c.leaf + ".key"));
        zyrtest::TempDir home;
        // Strictness 0 would record an unknown bare key. The check below that no file appeared
        // therefore shows that certificates bypass the known hosts, whether they are accepted or
        // not.
        TestCertHandler handler(home.file("known_hosts"), c.host, 0, nullptr);
        const std::string leaf = der(c.leaf);
        handler.setEncodedServerCertificate(leaf.data(), leaf.size());
        if (c.sendChain) {
            const std::string inter = der("inter");
            handler.addEncodedChainCertificate(inter.data(), inter.size());
        }
        handler.setMessage(s.sessionSpki.data(), s.sessionSpki.size());
        handler.setSignature(s.signature.data(), s.signature.size());
        EXPECT_EQ(handler.validate(), c.accepted);
        struct stat st {};
        EXPECT_NE(::stat(home.file("known_hosts").c_str(), &st), 0);
        // openssl judges the same leaf, host name and revocation list, which keeps the expected
        // column honest. With -crl_check just the leaf is looked up, so the list of the
        // intermediate is enough.
        const auto verify = zyrtest::runCommand({"openssl", "verify", "-CAfile", pki.path("root.pem"), "-untrusted",
                                                 pki.path("inter.pem"), "-crl_check", "-CRLfile", pki.path("inter.crl"),
                                                 "-verify_hostname", c.host, pki.path(c.leaf + ".pem")});
        EXPECT_EQ(verify.status == 0, c.accepted);
    }
}

TEST(ZyrpSessionServerCertHandler, SettingsAndStates) {
    // The strictness runs from 0 to 2. The values just outside, 3 and -1, are refused when the
    // handler is created and not later during validation.
    EXPECT_THROW(
        ZyrpSessionServerCertHandler::createInstance(false, false, "h", false, false, false, false, false, 3, nullptr),
        sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(
        ZyrpSessionServerCertHandler::createInstance(false, false, "h", false, false, false, false, false, -1, nullptr),
        sefo::_rt::SefoIllegalArgumentException);
    // The first flag is set and the second is not, so the two getters below also show that these
    // arguments are not swapped.
    std::unique_ptr<ZyrpSessionServerCertHandler> handler(
        ZyrpSessionServerCertHandler::createInstance(true, false, "h", false, false, false, false, false, 2, nullptr));
    EXPECT_TRUE(handler->requireServerCertSecurity());
    EXPECT_FALSE(handler->rejectFallbackServerCertSecurity());
    // Validating with no key set is a wrong order of calls and throws, unlike a bad signature, for
    // which validate() returns false.
    EXPECT_THROW(handler->validate(), sefo::_rt::SefoIllegalStateException);
    ZyrpSessionEvent event;
    // May be called without a validated key; the fingerprint then stays empty.
    handler->querySessionEvent(event);
    EXPECT_TRUE(event.getServerKeyFingerPrint().empty());
    // The argument is a length in bytes. An RSA SubjectPublicKeyInfo in DER takes 294, 422 or 550
    // bytes for 2048, 3072 or 4096 bits with the usual exponent 65537. A length of 255, below the
    // first of these, is reported as 1024 bits.
    EXPECT_EQ(ZyrpSessionServerCertHandler::keyAlgorithmOf(255), "RSA 1024");
    EXPECT_EQ(ZyrpSessionServerCertHandler::keyAlgorithmOf(294), "RSA 2048");
    EXPECT_EQ(ZyrpSessionServerCertHandler::keyAlgorithmOf(422), "RSA 3072");
    EXPECT_EQ(ZyrpSessionServerCertHandler::keyAlgorithmOf(550), "RSA 4096");
}

TEST(ZyrpKnownHostsKeyConfirmationEventDefaultHandler, PromptsAndAnswers) {
    ZyrpKnownHostsKeyConfirmationEvent event;
    event.setHostname("h.test");
    event.setFingerPrintAlgorithm("SHA256");
    event.setFingerPrint("FP=");
    // With neither flag set the event gives no reason for a question, so there is no prompt to
    // build and the call throws.
    EXPECT_THROW(ZyrpKnownHostsKeyConfirmationEventDefaultHandler::makePrompt(event),
                 sefo::util::interaction::SefoInteractionException);
    event.setNewUnknownHostKey(true);
    EXPECT_EQ(ZyrpKnownHostsKeyConfirmationEventDefaultHandler::makePrompt(event),
              "A secure connection for host h.test can't be established.\nRSA key fingerprint is SHA256: FP=.\n"
              "Are you sure you want to continue connecting [yes/no] ?");
    // The flag for a new key is still set from above, so this also shows that the warning about a
    // changed key wins when both are on.
    event.setHitAlternativeKnownHostKey(true);
    EXPECT_EQ(ZyrpKnownHostsKeyConfirmationEventDefaultHandler::makePrompt(event),
              "!![WARNING] A server key might be changed or unexpected key might be requested.!!\n"
              "A new RSA key fingerprint is SHA256:FP=\n"
              "If your are not sure about that change please contact your system administrator.\n"
              "Or continue if you are sure.\nAre you sure you want to continue connecting [yes/no] ?");
    // The first letter decides, in either case, which is why even yak counts as a yes.
    for (const char* yes : {"y", "Y", "yes", "YES", "yak"}) {
        EXPECT_TRUE(ZyrpKnownHostsKeyConfirmationEventDefaultHandler::isYes(yes)) << yes;
    }
    // Empty input means no, and blanks are not skipped, so a yes after a leading space is a no as
    // well.
    for (const char* no : {"", "n", "no", " yes", "ok"}) {
        EXPECT_FALSE(ZyrpKnownHostsKeyConfirmationEventDefaultHandler::isYes(no)) << no;
    }
    // The handler refuses other events and other answers.
    class WrongAnswer : public ZyrpKnownHostsKeyConfirmationEventHandler {
    protected:
        sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
            const ZyrpKnownHostsKeyConfirmationEvent&) override {
            // A response of the general type instead of a confirmation. The public createPerform()
            // has to notice this and throw, so a caller is not handed an answer it cannot read.
            return new sefo::util::interaction::SefoInteractiveEventResponse();
        }
    } wrong;
    EXPECT_THROW(wrong.createPerform(event), sefo::util::interaction::SefoInteractionException);
    // The general event type, not a known-hosts question. This is the caller's mistake, so it
    // raises a different exception from the wrong answer above.
    const sefo::util::interaction::SefoInteractiveEvent otherEvent;
    EXPECT_THROW(wrong.createPerform(otherEvent), sefo::_rt::SefoIllegalArgumentException);
}

}  // namespace server_cert_handler_test

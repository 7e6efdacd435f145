/*
 * Runs the client side of authentication against binary challenges and judges the answers with
 * outside tools. Real keys are generated once for the suite, a Client is loaded with a challenge
 * and key paths, each attempt yields a byte string, and that string is split back into tokens.
 * Public-key tokens are checked by openssl with the key's PEM, and password tokens are unpacked to
 * their plain text. The session properties script the user's replies and record the questions
 * asked, so the tests can compare what was sent with what was asked. Within a Client the challenge
 * has to be loaded before an attempt, and keys have to be exchanged first where a password is to
 * go out.
 */
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaSimpleKindDigestToken.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/tests/ZyrpTestSessionProperties.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "testsupport/RunCommand.h"
#include "testsupport/StopDaemon.h"
#include "testsupport/TempDir.h"

using _zyr::auth::token::ZyrsaAuthToken;
using _zyr::auth::token::ZyrsaPKAToken;
using _zyr::proto::ZyrpException;
using _zyr::proto::security::ZyrpProtectedKeyManager;
using _zyr::proto::security::ZyrpSessionClientAuthHandler;

namespace {

using Bytes = std::vector<uint8_t>;

// The tests answer this entry with public-key tokens. Joined to a password entry by operator+, it
// offers both kinds in a single load.
const Bytes PKA_CHALLENGE = {4, 3, 0, 0x80};

// One four-byte entry whose second byte is the module number. The number comes back on the
// answering token: passwordChallenge(4) leads to a token whose getModule() is 4.
Bytes passwordChallenge(uint8_t module) {
    return {1, module, 0, 0x80};
}

// Takes its left side by value, so a chain of + appends to a copy and leaves named operands such
// as PKA_CHALLENGE unchanged. Bytes is an alias of a std type, so argument-dependent lookup does
// not search this namespace; callers find the operator because they are in the namespace
// themselves.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The output is stored before the status is checked, so a caller has it even after a failure. A
// failing tool is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
// value; stopping is left to the caller, who gets false.
bool caRun(const std::vector<std::string>& argv, std::string* out = nullptr) {
    const auto r = zyrtest::runCommand(argv);
    if (out != nullptr) *out = r.out;
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    return r.status == 0;
}

// The tokens of an answer.
std::vector<std::unique_ptr<ZyrsaAuthToken>> tokensOf(const Bytes& answer) {
    // Tokens lie back to back without a count, so the offset moves by what each load reports as
    // consumed. This relies on every load consuming at least one byte. An empty answer gives an
    // empty list.
    std::vector<std::unique_ptr<ZyrsaAuthToken>> out;
    size_t offset = 0;
    while (offset < answer.size()) {
        size_t consumed = 0;
        out.emplace_back(ZyrsaAuthToken::createByLoad(answer.data() + offset, answer.size() - offset, consumed));
        offset += consumed;
    }
    return out;
}

// Asks twice: a null buffer of length zero makes the handler throw with the size it needs, and the
// second call fills a buffer of just that size.
Bytes answerOf(const ZyrpSessionClientAuthHandler& h) {
    uint16_t length = 0;
    try {
        h.getResponse(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        length = static_cast<uint16_t>(e.getRequired());
    }
    // No exception on the size query means there is nothing to send, which the tests see as an
    // empty answer.
    if (length == 0) return {};
    Bytes out(length);
    EXPECT_EQ(h.getResponse(out.data(), length), length);
    return out;
}

// Whether openssl verifies a public-key answer with the public key (PEM),
// whatever kind of key and signature it carries.
bool opensslVerifies(const ZyrsaPKAToken& token, const std::string& publicPem) {
    // The folder has to outlive both the conversion and the openssl run, as they read the message,
    // signature and key from it by path.
    zyrtest::TempDir dir;
    const std::string msg =
        dir.write("msg", std::string(reinterpret_cast<const char*>(token.getMessage()), token.getMessageLength()));
    const std::string sig =
        dir.write("sig", std::string(reinterpret_cast<const char*>(token.getSignature()), token.getSignatureLength()));
    const std::string pub = dir.write("pub.pem", publicPem);
    // RSA and Ed25519 signatures go to openssl as they are; the SSH agent's
    // forms are unwrapped and ECDSA's r and s turned into DER first.
    const uint8_t alg = token.getAlgorithm();
    // Algorithms 1 and 2 are checked over a SHA-256 or SHA-1 digest. 4 and 5 go through pkeyutl
    // with -rawin, because Ed25519 signs the message itself and not a digest made beforehand.
    if (alg == 1 || alg == 2 || alg == 4 || alg == 5) {
        const auto r = alg >= 4 ? zyrtest::runCommand({"openssl", "pkeyutl", "-verify", "-pubin", "-inkey", pub,
                                                       "-rawin", "-in", msg, "-sigfile", sig})
                                : zyrtest::runCommand({"openssl", "dgst", alg == 1 ? "-sha256" : "-sha1", "-verify",
                                                       pub, "-signature", sig, msg});
        return r.status == 0;
    }
    // The script writes the plain signature beside the old one as .openssl and prints the digest
    // to use, without a newline, so that the output can serve as an openssl option. Agent strings
    // carry a four-byte big-endian length: for rsa-sha2-256 that is 12, so the name fills bytes 4
    // to 15 and the next string starts at 16. If the first string is no known name, it is taken as
    // a wrapper and parsed again. For algorithms 3, 6 and 7 the signature is r and s in equal
    // halves, so 64 bytes split into 32 and 32.
    const auto conv = zyrtest::runCommand(
        {"python3", "-c",
         "import sys, struct\n"
         "from cryptography.hazmat.primitives.asymmetric.utils import encode_dss_signature as der\n"
         "alg = int(sys.argv[1]); sig = open(sys.argv[2], 'rb').read()\n"
         "def s(b, o):\n"
         "    n = struct.unpack('>I', b[o:o + 4])[0]\n"
         "    return b[o + 4:o + 4 + n], o + 4 + n\n"
         "digests = {1: '-sha256', 2: '-sha1', 3: '-sha256', 4: 'raw', 5: 'raw', 6: '-sha384', 7: '-sha512'}\n"
         "agent = {b'rsa-sha2-256': '-sha256', b'rsa-sha2-512': '-sha512', b'ssh-rsa': '-sha1',\n"
         "         b'ssh-ed25519': 'raw', b'ecdsa-sha2-nistp256': '-sha256',\n"
         "         b'ecdsa-sha2-nistp384': '-sha384', b'ecdsa-sha2-nistp521': '-sha512'}\n"
         "if alg == 8:\n"
         "    name, o = s(sig, 0)\n"
         "    if name not in agent:\n"
         "        sig = name; name, o = s(sig, 0)\n"
         "    blob, o = s(sig, o)\n"
         "    digest = agent[name]\n"
         "    if name.startswith(b'ecdsa'):\n"
         "        r, p = s(blob, 0); t, p = s(blob, p)\n"
         "        blob = der(int.from_bytes(r, 'big'), int.from_bytes(t, 'big'))\n"
         "    sig = blob\n"
         "else:\n"
         "    digest = digests[alg]\n"
         "    if alg in (3, 6, 7):\n"
         "        n = len(sig) // 2\n"
         "        sig = der(int.from_bytes(sig[:n], 'big'), int.from_bytes(sig[n:], 'big'))\n"
         "open(sys.argv[2] + '.openssl', 'wb').write(sig)\n"
         "print(digest, end='')\n",
         std::to_string(token.getAlgorithm()), sig});
    EXPECT_EQ(conv.status, 0) << conv.err;
    // Without the converted file openssl would have nothing to read, so the answer counts as not
    // verified.
    if (conv.status != 0) return false;
    const auto r =
        conv.out == "raw"
            ? zyrtest::runCommand({"openssl", "pkeyutl", "-verify", "-pubin", "-inkey", pub, "-rawin", "-in", msg,
                                   "-sigfile", sig + ".openssl"})
            : zyrtest::runCommand({"openssl", "dgst", conv.out, "-verify", pub, "-signature", sig + ".openssl", msg});
    return r.status == 0;
}

// The name becomes the file name through keyPath(), and the type is handed to the generator as its
// arguments.
struct KeyCase {
    const char* name;
    // Empty and not null for a key without one: the tests read its first character, and the
    // generators are given it in either case.
    const char* passphrase;
    bool putty;
    std::vector<std::string> type;
};

// Keys made by ssh-keygen and puttygen, with and without pass phrase, each
// with its public key as PEM.
class ClientKeys : public ::testing::Test {
protected:
    // The order is part of the tests: keys are loaded in it and the signatures are expected in it.
    // Three of the protected keys share pw-one while ecdsa_pw has its own, so one pass phrase
    // opens some protected keys but not all of them.
    static const std::vector<KeyCase>& cases() {
        static const std::vector<KeyCase> c = {
            {"rsa", "", false, {"-t", "rsa", "-b", "2048"}},
            {"rsa_pw", "pw-one", false, {"-t", "rsa", "-b", "2048"}},
            {"ecdsa", "", false, {"-t", "ecdsa", "-b", "256"}},
            {"ecdsa_pw", "pw-two", false, {"-t", "ecdsa", "-b", "384"}},
            {"ed25519", "", false, {"-t", "ed25519"}},
            {"ed25519_pw", "pw-one", false, {"-t", "ed25519"}},
            {"putty", "", true, {"-t", "rsa", "-b", "2048"}},
            {"putty_pw", "pw-one", true, {"-t", "ed25519"}},
        };
        return c;
    }

    // Every early return leaves _ready false, and SetUp() then skips the tests. A missing tool
    // does so silently, while a tool that runs and fails is also recorded as a failure by caRun().
    static void SetUpTestSuite() {
        for (const char* tool : {"ssh-keygen", "puttygen", "openssl", "python3", "ssh-agent", "ssh-add"}) {
            if (!zyrtest::haveProgram(tool)) return;
        }
        if (!zyrtest::havePythonModule("cryptography")) return;
        _dir = new zyrtest::TempDir();
        // Collects the path of each finished key, so that one Python run at the end turns all .pub
        // files into PEM, the form that openssl reads with -pubin.
        std::vector<std::string> convert = {"python3", "-c",
                                            "import sys\n"
                                            "from cryptography.hazmat.primitives import serialization as s\n"
                                            "for k in sys.argv[1:]:\n"
                                            "    p = s.load_ssh_public_key(open(k + '.pub', 'rb').read())\n"
                                            "    open(k + '.pem', 'wb').write(p.public_bytes(s.Encoding.PEM,"
                                            " s.PublicFormat.SubjectPublicKeyInfo))\n"};
        for (const KeyCase& k : cases()) {
            const std::string path = keyPath(k.name);
            if (k.putty) {
                // puttygen takes pass phrases from files, so even the empty one is written out.
                // The same file unlocks the key for the export below.
                const std::string pass = _dir->write(std::string(k.name) + ".pass", k.passphrase);
                std::vector<std::string> gen = {"puttygen", k.type[1]};
                std::vector<std::string> argv = {"puttygen"};
                argv.insert(argv.end(), k.type.begin(), k.type.end());
                argv.insert(argv.end(), {"-o", path, "--new-passphrase", pass, "-q"});
                if (!caRun(argv)) return;
                // Exports the public half in OpenSSH form as path.pub, where ssh-keygen puts it by
                // itself. The conversion can then treat both sorts of key alike.
                if (!caRun({"puttygen", path, "--old-passphrase", pass, "-O", "public-openssh", "-o", path + ".pub"})) {
                    return;
                }
                ::chmod(path.c_str(), 0600);
            } else {
                // Few KDF rounds: the key's protection is not what is tested.
                std::vector<std::string> argv = {"ssh-keygen", "-q", "-a",   "2",  "-N",
                                                 k.passphrase, "-C", k.name, "-f", path};
                argv.insert(argv.end(), k.type.begin(), k.type.end());
                if (!caRun(argv)) return;
            }
            convert.push_back(path);
        }
        // Set last, so it is true only when every key was both generated and converted.
        _ready = caRun(convert);
    }
    // Deleting a null pointer does nothing, so this also fits a set-up that stopped before it made
    // the folder.
    static void TearDownTestSuite() {
        delete _dir;
        _dir = nullptr;
    }
    void SetUp() override {
        // A skip raised in SetUp() keeps the test body from running, so the bodies may use _dir
        // and the keys without checking.
        if (!_ready) GTEST_SKIP() << "key generators missing";
    }

    // Needs the folder from the suite's set-up. The name rsa gives rsa.key, with rsa.key.pub and
    // rsa.key.pem beside it.
    static std::string keyPath(const std::string& name) { return _dir->file(name + ".key"); }
    static std::string publicPem(const std::string& name) { return zyrtest::readFile(keyPath(name) + ".pem"); }

    // Whether openssl verifies the answer with the named key's public half.
    static bool signedBy(const ZyrsaPKAToken& token, const std::string& name) {
        return opensslVerifies(token, publicPem(name));
    }

    // Shared by the whole suite, so the keys are made once. Null until all the tools have been
    // found.
    static zyrtest::TempDir* _dir;
    static bool _ready;
};

zyrtest::TempDir* ClientKeys::_dir = nullptr;
bool ClientKeys::_ready = false;

// The handler with a key manager that holds exchanged keys, so that the
// session counts as protected.
struct Client {
    // The handler is built from raw pointers to keys and props. Both are declared ahead of it, so
    // they exist when it is made and are destroyed after it.
    TestSessionProperties props;
    std::unique_ptr<ZyrpProtectedKeyManager> keys{ZyrpProtectedKeyManager::createInstance()};
    std::unique_ptr<ZyrpSessionClientAuthHandler> handler{
        ZyrpSessionClientAuthHandler::createInstance(keys.get(), &props)};

    // Feeds the first key of the PEM text to the key manager. A key that is not public makes the
    // reference cast throw, and a failed ASSERT leaves just this function, so the calling test
    // goes on.
    void protect(const std::string& publicPem) {
        std::unique_ptr<_zyr::security::ZyrsKeyFile> f(_zyr::security::ZyrsKeyFile::createInstance(publicPem));
        std::unique_ptr<sefo::security::key::SefoKey> k(f->createNextKey());
        ASSERT_TRUE(keys->generateProctectedKeyBytes(dynamic_cast<const sefo::security::key::SefoPublicKey&>(*k)));
    }
    // Can be called again on the same Client. A later challenge takes the place of the earlier
    // one, and an empty one leaves nothing to answer.
    void load(const Bytes& challenge, const std::vector<std::string>& keyPaths = {}) {
        handler->loadChallenge(challenge.data(), static_cast<uint16_t>(challenge.size()), "", keyPaths, "",
                               props.username);
    }
    // One attempt, then what the session does after it: the pass phrase goes.
    Bytes attempt() {
        handler->makeResponse();
        // Comes after makeResponse(), which needs the pass phrase, and before the answer is read,
        // which therefore has to be complete in the handler by now. With the phrase gone, the next
        // attempt has to ask again.
        props.erasePassphrase();
        return answerOf(*handler);
    }
};

// The first query with a null buffer sets the length and the second fills the buffer. The password
// is what follows the first six bytes, so the token must be at least that long.
std::string passwordOf(const ZyrsaAuthToken& token) {
    size_t length = 0;
    uint32_t error = 0;
    token.queryResponse(nullptr, length, error);
    Bytes wire(length);
    token.queryResponse(wire.data(), length, error);
    return std::string(wire.begin() + 6, wire.end());
}

TEST_F(ClientKeys, PublicKeyFirstOffersOneKeyPerAttemptAskingForProtectedOnes) {
    Client c;
    c.props.pubKeyPrior = true;
    std::vector<std::string> paths;
    for (const KeyCase& k : cases()) {
        paths.push_back(keyPath(k.name));
        // Four of the eight keys are protected, so four replies are queued, in the order in which
        // their keys come up.
        if (*k.passphrase != '\0') c.props.answers.push_back(k.passphrase);
    }
    c.load(PKA_CHALLENGE, paths);
    size_t questions = 0;
    for (const KeyCase& k : cases()) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(c.handler->canMakeFurtherResponse());
        const Bytes answer = c.attempt();
        auto tokens = tokensOf(answer);
        ASSERT_EQ(tokens.size(), 1u);
        ASSERT_EQ(tokens[0]->getType(), ZyrsaAuthToken::TYPE_PKA_);
        // The cast is checked by nothing but the type assertion before it, which is why that one
        // is an ASSERT.
        EXPECT_TRUE(signedBy(static_cast<ZyrsaPKAToken&>(*tokens[0]), k.name));
        EXPECT_TRUE(c.handler->hasClientPrivateKey());
        if (*k.passphrase != '\0') {
            ++questions;
            // Grows by one for a protected key and stays put for an open one. The comparison after
            // the loop also covers questions that a last, unprotected key might have raised.
            ASSERT_EQ(c.props.asked.size(), questions);
            EXPECT_EQ(c.props.asked.back().prompt, "Passphrase for the key");
            EXPECT_TRUE(c.props.asked.back().keyFlag);
            EXPECT_NE(c.props.asked.back().prePrompt.find("Authenticating with a key of " + keyPath(k.name)),
                      std::string::npos);
        }
        // The private key stays with the handler after the attempt until it is removed here, so
        // the check in the next round speaks for the next key alone.
        c.handler->removeClientPrivateKey();
        EXPECT_FALSE(c.handler->hasClientPrivateKey());
    }
    EXPECT_EQ(c.props.asked.size(), questions);
    EXPECT_FALSE(c.handler->canMakeFurtherResponse());
    // An attempt with all keys used up is no error: it does not throw and yields an empty answer.
    EXPECT_TRUE(c.attempt().empty());
}

TEST_F(ClientKeys, WrongPassPhrasesAreAskedUpToThePromptLimitAndAnEmptyOneSkipsTheKey) {
    Client c;
    c.props.pubKeyPrior = true;
    c.props.prompts = 3;
    // The last reply would open ed25519_pw. It stays unused, since the empty reply before it
    // already gave that key up and exactly four questions are asked.
    c.props.answers = {"bad1", "bad2", "bad3", "", "pw-one"};
    // The open key stands last, so a token signed by it in the first attempt shows that both
    // protected keys were passed over without ending the attempt.
    c.load(PKA_CHALLENGE, {keyPath("rsa_pw"), keyPath("ed25519_pw"), keyPath("rsa")});
    // rsa_pw: three wrong answers, only the first question with the notice.
    auto first = tokensOf(c.attempt());
    ASSERT_EQ(c.props.asked.size(), 4u);
    EXPECT_NE(c.props.asked[0].prePrompt.find("rsa_pw.key"), std::string::npos);
    EXPECT_TRUE(c.props.asked[1].prePrompt.empty());
    EXPECT_TRUE(c.props.asked[2].prePrompt.empty());
    // ed25519_pw: an empty answer skips it at once; the same attempt goes on
    // with rsa, which needs no question.
    EXPECT_NE(c.props.asked[3].prePrompt.find("ed25519_pw.key"), std::string::npos);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(signedBy(static_cast<ZyrsaPKAToken&>(*first[0]), "rsa"));
}

TEST_F(ClientKeys, WithoutPublicKeyFirstEveryKeyAnswersInOneAttemptWithTheOnePassPhrase) {
    Client c;
    // The one reply opens rsa_pw, ed25519_pw and putty_pw. With the four open keys that makes
    // seven tokens from a single question.
    c.props.answers = {"pw-one"};
    std::vector<std::string> paths;
    for (const KeyCase& k : cases()) paths.push_back(keyPath(k.name));
    c.load(PKA_CHALLENGE, paths);
    auto tokens = tokensOf(c.attempt());
    // ecdsa_pw has another pass phrase and is skipped without a question.
    const std::vector<std::string> signers = {"rsa", "rsa_pw", "ecdsa", "ed25519", "ed25519_pw", "putty", "putty_pw"};
    // Fatal, because the loop below uses the index of a signer for the token as well.
    ASSERT_EQ(tokens.size(), signers.size());
    for (size_t i = 0; i < signers.size(); ++i) {
        EXPECT_TRUE(signedBy(static_cast<ZyrsaPKAToken&>(*tokens[i]), signers[i])) << signers[i];
    }
    ASSERT_EQ(c.props.asked.size(), 1u);
    EXPECT_TRUE(c.props.asked[0].keyFlag);
    EXPECT_FALSE(c.handler->canMakeFurtherResponse());
}

TEST_F(ClientKeys, PasswordKindsAnswerOnlyOnAProtectedSessionAndNeverWithAKeyPassPhrase) {
    const Bytes challenge = PKA_CHALLENGE + passwordChallenge(1);
    {
        // Not protected: the key answers, the password is held back.
        Client c;
        c.props.pubKeyPrior = false;
        // The password is at hand from the start, so its absence from the answer comes from the
        // state of the session and not from missing input.
        c.props.passphrase = "secret";
        c.load(challenge, {keyPath("rsa")});
        auto tokens = tokensOf(c.attempt());
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0]->getType(), ZyrsaAuthToken::TYPE_PKA_);
    }
    for (bool encrypted : {false, true}) {
        // Only a password asked: refused with the authentication reason on
        // a plain session or one without exchanged keys, before asking.
        Client c;
        c.props.encrypted = encrypted;
        c.props.answers = {"secret"};
        c.load(passwordChallenge(1));
        // Caught by hand and not with EXPECT_THROW, because the reason inside the exception is
        // checked too.
        try {
            c.attempt();
            ADD_FAILURE() << "a password was sent unprotected";
        } catch (const ZyrpException& e) {
            EXPECT_EQ(e.getReason(), _zyr::proto::msg::ZyrpReasonCodes::REASON_AUTH_FAILED);
        }
        EXPECT_TRUE(c.props.asked.empty());
    }
    {
        // Protected, public key first: the key's wrong pass phrase is never
        // sent; the password is asked for apart.
        Client c;
        // Any RSA public key would do here. It gives the key manager exchanged keys and has no
        // part in the client's own proof.
        c.protect(publicPem("rsa"));
        c.props.pubKeyPrior = true;
        c.props.prompts = 1;
        // With a limit of one prompt, the first reply uses up the key's only question and the
        // second goes to the password question. The key flags below tell the two apart.
        c.props.answers = {"not-the-key-pass", "the-password"};
        c.load(challenge, {keyPath("rsa_pw")});
        auto tokens = tokensOf(c.attempt());
        ASSERT_EQ(tokens.size(), 1u);
        ASSERT_EQ(tokens[0]->getType(), ZyrsaAuthToken::TYPE_PASSWORD_);
        EXPECT_EQ(passwordOf(*tokens[0]), "the-password");
        ASSERT_EQ(c.props.asked.size(), 2u);
        EXPECT_TRUE(c.props.asked[0].keyFlag);
        EXPECT_FALSE(c.props.asked[1].keyFlag);
    }
}

TEST(ZyrpSessionClientAuthHandler, PasswordKindsPromptLimitsNoticesAndChallengeReplacement) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    caRun({"openssl", "genpkey", "-algorithm", "RSA", "-out", dir.file("k.pem")});
    std::string pub;
    caRun({"openssl", "pkey", "-in", dir.file("k.pem"), "-pubout"}, &pub);

    // The token writes its own challenge bytes, asked for by length first and then by content, so
    // this entry does not have to be spelled out by hand.
    _zyr::auth::token::ZyrsaSimpleKindDigestToken digest(true);
    digest.setModule(2);
    size_t length = 0;
    uint32_t error = 0;
    digest.queryChallenge(nullptr, length, error);
    Bytes chresp(length);
    digest.queryChallenge(chresp.data(), length, error);
    // Four entries in one challenge, so each attempt has to return four tokens, all from one typed
    // password.
    const Bytes all =
        passwordChallenge(1) + Bytes{2, 2, 0, 0x80, 1, 0, 0, 0} + Bytes{3, 4, 0, 0x80, 1, 1, 0, 0} + chresp;

    Client c;
    c.protect(pub);
    c.props.pubKeyPrior = true;
    c.props.prompts = 3;
    c.props.answers = {"a", "b", "c", "d"};
    c.load(all);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Four password kinds in one pass count as one password answer.
        auto tokens = tokensOf(c.attempt());
        ASSERT_EQ(tokens.size(), 4u);
        // The rounds yield a, b and c: attempt() erases the password, so each round takes the next
        // reply. A further attempt is possible after the first and second but not after the third.
        EXPECT_EQ(passwordOf(*tokens[0]), std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(c.handler->canMakeFurtherResponse(), i < 2);
    }
    // The limit of three is spent, so the reply d stays in the queue and the number of questions
    // does not rise.
    EXPECT_TRUE(c.attempt().empty());
    EXPECT_EQ(c.props.asked.size(), 3u);

    // A module switched off: never answered.
    Client off;
    off.protect(pub);
    // Leaves module 1 out, so of the two entries loaded below just the one for module 2 is
    // answered.
    off.props.localPassword = false;
    off.props.passphrase = "p";
    off.load(passwordChallenge(1) + passwordChallenge(2));
    auto tokens = tokensOf(off.attempt());
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0]->getModule(), 2);

    // A new challenge replaces the old one's tokens.
    off.load(passwordChallenge(4));
    tokens = tokensOf(off.attempt());
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0]->getModule(), 4);
    off.load({});
    EXPECT_TRUE(off.attempt().empty());

    // Malformed challenges and short buffers.
    const Bytes bad = {1, 1, 0};
    EXPECT_THROW(off.load(bad), ZyrpException);
    // Loaded anew after the failed load, so that there is a valid answer to measure.
    off.load(passwordChallenge(4));
    off.handler->makeResponse();
    const Bytes answer = answerOf(*off.handler);
    // A buffer one byte too small has to raise the exception and must not receive a cut-off
    // answer.
    Bytes shortBuffer(answer.size() - 1);
    EXPECT_THROW(off.handler->getResponse(shortBuffer.data(), static_cast<uint16_t>(shortBuffer.size())),
                 sefo::_rt::SefoInsufficientBufferException);
}

// Runs body in a forked child whose SSH_AUTH_SOCK names the agent; the
// child's answer comes back through a pipe.
std::string inAgentChild(const std::string& sock, const std::function<std::string()>& body) {
    // The fork keeps the changed environment away from the other tests. The child starts with a
    // copy of the parent's memory, so the body can use what it captured, but its changes stay in
    // the child. An EXPECT inside the body would not fail the parent's test, so results have to
    // travel as text.
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("SSH_AUTH_SOCK", sock.c_str(), 1);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("EXC ") + e.what();
        }
        size_t at = 0;
        // A pipe may accept less than was offered, so the rest is written in further rounds.
        while (at < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Read to the end before waiting for the child: a long answer could fill the pipe and block it
    // for good. The end is seen because the parent has closed its own writing side.
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

TEST_F(ClientKeys, AgentKeysComeFirstThenAgentKeysWithFilesThenFileKeys) {
    // An agent holding rsa then ed25519 (added in that order), a key file
    // with the private half of rsa and one with an unrelated key.
    const std::string sock = _dir->file("agent.sock");
    std::string out;
    ASSERT_TRUE(caRun({"ssh-agent", "-s", "-a", sock}, &out));
    const size_t at = out.find("SSH_AGENT_PID=");
    ASSERT_NE(at, std::string::npos);
    // The marker is 14 characters long, so the number starts 14 past it, and atoi stops at the
    // first character that is no digit.
    const pid_t agent = static_cast<pid_t>(std::atoi(out.c_str() + at + 14));
    // Its destructor stops the agent on every way out of the test, including an ASSERT that
    // returns early.
    struct Stop {
        pid_t pid;
        ~Stop() { zyrtest::stopDaemon(pid); }
    } stop{agent};
    // Both keys have no pass phrase, so ssh-add needs no terminal. The socket is set for this one
    // command.
    ASSERT_TRUE(caRun({"env", "SSH_AUTH_SOCK=" + sock, "ssh-add", "-q", keyPath("rsa"), keyPath("ed25519")}));

    const std::string answers = inAgentChild(sock, [&] {
        Client c;
        c.props.pubKeyPrior = true;
        c.props.agent = true;
        c.load(PKA_CHALLENGE, {keyPath("rsa"), keyPath("ecdsa")});
        std::string all;
        for (int i = 0; i < 3; ++i) {
            const Bytes a = c.attempt();
            // Each record holds the size, a space, the private-key flag, a space and the raw
            // answer. The size goes first because the raw bytes can contain spaces themselves.
            all += std::to_string(a.size()) + " " + std::to_string(c.handler->hasClientPrivateKey()) + " " +
                   std::string(a.begin(), a.end());
        }
        all += std::to_string(c.handler->canMakeFurtherResponse());
        return all;
    });
    ASSERT_NE(answers.substr(0, 4), "EXC ") << answers;
    // Three answers, then no further one.
    std::vector<std::pair<bool, Bytes>> parsed;
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t space = answers.find(' ', pos);
        ASSERT_NE(space, std::string::npos);
        const size_t n = std::stoul(answers.substr(pos, space - pos));
        const bool privateKey = answers[space + 1] == '1';
        // For a record starting with "300 0 " the space is at 3, the flag at 4 and the answer at
        // 6, so the next record begins at 306.
        parsed.emplace_back(privateKey, Bytes(answers.begin() + space + 3, answers.begin() + space + 3 + n));
        pos = space + 3 + n;
    }
    EXPECT_EQ(answers.substr(pos), "0");
    // ed25519 is in the agent alone, rsa is in the agent and in a file, and ecdsa is in a file
    // alone. The agent got rsa first, so this order does not come from the order of adding.
    const std::vector<std::string> expected = {"ed25519", "rsa", "ecdsa"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i]);
        auto tokens = tokensOf(parsed[i].second);
        ASSERT_EQ(tokens.size(), 1u);
        const auto& pka = static_cast<ZyrsaPKAToken&>(*tokens[0]);
        EXPECT_TRUE(signedBy(pka, expected[i]));
        // The counter-check: the same token must fail against another key, which shows that
        // signedBy() can tell the keys apart.
        if (i == 0) {
            EXPECT_FALSE(signedBy(pka, "rsa"));
        }
        // The agent signs its keys; only the file-only key leaves a private
        // key for the key exchange.
        EXPECT_EQ(pka.getAlgorithm() == ZyrsaPKAToken::ALG_SSH_AGENT_, i < 2);
        EXPECT_EQ(parsed[i].first, i == 2);
    }
}

}  // namespace

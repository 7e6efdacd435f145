/*
 * Checks that ZyrsaPKAToken lists keys from an ssh-agent, has the agent sign, and verifies the
 * signatures it gets back. RealAgent starts two real agents, one with five generated keys and one
 * empty; FakeAgent plays back canned replies, mostly malformed; the AgentSignature test builds
 * signatures by hand and needs no agent. Code that talks to an agent runs through inChild(),
 * because the socket is chosen by an environment variable, and its result or exception comes back
 * as a string. respondThroughAgent() makes the wire bytes of a response and loadPKA() turns such
 * bytes into a token again.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/auth/ZyrsaAgentKeyList.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaUnsupportedAuthKeyException.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/_ssh/agent.h"
#include "sefo/_ssh/strbuf.h"
#include "sefo/rt/SefoBigInteger.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/key/SefoKeyFactory.h"
#include "testsupport/RunCommand.h"
#include "testsupport/StopDaemon.h"
#include "testsupport/TempDir.h"

using _zyr::auth::ZyrsaAuthException;
using _zyr::auth::ZyrsaUnsupportedAuthKeyException;
using _zyr::auth::token::ZyrsaAgentKeyList;
using _zyr::auth::token::ZyrsaAuthToken;
using _zyr::auth::token::ZyrsaPKAToken;
using sefo::security::key::SefoPublicKey;

namespace {

using Bytes = std::vector<uint8_t>;

std::string str(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Runs body in a forked child whose SSH_AUTH_SOCK is sock and answers what
// the body returned, so the test process's environment stays as it is.
// An exception in the child is answered as "EXC " and its class and message.
std::string inChild(const std::string& sock, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    // The body runs in the child alone, which leaves through _exit and so never returns into the
    // test runner or runs the fixture's clean-up on the parent's agents.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("SSH_AUTH_SOCK", sock.c_str(), 1);
        std::string out;
        try {
            // The unsupported-key class derives from ZyrsaAuthException, so its handler has to
            // come first; the tests rely on the two prefixes to tell them apart.
            out = body();
        } catch (const _zyr::auth::ZyrsaUnsupportedAuthKeyException& e) {
            out = "EXC unsupported " + e.getMessage();
        } catch (const ZyrsaAuthException& e) {
            out = "EXC auth " + e.getMessage();
        } catch (const std::exception& e) {
            out = std::string("EXC other ") + e.what();
        }
        size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The pipe is read to its end before waitpid, because a child with more output than the pipe
    // holds cannot exit until someone reads it.
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

bool run(const std::vector<std::string>& argv, std::string* out = nullptr) {
    auto r = zyrtest::runCommand(argv);
    if (out != nullptr) *out = r.out;
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    return r.status == 0;
}

// Collects six bits per character in acc and takes a byte off the top once eight or more are
// there. "TQ==" gives 19 and 16, so acc is 1232 with 12 bits; 1232 >> 4 is 77, "M", and the four
// bits left over are dropped. Characters outside the alphabet, such as "=" and line ends, are
// skipped.
std::string base64Decode(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const size_t v = alphabet.find(c);
        if (v == std::string::npos) continue;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

// Puts a four-byte length, highest byte first, before the text, the string form of the SSH
// protocols: "abc" becomes 0 0 0 3 a b c.
std::string sshString(const std::string& s) {
    const uint32_t n = static_cast<uint32_t>(s.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           s;
}

std::unique_ptr<SefoPublicKey> publicKeyFromPem(const std::string& pem) {
    std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> spec(
        sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromPEM(pem.data(), pem.size()));
    std::unique_ptr<sefo::security::key::SefoKeyFactory> factory(
        sefo::security::key::SefoKeyFactory::createInstance(spec->getAlgorithm()));
    return std::unique_ptr<SefoPublicKey>(factory->createPublic(*spec));
}

// The wire form of a public-key response with an agent signature.
Bytes agentResponse(const std::string& message, const std::string& signature) {
    std::string w = std::string{4, 0, 0, 0x40, 8, 0, 0, 0};
    // Both lengths are two bytes, highest first, and stand ahead of both bodies: a message of 512
    // bytes gives 2 and 0. Neither part may be longer than 65535.
    w += static_cast<char>(message.size() >> 8);
    w += static_cast<char>(message.size());
    w += static_cast<char>(signature.size() >> 8);
    w += static_cast<char>(signature.size());
    w += message + signature;
    return Bytes(w.begin(), w.end());
}

// The cast is unchecked, so the bytes must be those of a public-key token. Ownership passes from
// the base pointer to the result.
std::unique_ptr<ZyrsaPKAToken> loadPKA(const Bytes& wire) {
    size_t consumed = 0;
    std::unique_ptr<ZyrsaAuthToken> t(ZyrsaAuthToken::createByLoad(wire.data(), wire.size(), consumed));
    return std::unique_ptr<ZyrsaPKAToken>(static_cast<ZyrsaPKAToken*>(t.release()));
}

// Answers the response as wire bytes. ecSignable says whether an elliptic-curve key may sign,
// which in these tests covers Ed25519 as well; with false such a key ends in
// ZyrsaUnsupportedAuthKeyException.
Bytes respondThroughAgent(const std::string& blob, bool ecSignable) {
    ZyrsaPKAToken token;
    token.resetToMakeResponse();
    token.setECurveKeySignable(ecSignable);
    token.setRFC4253PublicKeyToSign(reinterpret_cast<const uint8_t*>(blob.data()), blob.size());
    token.makeResponse("unused");
    size_t length = 0;
    uint32_t error = 0;
    token.queryResponse(nullptr, length, error);
    Bytes out(length);
    token.queryResponse(out.data(), length, error);
    return out;
}

struct AgentKey {
    const char* name;
    std::vector<std::string> keygen;
    const char* format;  // the agent's signature format for this key
};

// For RSA the signature's format is not the name in the key blob, which is ssh-rsa: with SHA-256
// it is rsa-sha2-256.
const std::vector<AgentKey>& agentKeys() {
    static const std::vector<AgentKey> keys = {
        {"rsa", {"-t", "rsa", "-b", "2048"}, "rsa-sha2-256"},
        {"p256", {"-t", "ecdsa", "-b", "256"}, "ecdsa-sha2-nistp256"},
        {"p384", {"-t", "ecdsa", "-b", "384"}, "ecdsa-sha2-nistp384"},
        {"p521", {"-t", "ecdsa", "-b", "521"}, "ecdsa-sha2-nistp521"},
        {"ed25519", {"-t", "ed25519"}, "ssh-ed25519"},
    };
    return keys;
}

// A real ssh-agent with the keys above added by ssh-add, and a second one
// without keys.
class RealAgent : public ::testing::Test {
protected:
    // An early return leaves _ready false, and SetUp() then skips the tests; _ready is set last,
    // once the keys have been added and converted.
    static void SetUpTestSuite() {
        for (const char* tool : {"ssh-agent", "ssh-add", "ssh-keygen", "python3"}) {
            if (!zyrtest::haveProgram(tool)) return;
        }
        if (!zyrtest::havePythonModule("cryptography")) return;
        _dir = new zyrtest::TempDir();
        _sock = _dir->file("agent.sock");
        _emptySock = _dir->file("empty.sock");
        if (!startAgent(_sock, _pid) || !startAgent(_emptySock, _emptyPid)) return;
        std::vector<std::string> add = {"env", "SSH_AUTH_SOCK=" + _sock, "ssh-add", "-q"};
        std::vector<std::string> convert = {"python3", "-c",
                                            "import sys\n"
                                            "from cryptography.hazmat.primitives import serialization as s\n"
                                            "for k in sys.argv[1:]:\n"
                                            "    p = s.load_ssh_public_key(open(k + '.pub', 'rb').read())\n"
                                            "    open(k + '.pem', 'wb').write(p.public_bytes(s.Encoding.PEM,"
                                            " s.PublicFormat.SubjectPublicKeyInfo))\n"};
        for (const AgentKey& k : agentKeys()) {
            std::vector<std::string> argv = {"ssh-keygen", "-q", "-N", "", "-f", _dir->file(k.name)};
            argv.insert(argv.end(), k.keygen.begin(), k.keygen.end());
            if (!run(argv)) return;
            add.push_back(_dir->file(k.name));
            convert.push_back(_dir->file(k.name));
        }
        _ready = run(add) && run(convert);
    }
    // ssh-agent puts itself in the background, so its process id is read from the shell text it
    // prints. The name searched for is 14 characters long, and atoi stops at the ";" after the
    // digits.
    static bool startAgent(const std::string& sock, pid_t& pid) {
        std::string out;
        if (!run({"ssh-agent", "-s", "-a", sock}, &out)) return false;
        const size_t at = out.find("SSH_AGENT_PID=");
        if (at == std::string::npos) return false;
        pid = static_cast<pid_t>(std::atoi(out.c_str() + at + 14));
        return pid > 0;
    }
    static void TearDownTestSuite() {
        for (pid_t pid : {_pid, _emptyPid}) zyrtest::stopDaemon(pid);
        _pid = _emptyPid = 0;
        delete _dir;
        _dir = nullptr;
    }
    void SetUp() override {
        if (!_ready) GTEST_SKIP() << "ssh-agent or its helpers missing";
    }
    // A .pub line is type, base64 and comment, parted by blanks; this takes the middle one.
    // Without a comment the rest of the line is taken, whose line end base64Decode skips.
    static std::string blobOf(const char* name) {
        const std::string line = zyrtest::readFile(_dir->file(name) + ".pub");
        const size_t a = line.find(' ') + 1;
        return base64Decode(line.substr(a, line.find(' ', a) - a));
    }
    static std::string pemOf(const char* name) { return zyrtest::readFile(_dir->file(name) + ".pem"); }

    static zyrtest::TempDir* _dir;
    static std::string _sock, _emptySock;
    static pid_t _pid, _emptyPid;
    static bool _ready;
};

zyrtest::TempDir* RealAgent::_dir = nullptr;
std::string RealAgent::_sock, RealAgent::_emptySock;
pid_t RealAgent::_pid = 0, RealAgent::_emptyPid = 0;
bool RealAgent::_ready = false;

TEST_F(RealAgent, ListsKeysAndRefusesKeysItCannotUse) {
    const std::string out = inChild(_sock, [] {
        bool exists = false;
        ZyrsaAgentKeyList* list = nullptr;
        ptty_strbuf* request = nullptr;
        // The request buffer and the list both pass to the caller, who frees them; the other calls
        // pass null for what they do not want.
        const uint32_t n = ZyrsaPKAToken::keyAgentListKeys(&request, &list, &exists);
        std::unique_ptr<ZyrsaAgentKeyList> owned(list);
        strbuf_free(request);
        return std::to_string(n) + " " + std::to_string(exists) + " " + str(list->getData(), list->getLength());
    });
    ASSERT_EQ(out.substr(0, 4), "5 1 ") << out;
    for (const AgentKey& k : agentKeys()) EXPECT_NE(out.find(sshString(blobOf(k.name))), std::string::npos) << k.name;

    EXPECT_EQ(inChild("",
                      [] {
                          // exists starts as true and so shows that the call clears it when there
                          // is no agent.
                          bool exists = true;
                          ZyrsaAgentKeyList* list = nullptr;
                          const uint32_t n = ZyrsaPKAToken::keyAgentListKeys(nullptr, &list, &exists);
                          return std::to_string(n) + std::to_string(exists) + std::to_string(list == nullptr);
                      }),
              "001");
    // An agent without keys still counts as existing, which sets this case apart from having no
    // agent.
    EXPECT_EQ(inChild(_emptySock,
                      [] {
                          bool exists = false;
                          const uint32_t n = ZyrsaPKAToken::keyAgentListKeys(nullptr, nullptr, &exists);
                          return std::to_string(n) + std::to_string(exists);
                      }),
              "01");

    // Keys that may not sign, keys no agent holds, and no agent at all.
    const std::string p256 = blobOf("p256");
    const std::string ed = blobOf("ed25519");
    EXPECT_NE(inChild(_sock, [&] { return std::string(respondThroughAgent(p256, false).size(), 'x'); })
                  .find("EXC unsupported An ecdsa-sha2 key is found"),
              std::string::npos);
    EXPECT_NE(inChild(_sock, [&] { return std::string(respondThroughAgent(ed, false).size(), 'x'); })
                  .find("EXC unsupported An ed25519 key is found"),
              std::string::npos);
    // Held by no agent, or with no agent at all.
    EXPECT_EQ(inChild(_emptySock, [&] { return std::to_string(respondThroughAgent(p256, true).size()); }), "EXC auth ");
    // The prefix "auth" means the general class and not the unsupported-key one, here with an
    // empty message.
    EXPECT_EQ(inChild("", [&] { return std::to_string(respondThroughAgent(p256, true).size()); }), "EXC auth ");
}

TEST_F(RealAgent, SignaturesOfEveryKeyTypeVerify) {
    for (const AgentKey& k : agentKeys()) {
        SCOPED_TRACE(k.name);
        const std::string blob = blobOf(k.name);
        const std::string out = inChild(_sock, [&] {
            const Bytes r = respondThroughAgent(blob, true);
            return std::string(r.begin(), r.end());
        });
        // A response begins with the byte 4, so it cannot be mistaken for the text of an
        // exception.
        ASSERT_NE(out.substr(0, 4), "EXC ") << out;
        const Bytes wire(out.begin(), out.end());
        auto token = loadPKA(wire);
        EXPECT_EQ(token->getAlgorithm(), ZyrsaPKAToken::ALG_SSH_AGENT_);
        EXPECT_EQ(token->getMessageLength(), 512u);
        // The signature is read before verifyResponse, which may replace the agent's form by a
        // converted one.
        const std::string signature = str(token->getSignature(), token->getSignatureLength());
        EXPECT_NE(signature.find(sshString(k.format)), std::string::npos);
        auto key = publicKeyFromPem(pemOf(k.name));
        EXPECT_TRUE(token->verifyResponse(key.get()));
        // Another key of the same kind does not verify it.
        auto other = publicKeyFromPem(pemOf(std::string(k.name) == "rsa" ? "rsa" : "p256"));
        // For rsa and p256 the other key is their own, so they are left out; p384, p521 and
        // ed25519 are tried with the p256 key. A fresh token is loaded since the first has been
        // through verifyResponse.
        if (std::string(k.name) != "rsa" && std::string(k.name) != "p256") {
            EXPECT_FALSE(loadPKA(wire)->verifyResponse(other.get()));
        }
    }
}

TEST_F(RealAgent, RsaSignaturesOfEveryHashAndAShortOneVerify) {
    // The agent signs with SHA-1 (flags 0) and SHA-512 (flags 4) too; the
    // verifier is chosen by the format name the signature carries.
    const std::string blob = blobOf("rsa");
    const std::string message(512, 'm');
    auto key = publicKeyFromPem(pemOf("rsa"));
    for (uint32_t flags : {0u, 4u}) {
        const std::string sig = inChild(_sock, [&] {
            // The request is put together by hand, because respondThroughAgent gives no choice of
            // flags: a type byte, the key blob, the data and the flags, in that order.
            ptty_strbuf* q = strbuf_new_for_agent_query();
            BinarySink_put_byte(q->binarysink_, 13);
            BinarySink_put_string(q->binarysink_, blob.data(), blob.size());
            BinarySink_put_string(q->binarysink_, message.data(), message.size());
            BinarySink_put_uint32(q->binarysink_, flags);
            strbuf_finalise_agent_query(q);
            void* reply = nullptr;
            int length = 0;
            agent_query(q, &reply, &length, nullptr, nullptr);
            strbuf_free(q);
            // Four bytes of length and one of message type come before the signature, which keeps
            // its own length in front as agentResponse expects.
            std::string r(static_cast<char*>(reply) + 5, static_cast<size_t>(length) - 5);
            std::free(reply);
            return r;
        });
        EXPECT_NE(sig.find(flags == 0 ? sshString("ssh-rsa") : sshString("rsa-sha2-512")), std::string::npos);
        EXPECT_TRUE(loadPKA(agentResponse(message, sig))->verifyResponse(key.get())) << flags;
    }

    // A signature whose first byte is zero, sent without it, is padded back.
    auto r = zyrtest::runCommand({"python3", "-c",
                                  "import sys\n"
                                  "from cryptography.hazmat.primitives import serialization as s, hashes\n"
                                  "from cryptography.hazmat.primitives.asymmetric import padding\n"
                                  "k = s.load_ssh_private_key(open(sys.argv[1], 'rb').read(), None)\n"
                                  "i = 0\n"
                                  "while True:\n"
                                  "    m = b'%d' % i\n"
                                  "    sig = k.sign(m, padding.PKCS1v15(), hashes.SHA256())\n"
                                  "    if sig[0] == 0: break\n"
                                  "    i += 1\n"
                                  "print(m.hex(), sig[1:].hex())",
                                  _dir->file("rsa")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string m = zyrtest::fromHex(r.out.substr(0, r.out.find(' ')));
    // A 2048-bit key gives 256 bytes, so 255 are left without the leading zero, or 510 hex digits;
    // the count also cuts off the line end. About one message in 256 has such a signature, so the
    // search above is short.
    const std::string shortSig = zyrtest::fromHex(r.out.substr(r.out.find(' ') + 1, 510));
    ASSERT_EQ(shortSig.size(), 255u);
    const std::string agentSig = sshString(sshString("rsa-sha2-256") + sshString(shortSig));
    EXPECT_TRUE(loadPKA(agentResponse(m, agentSig))->verifyResponse(key.get()));
}

TEST(AgentSignature, EcdsaValuesAreAlignedToTheCoordinateSize) {
    // r as 33 bytes (a zero before a set top bit), s as 31 bytes.
    std::string r(1, '\0');
    // r is 0, 0x80 and 31 times 0x11: the leading zero keeps a number with its top bit set from
    // reading as negative.
    r += std::string(1, '\x80') + std::string(31, '\x11');
    const std::string s(31, '\x22');
    const std::string sig = sshString(sshString("ecdsa-sha2-nistp256") + sshString(sshString(r) + sshString(s)));
    auto token = loadPKA(agentResponse("m", sig));
    SefoPublicKey unrelated;  // of no algorithm: the signature is converted, then the key is not tried
    EXPECT_FALSE(token->verifyResponse(&unrelated));
    const std::string converted = str(token->getSignature(), token->getSignatureLength());
    // Both values end up at 32 bytes: r loses its leading zero and s gets one in front, 64 bytes
    // in all.
    EXPECT_EQ(converted, r.substr(1) + std::string(1, '\0') + s);

    // True means ZyrsaAuthException was thrown; no exception, or one of another SefoException
    // class, gives false.
    auto failure = [](const std::string& agentSig) {
        try {
            SefoPublicKey k;
            loadPKA(agentResponse("m", agentSig))->verifyResponse(&k);
        } catch (const ZyrsaAuthException&) {
            return true;
        } catch (const sefo::_rt::SefoException&) {
            return false;
        }
        return false;
    };
    EXPECT_TRUE(failure(sshString(sshString("ssh-dss") + sshString("x"))));
    EXPECT_TRUE(failure(sig.substr(0, sig.size() - 1)));                      // length field disagrees
    EXPECT_TRUE(failure(sshString(sshString("ecdsa-sha2-nistp256") + "z")));  // blob unreadable
}

// A fake agent on a socket of its own that answers each connection with the
// next canned reply, for the replies a real agent never gives.
class FakeAgent {
public:
    // Binding and listening are done before the thread starts, so a client can connect as soon as
    // the constructor returns, even if accept is not yet waiting.
    explicit FakeAgent(const std::string& path, std::vector<std::string> replies) : _replies(std::move(replies)) {
        _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_fd, 4);
        _thread = std::thread([this] {
            // One reply per connection, so a client that lists and then signs has to connect
            // twice. The request is read but not checked.
            for (const std::string& reply : _replies) {
                const int c = ::accept(_fd, nullptr, nullptr);
                if (c < 0) return;
                char buf[4096];
                (void)::read(c, buf, sizeof buf);
                (void)::write(c, reply.data(), reply.size());
                ::close(c);
            }
        });
    }
    // shutdown wakes a thread still waiting in accept when a case used fewer replies than it was
    // given; the socket is closed after the join, so the thread never works on a closed
    // descriptor.
    ~FakeAgent() {
        ::shutdown(_fd, SHUT_RDWR);
        _thread.join();
        ::close(_fd);
    }

private:
    int _fd;
    std::vector<std::string> _replies;
    std::thread _thread;
};

std::string frame(const std::string& body) {
    return sshString(body);
}

TEST(AgentReplies, MalformedRepliesAreRefused) {
    zyrtest::TempDir dir;
    const std::string blob = sshString("ssh-ed25519") + sshString(std::string(32, 'k'));
    // The length 5 is given because the code byte is followed by a four-byte count with zeros in
    // it, here 1. An entry is a key blob and a comment.
    const std::string identities = frame(std::string("\x0c\0\0\0\x01", 5) + sshString(blob) + sshString("c"));
    // Key and signature are filler bytes, and the "good" case still succeeds: making a response
    // does not check that the agent's signature verifies.
    const std::string goodSign = frame("\x0e" + sshString(sshString("ssh-ed25519") + sshString(std::string(64, 's'))));
    // In the "key entry cut short" case the count promises two entries, but the second has no
    // comment, so the wanted key is refused although its blob is present.
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        bool ok;
    } cases[] = {
        // The trial signature and the response each list, then sign.
        {"good", {identities, goodSign, identities, goodSign}, true},
        {"identities wrong code", {frame(std::string("\x05\0\0\0\0", 5))}, false},
        {"identities without count", {frame("\x0c")}, false},
        {"key not held", {frame(std::string("\x0c\0\0\0\x01", 5) + sshString("other") + sshString("c"))}, false},
        {"key entry cut short",
         {frame(std::string("\x0c\0\0\0\x02", 5) + sshString("other") + sshString("c") + sshString(blob))},
         false},
        {"sign length disagrees", {identities, goodSign.substr(0, goodSign.size() - 1)}, false},
        {"sign wrong code", {identities, frame("\x05" + std::string(10, 'x'))}, false},
        {"sign empty", {identities, frame("\x0e")}, false},
        {"sign too long", {identities, frame("\x0e" + std::string(1025, 's'))}, false},
        {"agent silent", {""}, false},
    };
    for (const Case& c : cases) {
        // Each case gets a socket path of its own, numbered by its place in the array, since
        // closing a socket leaves its file behind and a second bind to it would fail.
        const std::string sock = dir.file(std::string("a") + std::to_string(&c - cases));
        FakeAgent agent(sock, c.replies);
        const std::string out = inChild(sock, [&] {
            agent_set_timeout(5000);  // a missing reply ends the case soon
            return std::to_string(respondThroughAgent(blob, true).size());
        });
        EXPECT_EQ(out.rfind("EXC ", 0) != 0, c.ok) << c.name << ": " << out;
        if (!c.ok) {
            EXPECT_EQ(out, "EXC auth ") << c.name;
        }
    }
}

}  // namespace

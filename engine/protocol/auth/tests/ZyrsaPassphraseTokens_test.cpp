#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaEncryptedToken.h"
#include "engine/protocol/auth/ZyrsaHashedToken.h"
#include "engine/protocol/auth/ZyrsaPasswordToken.h"
#include "engine/protocol/auth/ZyrsaSimpleKindDigestToken.h"
#include "engine/protocol/auth/ZyrsaTokenDecryptionKeyResolver.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/Sanitizers.h"
#include "testsupport/TempDir.h"

using _zyr::auth::ZyrsaAuthException;
using namespace _zyr::auth::token;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::string textOf(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

Bytes query(const ZyrsaAuthToken& token, bool challenge) {
    size_t length = 0;
    uint32_t error = ZyrsaAuthToken::ERROR_OK_;
    const bool first =
        challenge ? token.queryChallenge(nullptr, length, error) : token.queryResponse(nullptr, length, error);
    EXPECT_FALSE(first);
    EXPECT_EQ(error, ZyrsaAuthToken::ERROR_ISB_);
    Bytes out(length);
    size_t capacity = out.size();
    const bool ok = challenge ? token.queryChallenge(out.data(), capacity, error)
                              : token.queryResponse(out.data(), capacity, error);
    EXPECT_TRUE(ok);
    EXPECT_EQ(capacity, out.size());
    return out;
}

std::unique_ptr<ZyrsaAuthToken> loadToken(const Bytes& b, size_t* consumedOut = nullptr) {
    size_t consumed = 0;
    std::unique_ptr<ZyrsaAuthToken> t(ZyrsaAuthToken::createByLoad(b.data(), b.size(), consumed));
    if (consumedOut != nullptr) *consumedOut = consumed;
    return t;
}

// The message of the ZyrsaAuthException that loading the bytes throws.
std::string loadFailure(const Bytes& b) {
    try {
        loadToken(b);
    } catch (const ZyrsaAuthException& e) {
        return e.getMessage();
    }
    return "<loaded>";
}

// hashlib's SHA-256 of each input, from one python3 run.
std::vector<std::string> sha256Hexes(const std::vector<std::string>& inputs) {
    std::string lines;
    for (const std::string& in : inputs) lines += zyrtest::toHex(in) + "\n";
    auto r = zyrtest::runCommand({"python3", "-c",
                                  "import hashlib,sys\n"
                                  "for l in sys.stdin.read().split('\\n')[:-1]:\n"
                                  "    print(hashlib.sha256(bytes.fromhex(l)).hexdigest())"},
                                 lines);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out;
    for (size_t at = 0; at + 64 <= r.out.size(); at += 65) out.push_back(r.out.substr(at, 64));
    EXPECT_EQ(out.size(), inputs.size());
    out.resize(inputs.size());
    return out;
}

std::string sha256Hex(const std::string& input) {
    return sha256Hexes({input})[0];
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class FixedKeyResolver : public ZyrsaTokenDecryptionKeyResolver {
public:
    explicit FixedKeyResolver(Bytes key) : _key(std::move(key)) {}
    size_t queryTokenDecryptionKey(uint8_t* buffer, size_t capacity) override {
        if (buffer == nullptr || capacity < _key.size()) {
            throw sefo::_rt::SefoInsufficientBufferException("test", __LINE__, _key.size());
        }
        std::memcpy(buffer, _key.data(), _key.size());
        return _key.size();
    }

private:
    Bytes _key;
};

Bytes keyOf(size_t n, uint8_t seed) {
    Bytes k(n);
    for (size_t i = 0; i < n; ++i) k[i] = static_cast<uint8_t>(seed + i * 7);
    return k;
}

// An encrypted-password response made over the passphrase with the key.
Bytes encryptedResponse(const std::string& passphrase, const Bytes& key) {
    ZyrsaEncryptedToken token(1, 1);
    token.setKeyToEncrypt(key.data(), key.size(), 0);
    token.makeResponse(passphrase);
    return query(token, false);
}

bool verifyEncrypted(const Bytes& response, const Bytes& key, std::string* password = nullptr) {
    auto loaded = loadToken(response);
    auto* token = dynamic_cast<ZyrsaEncryptedToken*>(loaded.get());
    EXPECT_NE(token, nullptr);
    FixedKeyResolver resolver(key);
    token->setKeyResolverToDecrypt(&resolver);
    const bool ok = token->verifyResponse(nullptr);
    if (password != nullptr) *password = token->getPassword();
    return ok;
}

}  // namespace

TEST(AuthTokenBase, RefusesShortBuffersAndUnknownTypes) {
    EXPECT_EQ(loadFailure({1, 0, 0}), "Insufficient buffer to parse authentication token.");
    for (uint8_t type : {0, 6, 255}) {
        EXPECT_EQ(loadFailure({type, 0, 0, 0x80}), "Unexpected type of authentication token was found.") << int(type);
    }
    EXPECT_EQ(loadFailure({5, 0, 0, 0x80}),
              "Insufficient buffer length to read trailing header of authentication token.");
}

TEST(AuthTokenBase, HeaderBytesAndConcatenatedTokens) {
    // Byte 2 is not read; both flags set count as a challenge.
    size_t consumed = 0;
    auto t = loadToken({1, 7, 0x55, 0xC0, 9, 9}, &consumed);
    EXPECT_EQ(consumed, 4u);
    EXPECT_EQ(t->getModule(), 7);
    EXPECT_TRUE(t->hasFlags(0x80));
    EXPECT_TRUE(t->hasFlags(0));

    ZyrsaHashedToken hashed(ZyrsaHashedToken::ALG_SHA256_);
    hashed.setModule(2);
    ZyrsaSimpleKindDigestToken digest(true);
    const Bytes challenge = concat({{1, 1, 0, 0x80}, query(hashed, true), query(digest, true)});
    size_t at = 0;
    std::vector<std::string> names;
    while (at < challenge.size()) {
        size_t used = 0;
        std::unique_ptr<ZyrsaAuthToken> next(
            ZyrsaAuthToken::createByLoad(challenge.data() + at, challenge.size() - at, used));
        names.push_back(next->getTypeName());
        at += used;
    }
    EXPECT_EQ(at, challenge.size());
    EXPECT_EQ(names, (std::vector<std::string>{"PLAIN", "HASHED", "KIND_DIGEST"}));
}

TEST(AuthTokenBase, GoldenChallengesOfEveryPassphraseKind) {
    ZyrsaPasswordToken password;
    password.setModule(1);
    EXPECT_EQ(query(password, true), (Bytes{1, 1, 0, 0x80}));
    ZyrsaHashedToken hashed(1);
    hashed.setModule(2);
    EXPECT_EQ(query(hashed, true), (Bytes{2, 2, 0, 0x80, 1, 0, 0, 0}));
    ZyrsaEncryptedToken encrypted(1, 1);
    encrypted.setModule(4);
    EXPECT_EQ(query(encrypted, true), (Bytes{3, 4, 0, 0x80, 1, 1, 0, 0}));
    ZyrsaSimpleKindDigestToken digest(true);
    digest.setModule(1);
    const Bytes c = query(digest, true);
    ASSERT_EQ(c.size(), 40u);
    EXPECT_EQ(Bytes(c.begin(), c.begin() + 8), (Bytes{5, 1, 0, 0x80, 1, 0, 0, 0x20}));
    EXPECT_EQ(Bytes(c.begin() + 8, c.end()), Bytes(digest.getNoncePtr(), digest.getNoncePtr() + 32));
}

TEST(AuthTokenBase, QueryWithOneByteShortReportsTheLength) {
    ZyrsaPasswordToken password;
    size_t length = 3;
    uint32_t error = 0;
    uint8_t buf[8];
    EXPECT_FALSE(password.queryChallenge(buf, length, error));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(error, ZyrsaAuthToken::ERROR_ISB_);
}

TEST(PasswordToken, ResponseGoldenBytesAndLoading) {
    auto challenge = loadToken({1, 9, 0, 0x80});
    challenge->resetToMakeResponse();
    challenge->makeResponse("0123456789");
    EXPECT_EQ(query(*challenge, false), concat({{1, 9, 0, 0x40, 0x00, 0x0A}, bytesOf("0123456789")}));

    struct Case {
        Bytes wire;
        size_t consumed;
        std::string password;
    } cases[] = {
        {{1, 0, 0, 0x40, 0, 0, 0xEE}, 6, ""},
        {{1, 0, 0, 0x40, 0, 4, 'a', 'b', 0, 'c'}, 10, "ab"},
    };
    for (const Case& c : cases) {
        size_t consumed = 0;
        auto t = loadToken(c.wire, &consumed);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(std::string(static_cast<ZyrsaPasswordToken*>(t.get())->getPassword()), c.password);
        EXPECT_TRUE(t->verifyResponse(nullptr));
    }
    for (const Bytes& bad : {Bytes{1, 0, 0, 0x40, 0}, Bytes{1, 0, 0, 0x40, 0, 3, 'a', 'b'}}) {
        EXPECT_EQ(loadFailure(bad), "Insufficient length of password token.");
    }
}

TEST(PasswordToken, LongestPasswordAndKeepsNoResult) {
    ZyrsaPasswordToken token;
    token.makeResponse(std::string(65535, 'x'));
    EXPECT_EQ(query(token, false).size(), 65541u);
    token.makeResponse(std::string(65536, 'x'));
    size_t length = 0;
    uint32_t error = 0;
    EXPECT_THROW(token.queryResponse(nullptr, length, error), sefo::_rt::SefoIllegalStateException);
    token.setResult(new ZyrsaAuthToken::Result());
    EXPECT_EQ(token.takeResult(), nullptr);
}

TEST(HashedToken, ResponseIsSha256OfThePassphraseUpToNul) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    const std::vector<std::string> passphrases = {"secret pass", "", std::string("ab\0cd", 5)};
    const std::vector<std::string> expected = sha256Hexes({"secret pass", "", "ab"});
    for (size_t i = 0; i < passphrases.size(); ++i) {
        const std::string& passphrase = passphrases[i];
        auto t = loadToken({2, 2, 0, 0x80, 1, 0, 0x12, 0x34});
        t->resetToMakeResponse();
        t->makeResponse(passphrase);
        const Bytes r = query(*t, false);
        ASSERT_EQ(r.size(), 40u);
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 8), (Bytes{2, 2, 0, 0x40, 1, 0, 0x00, 0x20}));
        EXPECT_EQ(zyrtest::toHex(textOf(Bytes(r.begin() + 8, r.end()))), expected[i]);
        EXPECT_FALSE(loadToken(r)->verifyResponse(nullptr));
    }
}

TEST(HashedToken, Failures) {
    auto unknown = loadToken({2, 0, 0, 0x80, 2, 0, 0, 0});
    try {
        unknown->makeResponse("x");
        FAIL();
    } catch (const sefo::_rt::SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "Unknown digest algorithm is set.");
    }
    EXPECT_EQ(loadFailure({2, 0, 0, 0x80, 1, 0, 0}),
              "Insufficient buffer length to read trailing header of authentication token.");
    Bytes shortHash = {2, 0, 0, 0x40, 1, 0, 0, 32};
    shortHash.resize(shortHash.size() + 31);
    EXPECT_EQ(loadFailure(shortHash), "Insufficient buffer length to read trailing payload of authentication token.");

    // A hash the heap cannot hold is refused in the engine's own form, with
    // the token's name, instead of escaping as the library's bad_alloc.
    // AddressSanitizer's allocator ends the program there instead.
    if (zyrtest::builtWithSanitizer()) return;
    const uint8_t byte = 0;
    try {
        ZyrsaHashedToken huge(ZyrsaHashedToken::ALG_SHA256_, &byte, size_t(1) << 62);
        FAIL() << "a 4 EiB hash was allocated";
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_EQ(e.getClazzName(), "_zyr::auth::token::ZyrsaHashedToken");
    }
}

TEST(EncryptedToken, ResponseDecryptsWithOpensslAndItsDigestMatchesHashlib) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("python3")) GTEST_SKIP() << "tools missing";
    const Bytes key = keyOf(48, 3);
    const std::string passphrase("pass\0word!", 10);
    const Bytes r = encryptedResponse(passphrase, key);
    ASSERT_EQ(r.size(), 108u);  // 12 + C 32 + N 32 + 32
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 12), (Bytes{3, 0, 0, 0x40, 1, 1, 0, 32, 0, 0, 0, 32}));
    const Bytes iv(r.begin() + 12, r.begin() + 28);
    const Bytes ciphertext(r.begin() + 28, r.begin() + 44);
    const Bytes nonce(r.begin() + 44, r.begin() + 76);
    const Bytes digest(r.begin() + 76, r.end());
    auto dec = zyrtest::runCommand(
        {"openssl", "enc", "-d", "-aes-256-cbc", "-K", zyrtest::toHex(textOf(Bytes(key.begin(), key.begin() + 32))),
         "-iv", zyrtest::toHex(textOf(iv))},
        textOf(ciphertext));
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.out, passphrase);
    EXPECT_EQ(zyrtest::toHex(textOf(digest)),
              sha256Hex(textOf(nonce) + textOf(Bytes(key.begin(), key.begin() + 32)) + passphrase));
}

TEST(EncryptedToken, SizesFreshnessAndVerification) {
    const Bytes key = keyOf(256, 11);
    EXPECT_EQ(encryptedResponse(std::string(16, 'a'), key).size(), 12u + 48 + 32 + 32);
    const Bytes a = encryptedResponse("same", key);
    const Bytes b = encryptedResponse("same", key);
    EXPECT_NE(Bytes(a.begin() + 12, a.begin() + 28), Bytes(b.begin() + 12, b.begin() + 28));
    EXPECT_NE(Bytes(a.end() - 64, a.end()), Bytes(b.end() - 64, b.end()));

    std::string password;
    EXPECT_TRUE(verifyEncrypted(a, key, &password));
    EXPECT_EQ(password, "same");
    Bytes tail = key;
    tail[200] ^= 1;  // only the first 32 bytes are the key
    EXPECT_TRUE(verifyEncrypted(a, tail));
    EXPECT_TRUE(verifyEncrypted(encryptedResponse(std::string("ab\0cd", 5), key), key, &password));
    EXPECT_EQ(password, "ab");

    // A response whose digest covers another passphrase decrypts but fails.
    Bytes forged = a;
    const Bytes other = encryptedResponse("other", key);
    std::copy(other.end() - 32, other.end(), forged.end() - 32);
    EXPECT_FALSE(verifyEncrypted(forged, key, &password));
    EXPECT_TRUE(password.empty());
}

TEST(EncryptedToken, Failures) {
    auto message = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const ZyrsaAuthException& e) {
            return e.getMessage();
        } catch (const sefo::_rt::SefoIllegalStateException& e) {
            return "ISE:" + e.getMessage();
        }
        return "<none>";
    };
    auto wrongDigest = loadToken({3, 0, 0, 0x80, 1, 2, 0, 0});
    static_cast<ZyrsaEncryptedToken*>(wrongDigest.get())->setKeyToEncrypt(keyOf(32, 1).data(), 32, 0);
    EXPECT_EQ(message([&] { wrongDigest->makeResponse("x"); }),
              "Encryption algorithm is not AES256/CBC/PKCS5Padding or the digest algorithm is not SHA256 for an "
              "encrypted token.");
    ZyrsaEncryptedToken shortKey(1, 1);
    shortKey.setKeyToEncrypt(keyOf(31, 1).data(), 31, 0);
    EXPECT_EQ(message([&] { shortKey.makeResponse("x"); }), "Key length is insufficient for an encrypted token.");
    ZyrsaEncryptedToken noKey(1, 1);
    EXPECT_EQ(message([&] { noKey.makeResponse("x"); }), "ISE:");
    ZyrsaEncryptedToken noResolver = ZyrsaEncryptedToken(1, 1);
    EXPECT_EQ(message([&] { noResolver.verifyResponse(nullptr); }), "");

    Bytes r = encryptedResponse("0123456789", keyOf(32, 5));
    Bytes zeroDigest = r;
    zeroDigest[5] = 0;
    EXPECT_EQ(loadFailure(zeroDigest), "Unknown digest algorithm for token.");
    EXPECT_EQ(loadFailure(Bytes(r.begin(), r.end() - 1)),
              "Insufficient buffer length to read trailing payload of authentication token.");
    EXPECT_EQ(loadFailure(Bytes(r.begin(), r.begin() + 11)),
              "Insufficient buffer length to read trailing header of authentication token.");
}

TEST(EncryptedToken, EveryTruncationAndBitFlipFailsCleanly) {
    const Bytes key = keyOf(32, 9);
    const Bytes r = encryptedResponse("correct horse", key);
    for (size_t n = 0; n < r.size(); ++n) {
        EXPECT_THROW(loadToken(Bytes(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n))), ZyrsaAuthException) << n;
    }
    for (size_t i = 12; i < r.size(); ++i) {
        for (int bit = 0; bit < 8; bit += 3) {
            Bytes flipped = r;
            flipped[i] ^= static_cast<uint8_t>(1 << bit);
            try {
                EXPECT_FALSE(verifyEncrypted(flipped, key)) << i << "/" << bit;
            } catch (const ZyrsaAuthException&) {
                // a padding the cipher refuses
            }
        }
    }
}

TEST(SimpleKindDigestToken, RoundTripAndHashlibDigest) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    ZyrsaSimpleKindDigestToken challenge(true);
    challenge.setModule(1);
    const Bytes wire = query(challenge, true);

    auto loaded = loadToken(wire);
    auto* asked = static_cast<ZyrsaSimpleKindDigestToken*>(loaded.get());
    EXPECT_EQ(asked->getNonceLength(), 0);
    EXPECT_EQ(challenge.getNonceLength(), 32);
    const std::string passphrase("pa\0ss", 5);
    asked->resetToMakeResponse();
    asked->setUsername("alice");
    asked->makeResponse(passphrase);
    const Bytes response = query(*asked, false);
    ASSERT_EQ(response.size(), 40u);
    EXPECT_EQ(Bytes(response.begin(), response.begin() + 8), (Bytes{5, 1, 0, 0x40, 1, 0, 0, 0x20}));

    // hashlib: the password digests of the passphrase and of "pa", then the
    // response digest over nonce, user and the first password digest.
    const std::string nonce = textOf(Bytes(wire.begin() + 8, wire.end()));
    auto r = zyrtest::runCommand({"python3", "-c",
                                  "import hashlib,sys\n"
                                  "n,p=[bytes.fromhex(x) for x in sys.stdin.read().split()]\n"
                                  "h=lambda b: hashlib.sha256(b).digest()\n"
                                  "pd=h(p)\n"
                                  "print(pd.hex(), h(b'pa').hex(), h(n+b':'+h(b'alice:'+pd)).hex())"},
                                 zyrtest::toHex(nonce) + " " + zyrtest::toHex(passphrase));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.out.size(), 194u);
    const std::string pd = zyrtest::fromHex(r.out.substr(0, 64));
    const std::string otherPd = zyrtest::fromHex(r.out.substr(65, 64));
    EXPECT_EQ(zyrtest::toHex(textOf(Bytes(response.begin() + 8, response.end()))), r.out.substr(130, 64));

    struct Case {
        const char* user;
        std::string digest;
        bool ok;
    } cases[] = {{"alice", pd, true}, {"bob", pd, false}, {"alice", otherPd, false}};
    for (const Case& c : cases) {
        auto verifying = loadToken(response);
        auto* v = static_cast<ZyrsaSimpleKindDigestToken*>(verifying.get());
        v->setNonce(challenge);
        v->setUsername(c.user);
        v->setPasswordDigest(reinterpret_cast<const uint8_t*>(c.digest.data()), c.digest.size());
        EXPECT_EQ(v->verifyResponse(nullptr), c.ok) << c.user;
    }
}

TEST(SimpleKindDigestToken, Failures) {
    EXPECT_EQ(loadFailure({5, 0, 0, 0x80, 2, 0, 0, 0}), "Unexpected type of challenge response token was found.");
    EXPECT_EQ(loadFailure({5, 0, 0, 0x80, 1, 0, 0, 2, 9}),
              "Insufficient buffer length to read trailing payload of authentication token.");
    auto message = [](ZyrsaAuthToken& t, bool verify) -> std::string {
        try {
            verify ? t.verifyResponse(nullptr) : (t.makeResponse("p"), false);
        } catch (const ZyrsaAuthException& e) {
            return e.getMessage();
        }
        return "<none>";
    };
    auto empty = loadToken({5, 0, 0, 0x80, 1, 0, 0, 0});
    EXPECT_EQ(message(*empty, false), "Nonce is null or zero-length on a simple digest token in making response.");
    ZyrsaSimpleKindDigestToken challenge(true);
    auto noUser = loadToken(query(challenge, true));
    EXPECT_EQ(message(*noUser, false), "User name is empty in calculating hash for making response or validating it.");
    auto noData = loadToken({5, 0, 0, 0x40, 1, 0, 0, 0});
    static_cast<ZyrsaSimpleKindDigestToken*>(noData.get())->setNonce(challenge);
    EXPECT_EQ(message(*noData, true),
              "Data is null or zero-length on a simple digest token in validation for response.");
    EXPECT_THROW(challenge.setResult(nullptr), sefo::_rt::SefoNullPointerException);
}

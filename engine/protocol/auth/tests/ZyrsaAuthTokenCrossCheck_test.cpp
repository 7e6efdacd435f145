// Tokens of every kind checked against the independent Python reader and
// writer (testsupport/zyrwire/authtoken.py): the bytes we write decode there
// into the fields we read, and the bytes it writes load here into the
// fields it was given.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaEncryptedToken.h"
#include "engine/protocol/auth/ZyrsaHashedToken.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaPasswordToken.h"
#include "engine/protocol/auth/ZyrsaSimpleKindDigestToken.h"
#include "testsupport/RunCommand.h"

using namespace _zyr::auth::token;

namespace {

// Reads hex lines, each a run of tokens; prints each token's summary in the
// form summary() below gives, then the hex that encode() makes of a fixed
// list of responses.
const char* const SCRIPT = R"(
import sys
sys.path.insert(0, sys.argv[1])
import authtoken
def summary(t):
    f = [t['type'], t['module'], int(t['challenge'])]
    k, c = t['type'], t['challenge']
    if k == 1 and not c: f += [t['password'].hex()]
    if k == 2: f += [t['algorithm']] + ([] if c else [t['hash'].hex()])
    if k == 3: f += [t['cipher'], t['digest_algorithm']] + ([] if c else [t['encrypted'].hex()])
    if k == 4 and not c: f += [t['algorithm'], t['certificate'].hex(), t['message'].hex(), t['signature'].hex()]
    if k == 5: f += [t['sub_type']] + ([] if c else [t['data'].hex()])
    return ':'.join(str(v) for v in f)
for line in sys.stdin.read().split():
    print(' '.join(summary(t) for t in authtoken.decode(bytes.fromhex(line))))
print(authtoken.encode([
    {'type': 1, 'module': 2, 'challenge': False, 'password': b'secret'},
    {'type': 2, 'module': 2, 'challenge': False, 'algorithm': 1, 'hash': bytes(range(32))},
    {'type': 3, 'module': 4, 'challenge': False, 'cipher': 1, 'digest_algorithm': 1,
     'encrypted': bytes(48), 'nonce': bytes(range(32)), 'digest': bytes(32)},
    {'type': 4, 'module': 3, 'challenge': False, 'algorithm': 6, 'certificate': b'cert',
     'message': b'm' * 512, 'signature': b's' * 96},
    {'type': 5, 'module': 1, 'challenge': False, 'sub_type': 1, 'data': bytes(range(32))},
    {'type': 5, 'module': 1, 'challenge': True, 'sub_type': 1, 'data': bytes(range(32))},
]).hex())
)";

// An empty run answers before p is read, so p may be null when n is 0.
std::string hex(const uint8_t* p, size_t n) {
    return n == 0 ? std::string() : zyrtest::toHex(std::string(reinterpret_cast<const char*>(p), n));
}

// Must give the same text as summary() in SCRIPT, field for field, since the test compares the two
// as strings. A type 1 response of module 2 with the password "secret" becomes
// "1:2:0:736563726574"; a challenge of type 1 or 4 stops after the flag.
std::string summary(const ZyrsaAuthToken& t) {
    const bool c = t.hasFlags(ZyrsaAuthToken::FLAG_CHALLENGE_);
    std::string s = std::to_string(t.getType()) + ":" + std::to_string(t.getModule()) + ":" + (c ? "1" : "0");
    auto add = [&s](const std::string& v) { s += ":" + v; };
    // The casts below are unchecked and rest on getType(): the object must be of the class that
    // belongs to the number.
    switch (t.getType()) {
        case 1: {
            // The password is a C string, so its length is taken up to the first zero byte, and
            // just for a response.
            const char* pw = static_cast<const ZyrsaPasswordToken&>(t).getPassword();
            if (!c) add(hex(reinterpret_cast<const uint8_t*>(pw), std::strlen(pw)));
            break;
        }
        case 2: {
            const auto& h = static_cast<const ZyrsaHashedToken&>(t);
            add(std::to_string(h.getAlgorithm()));
            if (!c) add(hex(h.getHash(), h.getLength()));
            break;
        }
        case 3: {
            const auto& e = static_cast<const ZyrsaEncryptedToken&>(t);
            add(std::to_string(e.getAlgorithm()));
            add(std::to_string(e.getDigestAlgorithm()));
            if (!c) add(hex(e.getEncrypted(), e.getLength()));
            break;
        }
        case 4: {
            const auto& p = static_cast<const ZyrsaPKAToken&>(t);
            // Unlike types 2, 3 and 5, a challenge of this type adds no algorithm, as in SCRIPT.
            if (!c) {
                add(std::to_string(p.getAlgorithm()));
                add(hex(p.getCertificateEncoded(), p.getCertificateEncodedLength()));
                add(hex(p.getMessage(), p.getMessageLength()));
                add(hex(p.getSignature(), p.getSignatureLength()));
            }
            break;
        }
        case 5: {
            const auto& d = static_cast<const ZyrsaSimpleKindDigestToken&>(t);
            add(std::to_string(d.getChallengeResponseType()));
            if (!c) add(hex(d.getDataPtr(), d.getDataLength()));
            break;
        }
    }
    return s;
}

// Loads the tokens that stand back to back in bytes. createByLoad is offered the whole rest and
// reports in used how much it took, which is where the next token begins.
std::string summaries(const std::string& bytes) {
    std::string out;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t used = 0;
        std::unique_ptr<ZyrsaAuthToken> t(
            ZyrsaAuthToken::createByLoad(reinterpret_cast<const uint8_t*>(bytes.data()) + at, bytes.size() - at, used));
        out += (out.empty() ? "" : " ") + summary(*t);
        at += used;
    }
    return out;
}

// The first call passes a null buffer to learn the length, the second fills a string of that size.
std::string written(const ZyrsaAuthToken& t, bool challenge) {
    size_t length = 0;
    uint32_t error = 0;
    challenge ? t.queryChallenge(nullptr, length, error) : t.queryResponse(nullptr, length, error);
    std::string out(length, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(out.data());
    challenge ? t.queryChallenge(p, length, error) : t.queryResponse(p, length, error);
    return out;
}

}  // namespace

TEST(AuthTokenCrossCheck, OurTokensDecodeInZyrwireAndItsLoadHere) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    ZyrsaPasswordToken password;
    password.setModule(1);
    ZyrsaHashedToken hashed(1);
    hashed.setModule(2);
    ZyrsaEncryptedToken encrypted(1, 1);
    encrypted.setModule(4);
    ZyrsaPKAToken pka;
    pka.setModule(3);
    ZyrsaSimpleKindDigestToken digest(true);
    // The five challenges are taken before the makeResponse calls, while the tokens are still in
    // the state they were set up in.
    const std::string challenges = written(password, true) + written(hashed, true) + written(encrypted, true) +
                                   written(pka, true) + written(digest, true);

    password.makeResponse("pw");
    hashed.makeResponse("pw");
    const std::vector<uint8_t> key(32, 7);
    // The key is 32 bytes of value 7 and is set before makeResponse, which has to encrypt with it.
    encrypted.setKeyToEncrypt(key.data(), key.size(), 0);
    encrypted.makeResponse("pw");
    size_t used = 0;
    // A type 5 response depends on a nonce from the other side, so the challenge is written,
    // loaded into a second token and answered there with a user name and password.
    const std::string c5 = written(digest, true);
    std::unique_ptr<ZyrsaAuthToken> asked(
        ZyrsaAuthToken::createByLoad(reinterpret_cast<const uint8_t*>(c5.data()), c5.size(), used));
    static_cast<ZyrsaSimpleKindDigestToken&>(*asked).setUsername("alice");
    asked->makeResponse("pw");
    // No type 4 response is among these, as no signing key is set on pka; the type 4 token that
    // SCRIPT writes covers loading one.
    const std::string responses =
        written(password, false) + written(hashed, false) + written(encrypted, false) + written(*asked, false);

    // With -c the directory becomes sys.argv[1], where SCRIPT finds the authtoken module. The two
    // hex lines hold no blanks, as SCRIPT splits its input at white space.
    auto r = zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"},
                                 zyrtest::toHex(challenges) + "\n" + zyrtest::toHex(responses) + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (size_t at = 0; at < r.out.size();) {
        const size_t nl = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, nl - at));
        at = nl + 1;
    }
    // One line of summaries for each hex line sent, then the hex that encode() made.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], summaries(challenges));
    EXPECT_EQ(lines[1], summaries(responses));

    // zyrwire's own responses load here with the fields it was given.
    const std::string theirs = zyrtest::fromHex(lines[2]);
    // The length 32 is spelled out because the hash starts with a zero byte, which would end a
    // plain C string at once.
    const std::string expected = "1:2:0:" + zyrtest::toHex("secret") + " 2:2:0:1:" +
                                 zyrtest::toHex(std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"
                                                            "\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
                                                            "\x1a\x1b\x1c\x1d\x1e\x1f",
                                                            32));
    // Just the first two tokens are compared as text; the other responses are covered by the byte
    // comparison below.
    EXPECT_EQ(summaries(theirs).substr(0, expected.size()), expected);
    // Every token of theirs written back by us is byte for byte theirs, but
    // for the type-5 challenge, whose nonce a loaded token keeps apart.
    std::string rewritten;
    used = 0;
    size_t at = 0;
    while (at < theirs.size()) {
        std::unique_ptr<ZyrsaAuthToken> t(ZyrsaAuthToken::createByLoad(
            reinterpret_cast<const uint8_t*>(theirs.data()) + at, theirs.size() - at, used));
        if (!t->hasFlags(ZyrsaAuthToken::FLAG_CHALLENGE_)) rewritten += written(*t, false);
        at += used;
    }
    // The dropped 40 bytes are the type 5 challenge at the end, made of its 32 bytes of data and 8
    // others. The byte comparison also reaches fields that summary() leaves out, such as the nonce
    // of type 3.
    EXPECT_EQ(zyrtest::toHex(rewritten), zyrtest::toHex(theirs.substr(0, theirs.size() - 40)));
}

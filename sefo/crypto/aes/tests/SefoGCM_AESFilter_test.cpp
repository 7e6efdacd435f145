/*
 * Checks the GCM filter mostly by sealing a message with the gcm helper and opening it again,
 * where mode 1 encrypts and mode 2 decrypts. Keys, IVs and texts come from a fixed formula, so
 * each run uses the same data. Expected ciphertext comes from a python3 process, and that test is
 * skipped where its module is missing. The other tests pin down refusals, output sizes and the
 * moment at which plaintext appears.
 */
#include <gtest/gtest.h>

#include <string>

#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/crypto/aes/SefoGCM_AESFilter.h"
#include "sefo/crypto/tests/CipherTestUtil.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchPaddingException.h"
#include "testsupport/RunCommand.h"

using ciphertest::key;
using ciphertest::make;
using ciphertest::run;
using zyrtest::fromHex;
using zyrtest::toHex;

namespace {

// Expected whichever part was altered, be it tag, data, additional data or IV; the text does not
// tell which.
const char* kTagFailure =
    "CryptoPP::Exception DATA_INTEGRITY_CHECK_FAILED HashVerificationFilter: message hash or MAC not valid";

// Repeatable test bytes: seed 1 gives 01 20 3f and so on. As 31 is odd, no value repeats within
// 256 bytes, so a shifted or swapped block shows up in a comparison.
std::string bytes(size_t n, int seed) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 31 + seed) & 0xff));
    return s;
}

// Runs one whole message through a fresh filter. Empty additional data or an empty tag is passed
// as null, which initWithAuth takes as not given.
std::string gcm(int mode, const std::string& k, const std::string& iv, const std::string& aad, const std::string& in,
                const std::string& tag = "") {
    auto c = make("AES/GCM/NoPadding");
    const auto sk = key(k);
    c->initWithAuth(mode, sk, iv.data(), iv.size(), aad.empty() ? nullptr : aad.data(), aad.size(),
                    tag.empty() ? nullptr : tag.data(), tag.size());
    return run(*c, in);
}

}  // namespace

// The 16-byte IV goes through GHASH as NIST SP 800-38D prescribes; a real
// peer (python3 cryptography) must produce the same ciphertext and tag.
TEST(SefoGCM_AESFilter, AgreesWithPythonCryptography) {
    if (!zyrtest::havePythonModule("cryptography")) GTEST_SKIP() << "python3 cryptography missing";
    // One interpreter for all cases: a line of hex fields in, a line of hex out.
    const char* script =
        "import sys\n"
        "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
        "for line in sys.stdin:\n"
        "    k, iv, aad, p = (bytes.fromhex(x) for x in line.split(','))\n"
        "    print(AESGCM(k).encrypt(iv, p, aad or None).hex())\n";
    struct Case {
        size_t keyLength, aadLength, plainLength;
    };
    // Each key size appears with at least one text that ends in a partial block. The first case
    // has neither additional data nor text, so its output is the tag alone.
    const Case cases[] = {{16, 0, 0}, {16, 13, 100}, {24, 1, 17}, {32, 13, 100}, {32, 0, 1000}};
    std::string request;
    for (const Case& c : cases) {
        // An empty field stays between its commas, so split still yields four. The newline left on
        // the last field is whitespace, which bytes.fromhex skips.
        request += toHex(bytes(c.keyLength, 1)) + "," + toHex(bytes(16, 2)) + "," + toHex(bytes(c.aadLength, 3)) + "," +
                   toHex(bytes(c.plainLength, 4)) + "\n";
    }
    const auto theirs = zyrtest::runCommand({"python3", "-c", script}, request);
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyLength) + "/" + std::to_string(c.aadLength) + "/" +
                     std::to_string(c.plainLength));
        const size_t end = theirs.out.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        const std::string expected = theirs.out.substr(at, end - at);
        at = end + 1;
        const std::string k = bytes(c.keyLength, 1), iv = bytes(16, 2), aad = bytes(c.aadLength, 3),
                          plain = bytes(c.plainLength, 4);
        const std::string ours = gcm(1, k, iv, aad, plain);
        EXPECT_EQ(ours.size(), plain.size() + 16);
        EXPECT_EQ(toHex(ours), expected);
        EXPECT_EQ(gcm(2, k, iv, aad, ours), plain);
    }
}

TEST(SefoGCM_AESFilter, TamperingFailsAtFinal) {
    const std::string k = bytes(32, 1), iv = bytes(16, 2), aad = bytes(13, 3), plain = bytes(100, 4);
    const std::string sealed = gcm(1, k, iv, aad, plain);
    std::string badTag = sealed, badData = sealed, badAad = aad, otherIv = iv;
    // The sealed message is 100 bytes of ciphertext and 16 of tag, so index 110 lies in the tag
    // and index 3 in the ciphertext.
    badTag[110] ^= 0x01;
    badData[3] ^= 0x80;
    badAad[0] ^= 0x01;
    otherIv[15] ^= 0x01;
    struct Case {
        const char* what;
        std::string iv, aad, in;
    };
    // The last case drops the additional data altogether. The tag is still read from the end of
    // the input, so it fails in verification like the others.
    for (const Case& c : {Case{"tag", iv, aad, badTag}, Case{"data", iv, aad, badData}, Case{"aad", iv, badAad, sealed},
                          Case{"iv", otherIv, aad, sealed}, Case{"no aad", iv, "", sealed}}) {
        SCOPED_TRACE(c.what);
        try {
            gcm(2, k, c.iv, c.aad, c.in);
            ADD_FAILURE() << "accepted";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_EQ(e.getMessage(), kTagFailure);
        }
    }
}

// Decryption hands out nothing before the tag is verified, and a failed
// verification leaves no plaintext in the caller's buffer.
TEST(SefoGCM_AESFilter, NoPlaintextBeforeVerification) {
    const std::string k = bytes(16, 1), iv = bytes(16, 2), aad = bytes(13, 3), plain = bytes(100, 4);
    std::string sealed = gcm(1, k, iv, aad, plain);
    for (bool tamper : {false, true}) {
        SCOPED_TRACE(tamper);
        std::string in = sealed;
        // Index 115 is the last byte of the tag, so the ciphertext is intact and would decrypt to
        // the real text.
        if (tamper) in[115] ^= 0x01;
        auto c = make("AES/GCM/NoPadding");
        const auto sk = key(k);
        c->initWithAuth(2, sk, iv.data(), 16, aad.data(), aad.size(), nullptr, 0);
        std::string out(200, '\0');
        // 116 bytes in steps of 5 make 23 full pieces and one single byte, so the tag arrives
        // spread over the last four updates.
        for (size_t at = 0; at < in.size(); at += 5) {
            EXPECT_EQ(c->update(in.data() + at, std::min<size_t>(5, in.size() - at), out.data(), out.size()), 0u);
        }
        // All 116 bytes are collected by now; less the 16-byte tag, that leaves 100.
        EXPECT_EQ(c->getOutputSize(0), 100u);
        std::string last(100, '\0');
        if (!tamper) {
            EXPECT_EQ(c->doFinal(nullptr, 0, last.data(), last.size()), 100u);
            EXPECT_EQ(last, plain);
        } else {
            EXPECT_THROW(c->doFinal(nullptr, 0, last.data(), last.size()), sefo::_rt::SefoStdException);
            EXPECT_EQ(last, std::string(100, '\0'));
        }
    }
}

TEST(SefoGCM_AESFilter, TagGivenUpFrontAndShortInput) {
    const std::string k = bytes(16, 1), iv = bytes(16, 2), aad = bytes(13, 3), plain = bytes(40, 4);
    const std::string sealed = gcm(1, k, iv, aad, plain);
    // 40 bytes of text seal to 56; the last 16 are cut off and passed as the tag.
    const std::string data = sealed.substr(0, 40), tag = sealed.substr(40);
    EXPECT_EQ(gcm(2, k, iv, aad, data, tag), plain);
    std::string wrong = tag;
    wrong[0] ^= 1;
    EXPECT_THROW(gcm(2, k, iv, aad, data, wrong), sefo::_rt::SefoStdException);
    // Without additional data a given tag is not used: the tag is the end of the input.
    const std::string plainSealed = gcm(1, k, iv, "", plain);
    EXPECT_EQ(gcm(2, k, iv, "", plainSealed, wrong), plain);

    // 15 bytes cannot hold a tag. With additional data this is an illegal state reported under the
    // base class's name; without it, as further down, it counts as a failed verification.
    try {
        gcm(2, k, iv, aad, sealed.substr(0, 15));
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "Invalid length of authentication tag data is input.");
        EXPECT_EQ(e.getClazzName(), "sefo::crypto::_filter::SefoStreamTransformationFilter");
    }
    try {
        gcm(2, k, iv, "", sealed.substr(0, 15));
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_EQ(e.getMessage(), kTagFailure);
    }
}

// getOutputSize counts the tag, so a buffer of that size always suffices.
TEST(SefoGCM_AESFilter, OutputSizeCountsTheTag) {
    const std::string k = bytes(32, 1), iv = bytes(16, 2), plain = bytes(100, 4);
    auto c = make("AES/GCM/NoPadding");
    const auto sk = key(k);
    c->init(1, sk, iv.data(), 16);
    EXPECT_EQ(c->getOutputSize(100), 116u);
    std::string out(116, '\0');
    // 100 bytes would hold the ciphertext but not the tag. The refused call must consume nothing,
    // since the same message goes on below and still has to match a fresh filter's output.
    EXPECT_THROW(c->doFinal(plain.data(), 100, out.data(), 100), sefo::crypto::SefoShortBufferException);
    // Partial delivery by update: the backlog counts as well.
    char small[10];
    // 60 bytes are encrypted but only 10 fit, so 50 wait for a later call.
    EXPECT_EQ(c->update(plain.data(), 60, small, sizeof(small)), 10u);
    EXPECT_EQ(c->getOutputSize(40), 50u + 40u + 16u);
    std::string rest(c->getOutputSize(40), '\0');
    EXPECT_EQ(c->doFinal(plain.data() + 60, 40, rest.data(), rest.size()), rest.size());
    EXPECT_EQ(std::string(small, 10) + rest, gcm(1, k, iv, "", plain));
}

TEST(SefoGCM_AESFilter, InitRefusals) {
    // The lower-case name shows that the padding lookup ignores case.
    sefo::crypto::_filter::impl::SefoGCM_AESFilter f("nopadding");
    EXPECT_EQ(f.getAlgorithm(), "AES/GCM/NoPadding");
    EXPECT_TRUE(f.canAuthenticateMessage());
    EXPECT_EQ(f.getBlockSize(), 16u);
    EXPECT_THROW(sefo::crypto::_filter::impl::SefoGCM_AESFilter("PKCS5Padding"),
                 sefo::crypto::SefoNoSuchPaddingException);
    const std::string iv = bytes(16, 9);
    const auto k16 = key(bytes(16, 1));
    try {
        // Only the length argument is wrong here. It is refused before the IV is stored, so the
        // getIV check below sees what the next init stored.
        f.init(1, k16, iv.data(), 12);
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_EQ(e.getMessage(), "Invalid IV vector size (not 16 in bytes).");
    }
    // AES has no 20-byte key, so the cipher lookup returns null and _key throws.
    const auto k20 = key(bytes(20, 1));
    EXPECT_THROW(f.init(1, k20, iv.data(), 16), sefo::security::SefoInvalidKeyException);
    char got[16];
    f.getIV(got, 16);  // stored before the key was judged
    EXPECT_EQ(std::string(got, 16), iv);
    EXPECT_THROW(f.getIV(got, 15), sefo::crypto::SefoShortBufferException);
    EXPECT_THROW(f.init(0, k16, iv.data(), 16), sefo::_rt::SefoIllegalArgumentException);
}

// Reusing one filter for many messages under one key (only the IV changes)
// gives the same bytes as fresh filters, also when the direction alternates.
TEST(SefoGCM_AESFilter, ReuseAcrossMessages) {
    const std::string k = bytes(32, 1), aad = bytes(5, 3);
    auto c = make("AES/GCM/NoPadding");
    const auto sk = key(k);
    // IV seeds 10 to 13 give each round its own IV, and the lengths 33 to 36 all end in a partial
    // block.
    for (int i = 0; i < 4; ++i) {
        const std::string iv = bytes(16, 10 + i), plain = bytes(33 + i, i);
        c->initWithAuth(1, sk, iv.data(), 16, aad.data(), aad.size(), nullptr, 0);
        const std::string sealed = run(*c, plain);
        EXPECT_EQ(sealed, gcm(1, k, iv, aad, plain));
        c->initWithAuth(2, sk, iv.data(), 16, aad.data(), aad.size(), nullptr, 0);
        EXPECT_EQ(run(*c, sealed), plain);
    }
    // With a new key and no additional data, nothing of the earlier key or additional data may
    // show in the output.
    const auto other = key(bytes(32, 7));
    const std::string iv = bytes(16, 1);
    c->init(1, other, iv.data(), 16);
    EXPECT_EQ(run(*c, "x"), gcm(1, bytes(32, 7), iv, "", "x"));
}

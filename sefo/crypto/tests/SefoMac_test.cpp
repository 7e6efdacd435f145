/*
 * Checks SefoMac from the outside, through published test vectors, through the openssl program as
 * a second opinion, and through comparisons of one object with another. The helpers at the top
 * build an owned SefoMac, wrap raw bytes as a secret key, and run one whole message through reset,
 * update and doFinal to lower-case hex. A test therefore creates an object, calls init with a key
 * and perhaps a nonce, and then asks for codes as often as it likes. The last test covers name
 * lookup, comparison and the calls that must be refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sefo/crypto/SefoMac.h"
#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoSecretKey.h"
#include "testsupport/RunCommand.h"

using sefo::crypto::SefoMac;
using sefo::crypto::key::SefoSecretKey;
using zyrtest::fromHex;
using zyrtest::toHex;

namespace {

// createInstance hands back a raw pointer, so it is put into a unique_ptr at once and is freed
// even when a failed assertion leaves the test early. hashMac selects which of the two HMAC forms
// is built.
std::unique_ptr<SefoMac> mac(const std::string& name, bool hashMac = false) {
    return std::unique_ptr<SefoMac>(SefoMac::createInstance(name, hashMac));
}

// The same wrapper serves the VMAC tests: their keys also carry the algorithm name "HMAC", and
// init is expected to accept them.
SefoSecretKey hmacKey(const std::string& bytes) {
    return SefoSecretKey(bytes.data(), bytes.size(), "HMAC");
}

// Needs an object that init has already keyed. Because it begins with reset, it can be called
// repeatedly after one init, and the VMAC tests rely on that reset keeping the nonce. Data of 3
// bytes is split as 1 byte for update and 2 for doFinal; empty data makes both calls with length
// 0.
std::string code(SefoMac& m, const std::string& data) {
    m.reset();
    // Split the data over update and doFinal, as callers do.
    const size_t half = data.size() / 2;
    m.update(data.data(), half);
    std::string out(m.getMacLength(), '\0');
    const uint64_t n = m.doFinal(data.data() + half, data.size() - half, out.data(), out.size());
    // Trimming to the returned count lets a wrong count show up as a hex string of the wrong
    // length.
    out.resize(n);
    return toHex(out);
}

std::string repeat(const std::string& s, size_t n) {
    std::string r;
    for (size_t i = 0; i < n; ++i) r += s;
    return r;
}

}  // namespace

// RFC 2202 (MD5, SHA-1) and RFC 4231 (SHA-2), among them the keys longer
// than the block that are hashed first; both the own HMAC and the form over
// the hash object's MAC engine.
TEST(SefoMac, HmacMatchesRfcVectors) {
    // 131 bytes is longer than the 64-byte block of SHA-256 and the 128-byte block of SHA-384 and
    // SHA-512, so one key takes the hash-the-key-first path in all three. MD5 and SHA-1 have
    // 64-byte blocks, and their long key is 80 bytes.
    const std::string key131(131, '\xaa');
    const std::string big = "Test Using Larger Than Block-Size Key - Hash Key First";
    const std::string big2 =
        "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
        "hashed before being used by the HMAC algorithm.";
    struct Case {
        const char* name;
        std::string key, data;
        const char* expected;
    };
    // One row spells its name "hmacsha256" in lower case: lookup must ignore case, while
    // getAlgorithm must return the spelling it was given.
    const Case cases[] = {
        {"HmacMD5", std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"HmacMD5", "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {"HmacMD5", std::string(80, '\xaa'), big, "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {"HmacSHA1", std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"HmacSHA1", std::string(80, '\xaa'), big, "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"HmacSHA224", "Jefe", "what do ya want for nothing?",
         "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
        {"hmacsha256", std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"HmacSHA256", key131, big, "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"HmacSHA256", key131, big2, "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        {"HmacSHA384", "Jefe", "what do ya want for nothing?",
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649"},
        {"HmacSHA384", key131, big,
         "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952"},
        {"HmacSHA512", key131, big2,
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0"
         "446065c97440fa8c6a58"},
    };
    for (const Case& c : cases) {
        for (bool hashMac : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (hashMac ? " engine" : " own"));
            auto m = mac(c.name, hashMac);
            EXPECT_EQ(m->getAlgorithm(), c.name);
            m->init(hmacKey(c.key), nullptr, 0);
            EXPECT_EQ(code(*m, c.data), c.expected);
            EXPECT_EQ(code(*m, c.data), c.expected);  // reset gives the keyed start again
        }
    }
}

// Keys at and around the block size, and the empty key, against "openssl mac".
TEST(SefoMac, HmacAgreesWithOpensslMac) {
    // The comparison needs the external program, so a machine without it skips the test instead of
    // failing.
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    struct Case {
        const char* name;
        const char* digest;
        size_t block;
    };
    for (const Case& c : {Case{"HmacMD5", "MD5", 64}, Case{"HmacSHA1", "SHA1", 64}, Case{"HmacSHA256", "SHA256", 64},
                          Case{"HmacSHA384", "SHA384", 128}, Case{"HmacSHA512", "SHA512", 128}}) {
        // For a 64-byte block this gives keys of 0, 63, 64 and 65 bytes, and for a 128-byte block
        // 0, 127, 128 and 129. HMAC pads a key up to the block size with zeros and hashes only a
        // longer one, so an off-by-one in that choice shows up here.
        for (size_t keyLength : {size_t{0}, c.block - 1, c.block, c.block + 1}) {
            SCOPED_TRACE(std::string(c.name) + " key " + std::to_string(keyLength));
            std::string k;
            // The bytes count up from 1 and reach at most 129, so none is zero and none repeats; a
            // key byte that is dropped or shifted cannot be mistaken for padding.
            for (size_t i = 0; i < keyLength; ++i) k.push_back(static_cast<char>(i + 1));
            const std::string data = repeat("message ", 40);
            std::vector<std::string> argv = {"openssl", "mac", "-digest", c.digest};
            // The empty key goes in as text with nothing after the colon, not as an empty
            // hexadecimal string.
            if (keyLength != 0) {
                argv.insert(argv.end(), {"-macopt", "hexkey:" + toHex(k)});
            } else {
                argv.insert(argv.end(), {"-macopt", "key:"});
            }
            argv.push_back("HMAC");
            const auto theirs = zyrtest::runCommand(argv, data);
            // Without a successful run there is no code to compare with, so this ends the test and
            // shows what the program wrote to its error stream.
            ASSERT_EQ(theirs.status, 0) << theirs.err;
            std::string expected = theirs.out.substr(0, theirs.out.find_first_of("\r\n"));
            // The hexadecimal case is levelled to that of toHex. The cast to unsigned char is
            // needed because tolower is undefined for negative char values.
            for (char& ch : expected) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            auto m = mac(c.name);
            m->init(hmacKey(k), nullptr, 0);
            EXPECT_EQ(code(*m, data), expected);
        }
    }
}

// The VMAC draft's vectors (key "abcdefghijklmnop", nonce "bcdefghi").
TEST(SefoMac, VmacMatchesPublishedVectors) {
    const struct {
        std::string data;
        const char* tag64;
        const char* tag128;
    } cases[] = {
        {"", "2576be1c56d8b81b", "472766c70f74ed23481d6d7de4e80dac"},
        {"abc", "2d376cf5b1813ce5", "4ee815a06a1d71edd36fc75d51188a42"},
        {repeat("abc", 16), "e8421f61d573d298", "09f2c80c8e1007a0c12fae19fe4504ae"},
        {repeat("abc", 100), "4492df6c5cac1bbe", "66438817154850c61d8a412164803bcb"},
    };
    const auto k = hmacKey("abcdefghijklmnop");
    for (const auto& c : cases) {
        auto v64 = mac("VmacAES64");
        // The nonce is given to init together with the key. The code() call that follows resets
        // the object first, so a match also proves that reset goes back to the state after init
        // with this nonce.
        v64->init(k, "bcdefghi", 8);
        EXPECT_EQ(v64->getMacLength(), 8u);
        EXPECT_EQ(code(*v64, c.data), c.tag64);
        // "VmacAES" gives 16 bytes and "VmacAES64" gives 8. The short tag is not the front half of
        // the long one, so both need vectors of their own.
        auto v128 = mac("vmacaes");
        v128->init(k, "bcdefghi", 8);
        EXPECT_EQ(v128->getMacLength(), 16u);
        EXPECT_EQ(code(*v128, c.data), c.tag128);
    }
}

// A VMAC keyed again per message with the same key and a new nonce gives
// the codes of a freshly keyed VMAC; a different key is really re-keyed.
TEST(SefoMac, VmacPerMessageNonceMatchesFreshKeying) {
    const auto k = hmacKey("abcdefghijklmnop");
    const auto other = hmacKey("ponmlkjihgfedcba");
    auto reused = mac("VmacAES");
    const std::string data = repeat("xyz", 50);
    // The first nonce comes back at the end, which would expose state left behind by the nonces in
    // between.
    const char* nonces[] = {"bcdefghi", "nonce-02", "nonce-03", "bcdefghi"};
    for (const char* nonce : nonces) {
        SCOPED_TRACE(nonce);
        reused->init(k, nonce, 8);
        auto fresh = mac("VmacAES");
        fresh->init(k, nonce, 8);
        EXPECT_EQ(code(*reused, data), code(*fresh, data));
    }
    // This nonce was already used with the first key, so the key is the only thing that changes;
    // an object that kept its old key schedule would fail the comparison.
    reused->init(other, "nonce-02", 8);
    auto fresh = mac("VmacAES");
    fresh->init(other, "nonce-02", 8);
    EXPECT_EQ(code(*reused, data), code(*fresh, data));
    // fresh still holds the other key here. With the same nonce and data the codes must differ,
    // which shows that going back to the first key takes effect too.
    reused->init(k, "nonce-02", 8);
    EXPECT_NE(code(*reused, data), code(*fresh, data));
}

TEST(SefoMac, NamesAndRefusals) {
    EXPECT_TRUE(SefoMac::isSupported("hmacsha512"));
    EXPECT_TRUE(SefoMac::isHmac("HMACMD5"));
    EXPECT_FALSE(SefoMac::isHmac("VmacAES"));
    EXPECT_TRUE(SefoMac::isVmac("vmacaes64"));
    EXPECT_FALSE(SefoMac::isSupported("HmacSHA3-256"));
    EXPECT_THROW(SefoMac::createInstance("HmacSHA3-256", false), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(mac("hmacsha256")->getMacLength(), 32u);
    EXPECT_EQ(mac("HmacSHA224")->getMacLength(), 28u);

    // One input is a prefix of the other, so the difference in length alone must make them
    // unequal; two empty inputs count as equal.
    EXPECT_FALSE(SefoMac::isEqual("abc", 3, "abcd", 4));
    EXPECT_TRUE(SefoMac::isEqual("", 0, "", 0));
    EXPECT_TRUE(SefoMac::isEqual("abc", 3, "abc", 3));

    auto m = mac("HmacSHA256");
    EXPECT_THROW(m->update("x", 1), sefo::_rt::SefoIllegalStateException);
    sefo::security::key::SefoPublicKey pub("abc", 3, "X.509", "RSA");
    // A public key is no MAC key. The refused init must leave the object unkeyed, which the update
    // after it confirms by failing as it did before.
    EXPECT_THROW(m->init(pub, nullptr, 0), sefo::security::SefoInvalidKeyException);
    EXPECT_THROW(m->update("x", 1), sefo::_rt::SefoIllegalStateException);

    // A short output is refused before the last bytes are fed.
    m->init(hmacKey("Jefe"), nullptr, 0);
    m->reset();
    const std::string data = "what do ya want for nothing?";
    std::string out(32, '\0');
    // With 31 bytes of room for a 32-byte code the call must throw before it takes in the data.
    // The next call passes the same data with enough room and must give the code of one copy; had
    // the first call fed it, the message would have been hashed twice.
    EXPECT_THROW(m->doFinal(data.data(), data.size(), out.data(), 31), sefo::crypto::SefoShortBufferException);
    EXPECT_EQ(m->doFinal(data.data(), data.size(), out.data(), 32), 32u);
    EXPECT_EQ(toHex(out), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

    auto v = mac("VmacAES");
    v->init(hmacKey("abcdefghijklmnop"), "bcdefghi", 8);
    // One byte less than the 16-byte tag. VMAC reports this as a SefoDigestException, where HMAC
    // throws SefoShortBufferException.
    char small[15];
    EXPECT_THROW(v->doFinal(nullptr, 0, small, sizeof(small)), sefo::security::SefoDigestException);
}

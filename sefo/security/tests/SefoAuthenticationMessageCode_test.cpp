/*
 * Checks the message authentication codes made by the hash factory, first against published HMAC
 * and VMAC vectors and Python's hmac, then for their behaviour as objects. A typical test creates
 * a MAC by name, keys it with init, and lets tagOf feed the message and return the tag in hex.
 * Keying must come first, because update and digest throw on an unkeyed object. Later tests cover
 * name lookup, reuse after a tag, accepted key types, nonces and error texts, and the last one
 * compares the hardware flags with the processor.
 */
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoAuthenticationMessageCode.h"
#include "sefo/security/SefoHashTransformationFactory.h"
#include "sefo/security/SefoHashTransformationHardwareAvailability.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoSecretKey.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::crypto::key::SefoSecretKey;
using sefo::security::_hash::SefoAuthenticationMessageCode;
using sefo::security::_hash::SefoHashTransformationFactory;
using zyrtest::fromHex;
using zyrtest::toHex;

namespace {

// The system interpreter when present: a version-manager shim in PATH can
// take seconds to start on a loaded machine.
using zyrtest::havePython;
using zyrtest::python;

using Mac = std::unique_ptr<SefoAuthenticationMessageCode>;

// Takes ownership of the raw pointer from the factory. An unknown name surfaces here as
// SefoNoSuchAlgorithmException.
Mac makeMac(const std::string& name) {
    return Mac(SefoHashTransformationFactory::makeMac(name));
}

// The size is passed explicitly, so keys may contain zero bytes or be empty. The VMAC tests use
// the same "HMAC" label, so it does not decide which MAC accepts the key.
SefoSecretKey keyOf(const std::string& bytes) {
    return SefoSecretKey(bytes.data(), bytes.size(), "HMAC");
}

// The buffer fits the longest tag in use, the 64 bytes of HMAC-SHA-512. Only the n bytes that
// digest reports are converted, so HmacMD5 yields 16 bytes and 32 hex digits. Since digest also
// restarts the MAC under the same key, this can be called repeatedly after one init.
std::string tagOf(SefoAuthenticationMessageCode& mac, const std::string& data) {
    mac.update(data.data(), data.size());
    unsigned char out[64];
    const uint64_t n = mac.digest(out, sizeof(out));
    return toHex(std::string(reinterpret_cast<char*>(out), n));
}

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        r += s;
    }
    return r;
}

// The 25-byte key 0x01 to 0x19 that both RFCs use for their test case 4.
std::string bytesFrom1To25() {
    std::string s;
    for (int i = 1; i <= 25; ++i) {
        s += static_cast<char>(i);
    }
    return s;
}

// A null tag means the row does not apply to that digest. Some RFC 2202 cases use a 16-byte key
// for MD5 but a 20-byte key for SHA-1, and so need a row for each.
struct HmacCase {
    std::string key;
    std::string data;
    const char* md5;
    const char* sha1;
};

}  // namespace

// RFC 2202 test cases 1 to 4, 6 and 7 (case 5 is a truncated tag).
TEST(SefoAuthenticationMessageCode, HmacMd5AndSha1MatchRfc2202) {
    // Longer than the 64-byte block of MD5 and SHA-1, so HMAC has to replace the key by its digest
    // first.
    const std::string big = std::string(80, '\xaa');
    const HmacCase cases[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d", nullptr},
        {std::string(20, '\x0b'), "Hi There", nullptr, "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738",
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6", nullptr},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), nullptr, "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {bytesFrom1To25(), std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79",
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {big, "Test Using Larger Than Block-Size Key - Hash Key First", "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {big, "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e", "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        const SefoSecretKey key = keyOf(c.key);
        if (c.md5 != nullptr) {
            Mac mac = makeMac("HmacMD5");
            mac->init(key, nullptr, 0);
            EXPECT_EQ(tagOf(*mac, c.data), c.md5) << c.data;
        }
        if (c.sha1 != nullptr) {
            Mac mac = makeMac("HmacSHA1");
            mac->init(key, nullptr, 0);
            EXPECT_EQ(tagOf(*mac, c.data), c.sha1) << c.data;
        }
    }
}

// RFC 4231 test cases 1 to 4, 6 and 7 (case 5 is a truncated tag).
TEST(SefoAuthenticationMessageCode, HmacSha2MatchesRfc4231) {
    // At 131 bytes the key exceeds even the 128-byte block of SHA-384 and SHA-512, so all four
    // digests take the path that hashes the key.
    const std::string big(131, '\xaa');
    const struct {
        std::string key;
        std::string data;
        const char* tags[4];  // SHA-224, SHA-256, SHA-384, SHA-512
    } cases[] = {
        {std::string(20, '\x0b'),
         "Hi There",
         {"896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22",
          "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
          "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
          "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61"
          "f17"
          "02e696c203a126854"}},
        {"Jefe",
         "what do ya want for nothing?",
         {"a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44",
          "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
          "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
          "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a"
          "6b4"
          "b636e070a38bce737"}},
        {std::string(20, '\xaa'),
         std::string(50, '\xdd'),
         {"7fb3cb3588c6c1f6ffa9694d7d6ad2649365b0c1f65d69d1ec8333ea",
          "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
          "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27",
          "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337bee8"
          "942"
          "674278859e13292fb"}},
        {bytesFrom1To25(),
         std::string(50, '\xcd'),
         {"6c11506874013cac6a2abc1bb382627cec6a90d86efc012de7afec5a",
          "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
          "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
          "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c"
          "4f2"
          "de2adebeb10a298dd"}},
        {big,
         "Test Using Larger Than Block-Size Key - Hash Key First",
         {"95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e",
          "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
          "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
          "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f"
          "0ae"
          "c8b915a985d786598"}},
        {big,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         {"3a854166ac5d9f023f54d517d0b39dbd946770db9c2b95c9f6f565d1",
          "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
          "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e",
          "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0"
          "446"
          "065c97440fa8c6a58"}},
    };
    // The index i selects both the name here and the expected value in tags, so the two orders
    // must stay the same.
    const char* names[] = {"HmacSHA224", "HmacSHA256", "HmacSHA384", "HmacSHA512"};
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            Mac mac = makeMac(names[i]);
            // The key is a temporary that is destroyed at the end of this statement, before tagOf
            // runs. The MAC must therefore have taken what it needs from it during init.
            mac->init(keyOf(c.key), nullptr, 0);
            EXPECT_EQ(tagOf(*mac, c.data), c.tags[i]) << names[i] << " " << c.data.substr(0, 20);
        }
    }
}

TEST(SefoAuthenticationMessageCode, HmacAgreesWithPythonForEmptyAndLongKeysAndData) {
    if (!havePython()) {
        GTEST_SKIP() << "python3 missing";
    }
    // The fixed seed gives the same keys and messages on every run, so a failure can be
    // reproduced.
    std::mt19937 gen(7);
    auto random = [&](size_t n) {
        std::string s(n, '\0');
        for (char& ch : s) ch = static_cast<char>(gen());
        return s;
    };
    // Pairs of key and data size placed around the block sizes: 64 just fills the block of MD5 to
    // SHA-256, 65 is one byte over it, and 129 is one byte over the 128 of SHA-384 and SHA-512.
    const std::pair<size_t, size_t> sizes[] = {{0, 0}, {0, 100}, {64, 64}, {65, 1}, {129, 100000}, {200, 3}};
    const std::pair<const char*, const char*> names[] = {{"HmacMD5", "md5"},       {"HmacSHA1", "sha1"},
                                                         {"HmacSHA224", "sha224"}, {"HmacSHA256", "sha256"},
                                                         {"HmacSHA384", "sha384"}, {"HmacSHA512", "sha512"}};
    // Reads lines of digest, key and message, the last two in hex. Empty values need no special
    // case: "md5,," splits into three fields, strip removes the newline from the last, and fromhex
    // turns an empty field into no bytes.
    std::string script =
        "import hmac, sys\nfor line in sys.stdin:\n    d, k, m = line.split(',')\n"
        "    print(hmac.new(bytes.fromhex(k), bytes.fromhex(m.strip()), d).hexdigest())\n";
    std::string input;
    std::vector<std::string> ours;
    for (const auto& [keySize, dataSize] : sizes) {
        // Drawn once per size pair, so the six digests are compared on identical input.
        const std::string key = random(keySize), data = random(dataSize);
        for (const auto& [name, py] : names) {
            Mac mac = makeMac(name);
            mac->init(keyOf(key), nullptr, 0);
            ours.push_back(tagOf(*mac, data));
            input += std::string(py) + "," + toHex(key) + "," + toHex(data) + "\n";
        }
    }
    // One interpreter run serves all 6 x 6 = 36 lines, which avoids paying its start-up time for
    // every tag.
    const auto r = zyrtest::runCommand({python(), "-c", script}, input);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    // Relies on Python answering in input order, the order in which the tags were collected. If
    // the output runs short, expected stays empty and the comparison fails.
    for (const std::string& tag : ours) {
        std::string expected;
        lines >> expected;
        EXPECT_EQ(tag, expected);
    }
}

// The VMAC draft's vectors: key "abcdefghijklmnop", nonce "bcdefghi".
TEST(SefoAuthenticationMessageCode, VmacMatchesPublishedVectors) {
    // The lengths fall on round sizes and just past them: 42 x 3 + 2 = 128 and 170 x 3 + 2 = 512
    // bytes, against 65 and 129. The million repeats pass 3,000,000 bytes in a single update.
    const struct {
        std::string data;
        const char* tag64;
        const char* tag128;
    } cases[] = {
        {"", "2576be1c56d8b81b", "472766c70f74ed23481d6d7de4e80dac"},
        {"abc", "2d376cf5b1813ce5", "4ee815a06a1d71edd36fc75d51188a42"},
        {repeat("abc", 16), "e8421f61d573d298", "09f2c80c8e1007a0c12fae19fe4504ae"},
        {repeat("abc", 100), "4492df6c5cac1bbe", "66438817154850c61d8a412164803bcb"},
        {repeat("abc", 1000000), "09ba597dd7601113", "2b6b02288ffc461b75485de893c629dc"},
        {repeat("abc", 42) + "ab", "d638b73921f184de", "f7e95fe3da8db9e6bb973e65d0b4cea5"},
        {repeat("abc", 170) + "ab", "9da310281e6fd0a0", "bf53b8d2d70c05a85880c2e21caf1299"},
        {repeat("a", 65), "90ea57cb51bc92a3", "b29b00760a58c7ab92d66024d69c1b92"},
        {repeat("a", 129), "86348387d13d8233", "a7e52c3289d9b73b53576f059585ee79"},
        {repeat("abc", 65), "e86a86ec77a8bf61", "0a1b2f973044f469f405917e45010334"},
    };
    const SefoSecretKey key = keyOf("abcdefghijklmnop");
    for (const auto& c : cases) {
        Mac v64 = makeMac("VmacAES64");
        // Unlike HMAC, VMAC needs the nonce, here 8 bytes, and the tag depends on it as well as on
        // the key.
        v64->init(key, "bcdefghi", 8);
        EXPECT_EQ(v64->getDigestLength(), 8u);
        EXPECT_EQ(tagOf(*v64, c.data), c.tag64) << c.data.size();
        // The name without a width selects the 128-bit tag, and its lower case shows that the
        // lookup ignores case here too.
        Mac v128 = makeMac("vmacaes");
        v128->init(key, "bcdefghi", 8);
        EXPECT_EQ(v128->getDigestLength(), 16u);
        EXPECT_EQ(tagOf(*v128, c.data), c.tag128) << c.data.size();
    }
}

TEST(SefoAuthenticationMessageCode, NamesMatchIgnoringCaseAndDoNotMixWithDigests) {
    const SefoSecretKey key = keyOf("Jefe");
    for (const char* name : {"hmacsha256", "HMACSHA256", "HmacSHA256"}) {
        Mac mac = makeMac(name);
        mac->init(key, nullptr, 0);
        EXPECT_EQ(tagOf(*mac, "what do ya want for nothing?"),
                  "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    }
    // Near misses such as a dash, a trailing space or a shortened name must fail: apart from case,
    // the whole name has to match.
    for (const char* bad : {"HMAC-SHA256", "SHA-256", "HmacSHA256 ", "Vmac", ""}) {
        try {
            // Creation alone must throw, so the next line is reached only when a bad name was
            // accepted.
            makeMac(bad);
            ADD_FAILURE() << bad;
        } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
            EXPECT_EQ(e.getMessage(), "No MAC function for the given name as algorithm was not found.");
        }
    }
    // Digests and MACs have separate name sets: "SHA-256" is refused by makeMac above, and a MAC
    // name is refused by make.
    EXPECT_THROW(SefoHashTransformationFactory::make("HmacSHA256"), sefo::security::SefoNoSuchAlgorithmException);
}

TEST(SefoAuthenticationMessageCode, TagsCoverTheirOwnMessageAndKeepTheKey) {
    const SefoSecretKey key = keyOf("Jefe");
    Mac mac = makeMac("HmacSHA256");
    mac->init(key, nullptr, 0);
    const std::string first = tagOf(*mac, "what do ya want for nothing?");
    // No init or reset comes between the two tags, so digest itself must leave the MAC ready for a
    // new message under the same key.
    const std::string second = tagOf(*mac, "what do ya want for nothing?");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    mac->update("garbage", 7);
    // Drops the 7 pending bytes but not the key; otherwise the next tag would cover "garbage" as
    // well or fail as unkeyed.
    mac->reset();
    EXPECT_EQ(tagOf(*mac, "what do ya want for nothing?"), first);

    // Re-keying changes the key in force.
    mac->init(keyOf(std::string(20, '\x0b')), nullptr, 0);
    EXPECT_EQ(tagOf(*mac, "Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");

    // One byte less than the 32-byte tag. The call must throw rather than hand back a truncated
    // tag.
    unsigned char shortOut[31];
    EXPECT_THROW(mac->digest(shortOut, sizeof(shortOut)), sefo::security::SefoDigestException);
}

namespace {

// Behaves like its base and differs only in dynamic type, which is enough for init to refuse it.
class DerivedSecretKey : public SefoSecretKey {
public:
    using SefoSecretKey::SefoSecretKey;
};

}  // namespace

TEST(SefoAuthenticationMessageCode, OnlyExactlyASecretKeyIsAccepted) {
    const std::string bytes(16, 'k');
    // The bytes are mere filler, since it is the type of the key object that init is expected to
    // reject here.
    const sefo::security::key::SefoPrivateKey privateKey(bytes.data(), bytes.size(), "PKCS#8", "RSA");
    const DerivedSecretKey derived(bytes.data(), bytes.size(), "HMAC");
    for (const sefo::security::key::SefoKey* key :
         std::initializer_list<const sefo::security::key::SefoKey*>{&privateKey, &derived}) {
        Mac mac = makeMac("HmacSHA1");
        // Keyed with a valid key first, so that the tag after the refused init can show whether
        // the old key survived.
        mac->init(keyOf("Jefe"), nullptr, 0);
        try {
            mac->init(*key, nullptr, 0);
            ADD_FAILURE();
        } catch (const sefo::security::SefoInvalidKeyException& e) {
            // The reported name orders its words differently from the C++ class, and the test pins
            // that exact text, so renaming either one must leave the string alone.
            EXPECT_EQ(e.getClazzName(), "sefo::security::_hash::SefoMessageAuthenticationCode");
        }
        // The MAC is still keyed as before.
        EXPECT_EQ(tagOf(*mac, "what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    }
}

TEST(SefoAuthenticationMessageCode, EmptyKeysAndInitialVectors) {
    // HMAC takes an empty key (value from Python's hmac with an empty key).
    Mac hmac = makeMac("HmacSHA256");
    hmac->init(keyOf(""), nullptr, 0);
    EXPECT_EQ(tagOf(*hmac, ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");

    // HMAC takes no initial vector: one passed is not used (and does not abort).
    Mac withIv = makeMac("HmacSHA256");
    withIv->init(keyOf(""), "0123456789abcdef", 16);
    EXPECT_EQ(tagOf(*withIv, ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");

    // VMAC's AES refuses an empty key, and VMAC needs a nonce.
    const struct {
        std::string key;
        const char* iv;
        const char* text;
    } refused[] = {
        // (the library names the tag width only once keyed)
        {"", "bcdefghi", ": 0 is not a valid key length"},
        {"abcdefghijklmnop", nullptr, ": this object requires an IV"},
    };
    for (const auto& c : refused) {
        Mac vmac = makeMac("VmacAES");
        try {
            // The length is 8 in both rows, so in the second it is the null pointer that triggers
            // the refusal.
            vmac->init(keyOf(c.key), c.iv, 8);
            ADD_FAILURE() << c.text;
        } catch (const sefo::_rt::SefoStdException& e) {
            const std::string& m = e.getMessage();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. Start and end are checked separately because the text between them
            // depends on whether the key was already set.
            EXPECT_EQ(m.rfind("CryptoPP::Exception INVALID_ARGUMENT VMAC(AES)-", 0), 0u) << m;
            // The size comparison comes first so that the unsigned subtraction cannot wrap when
            // the message is shorter than the expected ending.
            EXPECT_TRUE(m.size() > strlen(c.text) && m.compare(m.size() - strlen(c.text), strlen(c.text), c.text) == 0)
                << m;
            EXPECT_EQ(e.getClazzName(), "sefo::security::_hash::SefoMessageAuthenticationCode");
        }
    }

    // A vector length of 0 stands for the key length.
    const std::string key = "abcdefghijklmnop", nonce = "0123456789abcdef";
    Mac implicitLength = makeMac("VmacAES");
    // With a 16-byte key, a length of 0 reads 16 bytes from the pointer, so a caller relying on
    // this must supply a nonce at least as long as the key.
    implicitLength->init(keyOf(key), nonce.data(), 0);
    Mac explicitLength = makeMac("VmacAES");
    explicitLength->init(keyOf(key), nonce.data(), 16);
    EXPECT_EQ(tagOf(*implicitLength, "abc"), tagOf(*explicitLength, "abc"));
}

TEST(SefoAuthenticationMessageCode, UnkeyedMacRefusesInsteadOfCrashing) {
    for (const char* name : {"HmacSHA256", "HmacMD5", "VmacAES", "VmacAES64"}) {
        Mac mac = makeMac(name);
        unsigned char out[64];
        // The refused update must leave the object intact, because digest and reset are called on
        // it next. Both update and digest throw, while reset has to return normally.
        EXPECT_THROW(mac->update("abc", 3), sefo::_rt::SefoStdException) << name;
        EXPECT_THROW(mac->digest(out, sizeof(out)), sefo::_rt::SefoStdException) << name;
        mac->reset();  // nothing to restart
    }
    // A wrapper built around a null pointer can never be keyed, so init reports an illegal state,
    // unlike the SefoStdException of a MAC that merely lacks a key.
    SefoAuthenticationMessageCode none(nullptr);
    EXPECT_THROW(none.init(keyOf("k"), nullptr, 0), sefo::_rt::SefoIllegalStateException);
}

TEST(SefoHashTransformationHardwareAvailability, FlagsFollowTheProcessor) {
    std::unique_ptr<sefo::security::_hash::SefoHashTransformationHardwareAvailability> record(
        sefo::security::_hash::SefoHashTransformationHardwareAvailability::createInstance());
    // The ARM and PowerPC flags are expected to be false unconditionally, so the test presumes an
    // x86 machine.
    EXPECT_FALSE(record->hasARM_SHA1());
    EXPECT_FALSE(record->hasARM_SHA2());
    EXPECT_FALSE(record->hasPowerPC_SHA256());
    EXPECT_FALSE(record->hasPowerPC_SHA512());
    // This file exists on Linux only. The leading space in the search text makes the match start
    // at the beginning of a flag name.
    const std::string cpuinfo = zyrtest::readFile("/proc/cpuinfo");
    EXPECT_EQ(record->hasIntel_SHA(), cpuinfo.find(" sha_ni") != std::string::npos);

    // Starts with every flag true, so the false values seen after the assignment can only have
    // come from the record.
    sefo::security::_hash::SefoHashTransformationHardwareAvailability copy(true, true, true, true, true);
    copy = *record;
    EXPECT_EQ(copy.hasIntel_SHA(), record->hasIntel_SHA());
    EXPECT_FALSE(copy.hasPowerPC_SHA512());
}

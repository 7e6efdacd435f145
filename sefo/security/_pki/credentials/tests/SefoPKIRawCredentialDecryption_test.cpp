// Key derivation and decryption of encrypted key files, checked against
// openssl's own derivation where one exists.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"
#include "testsupport/RunCommand.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::security::SefoMessageDigest;
using sefo::security::_pki::SefoPKIRawCredential;

namespace {

// Opens the derivation steps of the credential base to the test.
class Probe : public SefoPKIRawCredential {
public:
    Probe(const std::string& passphrase, int32_t mode) : SefoPKIRawCredential("probe", passphrase, mode) {}
    void loadLine(const std::string&, bool&) override {}
    bool hasDecryptedBinaryPrivateKey() const override { return false; }
    const unsigned char* getDecryptedBinaryPrivateKeyPtr() const override { return nullptr; }
    uint64_t getDecryptedBinaryPrivateKeyLength() const override { return 0; }
    using SefoPKIRawCredential::_createCipher;
    using SefoPKIRawCredential::_createKey;
    using SefoPKIRawCredential::_decrypt;
    using SefoPKIRawCredential::_queryIV;
    using SefoPKIRawCredential::_queryPEMDEKInfoKey;
};

const unsigned char IV16[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};

}  // namespace

TEST(SefoPKIRawCredentialDecryption, TraditionalPEMDerivationMatchesOpenssl) {
    if (!zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "openssl missing";
    }
    struct Case {
        int32_t cipherKind;
        const char* opensslCipher;
        uint64_t keyLength;
    };
    const Case cases[] = {
        {4, "-aes-128-cbc", 16}, {5, "-aes-192-cbc", 24}, {2, "-aes-256-cbc", 32}, {1, "-des-ede3-cbc", 24}};
    const std::string pass = "pem pass";
    Probe probe(pass, 0);
    std::unique_ptr<SefoMessageDigest> md5(SefoMessageDigest::createInstance("MD5"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opensslCipher);
        // openssl derives with the first 8 IV bytes as salt, exactly as the PEM reader does.
        const auto r = zyrtest::runCommand(
            {"openssl", "enc", c.opensslCipher, "-P", "-md", "md5", "-S", "0123456789abcdef", "-pass", "pass:" + pass});
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t at = r.out.find("key=") + 4;
        const std::string expected = r.out.substr(at, r.out.find('\n', at) - at);
        unsigned char key[32] = {};
        uint64_t keyLength = sizeof key;
        ASSERT_TRUE(probe._queryPEMDEKInfoKey(c.cipherKind, *md5, IV16, sizeof IV16,
                                              reinterpret_cast<const unsigned char*>(pass.data()), pass.size(), 1, key,
                                              keyLength));
        EXPECT_EQ(keyLength, c.keyLength);
        EXPECT_EQ(zyrtest::toHex(std::string(reinterpret_cast<char*>(key), keyLength)), [&] {
            std::string lower = expected;
            for (char& ch : lower) {
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
            return lower;
        }());
        // A short destination only reports the size needed.
        uint64_t small = 8;
        EXPECT_FALSE(probe._queryPEMDEKInfoKey(c.cipherKind, *md5, IV16, sizeof IV16, nullptr, 0, 1, key, small));
        EXPECT_EQ(small, c.keyLength);
    }
    uint64_t length = 32;
    unsigned char key[32];
    EXPECT_THROW(probe._queryPEMDEKInfoKey(3, *md5, IV16, 16, nullptr, 0, 1, key, length),
                 SefoIllegalArgumentException);
    EXPECT_THROW(probe._queryPEMDEKInfoKey(2, *md5, IV16, 4, nullptr, 0, 1, key, length), SefoIllegalArgumentException);
}

TEST(SefoPKIRawCredentialDecryption, RefusalsComeBeforeAnyDerivation) {
    const unsigned char data[32] = {};
    uint64_t out = 0;
    // No decryption in load modes 1 to 3.
    for (int mode : {1, 2, 3}) {
        Probe probe("pw", mode);
        EXPECT_THROW(probe._decrypt(data, 32, 2, 1, nullptr, 0, 0, IV16, 16, 0, 0, 0, false, out),
                     SefoIllegalStateException);
    }
    Probe probe("pw", 0);
    struct Case {
        const char* what;
        int32_t cipherKind;
        int32_t kdfKind;
        const unsigned char* iv;
        uint64_t ivLength;
        int32_t flavour;
    };
    unsigned char longIV[40] = {};
    const Case cases[] = {
        {"unknown kdf", 2, 9, IV16, 16, 0},        {"unknown cipher", 7, 3, nullptr, 0, -1},
        {"pem without iv", 2, 1, nullptr, 0, 0},   {"pem iv of 4 bytes", 2, 1, IV16, 4, 0},
        {"pem iv above 32", 2, 1, longIV, 40, 0},  {"pem with ctr", 3, 1, IV16, 16, 0},
        {"argon2 flavour 5", 2, 4, nullptr, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(probe._decrypt(data, 32, c.cipherKind, c.kdfKind, nullptr, 0, 0, c.iv, c.ivLength, c.flavour, 0, 0,
                                    false, out),
                     SefoIllegalArgumentException);
    }
    // PuTTY version 2 and version 3 without Argon2 header: a zero IV.
    unsigned char iv[32];
    for (int32_t kdf : {3, 4}) {
        uint64_t ivLength = sizeof iv;
        std::memset(iv, 0xAA, sizeof iv);
        ASSERT_TRUE(probe._queryIV(kdf, nullptr, 0, nullptr, 0, 0, -1, 0, 0, iv, ivLength));
        EXPECT_EQ(ivLength, 16u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(iv), 16), std::string(16, '\0'));
    }
}

TEST(SefoPKIRawCredentialDecryption, CTRDecryptionRoundTripsOpensslAndIgnoresThePaddingFlag) {
    if (!zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "openssl missing";
    }
    // A PuTTY-v2-keyed AES-256-CTR decryption of data openssl encrypted with
    // the same key (SHA-1 of counter and passphrase) and a zero IV.
    const std::string pass = "ctr";
    std::string keyHex;
    for (int i = 0; i < 2; ++i) {
        const std::string block = std::string("\0\0\0", 3) + static_cast<char>(i) + pass;
        keyHex += zyrtest::runCommand({"openssl", "dgst", "-sha1", "-hex", "-r"}, block).out.substr(0, 40);
    }
    keyHex.resize(64);
    const std::string plain = "seventeen bytes!!";
    const auto enc = zyrtest::runCommand(
        {"openssl", "enc", "-aes-256-ctr", "-nosalt", "-K", keyHex, "-iv", std::string(32, '0')}, plain);
    ASSERT_EQ(enc.status, 0) << enc.err;
    Probe probe(pass, 0);
    for (bool noPadding : {false, true}) {
        uint64_t outLength = 0;
        unsigned char* out = probe._decrypt(reinterpret_cast<const unsigned char*>(enc.out.data()), enc.out.size(), 3,
                                            3, nullptr, 0, 0, nullptr, 0, 0, 0, 0, noPadding, outLength);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), outLength), plain);
        std::free(out);
    }
}

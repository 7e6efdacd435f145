/*
 * Runs AES, DES, DESede and Blowfish in ECB, CBC and CTR and compares the bytes with published
 * vectors, with the openssl program, or with a freshly made cipher. Most tests go through
 * SefoCipher by way of the ciphertest helpers; the last ones also build the AES filters directly
 * to look at their state. A message follows a fixed order: init with mode 1 to encrypt or 2 to
 * decrypt, any number of update calls, then one doFinal, after which a new init is needed. The
 * failure tests pin exception types, message texts and reported class names, so rewording a
 * message in the library breaks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/crypto/aes/SefoCBC_AESFilter.h"
#include "sefo/crypto/aes/SefoCTR_AESFilter.h"
#include "sefo/crypto/aes/SefoECB_AESFilter.h"
#include "sefo/crypto/tests/CipherTestUtil.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchPaddingException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "testsupport/RunCommand.h"

using ciphertest::crypt;
using ciphertest::key;
using ciphertest::make;
using ciphertest::run;
using ciphertest::runPieces;
using sefo::crypto::SefoCipher;
using zyrtest::fromHex;
using zyrtest::toHex;

namespace {

// 64 bytes, which is four AES blocks or eight blocks of an 8-byte cipher, so it can be used whole
// with NoPadding. Tests that need a partial block cut it with substr.
const std::string kPlain = fromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

// One known answer, with key, iv and cipher as hex text. An empty iv makes the tests pass a null
// pointer with length 0 to init, which is what ECB expects.
struct Vector {
    const char* transformation;
    const char* key;
    const char* iv;
    const char* cipher;
};

}  // namespace

// NIST SP 800-38A, F.1 (ECB), F.2 (CBC), F.5 (CTR), for all three key sizes.
TEST(SefoBlockCipherFilter, AesMatchesNistVectors) {
    // No row uses padding, so each expected text is as long as kPlain: 128 hex digits for 64
    // bytes.
    const Vector vectors[] = {
        {"AES/ECB/NoPadding", "2b7e151628aed2a6abf7158809cf4f3c", "",
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed030688"
         "7b0c785e27e8ad3f8223207104725dd4"},
        {"AES/ECB/NoPadding", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "",
         "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eefef7afd2270e2e60adce0ba2face6444e"
         "9a4b41ba738d6c72fb16691603c18e0e"},
        {"AES/ECB/NoPadding", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "",
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d"
         "23304b7a39f9f3ff067d8d8f9e24ecc7"},
        {"AES/CBC/NoPadding", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e22229516"
         "3ff1caa1681fac09120eca307586e1a7"},
        {"AES/CBC/NoPadding", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "000102030405060708090a0b0c0d0e0f",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a571b242012fb7ae07fa9baac3df102e0"
         "08b0e27988598881d920a9e64f5615cd"},
        {"AES/CBC/NoPadding", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "000102030405060708090a0b0c0d0e0f",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461"
         "b2eb05e2c39be9fcda6c19078c6a9d1b"},
        {"AES/CTR/NoPadding", "2b7e151628aed2a6abf7158809cf4f3c", "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
         "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff5ae4df3edbd5d35e5b4f09020db03eab"
         "1e031dda2fbe03d1792170a0f3009cee"},
        {"AES/CTR/NoPadding", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
         "1abc932417521ca24f2b0459fe7e6e0b090339ec0aa6faefd5ccc2c6f4ce8e941e36b26bd1ebc670d1bd1d665620abf7"
         "4f78a7f6d29809585a97daec58c6b050"},
        {"AES/CTR/NoPadding", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
         "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c52b0930daa23de94ce87017ba2d84988d"
         "dfc9c58db67aada613c2dd08457941a6"},
    };
    for (const Vector& v : vectors) {
        // The key is part of the trace because three rows share each transformation and differ in
        // key size.
        SCOPED_TRACE(std::string(v.transformation) + " " + v.key);
        const std::string k = fromHex(v.key), iv = fromHex(v.iv), expected = fromHex(v.cipher);
        EXPECT_EQ(toHex(crypt(v.transformation, 1, k, iv, kPlain)), v.cipher);
        // Decryption starts from the published ciphertext and not from the output above, so two
        // errors that cancel each other out cannot pass.
        EXPECT_EQ(crypt(v.transformation, 2, k, iv, expected), kPlain);
        // The same through pieces that split blocks, with a small output room.
        auto c = make(v.transformation);
        const auto sk = key(k);
        c->init(1, sk, iv.empty() ? nullptr : iv.data(), iv.size());
        // 64 bytes in pieces of 7 make ten update calls, and with room for 5 bytes these can
        // return at most 50. At least 14 bytes must therefore wait inside the filter, and
        // getOutputSize(0) has to count them or the last doFinal would have too little room.
        EXPECT_EQ(toHex(runPieces(*c, kPlain, 7, 5)), v.cipher);
    }
}

// Every cipher, mode and padding against "openssl enc", both directions,
// with lengths around the block size.
TEST(SefoBlockCipherFilter, AgreesWithOpensslEnc) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    struct Case {
        // Lengths are in bytes. An ivLength of 0 leaves out openssl's -iv option and gives our
        // side a null IV. The legacy flag marks the ciphers for which openssl is told to load its
        // legacy provider.
        const char* ours;
        const char* theirs;
        size_t keyLength;
        size_t ivLength;
        bool legacy;
    };
    const Case cases[] = {
        {"AES/ECB/PKCS5Padding", "-aes-128-ecb", 16, 0, false},
        {"AES/CBC/PKCS5Padding", "-aes-192-cbc", 24, 16, false},
        {"AES/CBC/PKCS5Padding", "-aes-256-cbc", 32, 16, false},
        {"AES/CTR/NoPadding", "-aes-256-ctr", 32, 16, false},
        {"Blowfish/ECB/PKCS5Padding", "-bf-ecb", 16, 0, true},
        {"Blowfish/CBC/PKCS5Padding", "-bf-cbc", 16, 8, true},
        {"DES/ECB/PKCS5Padding", "-des-ecb", 8, 0, true},
        {"DES/CBC/PKCS5Padding", "-des-cbc", 8, 8, true},
        {"DESede/ECB/PKCS5Padding", "-des-ede3", 24, 0, false},
        {"DESede/CBC/PKCS5Padding", "-des-ede3-cbc", 24, 8, false},
    };
    std::string keyBytes, ivBytes;
    // The multiplier is odd, so the 32 bytes all differ even after the cast drops the high bits (i
    // = 15 gives 0x102, stored as 0x02). The three 8-byte parts of a DESede key are thus distinct,
    // and mixing them up would change the result.
    for (int i = 0; i < 32; ++i) keyBytes.push_back(static_cast<char>(0x11 * i + 3));
    for (int i = 0; i < 16; ++i) ivBytes.push_back(static_cast<char>(0xa0 + i));
    for (const Case& c : cases) {
        // With PKCS padding and 16-byte blocks these lengths give 16, 16, 32 and 32 bytes: an
        // empty message still gets a full padding block, and so does one that already ends on a
        // block boundary. With 8-byte blocks they give 8, 16, 24 and 24. CTR keeps the length as
        // it is.
        for (size_t length : {0u, 15u, 16u, 17u}) {
            SCOPED_TRACE(std::string(c.ours) + " length " + std::to_string(length));
            const std::string k = keyBytes.substr(0, c.keyLength), iv = ivBytes.substr(0, c.ivLength);
            std::string plain;
            for (size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>(i * 7));
            std::vector<std::string> argv = {"openssl", "enc", c.theirs, "-K", toHex(k)};
            if (!iv.empty()) {
                argv.insert(argv.end(), {"-iv", toHex(iv)});
            }
            // Naming any provider stops openssl from loading its default one by itself, so both
            // are listed.
            if (c.legacy) {
                argv.insert(argv.end(), {"-provider", "legacy", "-provider", "default"});
            }
            const auto theirs = zyrtest::runCommand(argv, plain);
            // Without openssl's output there is nothing to compare with, so a failed run ends the
            // whole test and shows what openssl wrote to its error stream.
            ASSERT_EQ(theirs.status, 0) << theirs.err;
            const std::string ours = crypt(c.ours, 1, k, iv, plain);
            EXPECT_EQ(toHex(ours), toHex(theirs.out));
            EXPECT_EQ(crypt(c.ours, 2, k, iv, ours), plain);
        }
    }
}

// NoPadding in ECB and CBC against "openssl enc -nopad", DES and DES-EDE3 in CTR by round trip.
TEST(SefoBlockCipherFilter, NoPaddingAgreesWithOpensslAndCtrRoundTrips) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    // 24 bytes made of three different 8-byte parts. DESede uses all of them, Blowfish/CBC the
    // first 16 and DES the first 8.
    const std::string k = fromHex("0123456789abcdeffedcba98765432100011223344556677");
    const std::string iv = fromHex("1122334455667788");
    // 48 bytes is a multiple of the 8-byte block, which -nopad and NoPadding both require.
    const std::string plain = kPlain.substr(0, 48);
    struct Case {
        const char* ours;
        const char* theirs;
        size_t keyLength;
        bool legacy;
    };
    for (const Case& c :
         {Case{"DESede/CBC/NoPadding", "-des-ede3-cbc", 24, false}, Case{"DES/CBC/NoPadding", "-des-cbc", 8, true},
          Case{"Blowfish/CBC/NoPadding", "-bf-cbc", 16, true}}) {
        SCOPED_TRACE(c.ours);
        // This local hides the ciphertest::key helper inside the loop. That works because crypt
        // takes the raw key bytes and builds the key object itself.
        const std::string key = k.substr(0, c.keyLength);
        std::vector<std::string> argv = {"openssl", "enc", c.theirs, "-nopad", "-K", toHex(key), "-iv", toHex(iv)};
        if (c.legacy) argv.insert(argv.end(), {"-provider", "legacy", "-provider", "default"});
        const auto theirs = zyrtest::runCommand(argv, plain);
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        EXPECT_EQ(toHex(crypt(c.ours, 1, key, iv, plain)), toHex(theirs.out));
    }
    for (const char* t : {"DES/CTR/NoPadding", "DESede/CTR/NoPadding", "Blowfish/CTR/NoPadding"}) {
        SCOPED_TRACE(t);
        // A prefix test. The slash matters: a search for just "DES" would also match DESede and
        // cut its 24-byte key down to 8.
        const std::string key = std::string(t).rfind("DES/", 0) == 0 ? k.substr(0, 8) : k;
        // 21 bytes are two 8-byte blocks and 5 bytes more, so the key stream has to stop inside a
        // block.
        const std::string enc = crypt(t, 1, key, iv, plain.substr(0, 21));
        EXPECT_EQ(enc.size(), 21u);
        // A round trip alone would also succeed for a cipher that changed nothing; this comparison
        // rules that out.
        EXPECT_NE(enc, plain.substr(0, 21));
        EXPECT_EQ(crypt(t, 2, key, iv, enc), plain.substr(0, 21));
    }
}

// getOutputSize is the true size: doFinal succeeds with exactly that room,
// and one byte less is refused before anything is consumed.
TEST(SefoBlockCipherFilter, OutputSizeIsExactForPaddedEncryption) {
    const std::string k(16, 'k'), iv(16, 'i');
    const auto sk = key(k);
    struct Case {
        // The size column shows the rule: PKCS padding always adds between 1 and 16 bytes, so 15
        // becomes 16 but 16 becomes 32. NoPadding in CBC and CTR keeps the input length.
        const char* transformation;
        size_t in;
        uint64_t size;
    };
    for (const Case& c : {Case{"AES/CBC/PKCS5Padding", 0, 16}, Case{"AES/CBC/PKCS5Padding", 15, 16},
                          Case{"AES/CBC/PKCS5Padding", 16, 32}, Case{"AES/ECB/PKCS5Padding", 17, 32},
                          Case{"AES/CBC/NoPadding", 16, 16}, Case{"AES/CTR/NoPadding", 17, 17}}) {
        SCOPED_TRACE(std::string(c.transformation) + " " + std::to_string(c.in));
        auto cipher = make(c.transformation);
        const bool ecb = std::string(c.transformation).find("ECB") != std::string::npos;
        cipher->init(1, sk, ecb ? nullptr : iv.data(), ecb ? 0 : 16);
        EXPECT_EQ(cipher->getOutputSize(c.in), c.size);
        const std::string in(c.in, 'p');
        std::string out(c.size, '\0');
        // Keeps c.size - 1 from wrapping round to a huge room if a row with size 0 is added.
        if (c.size != 0) {
            EXPECT_THROW(cipher->doFinal(in.data(), in.size(), out.data(), c.size - 1),
                         sefo::crypto::SefoShortBufferException);
        }
        // Same cipher, same input and no init in between. This gives the right count only if the
        // refused call left the message open and took none of its bytes, unlike a decryption
        // failure, which ends the message.
        EXPECT_EQ(cipher->doFinal(in.data(), in.size(), out.data(), out.size()), c.size);
    }
    // Bytes held back by update count too.
    auto cipher = make("AES/CBC/PKCS5Padding");
    cipher->init(1, sk, iv.data(), 16);
    char buffer[64];
    EXPECT_EQ(cipher->update("0123456789", 10, buffer, 0), 0u);
    // The ten bytes above do not fill a block, so they are held. 10 + 6 = 16 is a full block and
    // needs another one for padding, hence 32; 10 + 5 = 15 leaves room for one padding byte, hence
    // 16.
    EXPECT_EQ(cipher->getOutputSize(6), 32u);
    EXPECT_EQ(cipher->getOutputSize(5), 16u);
}

// Output that did not fit into update's buffer is kept and comes out first.
TEST(SefoBlockCipherFilter, UpdateKeepsWhatDoesNotFit) {
    const std::string k(32, 'k'), iv(16, 'i');
    const std::string whole = crypt("AES/CBC/PKCS5Padding", 1, k, iv, kPlain);
    auto c = make("AES/CBC/PKCS5Padding");
    const auto sk = key(k);
    c->init(1, sk, iv.data(), 16);
    char small[3];
    // 40 bytes complete two blocks, yet a room of 0 is no error for update: it returns 0 and the
    // 32 finished bytes wait for a later call. doFinal differs here, as it throws when the room is
    // too small.
    EXPECT_EQ(c->update(kPlain.data(), 40, small, 0), 0u);
    std::string out;
    // small is passed as a pointer, and append reads from it only after update has returned, so
    // the order in which the two arguments are evaluated does not matter.
    out.append(small, c->update(kPlain.data() + 40, 24, small, sizeof(small)));
    EXPECT_EQ(out.size(), 3u);
    // The padded message is 64 + 16 = 80 bytes long and 3 are already out, so 77 are left for
    // doFinal.
    std::string rest(c->getOutputSize(0), '\0');
    out.append(rest.data(), c->doFinal(nullptr, 0, rest.data(), rest.size()));
    EXPECT_EQ(toHex(out), toHex(whole));
    // Decrypting in odd pieces gives the message back.
    c->init(2, sk, iv.data(), 16);
    EXPECT_EQ(runPieces(*c, whole, 5, 7), kPlain);
}

// Pins how Crypto++ errors reach the caller: as SefoStdException, with the error type in front of
// the library's own text. The class name reported is that of the shared stream filter and not of
// the AES filter for the mode.
TEST(SefoBlockCipherFilter, DecryptionFailuresAreLibraryMessages) {
    const std::string k(16, 'k'), iv(16, 'i');
    struct Case {
        const char* transformation;
        std::string in;
        const char* message;
    };
    const std::string good = crypt("AES/CBC/PKCS5Padding", 1, k, iv, "hello");
    std::string badPad = good;
    // In CBC one changed ciphertext bit scrambles its whole decrypted block, so the padding bytes
    // come out wrong. Key, IV and text are fixed, so the outcome is the same on every run.
    badPad[15] ^= 0x01;
    // The empty input is refused although 0 is a multiple of 16, because a padded message has at
    // least one block. The NoPadding row shows that the length rule holds without padding as well.
    for (const Case& c : {
             Case{"AES/CBC/PKCS5Padding", badPad,
                  "CryptoPP::Exception INVALID_DATA_FORMAT StreamTransformationFilter: invalid PKCS #7 block padding "
                  "found"},
             Case{"AES/CBC/PKCS5Padding", std::string(15, 'x'),
                  "CryptoPP::Exception INVALID_DATA_FORMAT StreamTransformationFilter: ciphertext length is not a "
                  "multiple of block size"},
             Case{"AES/CBC/PKCS5Padding", "",
                  "CryptoPP::Exception INVALID_DATA_FORMAT StreamTransformationFilter: ciphertext length is not a "
                  "multiple of block size"},
             Case{"AES/CBC/NoPadding", std::string(17, 'x'),
                  "CryptoPP::Exception INVALID_DATA_FORMAT StreamTransformationFilter: ciphertext length is not a "
                  "multiple of block size"},
         }) {
        SCOPED_TRACE(c.message);
        // Reaching ADD_FAILURE means that nothing was thrown. An exception of another type is not
        // caught here and fails the test by leaving it.
        try {
            crypt(c.transformation, 2, k, iv, c.in);
            ADD_FAILURE() << "no failure";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_EQ(e.getMessage(), c.message);
            EXPECT_EQ(e.getClazzName(), "sefo::crypto::_filter::SefoStreamTransformationFilter");
        }
    }
    try {
        // The one encryption case: 5 bytes without padding cannot fill a block. The error type is
        // the same as above, but the text speaks of plaintext.
        crypt("AES/ECB/NoPadding", 1, k, "", "short");
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_EQ(e.getMessage(),
                  "CryptoPP::Exception INVALID_DATA_FORMAT StreamTransformationFilter: plaintext length is not a "
                  "multiple of block size and NO_PADDING is specified");
    }
}

// Provokes the faults that init can report and shows which one wins when an argument list holds
// several. The cbc object is reused on purpose, because a refused init must not keep the next one
// from being judged on its own arguments.
TEST(SefoBlockCipherFilter, InitChecksInOrder) {
    const std::string iv(16, 'i');
    const auto k16 = key(std::string(16, 'k'));
    // Takes any callable and requires SefoIllegalArgumentException with exactly this message. The
    // message also labels the failure when nothing is thrown.
    auto expectArg = [](auto&& call, const char* message) {
        try {
            call();
            ADD_FAILURE() << message;
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), message);
        }
    };
    auto cbc = make("AES/CBC/NoPadding");
    expectArg([&] { cbc->init(1, k16, iv.data(), 15); }, "Invalid IV vector size (not 16 in bytes).");
    auto des = make("DES/CBC/NoPadding");
    // The 16-byte key is wrong for DES too, yet the IV is what gets reported: the IV length is
    // checked before the key is used.
    expectArg([&] { des->init(1, k16, iv.data(), 16); }, "Invalid IV vector size (not 8 in bytes).");
    auto ecb = make("AES/ECB/NoPadding");
    expectArg([&] { ecb->init(1, k16, iv.data(), 16); }, "ECB dose not use IV.");
    ecb->init(1, k16, iv.data(), 0);  // a pointer with length 0 is fine for ECB
    char buf[1];
    ecb->getIV(buf, 0);  // ECB writes nothing and does not fail

    // Mode 3 fails after the IV was stored.
    const std::string iv2(16, 'z');
    expectArg([&] { cbc->init(3, k16, iv2.data(), 16); }, "Unknown mode for block cipher.");
    char got[16];
    // The fill byte z differs from the i of the earlier calls, so this proves that the refused
    // init replaced the IV. One byte of room less than the IV needs is refused.
    cbc->getIV(got, 16);
    EXPECT_EQ(std::string(got, 16), iv2);
    EXPECT_THROW(cbc->getIV(got, 15), sefo::crypto::SefoShortBufferException);

    // Key class and key lengths.
    sefo::security::key::SefoPublicKey pub("abc", 3, "X.509", "RSA");
    try {
        cbc->init(1, pub, iv.data(), 16);
        ADD_FAILURE();
    } catch (const sefo::security::SefoInvalidKeyException& e) {
        EXPECT_EQ(e.getMessage(), "The given key object is not for symmetric cipher.");
    }
    // 80 bytes do not fit the key storage a keying holds inline.
    for (const size_t length : {20, 80}) {
        try {
            cbc->init(1, key(std::string(length, 'k')), iv.data(), 16);
            ADD_FAILURE() << length;
        } catch (const sefo::security::SefoInvalidKeyException& e) {
            EXPECT_EQ(e.getMessage(), "CryptoPP::Exception INVALID_ARGUMENT AES/CBC: " + std::to_string(length) +
                                          " is not a valid key length");
        }
    }
    const auto k20 = key(std::string(20, 'k'));
    // A failed keying leaves no message open.
    EXPECT_THROW(cbc->update("x", 1, buf, 1), sefo::_rt::SefoIllegalStateException);
    auto bf = make("Blowfish/CBC/NoPadding");
    // The same 20 bytes that AES refuses are accepted here, since Blowfish keys can vary in
    // length. Key length is thus a matter for each cipher and not a common rule.
    bf->init(1, k20, iv.data(), 8);
    auto ede = make("DESede/CBC/NoPadding");
    // DESede wants all 24 bytes; a 16-byte key is not stretched into two-key form.
    EXPECT_THROW(ede->init(1, k16, iv.data(), 8), sefo::security::SefoInvalidKeyException);
    // This key is too short as well, but the call is turned down as unsupported before the key
    // matters.
    EXPECT_THROW(ede->initWithAuth(1, k16, iv.data(), 8, nullptr, 0, nullptr, 0),
                 sefo::_rt::SefoUnsupportedOperationException);
    const auto empty = key("");
    EXPECT_THROW(cbc->init(1, empty, iv.data(), 16), sefo::security::SefoInvalidKeyException);
}

// Follows one CTR filter from construction through two messages. Name and block size can be read
// before init, while size queries and data calls need an open message.
TEST(SefoBlockCipherFilter, StateBeforeInitAndAfterFinal) {
    sefo::crypto::_filter::impl::SefoCTR_AESFilter ctr("nopadding");
    EXPECT_EQ(ctr.getAlgorithm(), "AES/CTR/NoPadding");
    EXPECT_EQ(ctr.getBlockSize(), 16u);
    char out[1];
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one braced list.
    for (auto call :
         {+[](sefo::crypto::_filter::SefoStreamTransformationFilter&f, char*) { f.getOutputSize(1); },
          +[](sefo::crypto::_filter::SefoStreamTransformationFilter&f, char*o) { f.doFinal("a", 1, o, 0); },
          +[](sefo::crypto::_filter::SefoStreamTransformationFilter&f, char*o) { f.update("a", 1, o, 1); }}) {
        try {
            call(ctr, out);
            ADD_FAILURE();
        } catch (const sefo::_rt::SefoIllegalStateException& e) {
            EXPECT_EQ(e.getMessage(), "Cipher filter is not initialized.");
        }
    }
    try {
        // The constructor itself throws, so an unsupported padding shows up before any key or IV
        // is given.
        sefo::crypto::_filter::impl::SefoCTR_AESFilter bad("PKCS5Padding");
        ADD_FAILURE();
    } catch (const sefo::crypto::SefoNoSuchPaddingException& e) {
        EXPECT_EQ(e.getMessage(), "The given padding rather than NoPadding is not supported ont CTR mode.");
        EXPECT_EQ(e.getClazzName(), "sefo::crypto::_filter::impl::SefoCTR_AESFilter");
    }
    // A finished message takes no more data until the next init; re-init switches direction.
    const auto sk = key(std::string(16, 'k'));
    const std::string iv(16, 'i');
    ctr.init(1, sk, iv.data(), 16);
    char enc[4];
    // Stops the test on a wrong count, because the decryption below reads all four bytes of enc.
    ASSERT_EQ(ctr.doFinal("abcd", 4, enc, 4), 4u);
    EXPECT_THROW(ctr.update("a", 1, out, 1), sefo::_rt::SefoIllegalStateException);
    ctr.init(2, sk, iv.data(), 16);
    char dec[4];
    ASSERT_EQ(ctr.doFinal(enc, 4, dec, 4), 4u);
    EXPECT_EQ(std::string(dec, 4), "abcd");
}

// One filter reused for many messages (same key, new IV, odd lengths,
// alternating direction) gives the bytes of a fresh filter every time.
TEST(SefoBlockCipherFilter, ReuseAcrossMessagesMatchesFreshFilters) {
    const std::string k(32, '\x31');
    const auto sk = key(k);
    for (const char* t :
         {"AES/CTR/NoPadding", "AES/CBC/PKCS5Padding", "AES/ECB/PKCS5Padding", "DES/CBC/PKCS5Padding"}) {
        SCOPED_TRACE(t);
        const bool ecb = std::string(t).find("ECB") != std::string::npos;
        const bool des = std::string(t).rfind("DES", 0) == 0;
        const std::string kk = des ? k.substr(0, 8) : k;
        const auto key2 = key(kk);
        auto c = make(t);
        for (int i = 0; i < 4; ++i) {
            // Each round has its own IV, from a to d, so a chaining value or counter left over
            // from the round before would change the output.
            const std::string iv = ecb ? "" : std::string(des ? 8 : 16, static_cast<char>('a' + i));
            // Lengths 13, 20, 27 and 34: none is a multiple of 8 or 16, so each message ends
            // inside a block and would expose leftover bytes in the next round.
            const std::string plain = kPlain.substr(0, 13 + 7 * i);
            c->init(1, key2, iv.empty() ? nullptr : iv.data(), iv.size());
            // A room of 64 exceeds the longest output, 48 bytes, so nothing waits for lack of room
            // here; only the split of the input is odd.
            const std::string sealed = runPieces(*c, plain, 5, 64);
            EXPECT_EQ(toHex(sealed), toHex(crypt(t, 1, kk, iv, plain)));
            c->init(2, key2, iv.empty() ? nullptr : iv.data(), iv.size());
            EXPECT_EQ(run(*c, sealed), plain);
        }
    }
}

// A message that fails is dropped: the filter takes no more of it, and the
// next init starts a message that decrypts as a fresh filter's would.
TEST(SefoBlockCipherFilter, AFailedMessageIsDroppedUntilTheNextInit) {
    const std::string k(16, 'k'), iv(16, 'i');
    const auto sk = key(k);
    const std::string good = crypt("AES/CBC/PKCS5Padding", 1, k, iv, "hello");
    std::string badPad = good;
    badPad[15] ^= 0x01;
    sefo::crypto::_filter::impl::SefoCBC_AESFilter cbc("PKCS5Padding");
    char out[64];
    cbc.init(2, sk, iv.data(), 16);
    EXPECT_THROW(cbc.doFinal(badPad.data(), badPad.size(), out, sizeof out), sefo::_rt::SefoStdException);
    EXPECT_THROW(cbc.update("a", 1, out, sizeof out), sefo::_rt::SefoIllegalStateException);
    // The input is valid this time and is still refused, so it is the state left by the failure
    // that counts and not the data.
    EXPECT_THROW(cbc.doFinal(good.data(), good.size(), out, sizeof out), sefo::_rt::SefoIllegalStateException);
    cbc.init(2, sk, iv.data(), 16);
    // Three bytes cannot complete a block, so nothing comes out yet. The other 13 complete it, and
    // bytes left from the failed message would spoil the result.
    EXPECT_EQ(cbc.update(good.data(), 3, out, sizeof out), 0u);
    const uint64_t n = cbc.doFinal(good.data() + 3, good.size() - 3, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "hello");
}

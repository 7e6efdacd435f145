/*
 * Checks how SefoCipher turns a transformation string into a working cipher and what it reports
 * when it cannot. createInstance splits the string into algorithm, mode and padding, and each part
 * can be refused at a different stage, which shows in the exception's type and class name. The
 * pointer it returns belongs to the caller, so the tests wrap it with make or delete it. Further
 * tests cover a SefoCipher with no filter behind it, the hardware query and a simple round trip.
 */
#include <gtest/gtest.h>

#include <string>

#include "sefo/crypto/SefoCipher.h"
#include "sefo/crypto/tests/CipherTestUtil.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoNoSuchPaddingException.h"

using ciphertest::crypt;
using ciphertest::key;
using ciphertest::make;
using sefo::crypto::SefoCipher;

// getAlgorithm returns the library's own spelling whatever the case of the input, and DESede comes
// back as DES-EDE3.
TEST(SefoCipher, AcceptedTransformationsAndTheirNames) {
    struct Case {
        std::string transformation;
        const char* algorithm;
        uint32_t blockSize;
        bool authenticates;
    };
    // Empty parts between slashes are skipped and a fourth part is ignored. The last row pads the
    // 17-character name with slashes to 255 characters, the longest length accepted; 256 is
    // refused in the next test.
    const Case cases[] = {
        {"aes/cbc/pkcs5padding", "AES/CBC/PKCS5Padding", 16, false},
        {"AES/ECB/NoPadding", "AES/ECB/NoPadding", 16, false},
        {"AES/CTR/nopadding", "AES/CTR/NoPadding", 16, false},
        {"aes/gcm/nopadding", "AES/GCM/NoPadding", 16, true},
        {"DESede/CBC/PKCS5Padding", "DES-EDE3/CBC/PKCS5Padding", 8, false},
        {"DES/ECB/NoPadding", "DES/ECB/NoPadding", 8, false},
        {"blowfish/ctr/NoPadding", "Blowfish/CTR/NoPadding", 8, false},
        {"rsa/ecb/pkcs1padding", "RSA/ECB/PKCS1Padding", 0, false},
        {"/AES//CBC/NoPadding/", "AES/CBC/NoPadding", 16, false},
        {"AES/CBC/NoPadding/extra", "AES/CBC/NoPadding", 16, false},
        {"AES/CBC/NoPadding" + std::string(255 - 17, '/'), "AES/CBC/NoPadding", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transformation);
        auto cipher = make(c.transformation);
        EXPECT_EQ(cipher->getAlgorithm(), c.algorithm);
        EXPECT_EQ(cipher->canAuthenticateMessage(), c.authenticates);
        // 0 in the RSA row means that its block size is not checked.
        if (c.blockSize != 0) {
            EXPECT_EQ(cipher->getBlockSize(), c.blockSize);
        }
    }
}

// The class name tells how far the lookup got: the common factory for an unknown algorithm, the
// algorithm's own factory for a mode, and the utility or the filter itself for a padding.
TEST(SefoCipher, RefusedTransformations) {
    struct Case {
        std::string transformation;
        bool algorithmFault;  // else a padding fault
        const char* message;
        const char* clazz;
    };
    const char* kFactory = "sefo::crypto::_filter::SefoStreamTransformationFilterFactory";
    const char* kUtility = "sefo::crypto::_filter::impl::SefoFilterUtility";
    // DES-EDE3 is refused although getAlgorithm returns it, so a reported name cannot always be
    // fed back in. Blanks are not trimmed, and a missing mode or padding is reported like an
    // unknown one. For AES/CTR, Zeros fails in the padding lookup, while PKCS5Padding passes it
    // and is refused by the CTR filter.
    const Case cases[] = {
        {"DES-EDE3/CBC/PKCS5Padding", true, "The given algorithm is not supported.", kFactory},
        {" AES/CBC/NoPadding", true, "The given algorithm is not supported.", kFactory},
        {"", true, "The given algorithm is not supported.", kFactory},
        {"AES/CBC/NoPadding" + std::string(256 - 17, '/'), true, "The given algorithm is not supported.", kFactory},
        {"AES", true, "The given mode is not supported.", "sefo::crypto::_filter::SefoAESFilterFactory"},
        {"AES/OFB/NoPadding", true, "The given mode is not supported.", "sefo::crypto::_filter::SefoAESFilterFactory"},
        {"DESede/GCM/NoPadding", true, "The given mode is not supported.",
         "sefo::crypto::_filter::SefoDES_EDE3FilterFactory"},
        {"Blowfish/GCM/NoPadding", true, "The given mode is not supported.",
         "sefo::crypto::_filter::SefoBlowfishFilterFactory"},
        {"RSA/CBC/PKCS1Padding", true, "The given mode is not supported.",
         "sefo::crypto::_filter::SefoRSAFilterFactory"},
        {"RSA/ECB/NoPadding", false, "The given padding is not supported.",
         "sefo::crypto::_filter::SefoRSAFilterFactory"},
        {"AES/CBC", false, "The given padding is not supported.", kUtility},
        {"AES/CTR/Zeros", false, "The given padding is not supported.", kUtility},
        {"AES/CTR/PKCS5Padding", false, "The given padding rather than NoPadding is not supported ont CTR mode.",
         "sefo::crypto::_filter::impl::SefoCTR_AESFilter"},
        {"AES/GCM/PKCS5Padding", false, "The given padding rather than NoPadding is not supported ont CTR mode.",
         "sefo::crypto::_filter::impl::SefoGCM_AESFilter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transformation);
        try {
            // Frees the cipher before reporting, so that a string accepted by mistake does not
            // leak as well.
            SefoCipher* cipher = SefoCipher::createInstance(c.transformation);
            delete cipher;
            ADD_FAILURE() << "accepted";
        } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
            EXPECT_TRUE(c.algorithmFault);
            EXPECT_EQ(e.getMessage(), c.message);
            EXPECT_EQ(e.getClazzName(), c.clazz);
        } catch (const sefo::crypto::SefoNoSuchPaddingException& e) {
            EXPECT_FALSE(c.algorithmFault);
            EXPECT_EQ(e.getMessage(), c.message);
            EXPECT_EQ(e.getClazzName(), c.clazz);
        }
    }
}

// A default-constructed SefoCipher has no filter to pass calls to. The key below is a valid AES
// key, so the refusal comes from the state and not from the arguments.
TEST(SefoCipher, WithoutFilterEveryOperationRefuses) {
    SefoCipher empty;
    EXPECT_THROW(empty.getBlockSize(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(empty.getAlgorithm(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(empty.doFinal(nullptr, 0, nullptr, 0), sefo::_rt::SefoIllegalStateException);
    const auto k = key(std::string(16, 'k'));
    EXPECT_THROW(empty.init(1, k, nullptr, 0), sefo::_rt::SefoIllegalStateException);
}

TEST(SefoCipher, HardwareAvailabilityOnX86) {
    sefo::crypto::SefoCipherHardwareAvailability a;
    // The flag starts out false, so the true expected below must come from the query.
    EXPECT_FALSE(a.isOnIntel());
    SefoCipher::queryHardwareAvailability(a);
#if defined(__x86_64__)
    EXPECT_TRUE(a.isOnIntel());
    EXPECT_FALSE(a.isOnARM());
    EXPECT_FALSE(a.hasARM_AES() || a.hasARM_SHA1() || a.hasARM_SHA2() || a.hasARM_SHA3() || a.hasARM_SHA512());
#endif
}

// The protected-data form the protocol layers use: a round trip through the front end.
TEST(SefoCipher, ProtectedDataRoundTrip) {
    const std::string k(32, '\x42'), iv(16, '\x24');
    const std::string plain = "a protected string of some length";
    const std::string sealed = crypt("AES/CBC/PKCS5Padding", SefoCipher::ENCRYPT_MODE, k, iv, plain);
    // The text has 33 characters, so padding fills it up to 48 bytes, three AES blocks.
    EXPECT_EQ(sealed.size(), 48u);
    EXPECT_EQ(crypt("AES/CBC/PKCS5Padding", SefoCipher::DECRYPT_MODE, k, iv, sealed), plain);
}

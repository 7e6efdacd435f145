/*
 * Tests the static helpers behind the filters, which look up paddings, compute output sizes, build
 * algorithm names and put Crypto++ errors into words, together with two exception classes. The
 * helpers are called directly, without a key or a cipher. The filter tests compare whole messages
 * in the same form, so a change of format here shows up there too.
 */
#include <memory>
#include <string>

#include <cryptopp/cryptlib.h>
#include <gtest/gtest.h>

#include "sefo/crypto/SefoShortBufferException.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"
#include "sefo/security/base/SefoNoSuchPaddingException.h"

using CryptoPP::BlockPaddingSchemeDef;
using sefo::crypto::SefoNoSuchPaddingException;
using sefo::crypto::SefoShortBufferException;
using sefo::crypto::_filter::impl::SefoFilterUtility;

TEST(SefoFilterUtility, LookupPaddingIgnoresCaseAndRefusesOthers) {
    EXPECT_EQ(SefoFilterUtility::lookupPadding("pkcs5padding"), BlockPaddingSchemeDef::PKCS_PADDING);
    EXPECT_EQ(SefoFilterUtility::lookupPadding("PKCS5Padding"), BlockPaddingSchemeDef::PKCS_PADDING);
    EXPECT_EQ(SefoFilterUtility::lookupPadding("NOPADDING"), BlockPaddingSchemeDef::NO_PADDING);
    // PKCS7Padding is refused although PKCS5Padding already stands for that scheme at any block
    // size. Blanks are not trimmed.
    for (const char* bad : {"", "PKCS7Padding", "PKCS1Padding", " NoPadding"}) {
        try {
            SefoFilterUtility::lookupPadding(bad);
            ADD_FAILURE() << bad;
        } catch (const SefoNoSuchPaddingException& e) {
            EXPECT_EQ(e.getMessage(), "The given padding is not supported.");
            EXPECT_EQ(e.getClazzName(), "sefo::crypto::_filter::impl::SefoFilterUtility");
        }
    }
}

// The sum of held and new bytes is rounded up, and not each one separately: 5 + 11 = 16 stays 16,
// while 5 + 12 = 17 becomes 32. No padding block is added, so 0 gives 0 and 16 gives 16.
TEST(SefoFilterUtility, OutputSizeRoundsUpToWholeBlocks) {
    const struct {
        uint64_t held, length;
        uint32_t block;
        uint64_t expected;
    } cases[] = {
        {0, 17, 16, 32}, {0, 16, 16, 16}, {0, 0, 16, 0}, {5, 11, 16, 16},
        {5, 12, 16, 32}, {3, 4, 8, 8},    {0, 7, 0, 7},  // no block structure: nothing to round (and no division by zero)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SefoFilterUtility::getOutputSize(c.held, c.length, c.block), c.expected)
            << c.held << "+" << c.length << " / " << c.block;
    }
}

// The padding can be given as a Crypto++ scheme or as text. A scheme that has no name here is
// refused with an exception.
TEST(SefoFilterUtility, AlgorithmNamesUseTheCanonicalPaddingName) {
    EXPECT_EQ(SefoFilterUtility::toAlgorithmName("AES", "CBC", BlockPaddingSchemeDef::PKCS_PADDING),
              "AES/CBC/PKCS5Padding");
    EXPECT_EQ(SefoFilterUtility::toAlgorithmName("DES-EDE3", "ECB", BlockPaddingSchemeDef::NO_PADDING),
              "DES-EDE3/ECB/NoPadding");
    EXPECT_EQ(SefoFilterUtility::toAlgorithmName("RSA", "ECB", std::string("PKCS1Padding")), "RSA/ECB/PKCS1Padding");
    EXPECT_THROW(SefoFilterUtility::toAlgorithmName("AES", "CBC", BlockPaddingSchemeDef::ONE_AND_ZEROS_PADDING),
                 SefoNoSuchPaddingException);
}

TEST(SefoFilterUtility, ExceptionMessageNamesTheErrorType) {
    using E = CryptoPP::Exception;
    const std::pair<E::ErrorType, const char*> cases[] = {
        {E::NOT_IMPLEMENTED, "NOT_IMPLEMENTED "},
        {E::INVALID_ARGUMENT, "INVALID_ARGUMENT "},
        {E::CANNOT_FLUSH, "CANNOT_FLUSH "},
        {E::DATA_INTEGRITY_CHECK_FAILED, "DATA_INTEGRITY_CHECK_FAILED "},
        {E::INVALID_DATA_FORMAT, "INVALID_DATA_FORMAT "},
        {E::IO_ERROR, "IO_ERROR "},
        {E::OTHER_ERROR, "OTHER_ERROR "},
        {static_cast<E::ErrorType>(7), "UNKNOWN_TYPE "},  // past OTHER_ERROR, still a value of the type
    };
    for (const auto& [type, word] : cases) {
        EXPECT_EQ(SefoFilterUtility::toExceptionMessage(E(type, "x")),
                  std::string("CryptoPP::Exception ") + word + "x");
    }
}

// what() joins the exception's own name, the class that raised it, the line and the message. With
// no message the closing " : " remains.
TEST(SefoFilterUtility, CipherExceptionsNameThemselvesAndCloneDeeply) {
    const SefoNoSuchPaddingException padding("sefo::crypto::SefoCipher", 12, "bad padding");
    const SefoShortBufferException shortBuffer("sefo::crypto::SefoMac", 7);
    EXPECT_EQ(std::string(padding.what()),
              "sefo::crypto::SefoNoSuchPaddingException @ sefo::crypto::SefoCipher:L12 : bad padding");
    EXPECT_EQ(std::string(shortBuffer.what()), "sefo::crypto::SefoShortBufferException @ sefo::crypto::SefoMac:L7 : ");

    std::unique_ptr<sefo::_rt::SefoException> clone(padding.createClone());
    // The clone is held through the base type, so the cast checks that the real type was kept and
    // not sliced away. The caller owns the clone.
    ASSERT_NE(dynamic_cast<SefoNoSuchPaddingException*>(clone.get()), nullptr);
    EXPECT_STREQ(clone->what(), padding.what());
    std::unique_ptr<sefo::_rt::SefoException> clone2(shortBuffer.createClone());
    ASSERT_NE(dynamic_cast<SefoShortBufferException*>(clone2.get()), nullptr);

    SefoShortBufferException assigned;
    assigned = shortBuffer;
    EXPECT_EQ(assigned.getClazzName(), "sefo::crypto::SefoMac");
    try {
        // Caught by its base class, so code that handles general security errors also receives a
        // short buffer.
        throw SefoShortBufferException("c", 1, "m");
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        EXPECT_EQ(e.getMessage(), "m");
    }
}

/*
 * Tests comparison, copying and hex dumping of byte arrays, including null input and a dump that
 * runs onto a second line.
 */
#include "sefo/io/SefoByteArrayUtility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sefo/rt/SefoNullPointerException.h"

using sefo::io::_util::SefoByteArrayUtility;

TEST(ByteArrayUtility, EqualityComparesLengthThenBytes) {
    const uint8_t a[] = {1, 2, 3, 4};
    const uint8_t b[] = {1, 2, 3, 5};
    EXPECT_TRUE(SefoByteArrayUtility::isEqual(nullptr, 0, nullptr, 0));
    // Same pointer, so only the lengths 3 and 4 can make the difference.
    EXPECT_FALSE(SefoByteArrayUtility::isEqual(a, 3, a, 4));
    // The arrays first differ at index 3, which a length of 3 leaves out.
    EXPECT_TRUE(SefoByteArrayUtility::isEqual(a, 3, b, 3));
    EXPECT_FALSE(SefoByteArrayUtility::isEqual(a, 4, b, 4));
}

TEST(ByteArrayUtility, CreateBytesCopiesAndRefusesNull) {
    const uint8_t a[] = {9, 8, 7};
    uint64_t len = 0;
    uint8_t* copy = SefoByteArrayUtility::createBytes(a, 3, &len);
    EXPECT_EQ(len, 3u);
    EXPECT_TRUE(SefoByteArrayUtility::isEqual(a, 3, copy, len));
    // The copy belongs to the caller and is released with free, not delete[].
    std::free(copy);
    EXPECT_THROW(SefoByteArrayUtility::createBytes(nullptr, 3, &len), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(SefoByteArrayUtility::createBytes(a, 3, nullptr), sefo::_rt::SefoNullPointerException);
}

TEST(ByteArrayUtility, DumpPrintsSixteenBytesALine) {
    uint8_t bytes[17];
    for (int i = 0; i < 17; ++i) bytes[i] = static_cast<uint8_t>(i);
    testing::internal::CaptureStdout();
    SefoByteArrayUtility::dumpAndDigest("title", bytes, 17);
    std::string out = testing::internal::GetCapturedStdout();
    // Byte 16 opens the second line: offset 0010 and value 10 are both hexadecimal, and the lone
    // byte keeps its trailing space.
    EXPECT_EQ(out,
              "title\n"
              "0000  00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f\n"
              "0010  10 \n");
}

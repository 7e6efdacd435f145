/*
 * Checks that SefoSecretKey keeps its bytes, format and algorithm name, and that assignment,
 * copying and cloning give keys with storage of their own. Contents are read through bytesOf, and
 * sources are destroyed before their copies are read, so shared storage would show.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoKeyUtility.h"
#include "sefo/security/base/SefoSecretKey.h"

using sefo::crypto::key::SefoSecretKey;
using sefo::security::key::_factory::SefoKeyUtility;

namespace {

// getEncoded returns a malloc buffer that belongs to the caller, so it is copied into a string and
// released with free.
std::string bytesOf(const sefo::security::key::SefoKey& key) {
    size_t length = 0;
    uint8_t* bytes = SefoKeyUtility::getEncoded(key, &length);
    std::string out(reinterpret_cast<const char*>(bytes), length);
    std::free(bytes);
    return out;
}

}  // namespace

TEST(SefoSecretKey, HoldsRawBytesAndTheNameAsGiven) {
    const std::string raw(32, '\x5a');
    SefoSecretKey aes(raw.data(), raw.size(), "aes");
    EXPECT_EQ(aes.getFormat(), "RAW");
    EXPECT_EQ(aes.getAlgorithm(), "aes");
    EXPECT_EQ(bytesOf(aes), raw);

    // A key built from zero bytes still has the format "RAW", unlike a default-constructed key,
    // whose format is empty.
    SefoSecretKey zero(nullptr, 0, "HmacSHA256");
    EXPECT_EQ(zero.getFormat(), "RAW");
    EXPECT_EQ(bytesOf(zero), "");
    // Asking for the bytes with no buffer is refused even though the key has none to deliver.
    EXPECT_THROW(zero.getEncoded(nullptr, 0), sefo::_rt::SefoInsufficientBufferException);

    SefoSecretKey empty;
    EXPECT_EQ(empty.getFormat(), "");
    EXPECT_EQ(empty.getAlgorithm(), "");
    std::unique_ptr<sefo::security::key::SefoKey> clone(empty.createClone());
    const sefo::security::key::SefoKey& cloned = *clone;
    EXPECT_EQ(typeid(cloned), typeid(SefoSecretKey));
    EXPECT_EQ(bytesOf(*clone), "");
    EXPECT_EQ(clone->getFormat(), "");
}

TEST(SefoSecretKey, AssignmentAndClonesAreIndependentDeepCopies) {
    SefoSecretKey target;
    {
        // The source is gone before the target is read, so a shallow copy would read freed memory.
        auto source = std::make_unique<SefoSecretKey>("0123456789abcdef", 16, "AES");
        target = *source;
        source.reset();
    }
    EXPECT_EQ(bytesOf(target), "0123456789abcdef");
    EXPECT_EQ(target.getFormat(), "RAW");
    EXPECT_EQ(target.getAlgorithm(), "AES");

    // Repeated assignment into the same key replaces the earlier bytes.
    for (int i = 0; i < 3; ++i) {
        // The length grows with each pass, from 8 bytes of 'a' to 10 bytes of 'c', so a buffer
        // kept at its first size would be too small.
        const std::string bytes(8 + i, static_cast<char>('a' + i));
        SefoSecretKey next(bytes.data(), bytes.size(), "DES" + std::to_string(i));
        target = next;
        EXPECT_EQ(bytesOf(target), bytes);
        EXPECT_EQ(target.getAlgorithm(), "DES" + std::to_string(i));
    }
    SefoSecretKey& self = target;
    // An assignment that released its own bytes before copying would lose them here.
    target = self;
    EXPECT_EQ(bytesOf(target), std::string(10, 'c'));

    SefoSecretKey* clone = target.createClone();
    EXPECT_EQ(typeid(*clone), typeid(SefoSecretKey));
    EXPECT_EQ(bytesOf(*clone), bytesOf(target));
    SefoSecretKey copy(*clone);
    delete clone;
    EXPECT_EQ(bytesOf(copy), std::string(10, 'c'));
    EXPECT_EQ(copy.getAlgorithm(), "DES2");
}

/*
 * Tests the message digest class, which offers a narrower set of names than the hash factory, and
 * only the cryptographic ones. Objects come from createInstance, are fed by update and read by
 * digest, which also starts them over, so one object can serve several messages. Results are
 * compared with openssl where it is installed. The static helpers for comparing digests and for
 * asking about hardware support are tested on their own.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "testsupport/RunCommand.h"

using sefo::security::SefoMessageDigest;
using sefo::security::SefoMessageDigestHardwareAvailability;
using sefo::security::SefoNoSuchAlgorithmException;

namespace {

using Digest = std::unique_ptr<SefoMessageDigest>;

// Does not reset first, so bytes from earlier updates count as well; the tests for starting over
// depend on that. The 64-byte buffer just fits the longest digests, SHA-512 and Whirlpool.
std::string digestHex(SefoMessageDigest& d, const std::string& data) {
    d.update(data.data(), data.size());
    unsigned char out[64];
    const uint64_t n = d.digest(out, sizeof(out));
    return zyrtest::toHex(std::string(reinterpret_cast<char*>(out), n));
}

}  // namespace

TEST(SefoMessageDigest, AcceptsTheCryptographicNamesInAnyCase) {
    const std::pair<std::string, uint32_t> accepted[] = {
        {SefoMessageDigest::MD2, 16},
        {SefoMessageDigest::MD4, 16},
        {SefoMessageDigest::MD5, 16},
        {SefoMessageDigest::SHA_1, 20},
        {SefoMessageDigest::SHA_224, 28},
        {SefoMessageDigest::SHA_256, 32},
        {SefoMessageDigest::SHA_384, 48},
        {SefoMessageDigest::SHA_512, 64},
        {SefoMessageDigest::SHA3_224, 28},
        {SefoMessageDigest::SHA3_256, 32},
        {SefoMessageDigest::SHA3_384, 48},
        {SefoMessageDigest::SHA3_512, 64},
        {SefoMessageDigest::Tiger, 24},
        {SefoMessageDigest::Whirlpool, 64},
        {SefoMessageDigest::RIPEMD_128, 16},
        {SefoMessageDigest::RIPEMD_160, 20},
        {SefoMessageDigest::RIPEMD_256, 32},
        {SefoMessageDigest::RIPEMD_320, 40},
        {"sha-256", 32},
        {"sha3-512", 64},
        {"TIGER", 24},
    };
    for (const auto& [name, length] : accepted) {
        EXPECT_TRUE(SefoMessageDigest::isSupported(name)) << name;
        Digest d(SefoMessageDigest::createInstance(name));
        EXPECT_EQ(d->getAlgorithm(), name);  // as the caller spelled it
        EXPECT_EQ(d->getDigestLength(), length) << name;
    }
}

TEST(SefoMessageDigest, RefusesOtherNamesAlsoItsOwnMurmurConstants) {
    // CRC32 and XXH-64 are names that the hash factory does accept, so their refusal here shows
    // that this class applies its own list.
    for (const std::string& name :
         {SefoMessageDigest::MM_32, SefoMessageDigest::MM_128, std::string("SHA256"), std::string("CRC32"),
          std::string("XXH-64"), std::string("HmacSHA256"), std::string("")}) {
        EXPECT_FALSE(SefoMessageDigest::isSupported(name)) << name;
        try {
            Digest d(SefoMessageDigest::createInstance(name));
            ADD_FAILURE() << name;
        } catch (const SefoNoSuchAlgorithmException& e) {
            EXPECT_EQ(e.getMessage(), "Unknown algorithm for message digest.");
            EXPECT_EQ(e.getClazzName(), "sefo::security::SefoMessageDigest");
        }
    }
}

TEST(SefoMessageDigest, DigestsAgreeWithOpenSSLAndStartOver) {
    if (!zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "openssl missing";
    }
    const std::string data(100000, 'q');
    // Only the first pair spells out its type: the element type of the list is deduced from it, as
    // bare braces have no type of their own.
    for (const auto& [ours, flag] : {std::pair<const char*, const char*>{"sha-1", "-sha1"},
                                     {"SHA-512", "-sha512"},
                                     {"md5", "-md5"},
                                     {"SHA3-256", "-sha3-256"}}) {
        // Without a file argument openssl dgst reads standard input, so the data is handed to
        // runCommand instead of being written to a file.
        const auto r = zyrtest::runCommand({"openssl", "dgst", flag, "-r"}, data);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string expected = r.out.substr(0, r.out.find(' '));
        Digest d(SefoMessageDigest::createInstance(ours));
        EXPECT_EQ(digestHex(*d, data), expected) << ours;
        // If the first digest had not started over, this would be the hash of 200000 bytes and not
        // of 100000.
        EXPECT_EQ(digestHex(*d, data), expected) << ours << " after a digest";
        d->update("junk", 4);
        d->reset();
        EXPECT_EQ(digestHex(*d, data), expected) << ours << " after a reset";
    }
    Digest d(SefoMessageDigest::createInstance("SHA-256"));
    // SHA-256 needs 32 bytes, so this buffer is one byte short.
    unsigned char out[31];
    EXPECT_THROW(d->digest(out, sizeof(out)), sefo::security::SefoDigestException);
}

TEST(SefoMessageDigest, IsEqualComparesLengthsThenBytes) {
    const unsigned char a[] = {1, 2, 3, 4};
    const unsigned char b[] = {1, 2, 3, 4};
    const unsigned char c[] = {1, 2, 3, 5};
    EXPECT_TRUE(SefoMessageDigest::isEqual(a, 4, b, 4));
    EXPECT_FALSE(SefoMessageDigest::isEqual(a, 4, b, 3));  // equal bytes, different stated lengths
    EXPECT_FALSE(SefoMessageDigest::isEqual(a, 4, c, 4));
    // With both lengths 0 there is nothing to compare, so a null pointer is accepted as equal;
    // with length 4 in the next check it counts as unequal.
    EXPECT_TRUE(SefoMessageDigest::isEqual(a, 0, nullptr, 0));
    EXPECT_FALSE(SefoMessageDigest::isEqual(a, 4, nullptr, 4));
}

TEST(SefoMessageDigest, QueryHardwareAvailabilityOverwritesEveryFlag) {
    // All flags start as true, so one that the query leaves alone would still be true and fail the
    // checks below. The Intel flag depends on the machine and is therefore only compared between
    // two queries.
    SefoMessageDigestHardwareAvailability record(true, true, true, true, true);
    SefoMessageDigest::queryHardwareAvailability(record);
    EXPECT_FALSE(record.hasARM_SHA1());
    EXPECT_FALSE(record.hasARM_SHA2());
    EXPECT_FALSE(record.hasPowerPC_SHA256());
    EXPECT_FALSE(record.hasPowerPC_SHA512());
    SefoMessageDigestHardwareAvailability again;
    SefoMessageDigest::queryHardwareAvailability(again);
    EXPECT_EQ(again.hasIntel_SHA(), record.hasIntel_SHA());
}

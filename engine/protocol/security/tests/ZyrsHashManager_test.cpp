/*
 * Checks the integrity hashes and file digests handed out by a manager against results computed
 * elsewhere. One fixed byte sequence goes in two pieces through the hash that the manager creates,
 * and the hexadecimal result is compared with the foundation's own digest, a command-line tool, or
 * both. The purpose passed to createHash selects which of the manager's two names is used: the
 * integrity name comes first in createInstance, the digest name second. The last test covers the
 * names themselves, and shows that a bad integrity name fails at creation but a bad digest name
 * only when its hash is requested.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsHashManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ZyruHashWrapper.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/util/SefoNonCryptographicHash.h"
#include "testsupport/RunCommand.h"

using _zyr::security::ZyrsHashManager;
using _zyr::util::ZyruHashWrapper;
using sefo::security::SefoMessageDigest;

namespace {

// Bytes of every value, a little over one SHA-512 block.
std::string sample() {
    std::string text;
    // Because 7 is odd, any 256 consecutive steps give 256 different bytes modulo 256: i = 36
    // gives 255, and i = 37 gives 262, stored as 6.
    for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>(i * 7 + 3));
    return text;
}

// Needs at least 100 bytes of data, since the size of the second piece is an unsigned subtraction;
// the 300-byte sample is split into 100 and 200.
std::string hashHex(ZyruHashWrapper& hash, const std::string& data) {
    // Fed in two pieces: the hash is incremental.
    hash.update(data.data(), 100);
    hash.update(data.data() + 100, data.size() - 100);
    // 64 bytes hold the longest results in the tables, SHA-512 and Whirlpool. The returned length
    // then trims the string, to 20 bytes for SHA-1 for example, so no padding reaches the
    // comparison.
    std::string out(64, '\0');
    out.resize(hash.hash(out.data(), out.size()));
    return zyrtest::toHex(out);
}

// The first hexadecimal word of a tool's output.
std::string firstWord(const std::string& text) {
    // Cuts off the file name that openssl and xxhsum print after the digest. With no space or
    // newline present, find_first_of gives npos and the whole text is returned.
    return text.substr(0, text.find_first_of(" \n"));
}

}  // namespace

TEST(ZyrsHashManager, EveryIntegrityDigestAgreesWithOutsideTools) {
    struct Case {
        // A reference, so a row has to name a string that outlives the table; a literal here would
        // leave it dangling.
        const std::string& name;
        std::vector<std::string> tool;  // empty: only the foundation's own digest judges
    };
    const std::vector<Case> cases = {
        {SefoMessageDigest::SHA_1, {"openssl", "dgst", "-sha1", "-r"}},
        {SefoMessageDigest::SHA_224, {"openssl", "dgst", "-sha224", "-r"}},
        {SefoMessageDigest::SHA_256, {"openssl", "dgst", "-sha256", "-r"}},
        {SefoMessageDigest::SHA_384, {"openssl", "dgst", "-sha384", "-r"}},
        {SefoMessageDigest::SHA_512, {"openssl", "dgst", "-sha512", "-r"}},
        {SefoMessageDigest::MD5, {"openssl", "dgst", "-md5", "-r"}},
        {SefoMessageDigest::Whirlpool,
         {"openssl", "dgst", "-provider", "legacy", "-provider", "default", "-whirlpool", "-r"}},
        {SefoMessageDigest::Tiger, {"rhash", "-p", "%x{tiger}", "-"}},
        {SefoMessageDigest::RIPEMD_256, {}},
        {SefoMessageDigest::RIPEMD_320, {}},
    };
    const std::string data = sample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZyrsHashManager> manager(ZyrsHashManager::createInstance(c.name, c.name));
        std::unique_ptr<ZyruHashWrapper> hash(manager->createHash(ZyrsHashManager::PURPOSE_DATA_INTEGRITY));
        ASSERT_TRUE(hash);
        const std::string ours = hashHex(*hash, data);

        // The second opinion takes the data in one call, so agreement also shows that splitting
        // the input does not change the result.
        std::unique_ptr<SefoMessageDigest> digest(SefoMessageDigest::createInstance(c.name));
        digest->update(data.data(), data.size());
        std::string own(64, '\0');
        own.resize(digest->digest(own.data(), own.size()));
        EXPECT_EQ(ours, zyrtest::toHex(own));

        // A missing tool drops only the outside comparison for this row; the foundation's digest
        // has already been compared.
        if (c.tool.empty() || !zyrtest::haveProgram(c.tool.front())) continue;
        const auto result = zyrtest::runCommand(c.tool, data);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ours, firstWord(result.out));
    }
}

TEST(ZyrsHashManager, NonCryptographicDigestsAndChecksumsAgreeWithOutsideTools) {
    const std::string data = sample();
    struct Case {
        // Held by value, unlike the table above, because one row is a plain literal.
        std::string name;
        std::vector<std::string> tool;
    };
    const std::vector<Case> cases = {
        {"CRC32", {"rhash", "-p", "%x{crc32}", "-"}},
        {sefo::util::hash::SefoNonCryptographicHash::XXH_64, {"xxhsum", "-H1", "-"}},
        {sefo::util::hash::SefoNonCryptographicHash::XXH_32, {"xxhsum", "-H0", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A transfer with a non-cryptographic digest has no integrity hash.
        std::unique_ptr<ZyrsHashManager> manager(ZyrsHashManager::createInstance("", c.name));
        EXPECT_EQ(manager->createHash(ZyrsHashManager::PURPOSE_DATA_INTEGRITY), nullptr);
        // The same manager that has no integrity hash still serves the file digest, so callers
        // must treat a null result per purpose.
        std::unique_ptr<ZyruHashWrapper> hash(manager->createHash(ZyrsHashManager::PURPOSE_FILE_DIGEST));
        ASSERT_TRUE(hash);
        const std::string ours = hashHex(*hash, data);
        if (!zyrtest::haveProgram(c.tool.front())) continue;
        const auto result = zyrtest::runCommand(c.tool, data);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ours, firstWord(result.out));
    }
}

TEST(ZyrsHashManager, IntegrityNamesAreCheckedExactly) {
    // Wrong case, a missing hyphen and a trailing space are each enough for a refusal. XXH_64 and
    // CRC32 work as digest names in the test above, but not as integrity names.
    const std::vector<std::string> refused = {
        "sha-256", "SHA256", "SHA-256 ", "RIPEMD-160", "MD4", sefo::util::hash::SefoNonCryptographicHash::XXH_64,
        "CRC32"};
    // The second argument is a valid name, so the exception can only be about the first.
    for (const std::string& name : refused) {
        EXPECT_THROW(ZyrsHashManager::createInstance(name, "SHA-256"), sefo::_rt::SefoIllegalArgumentException) << name;
    }
    // The digest algorithm is not checked when the manager is made, only
    // when a hash is asked of it.
    std::unique_ptr<ZyrsHashManager> manager(ZyrsHashManager::createInstance("SHA-256", "NoSuchHash"));
    // Addresses are compared, not text: both purposes must return the same string object.
    EXPECT_EQ(&manager->getAlgorithm(0), &manager->getAlgorithm(1));
    EXPECT_EQ(manager->getAlgorithm(7), "NoSuchHash");
    EXPECT_EQ(manager->getAlgorithm(ZyrsHashManager::PURPOSE_DATA_INTEGRITY), "SHA-256");
    EXPECT_THROW(manager->createHash(ZyrsHashManager::PURPOSE_FILE_DIGEST), sefo::_rt::SefoIllegalArgumentException);
    std::unique_ptr<ZyrsHashManager> none(ZyrsHashManager::createInstance("", ""));
    // An empty name means no hash and gives null, whereas an unknown name throws.
    EXPECT_EQ(none->createHash(0), nullptr);
}

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/util/SefoNonCryptographicHash.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::util::hash::SefoNonCryptographicHash;

namespace {

using Hash = std::unique_ptr<SefoNonCryptographicHash>;

std::string hashHex(SefoNonCryptographicHash& h) {
    unsigned char out[16];
    const uint64_t n = h.hash(out, sizeof(out));
    return zyrtest::toHex(std::string(reinterpret_cast<char*>(out), n));
}

}  // namespace

TEST(SefoNonCryptographicHash, XxHashValuesAgreeWithXxhsumAcrossReads) {
    if (!zyrtest::haveProgram("xxhsum")) {
        GTEST_SKIP() << "xxhsum missing";
    }
    zyrtest::TempDir dir;
    const std::string first(5000, 'x'), second = "and some more";
    const std::string path = dir.write("all", first + second);
    for (const auto& [name, flag] : {std::pair<const char*, const char*>{"xxh-32", "-H0"},
                                     {"XXH-64", "-H1"},
                                     {"XXH-128", "-H2"},
                                     {"XXH-3", "-H3"}}) {
        const auto r = zyrtest::runCommand({"xxhsum", flag, path});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string expected = r.out.substr(0, r.out.find(' '));
        if (const auto eq = r.out.find(" = "); eq != std::string::npos) {
            expected = r.out.substr(eq + 3, r.out.find('\n') - eq - 3);
        }
        Hash h(SefoNonCryptographicHash::createInstance(name));
        h->update(first.data(), first.size());
        hashHex(*h);  // a read keeps the state
        h->update(second.data(), second.size());
        EXPECT_EQ(hashHex(*h), expected) << name;
    }
}

TEST(SefoNonCryptographicHash, LengthsAndMurmurValues) {
    const std::pair<const char*, uint32_t> lengths[] = {{"MM-32", 4},    {"MM-128", 16}, {"XXH-3", 8},
                                                        {"XXH-128", 16}, {"XXH-64", 8},  {"XXH-32", 4}};
    for (const auto& [name, length] : lengths) {
        Hash h(SefoNonCryptographicHash::createInstance(name));
        EXPECT_EQ(h->getHashLength(), length) << name;
    }
    Hash mm(SefoNonCryptographicHash::createInstance("mm-128"));
    mm->update("abc", 3);
    EXPECT_EQ(hashHex(*mm), "6778ad3f3f3f96b4522dca264174a23b");
    EXPECT_EQ(mm->getAlgorithm(), "mm-128");
}

TEST(SefoNonCryptographicHash, ShortBufferReportsTheLengthAndKeepsTheState) {
    Hash h(SefoNonCryptographicHash::createInstance("XXH-32"));
    h->update("abc", 3);
    unsigned char out[4] = {0xee, 0xee, 0xee, 0xee};
    try {
        h->hash(out, 3);
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 4u);
        EXPECT_EQ(e.getClazzName(), "sefo::util::hash::SefoNonCryptographicHash");
    }
    EXPECT_EQ(out[0], 0xee);
    EXPECT_EQ(h->hash(out, 4), 4u);
    EXPECT_EQ(zyrtest::toHex(std::string(reinterpret_cast<char*>(out), 4)), "32d153ff");
}

TEST(SefoNonCryptographicHash, AcceptsOnlyItsOwnNames) {
    EXPECT_TRUE(SefoNonCryptographicHash::isSupported("xxh-64"));
    for (const char* bad : {"XXH64", "CRC32", "SHA-256", "MM32", ""}) {
        EXPECT_FALSE(SefoNonCryptographicHash::isSupported(bad)) << bad;
        try {
            Hash h(SefoNonCryptographicHash::createInstance(bad));
            ADD_FAILURE() << bad;
        } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
            EXPECT_EQ(e.getMessage(), "Unknown algorithm for non-cryptographic hash.");
        }
    }
}

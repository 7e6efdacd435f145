#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/util/SefoChecksum.h"
#include "testsupport/RunCommand.h"

using sefo::util::hash::SefoChecksum;

namespace {

// The system interpreter when present: a version-manager shim in PATH can
// take seconds to start on a loaded machine.
using zyrtest::havePython;
using zyrtest::python;

using Checksum = std::unique_ptr<SefoChecksum>;

uint32_t valueOf(const std::string& name, const std::string& data) {
    Checksum c(SefoChecksum::createInstance(name));
    c->update(data.data(), data.size());
    return c->getValue();
}

}  // namespace

TEST(SefoChecksum, ValuesAreTheArithmeticChecksumsAsZlibComputesThem) {
    EXPECT_EQ(valueOf("CRC32", "abc"), 0x352441c2u);
    EXPECT_EQ(valueOf("Adler32", "abc"), 0x024d0127u);
    if (!havePython()) {
        GTEST_SKIP() << "python3 missing";
    }
    std::mt19937 gen(11);
    std::string data(200003, '\0');
    for (char& ch : data) ch = static_cast<char>(gen());
    const auto r = zyrtest::runCommand(
        {python(), "-c", "import sys, zlib\nd = sys.stdin.buffer.read()\nprint(zlib.crc32(d), zlib.adler32(d))"}, data);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    uint64_t crc = 0, adler = 0;
    in >> crc >> adler;
    EXPECT_EQ(valueOf("crc32", data), crc);
    EXPECT_EQ(valueOf("ADLER32", data), adler);
}

TEST(SefoChecksum, GetValueEndsTheMessage) {
    for (const auto& [name, empty] : {std::pair<const char*, uint32_t>{"CRC32", 0u}, {"Adler32", 1u}}) {
        Checksum c(SefoChecksum::createInstance(name));
        EXPECT_EQ(c->getChecksumLength(), 4u);
        EXPECT_EQ(c->getValue(), empty) << name;
        EXPECT_EQ(c->getValue(), empty) << name;
        c->update("ab", 2);
        c->getValue();
        c->update("abc", 3);
        EXPECT_EQ(c->getValue(), valueOf(name, "abc")) << name;
        c->update("zz", 2);
        c->reset();
        EXPECT_EQ(c->getValue(), empty) << name;
    }
}

TEST(SefoChecksum, AcceptsOnlyItsOwnNames) {
    Checksum lower(SefoChecksum::createInstance("crc32"));
    EXPECT_EQ(lower->getAlgorithm(), "crc32");
    for (const char* bad : {"CRC-32", "MM-32", "SHA-256", "XXH-32", ""}) {
        EXPECT_FALSE(SefoChecksum::isSupported(bad)) << bad;
        try {
            Checksum c(SefoChecksum::createInstance(bad));
            ADD_FAILURE() << bad;
        } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
            EXPECT_EQ(e.getMessage(), "Unknown algorithm for checksum.");
            EXPECT_EQ(e.getClazzName(), "sefo::util::hash::SefoChecksum");
        }
    }
    EXPECT_TRUE(SefoChecksum::isSupported("adler32"));
}

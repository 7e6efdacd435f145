/*
 * Checks that ZyruHashWrapper gives message digests, checksums and non-cryptographic hashes one
 * common interface. The helpers build a wrapper by kind, feed it in pieces and turn the result
 * into hexadecimal, which is compared with known values or with the output of python3 and xxhsum.
 * Comparisons with a tool that is not installed are left out. The remaining tests cover short
 * buffers, clones, reset and null objects.
 */
#include "engine/runtime/ZyruHashWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/util/SefoChecksum.h"
#include "sefo/util/SefoNonCryptographicHash.h"
#include "testsupport/RunCommand.h"

using _zyr::util::ZyruHashWrapper;
using sefo::security::SefoMessageDigest;
using sefo::util::hash::SefoChecksum;
using sefo::util::hash::SefoNonCryptographicHash;

namespace {

// Any kind other than "digest" and "checksum" falls through to the non-cryptographic hashes; the
// tests write it as "nch".
std::unique_ptr<ZyruHashWrapper> wrap(const std::string& kind, const std::string& name) {
    if (kind == "digest")
        return std::unique_ptr<ZyruHashWrapper>(
            ZyruHashWrapper::createInstance(SefoMessageDigest::createInstance(name)));
    if (kind == "checksum")
        return std::unique_ptr<ZyruHashWrapper>(ZyruHashWrapper::createInstance(SefoChecksum::createInstance(name)));
    return std::unique_ptr<ZyruHashWrapper>(
        ZyruHashWrapper::createInstance(SefoNonCryptographicHash::createInstance(name)));
}

std::string hashOf(ZyruHashWrapper& w, const std::string& data) {
    // Fed in two halves to exercise the incremental path.
    const size_t half = data.size() / 2;
    // For 3 bytes the halves are 1 and 2. Empty data makes two updates of length 0, so the result
    // is that of the state the wrapper already had.
    w.update(data.data(), half);
    w.update(data.data() + half, data.size() - half);
    std::vector<unsigned char> out(w.getHashLength());
    const uint64_t n = w.hash(out.data(), out.size());
    EXPECT_EQ(n, out.size());
    return zyrtest::toHex(std::string(out.begin(), out.end()));
}

// The expression sees the input as d, read as raw bytes. Only the first line of the output is
// kept, without its newline, so it compares directly with hashOf.
std::string python(const std::string& expr, const std::string& input) {
    auto r = zyrtest::runCommand(
        {"python3", "-c", "import sys,hashlib,zlib;d=sys.stdin.buffer.read();print(" + expr + ")"}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
}

}  // namespace

TEST(ZyruHashWrapper, Crc32OfCheckStringIsBigEndian) {
    auto w = wrap("checksum", "CRC32");
    unsigned char out[4];
    w->update("123456789", 9);
    EXPECT_EQ(w->hash(out, sizeof(out)), 4u);
    // This is the standard CRC-32 check value for these nine digits. The most significant byte,
    // cb, comes first whatever the byte order of the machine.
    EXPECT_EQ(zyrtest::toHex(std::string(reinterpret_cast<char*>(out), 4)), "cbf43926");
    EXPECT_EQ(w->getAlgorithm(), "CRC32");
    EXPECT_EQ(w->getHashLength(), 4u);
}

// Every kind agrees with an outside implementation over the same bytes.
TEST(ZyruHashWrapper, AgreesWithOutsideTools) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    std::string data;
    // i * 7 alone repeats every 256 bytes; adding i >> 8 shifts each block by one. Byte 0 is 0 and
    // byte 256 is 1792 + 1, which is 1 after the cast.
    for (int i = 0; i < 100000; ++i) data.push_back(static_cast<char>(i * 7 + (i >> 8)));
    struct Case {
        const char* kind;
        const char* name;
        std::string expr;
    };
    // The %08x keeps leading zeros, so the text has eight digits like the wrapper's four bytes.
    const Case cases[] = {
        {"digest", "SHA-256", "hashlib.sha256(d).hexdigest()"}, {"digest", "MD5", "hashlib.md5(d).hexdigest()"},
        {"digest", "SHA-512", "hashlib.sha512(d).hexdigest()"}, {"checksum", "CRC32", "'%08x' % zlib.crc32(d)"},
        {"checksum", "Adler32", "'%08x' % zlib.adler32(d)"},
    };
    for (const auto& c : cases) {
        auto w = wrap(c.kind, c.name);
        EXPECT_EQ(hashOf(*w, data), python(c.expr, data)) << c.name;
    }
    if (zyrtest::haveProgram("xxhsum")) {
        for (const auto& [name, flag] :
             {std::pair{"XXH-3", "-H3"}, std::pair{"XXH-64", "-H1"}, std::pair{"XXH-32", "-H0"}}) {
            auto w = wrap("nch", name);
            auto r = zyrtest::runCommand({"xxhsum", flag, "-"}, data);
            ASSERT_EQ(r.status, 0) << r.err;
            // xxhsum prints the canonical form in hexadecimal, like ours.
            const std::string got = hashOf(*w, data);
            // xxhsum prints more than the hash, so the digits are searched for within its output.
            EXPECT_NE(r.out.find(got), std::string::npos) << name << ": " << r.out << " vs " << got;
        }
    }
}

TEST(ZyruHashWrapper, ChecksumWithShortBufferNeedsFour) {
    auto w = wrap("checksum", "Adler32");
    unsigned char out[3];
    try {
        w->hash(out, sizeof(out));
        FAIL() << "no exception";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        // The exception tells the caller how much room to provide for a second try.
        EXPECT_EQ(e.getRequired(), 4u);
    }
    // A null buffer counts as too small even when the length given with it would do.
    EXPECT_THROW(w->hash(nullptr, 4), sefo::_rt::SefoInsufficientBufferException);
}

TEST(ZyruHashWrapper, CloneStartsFreshWithSameAlgorithm) {
    for (const auto& [kind, name] :
         {std::pair{"digest", "SHA-256"}, std::pair{"checksum", "CRC32"}, std::pair{"nch", "XXH-64"}}) {
        auto w = wrap(kind, name);
        // The result of a wrapper that was never fed is the reference: the clone must match it,
        // while the original must not, since its ten bytes are still in it after cloning.
        const std::string empty = hashOf(*wrap(kind, name), "");
        w->update("some bytes", 10);
        std::unique_ptr<ZyruHashWrapper> clone(w->createClone());
        EXPECT_EQ(clone->getAlgorithm(), w->getAlgorithm());
        EXPECT_EQ(hashOf(*clone, ""), empty) << name;
        EXPECT_NE(hashOf(*w, ""), empty) << name;
    }
}

TEST(ZyruHashWrapper, ResetDropsFedBytes) {
    auto w = wrap("digest", "SHA-256");
    const std::string abc = hashOf(*wrap("digest", "SHA-256"), "abc");
    w->update("junk", 4);
    w->reset();
    EXPECT_EQ(hashOf(*w, "abc"), abc);
}

TEST(ZyruHashWrapper, NullObjectsAreRefused) {
    // The casts pick the overload, as a bare nullptr would fit all three. The factories report
    // null as a SefoStdException, the constructor as a SefoNullPointerException.
    EXPECT_THROW(ZyruHashWrapper::createInstance(static_cast<SefoMessageDigest*>(nullptr)),
                 sefo::_rt::SefoStdException);
    EXPECT_THROW(ZyruHashWrapper::createInstance(static_cast<SefoChecksum*>(nullptr)), sefo::_rt::SefoStdException);
    EXPECT_THROW(ZyruHashWrapper::createInstance(static_cast<SefoNonCryptographicHash*>(nullptr)),
                 sefo::_rt::SefoStdException);
    EXPECT_THROW(ZyruHashWrapper(static_cast<SefoChecksum*>(nullptr)), sefo::_rt::SefoNullPointerException);
}

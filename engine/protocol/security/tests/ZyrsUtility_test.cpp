/*
 * Tests the random, digest, comparison and certificate helpers of ZyrsUtility. Digest results are
 * held against one known SHA-256 value, reached through different splits of the same input, and
 * failures are checked by exception type and, for short buffers, by the size reported. The
 * certificate test makes its own small CA and two leaves with openssl and is skipped where that
 * program is missing.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::security::ZyrsUtility;

namespace {

// Returns the digest as 64 hex digits. A wrong length is recorded as a failure, but the function
// still returns what is in the buffer.
std::string sha256Hex(const std::string& a) {
    unsigned char out[32];
    EXPECT_EQ(ZyrsUtility::calculateDigest("SHA-256", a.data(), a.size(), out, sizeof out), 32u);
    return zyrtest::toHex(std::string(reinterpret_cast<char*>(out), sizeof out));
}

}  // namespace

TEST(ZyrsUtility, RandomBytesComeInWordsOnly) {
    unsigned char buffer[64] = {};
    // 6 bytes are not a whole number of words. The loop after it checks that the refusal comes
    // before anything is written to the buffer.
    EXPECT_THROW(ZyrsUtility::generateRandomBytes(buffer, 6), sefo::_rt::SefoIllegalArgumentException);
    for (unsigned char b : buffer) ASSERT_EQ(b, 0);
    // Zero length is a valid request that needs no buffer.
    EXPECT_NO_THROW(ZyrsUtility::generateRandomBytes(nullptr, 0));
    ZyrsUtility::generateRandomBytes(buffer, sizeof buffer);
    unsigned char second[64] = {};
    ZyrsUtility::generateRandomBytes(second, sizeof second);
    // Two independent 64-byte fills agree with a chance of 1 in 2^512, so equality means the bytes
    // are not random.
    EXPECT_NE(std::memcmp(buffer, second, sizeof buffer), 0);
    // Larger than one getrandom call may deliver at once.
    std::vector<unsigned char> large(64 * 1024 * 1024 / 16, 0);
    ZyrsUtility::generateRandomBytes(large.data(), large.size());
    // The vector has 4,194,304 bytes and starts as zeros; if its last 64 are still zero, the fill
    // stopped short.
    EXPECT_NE(std::memcmp(large.data() + large.size() - 64, std::vector<unsigned char>(64, 0).data(), 64), 0);
}

TEST(ZyrsUtility, DigestsOverSeveralArraysAreTheirConcatenation) {
    const std::string abc = "abc";
    // SHA-256 of "abc"; each split below joins to the same three bytes and must give this value.
    const std::string expected = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(sha256Hex(abc), expected);
    unsigned char out[64];
    EXPECT_EQ(ZyrsUtility::calculateDigestTwoByteArrays("SHA-256", "ab", 2, "c", 1, out, sizeof out), 32u);
    EXPECT_EQ(zyrtest::toHex(std::string(reinterpret_cast<char*>(out), 32)), expected);
    // A null array after the first is skipped whatever length is passed with it: "a", null with 5,
    // and "bc" still make "abc".
    EXPECT_EQ(ZyrsUtility::calculateDigestThreeByteArrays("SHA-256", "a", 1, nullptr, 5, "bc", 2, out, sizeof out),
              32u);
    EXPECT_EQ(zyrtest::toHex(std::string(reinterpret_cast<char*>(out), 32)), expected);
    // Here the later arrays are not null but have length 0, so "x" and "y" must not enter the
    // digest.
    EXPECT_EQ(ZyrsUtility::calculateDigestThreeByteArrays("SHA-256", "abc", 3, "x", 0, "y", 0, out, sizeof out), 32u);
    EXPECT_EQ(zyrtest::toHex(std::string(reinterpret_cast<char*>(out), 32)), expected);
    // An empty first array is allowed; a null one is not.
    EXPECT_EQ(ZyrsUtility::calculateDigest("SHA-256", "", 0, out, sizeof out), 32u);
    EXPECT_THROW(ZyrsUtility::calculateDigest("SHA-256", nullptr, 0, out, sizeof out),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyrsUtility::calculateDigest("NoSuchDigest", "a", 1, out, sizeof out),
                 sefo::_rt::SefoRuntimeException);
    // Caught by hand instead of with EXPECT_THROW so that getRequired() can be read. 31 is one
    // byte short of a SHA-256 digest.
    try {
        ZyrsUtility::calculateDigest("SHA-256", "a", 1, out, 31);
        FAIL() << "a short buffer was accepted";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 32u);
    }
    try {
        // A null buffer of size 0 is reported as too small, with the 64 bytes SHA-512 needs, and
        // not as a null pointer.
        ZyrsUtility::calculateDigest("SHA-512", "a", 1, nullptr, 0);
        FAIL() << "a missing buffer was accepted";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 64u);
    }
}

TEST(ZyrsUtility, VerificationComparesLengthAndBytes) {
    // One byte longer than the digest, so that the check with length 33 below stays inside the
    // array.
    unsigned char digest[33] = {};
    ZyrsUtility::calculateDigest("SHA-256", "abc", 3, digest, 32);
    EXPECT_TRUE(ZyrsUtility::verifyDigest("SHA-256", "abc", 3, digest, 32));
    EXPECT_TRUE(ZyrsUtility::verifyDigestTwoByteArrays("SHA-256", "a", 1, "bc", 2, digest, 32));
    EXPECT_TRUE(ZyrsUtility::verifyDigestThreeByteArrays("SHA-256", "a", 1, "b", 1, "c", 1, digest, 32));
    // The first 32 bytes match, so only the length can make this false; the next check does the
    // same from the other side with 31.
    EXPECT_FALSE(ZyrsUtility::verifyDigest("SHA-256", "abc", 3, digest, 33));
    EXPECT_FALSE(ZyrsUtility::verifyDigest("SHA-256", "abc", 3, digest, 31));
    // Flips one bit in the last byte, which a comparison that ended early would miss.
    digest[31] ^= 1;
    EXPECT_FALSE(ZyrsUtility::verifyDigest("SHA-256", "abc", 3, digest, 32));
    // Bad arguments throw; false is kept for a digest that does not match.
    EXPECT_THROW(ZyrsUtility::verifyDigest("SHA-256", nullptr, 0, digest, 32), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyrsUtility::verifyDigest("NoSuchDigest", "a", 1, digest, 32), sefo::_rt::SefoRuntimeException);
    EXPECT_TRUE(ZyrsUtility::isEqual("ab", 2, "ab", 2));
    EXPECT_FALSE(ZyrsUtility::isEqual("ab", 2, "abc", 3));
}

TEST(ZyrsUtility, CertificateTestsOnOpensslMadeCertificates) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    // ASSERT_EQ returns from the function it stands in, so the lambda must return void, and a
    // failure ends the lambda, not the test.
    auto run = [](const std::vector<std::string>& argv) {
        const auto r = zyrtest::runCommand(argv);
        ASSERT_EQ(r.status, 0) << r.err;
    };
    // A CA, a leaf without basic constraints that it signs, and a leaf whose
    // issuer and subject names are equal although the CA signed it.
    run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.file("ca.key"), "-out",
         dir.file("ca.pem"), "-subj", "/CN=Test CA", "-days", "2", "-addext", "basicConstraints=critical,CA:TRUE"});
    run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.file("leaf.key"), "-out",
         dir.file("leaf.csr"), "-subj", "/CN=leaf"});
    // The extension file names only the key identifier, so neither leaf gets basic constraints.
    dir.write("leaf.ext", "subjectKeyIdentifier=hash\n");
    run({"openssl", "x509", "-req", "-in", dir.file("leaf.csr"), "-CA", dir.file("ca.pem"), "-CAkey",
         dir.file("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", dir.file("leaf.ext"), "-out",
         dir.file("leaf.pem")});
    // The request repeats the CA's subject but has a new key of its own.
    run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.file("same.key"), "-out",
         dir.file("same.csr"), "-subj", "/CN=Test CA"});
    run({"openssl", "x509", "-req", "-in", dir.file("same.csr"), "-CA", dir.file("ca.pem"), "-CAkey",
         dir.file("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", dir.file("leaf.ext"), "-out",
         dir.file("same.pem")});

    std::unique_ptr<sefo::security::cert::SefoCertificateFactory> factory(
        sefo::security::cert::SefoCertificateFactory::createInstance("X.509"));
    // The factory returns a raw pointer, which the unique_ptr takes over at once.
    auto load = [&](const std::string& name) {
        const std::string pem = zyrtest::readFile(dir.file(name));
        return std::unique_ptr<sefo::security::cert::SefoX509Certificate>(
            factory->createCertificate(pem.data(), pem.size()));
    };
    auto ca = load("ca.pem");
    auto leaf = load("leaf.pem");
    auto same = load("same.pem");
    EXPECT_TRUE(ZyrsUtility::isCA(*ca));
    EXPECT_TRUE(ZyrsUtility::isSelfSigned(*ca));
    EXPECT_FALSE(ZyrsUtility::isCA(*leaf));
    EXPECT_FALSE(ZyrsUtility::isSelfSigned(*leaf));
    EXPECT_FALSE(ZyrsUtility::isCA(*same));
    // The CA's key signed this certificate, not its own, yet the answer is true: the test goes by
    // equal issuer and subject names and does not check the signature.
    EXPECT_TRUE(ZyrsUtility::isSelfSigned(*same));
}

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoX509PublicKey.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::security::_pki::SefoPKIUtility;
using sefo::security::key::_factory::SefoPKCS8PrivateKey;
using sefo::security::key::_factory::SefoX509PublicKey;

namespace {

const std::string kBody1(64, 'A');
const std::string kBody2 = "QUJD";
const std::string kPem = "-----BEGIN TEST-----\n" + kBody1 + "\n" + kBody2 + "\n-----END TEST-----\n";

std::string query(const std::string& text, bool boundary, bool breaks) {
    size_t required = 0;
    try {
        SefoPKIUtility::queryPEM(text.data(), text.size(), boundary, breaks, nullptr, 0);
        ADD_FAILURE() << "size probe did not throw";
    } catch (const SefoInsufficientBufferException& e) {
        required = e.getRequired();
    }
    std::vector<char> out(required, 'x');
    const size_t n = SefoPKIUtility::queryPEM(text.data(), text.size(), boundary, breaks, out.data(), out.size());
    EXPECT_EQ(n + 1, required);
    EXPECT_EQ(out[n], '\0');
    return std::string(out.data(), n);
}

std::string queryError(const std::string& text) {
    try {
        SefoPKIUtility::queryPEM(text.data(), text.size(), true, true, nullptr, 0);
    } catch (const SefoIllegalArgumentException& e) {
        return e.getMessage();
    } catch (const SefoInsufficientBufferException&) {
        return "accepted";
    }
    return "no exception";
}

// DER of a fresh key made by openssl: PKCS#8 private and SubjectPublicKeyInfo.
struct OpensslKey {
    std::string privateDer;
    std::string publicDer;
};

OpensslKey makeKey(const std::vector<std::string>& genArgs) {
    std::vector<std::string> argv = {"openssl", "genpkey"};
    argv.insert(argv.end(), genArgs.begin(), genArgs.end());
    argv.insert(argv.end(), {"-outform", "DER"});
    const auto gen = zyrtest::runCommand(argv);
    EXPECT_EQ(gen.status, 0) << gen.err;
    const auto p8 =
        zyrtest::runCommand({"openssl", "pkcs8", "-topk8", "-nocrypt", "-inform", "DER", "-outform", "DER"}, gen.out);
    EXPECT_EQ(p8.status, 0) << p8.err;
    const auto pub = zyrtest::runCommand({"openssl", "pkey", "-inform", "DER", "-pubout", "-outform", "DER"}, gen.out);
    EXPECT_EQ(pub.status, 0) << pub.err;
    return {p8.out, pub.out};
}

const OpensslKey& rsa2048() {
    static const OpensslKey key = makeKey({"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"});
    return key;
}

std::string encodedAsPEM(int type, bool boundary, bool breaks, const std::string& der) {
    size_t required = 0;
    try {
        SefoPKIUtility::getEncodedAsPEM(type, boundary, breaks, der.data(), der.size(), nullptr, 0);
        ADD_FAILURE() << "size probe did not throw";
    } catch (const SefoInsufficientBufferException& e) {
        required = e.getRequired();
    }
    std::vector<char> out(required);
    const size_t n =
        SefoPKIUtility::getEncodedAsPEM(type, boundary, breaks, der.data(), der.size(), out.data(), out.size());
    EXPECT_EQ(n + 1, required);
    if (required > 1) {
        EXPECT_THROW(
            SefoPKIUtility::getEncodedAsPEM(type, boundary, breaks, der.data(), der.size(), out.data(), required - 1),
            SefoInsufficientBufferException);
    }
    return std::string(out.data(), n);
}

}  // namespace

TEST(PKIUtilityQueryPEM, FourShapes) {
    struct Case {
        bool boundary, breaks;
        std::string expected;
    };
    const Case cases[] = {
        {true, true, kPem},
        {false, true, kBody1 + "\n" + kBody2 + "\n"},
        {false, false, kBody1 + kBody2},
        {true, false, "-----BEGIN TEST-----" + kBody1 + kBody2 + "-----END TEST-----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boundary) + std::to_string(c.breaks));
        EXPECT_EQ(query(kPem, c.boundary, c.breaks), c.expected);
    }
}

TEST(PKIUtilityQueryPEM, CarriageReturnsAndTrailingTextIgnored) {
    std::string crlf = "-----BEGIN TEST-----\r\n" + kBody1 + "\r\n" + kBody2 + "\r\n-----END TEST-----\r\n";
    EXPECT_EQ(query(crlf, false, true), query(kPem, false, true));
    // Case-insensitive boundaries; a last line without a line feed is not looked at.
    EXPECT_EQ(query("-----begin x-----\nAB\n-----end x-----\ntrailing", false, false), "AB");
    // Reading stops at the first NUL.
    const std::string withNul = kPem + std::string("\0-----BEGIN X-----\n", 20);
    EXPECT_EQ(query(withNul, true, true), kPem);
}

TEST(PKIUtilityQueryPEM, MalformedTextRefused) {
    const std::map<std::string, std::string> cases = {
        {kPem + kPem, "Unexpected starting header was found."},
        {"-----END TEST-----\n", "Unexpected ending header was found."},
        {kPem + "-----END TEST-----\n", "Unexpected ending header was found."},
        {"-----BEGIN TEST-----\nAB\n", "Unexpected finish of PEM parsing was found."},
        {"", "Unexpected finish of PEM parsing was found."},
        {std::string("\0", 1) + kPem, "Unexpected finish of PEM parsing was found."},
        {"-----BEGIN TEST-----\n" + std::string(101, 'A') + "\n-----END TEST-----\n",
         "A length of a line is over as PEM format."},
        {"-----BEGIN TEST-----\n" + std::string(100, 'A') + "\n-----END TEST-----\n", "accepted"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(queryError(text), message);
    }
    EXPECT_THROW(SefoPKIUtility::queryPEM(nullptr, 10, true, true, nullptr, 0), sefo::_rt::SefoNullPointerException);
}

TEST(PKIUtilityQueryPEM, OutputBoundsRespected) {
    // One byte short of the NUL, and a line that exactly fills the space
    // left for its line feed: both refused with the full size, no over-write.
    const size_t total = kPem.size();
    for (size_t size : {total, total - 1, kPem.find('\n') + 0}) {
        std::vector<char> out(size + 8, '#');
        try {
            SefoPKIUtility::queryPEM(kPem.data(), kPem.size(), true, true, out.data(), size);
            ADD_FAILURE() << "accepted size " << size;
        } catch (const SefoInsufficientBufferException& e) {
            EXPECT_EQ(e.getRequired(), total + 1);
        }
        for (size_t i = size; i < out.size(); ++i) ASSERT_EQ(out[i], '#') << "wrote past size " << size;
    }
}

TEST(PKIUtilityPEM, ShapesOfRsaKeyAgreeWithOpenssl) {
    const OpensslKey& key = rsa2048();
    const std::string full = encodedAsPEM(3, true, true, key.privateDer);
    const auto parsed = zyrtest::runCommand({"openssl", "pkcs8", "-nocrypt", "-topk8", "-outform", "DER"}, full);
    ASSERT_EQ(parsed.status, 0) << parsed.err;
    EXPECT_EQ(parsed.out, key.privateDer);
    EXPECT_EQ(full.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);

    const std::string bare = encodedAsPEM(3, false, false, key.privateDer);
    EXPECT_EQ(bare.find_first_of("-\n"), std::string::npos);
    const auto b64 = zyrtest::runCommand({"openssl", "base64", "-d", "-A"}, bare);
    EXPECT_EQ(b64.out, key.privateDer);

    const std::string lines = encodedAsPEM(3, false, true, key.privateDer);
    EXPECT_EQ(lines.find('-'), std::string::npos);
    EXPECT_EQ(lines.back(), '\n');
    EXPECT_EQ(lines.find("\n\n"), std::string::npos);

    const std::string joined = encodedAsPEM(3, true, false, key.privateDer);
    EXPECT_EQ(joined.find('\n'), std::string::npos);
    EXPECT_EQ(joined.rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);

    const std::string pub = encodedAsPEM(4, true, true, key.publicDer);
    const auto pubParsed = zyrtest::runCommand({"openssl", "pkey", "-pubin", "-outform", "DER"}, pub);
    EXPECT_EQ(pubParsed.out, key.publicDer);
}

TEST(PKIUtilityPEM, FullTextProbeCarriesMessage) {
    const OpensslKey& key = rsa2048();
    try {
        SefoPKIUtility::_getEncodedAsPEM(4, key.publicDer.data(), key.publicDer.size(), nullptr, 0);
        FAIL();
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getMessage(), "The given length is insufficient or the given buffer is null.");
        EXPECT_GT(e.getRequired(), key.publicDer.size());
    }
}

TEST(PKIUtilitySizes, CurveAndSignatureSizesOfKeys) {
    struct Case {
        std::vector<std::string> gen;
        std::string algorithm;
        size_t curveBits;
        size_t sigBits;  // 0: not an EC key
    };
    const Case cases[] = {
        {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"}, "EC", 256, 256},
        {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"}, "EC", 384, 384},
        {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-521"}, "EC", 521, 528},
        {{"-algorithm", "ED25519"}, "EdDSA", 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gen.back());
        const OpensslKey der = makeKey(c.gen);
        SefoPKCS8PrivateKey priv(der.privateDer.data(), der.privateDer.size(), "PKCS#8", c.algorithm);
        SefoX509PublicKey pub(der.publicDer.data(), der.publicDer.size(), "X.509", c.algorithm);
        EXPECT_EQ(SefoPKIUtility::getECurveSize(priv), c.curveBits);
        EXPECT_EQ(SefoPKIUtility::getECurveSize(pub), c.curveBits);
        if (c.sigBits) {
            EXPECT_EQ(SefoPKIUtility::getECSigSize(priv), c.sigBits);
            EXPECT_EQ(SefoPKIUtility::getECSigSize(pub), c.sigBits);
        } else {
            EXPECT_THROW(SefoPKIUtility::getECSigSize(priv), SefoIllegalArgumentException);
            EXPECT_THROW(SefoPKIUtility::getECSigSize(pub), SefoIllegalArgumentException);
        }
    }
    const OpensslKey& rsa = rsa2048();
    SefoPKCS8PrivateKey priv(rsa.privateDer.data(), rsa.privateDer.size(), "PKCS#8", "RSA");
    SefoX509PublicKey pub(rsa.publicDer.data(), rsa.publicDer.size(), "X.509", "RSA");
    EXPECT_EQ(SefoPKIUtility::getRSASigSize(priv), 2048u);
    EXPECT_EQ(SefoPKIUtility::getRSASigSize(pub), 2048u);
    EXPECT_THROW(SefoPKIUtility::getECSigSize(pub), SefoIllegalArgumentException);
}

TEST(PKIUtilitySizes, EmptyEncodingRefused) {
    SefoPKCS8PrivateKey empty;
    EXPECT_THROW(SefoPKIUtility::getECurveSize(empty), sefo::_rt::SefoRuntimeException);
    EXPECT_THROW(SefoPKIUtility::getRSASigSize(empty), sefo::_rt::SefoRuntimeException);
}

#ifdef NDEBUG
TEST(PKIUtilityDump, PrivateKeyBytesNotPrintedOutsideDebugBuilds) {
    const OpensslKey& rsa = rsa2048();
    SefoPKCS8PrivateKey priv(rsa.privateDer.data(), rsa.privateDer.size(), "PKCS#8", "RSA");
    testing::internal::CaptureStdout();
    SefoPKIUtility::dumpPrivateKey(priv);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Dump Private Key"), std::string::npos);
    // The hex of any 8 bytes from the middle of the key must not appear.
    char hex[3];
    std::string probe;
    for (size_t i = 600; i < 608; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(rsa.privateDer[i]));
        probe += hex;
    }
    std::string compact;
    for (char ch : out)
        if (std::isxdigit(static_cast<unsigned char>(ch))) compact += ch;
    EXPECT_EQ(compact.find(probe), std::string::npos);
}
#endif

TEST(PKIUtilityStartup, CountsStartsAndCleanups) {
    zyrtest::TempDir dir;
    const std::string path = dir.file("pki.log");
    ASSERT_NE(SEFOLogSetFileAppender(path.c_str(), nullptr, false, true, false), 0);
    SEFOLogSetLevel(0);

    SefoPKIUtility::cleanupPKI();  // underflow: logged, count stays zero
    EXPECT_TRUE(SefoPKIUtility::startupPKI());
    EXPECT_TRUE(SefoPKIUtility::startupPKI());
    SefoPKIUtility::cleanupPKI();
    SefoPKIUtility::cleanupPKI();
    EXPECT_TRUE(SefoPKIUtility::startupPKI());  // from zero again
    SefoPKIUtility::cleanupPKI();
    SEFOLogSetFileAppender(nullptr, nullptr, false, false, false);

    const std::string log = zyrtest::readFile(path);
    const std::vector<std::string> expected = {
        "startup_putty_agent aborted [usage_underflow].",
        "startup_putty_agent done.",
        "startup_putty_agent done [already_initialized].",
        "startup_putty_agent skipped [stil_using].",
        "cleanup_putty_agent done.",
        "startup_putty_agent done.",
        "cleanup_putty_agent done.",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found + line.size();
    }
    EXPECT_NE(log.find("sefo::security::_pki::SefoPKIUtility"), std::string::npos);
}

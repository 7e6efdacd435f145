/*
 * Checks the static helpers of the utility class and the ASN.1 integer wrapper against small
 * OpenSSL objects built in memory, with no files or commands. The inputs stay owned by the tests,
 * while blocks and strings that the helpers hand out are allocated for the caller and released
 * with std::free. Bad time texts are reported as exceptions carrying an errno value, null output
 * pointers as null pointer exceptions. The wrapper tests cover ordering, cloning and assignment.
 */
#include "sefo/security/cert/certificates/SefoOpenSSLUtility.h"

#include <gtest/gtest.h>
#include <openssl/objects.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "sefo/rt/SefoBigInteger.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"

namespace {

using sefo::security::_pki::openssl::SefoOpenSSLASN1Integer;
using sefo::security::_pki::openssl::SefoOpenSSLUtility;

struct Asn1StringFree {
    void operator()(ASN1_STRING* s) const noexcept { ASN1_STRING_free(s); }
};
using Asn1String = std::unique_ptr<ASN1_STRING, Asn1StringFree>;

// ASN1_STRING_set copies the bytes without checking that they form a time, which lets the tests
// pass malformed text to the loader. The copy uses an explicit length, so an empty text works too.
Asn1String utcTime(const std::string& text) {
    Asn1String s(ASN1_STRING_type_new(V_ASN1_UTCTIME));
    ASN1_STRING_set(s.get(), text.data(), static_cast<int>(text.size()));
    return s;
}

// Expected values in struct tm terms: years count from 1900, months from 0, and the offset is in
// seconds east of UTC.
struct TimeCase {
    const char* text;
    int year, mon, mday, hour, min, sec;
    long offset;
};

TEST(OpenSSLUtilityUTCTime, ReadsFieldsAndZone) {
    // Seconds may be absent and then read as 0. The fields keep the written clock time: "+0130"
    // leaves the hour at 12 and is reported as 90 * 60 = 5400 seconds. Two-digit years split at
    // 50, so 49 means 2049 (tm_year 149) and 50 means 1950 (tm_year 50).
    const TimeCase cases[] = {
        {"2401151230Z", 124, 0, 15, 12, 30, 0, 0},
        {"240115123045+0130", 124, 0, 15, 12, 30, 45, 90 * 60},
        {"2401151230-0800", 124, 0, 15, 12, 30, 0, -8 * 3600},
        {"2401151230z", 124, 0, 15, 12, 30, 0, 0},
        {"491231235959Z", 149, 11, 31, 23, 59, 59, 0},
        {"500101000000Z", 50, 0, 1, 0, 0, 0, 0},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        struct tm out {};
        out.tm_wday = 5;
        // The temporary ASN1_STRING lives until the end of this full expression, so the pointer
        // from get() is valid throughout the call. The zone offset comes back twice, as the result
        // and in tm_gmtoff.
        const long offset = SefoOpenSSLUtility::loadUTCTimeRFC5280(utcTime(c.text).get(), &out);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(out.tm_gmtoff, c.offset);
        EXPECT_EQ(out.tm_year, c.year);
        EXPECT_EQ(out.tm_mon, c.mon);
        EXPECT_EQ(out.tm_mday, c.mday);
        EXPECT_EQ(out.tm_hour, c.hour);
        EXPECT_EQ(out.tm_min, c.min);
        EXPECT_EQ(out.tm_sec, c.sec);
        EXPECT_EQ(out.tm_wday, 5);  // left as passed
    }
}

TEST(OpenSSLUtilityUTCTime, MalformedValuesThrowWithErrno) {
    // EINVAL is for a zone character that is not recognised after complete digits. ERANGE is for
    // text that ends too soon: "24011512" stops before the minutes, "24011512304" has half of the
    // seconds, "2401151230" has no zone and "2401151230+1" has one zone digit.
    const std::pair<const char*, int> cases[] = {
        {"240115123045X", EINVAL}, {"24011512", ERANGE}, {"240115123045+00", ERANGE}, {"2401151230", ERANGE},
        {"24011512304", ERANGE},   {"", ERANGE},         {"2401151230+1", ERANGE},    {"240115123045", ERANGE},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        struct tm out {};
        try {
            SefoOpenSSLUtility::loadUTCTimeRFC5280(utcTime(text).get(), &out);
            // ADD_FAILURE records the miss and lets the loop go on to the next text, where FAIL
            // would leave the test.
            ADD_FAILURE() << "no exception";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_TRUE(e.hasErrorCode());
            EXPECT_EQ(e.getErrorCode(), code);
        }
    }
    struct tm out {};
    EXPECT_THROW(SefoOpenSSLUtility::loadUTCTimeRFC5280(nullptr, &out), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(SefoOpenSSLUtility::loadUTCTimeRFC5280(utcTime("2401151230Z").get(), nullptr),
                 sefo::_rt::SefoNullPointerException);
}

TEST(OpenSSLUtilitySignature, CopiesDataBytes) {
    // The pointer and the length start with values that are not the expected results, so the
    // checks below show that the call overwrites both. The pointer is not dereferenced.
    unsigned char* block = reinterpret_cast<unsigned char*>(1);
    size_t length = 99;
    Asn1String empty(ASN1_STRING_type_new(V_ASN1_BIT_STRING));
    EXPECT_EQ(SefoOpenSSLUtility::createSignature(empty.get(), &block, &length), 0u);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    // A null signature counts as an empty one, whereas a null output pointer, tried at the end of
    // this test, throws.
    EXPECT_EQ(SefoOpenSSLUtility::createSignature(nullptr, &block, &length), 0u);

    Asn1String bits(ASN1_STRING_type_new(V_ASN1_BIT_STRING));
    ASN1_STRING_set(bits.get(), "\x01\x02\x03", 3);
    // The result equals the stored length, and the copy holds just the three content bytes,
    // without the unused-bits byte that a DER BIT STRING puts in front.
    EXPECT_EQ(SefoOpenSSLUtility::createSignature(bits.get(), &block, &length), 3u);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "\x01\x02\x03", 3), 0);
    std::free(block);
    EXPECT_THROW(SefoOpenSSLUtility::createSignature(bits.get(), nullptr, &length),
                 sefo::_rt::SefoNullPointerException);
}

TEST(OpenSSLUtilitySignature, AlgorithmTexts) {
    struct Case {
        int nid;
        const char* oid;
        const char* name;
    };
    const Case cases[] = {
        {NID_sha256WithRSAEncryption, "1.2.840.113549.1.1.11", "sha256WithRSAEncryption"},
        {NID_ecdsa_with_SHA256, "1.2.840.10045.4.3.2", "ecdsa-with-SHA256"},
        {NID_ED25519, "1.3.101.112", "ED25519"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<X509_ALGOR, decltype(&X509_ALGOR_free)> algorithm(X509_ALGOR_new(), &X509_ALGOR_free);
        // V_ASN1_UNDEF leaves the parameters absent; the texts depend on the algorithm's object
        // identifier.
        X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(c.nid), V_ASN1_UNDEF, nullptr);
        char* oid = nullptr;
        char* name = nullptr;
        size_t oidLength = 0;
        size_t nameLength = 0;
        EXPECT_EQ(SefoOpenSSLUtility::createSignatureAlgorithm(algorithm.get(), &oid, &oidLength, &name, &nameLength),
                  std::strlen(c.name));
        // The strings are built from pointer and length, so this check does not rely on a
        // terminating zero.
        EXPECT_EQ(std::string(oid, oidLength), c.oid);
        EXPECT_EQ(std::string(name, nameLength), c.name);
        std::free(oid);
        std::free(name);
    }
    char* oid = reinterpret_cast<char*>(1);
    char* name = nullptr;
    size_t oidLength = 5;
    size_t nameLength = 5;
    EXPECT_EQ(SefoOpenSSLUtility::createSignatureAlgorithm(nullptr, &oid, &oidLength, &name, &nameLength), 0u);
    EXPECT_EQ(oid, nullptr);
    EXPECT_EQ(oidLength, 0u);
    // The algorithm is null here as well, yet the call throws instead of returning 0: a null
    // output pointer is refused even when there is nothing to report.
    EXPECT_THROW(SefoOpenSSLUtility::createSignatureAlgorithm(nullptr, nullptr, &oidLength, &name, &nameLength),
                 sefo::_rt::SefoNullPointerException);
}

TEST(OpenSSLUtilityVersion, NamesOpenSSL) {
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the rest of the version text.
    EXPECT_EQ(std::string(SefoOpenSSLUtility::getVersion()).rfind("OpenSSL", 0), 0u);
    EXPECT_EQ(SefoOpenSSLUtility::initFor102OrEarlier(), 1);
    // A plain SefoBigInteger is not the ASN.1 wrapper, and the helper answers it with null instead
    // of an exception.
    EXPECT_EQ(SefoOpenSSLUtility::createSerialNumber(sefo::_rt::SefoBigInteger()), nullptr);
}

struct Asn1IntegerFree {
    void operator()(ASN1_INTEGER* i) const noexcept { ASN1_INTEGER_free(i); }
};

// The raw ASN1_INTEGER is freed when this function returns, so the wrapper must hold a copy of its
// own to be usable by the callers.
std::unique_ptr<SefoOpenSSLASN1Integer> integer(long value) {
    std::unique_ptr<ASN1_INTEGER, Asn1IntegerFree> raw(ASN1_INTEGER_new());
    ASN1_INTEGER_set(raw.get(), value);
    return std::unique_ptr<SefoOpenSSLASN1Integer>(SefoOpenSSLASN1Integer::createInstance(raw.get()));
}

TEST(OpenSSLASN1Integer, OrdersBySignThenMagnitude) {
    auto one = integer(1);
    auto two = integer(2);
    // The magnitude 300 is larger than 1, so ordering by magnitude alone would put this value
    // last; the sign has to decide first.
    auto minus = integer(-300);
    EXPECT_EQ(one->compareTo(*integer(1)), 0);
    EXPECT_LT(one->compareTo(*two), 0);
    EXPECT_GT(two->compareTo(*one), 0);
    EXPECT_LT(minus->compareTo(*one), 0);
    // Against an integer of the base type there is no value to compare, and the result is -1 for
    // one and two alike.
    EXPECT_EQ(one->compareTo(sefo::_rt::SefoBigInteger()), -1);
    EXPECT_EQ(two->compareTo(sefo::_rt::SefoBigInteger()), -1);

    // A clone is independent of its source.
    std::unique_ptr<sefo::_rt::SefoBigInteger> clone(two->createClone());
    // The source is destroyed before the clone is read, so a clone that shared its storage would
    // be caught here.
    two.reset();
    EXPECT_EQ(clone->compareTo(*integer(2)), 0);
    SefoOpenSSLASN1Integer copy(*one);
    // The target already holds the value 1, so this covers assignment over an existing number as
    // well as copying.
    copy = *minus;
    EXPECT_EQ(copy.compareTo(*minus), 0);
}

}  // namespace

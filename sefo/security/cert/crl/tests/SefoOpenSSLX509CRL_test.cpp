/*
 * Checks the CRL class against the openssl command line: one shared authority writes certificates
 * and CRL files, and the tests compare what the parsed object answers with what openssl reports
 * about the same file. Paths flow from the authority through a PEM to DER conversion into the
 * constructors, so each object starts from DER bytes. The remaining tests cover serial matching, a
 * damaged signature, copies and buffer sizing, bad input, and a CRL built directly with libcrypto.
 * The authority lives from suite set-up to suite tear-down, and the helpers need it in between.
 */
#include "sefo/security/cert/crl/SefoOpenSSLX509CRL.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

#include <cstring>
#include <ctime>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/crl/SefoOpenSSLX509CRLEntry.h"
#include "sefo/security/cert/crl/tests/CrlFixture.h"
#include "sefo/security/cert/names/SefoX500Principal.h"

namespace {

using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
using sefo::security::_pki::openssl::SefoOpenSSLX509CRL;

// Shared by the tests of the suite and null outside its run, so certificate() and makeCrl() calls
// belong inside a test body.
crltest::Authority* crlAuthority = nullptr;

class CrlTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test, so the keys and certificates are made
    // once. Tests keep apart by giving each CRL its own name.
    static void SetUpTestSuite() { crlAuthority = new crltest::Authority(); }
    static void TearDownTestSuite() {
        delete crlAuthority;
        crlAuthority = nullptr;
    }

    // The argument is the path of a PEM file, not PEM text. The DER string dies on return, so
    // tests query the object after its input buffer is gone.
    static std::unique_ptr<SefoOpenSSLX509CRL> load(const std::string& pem) {
        const std::string der = crltest::Authority::der("crl", pem);
        return std::make_unique<SefoOpenSSLX509CRL>(reinterpret_cast<const unsigned char*>(der.data()), der.size());
    }

    static std::unique_ptr<SefoOpenSSLX509Certificate> certificate(const std::string& name) {
        const std::string der = crltest::Authority::der("x509", crlAuthority->file(name));
        return std::make_unique<SefoOpenSSLX509Certificate>(der.data(), der.size());
    }

    // The field of "openssl crl -noout -text" after the label, up to the line end.
    static std::string field(const std::string& text, const std::string& label) {
        // The first match wins. With the label "Version " the line "Version 2 (0x1)" yields "2
        // (0x1)".
        const size_t at = text.find(label);
        if (at == std::string::npos) {
            return {};
        }
        const size_t start = at + label.size();
        // On a last line without a newline, find gives npos and the count stays larger than what
        // is left, so substr returns the rest.
        return text.substr(start, text.find('\n', start) - start);
    }

    // Prints the broken-down time as it stands, with no zone conversion, so the fields must
    // already be in UTC. %e pads a one-digit day with a space, as openssl does ("Jan  5"); %d
    // would give "05" and fail the comparison.
    static std::string formatted(const struct tm& value) {
        char text[64];
        std::strftime(text, sizeof(text), "%b %e %H:%M:%S %Y GMT", &value);
        return text;
    }
};

struct CrlCase {
    const char* name;
    // Pairs of serial number and revocation reason, in the order handed to makeCrl.
    std::vector<std::pair<std::string, std::string>> revoked;
    bool withNumber;
    const char* days;
};

// Runs the same checks over four CRLs. Expected values come mostly from openssl's own output for
// the file, so dates and counts need no constants here.
TEST_F(CrlTest, QueriesAgreeWithOpenSSL) {
    const std::vector<CrlCase> cases = {
        {"plain", {{"1001", "keyCompromise"}, {"1002", ""}}, false, "30"},
        {"numbered", {{"1002", "superseded"}}, true, "30"},
        {"empty", {}, true, "30"},
        // A nextUpdate after 2049 is written as GeneralizedTime.
        {"late", {{"1003", "cessationOfOperation"}}, false, "12000"},
    };
    for (const CrlCase& c : cases) {
        // Adds the case name to failure messages, since the cases share the same source lines.
        SCOPED_TRACE(c.name);
        const std::string pem = crlAuthority->makeCrl(c.name, c.revoked, c.withNumber, c.days);
        const std::string text = crltest::run({"openssl", "crl", "-in", pem, "-noout", "-text"});
        const auto crl = load(pem);

        // The version is compared as people count it: openssl prints "2 (0x1)" for an encoded 1,
        // and the first character "2" must equal getVersion().
        EXPECT_EQ(std::to_string(crl->getVersion()), field(text, "Version ").substr(0, 1));
        EXPECT_EQ(crl->getSigAlgName(), field(text, "Signature Algorithm: "));
        // The text output shows the algorithm by name, so the dotted form of ecdsa-with-SHA256 is
        // given here.
        EXPECT_EQ(crl->getSigAlgOID(), "1.2.840.10045.4.3.2");
        EXPECT_EQ(crl->getIssuerX500Principal().getName(), "CN=Test CA, O=Example");

        struct tm thisUpdate {};
        crl->getThisUpdate(&thisUpdate);
        EXPECT_EQ(formatted(thisUpdate), field(text, "Last Update: "));
        struct tm nextUpdate {};
        // Starts false so that the check below proves the call has set it.
        bool hasNext = false;
        crl->getNextUpdate(&nextUpdate, &hasNext);
        EXPECT_TRUE(hasNext);
        EXPECT_EQ(formatted(nextUpdate), field(text, "Next Update: "));

        // The CRL number: absent answers 0 without throwing; present, the DER INTEGER.
        const std::string number = crltest::run({"openssl", "crl", "-in", pem, "-noout", "-crlnumber"});
        if (c.withNumber) {
            EXPECT_EQ(number, "crlNumber=0x2A\n");
            // A null buffer of length 0 asks for the size, which arrives in the exception and not
            // as a return value. A normal return is therefore a failure when the extension is
            // present.
            try {
                crl->getExtensionValue("2.5.29.20", nullptr, 0);
                ADD_FAILURE() << "no size report";
            } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
                EXPECT_EQ(e.getRequired(), 3u);
                EXPECT_EQ(e.getClazzName(), "sefo::security::_pki::openssl::SefoOpenSSLX509CRL");
            }
            unsigned char value[3] = {};
            ASSERT_EQ(crl->getExtensionValue("2.5.29.20", value, sizeof(value)), 3u);
            // Tag 02, length 01, value 2A (42 decimal): three bytes. The OCTET STRING that wraps
            // an extension value is not included; with it the answer would be 04 03 02 01 2A, five
            // bytes.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(value), 3), std::string("\x02\x01\x2a", 3));
        } else {
            EXPECT_EQ(number, "crlNumber=<NONE>\n");
            EXPECT_EQ(crl->getExtensionValue("2.5.29.20", nullptr, 0), 0u);
        }

        // Entries in CRL order, with the serial numbers openssl lists.
        std::vector<std::string> serials;
        // Matches each revoked entry in openssl's listing; the group captures the hexadecimal
        // digits.
        const std::regex serialLine("Serial Number: ([0-9A-F]+)");
        for (std::sregex_iterator it(text.begin(), text.end(), serialLine), end; it != end; ++it) {
            serials.push_back((*it)[1]);
        }
        ASSERT_EQ(crl->getNumberOfRevokedCertificates(), serials.size());
        // Valid indexes run from 0 to the count minus 1, so the count itself is the first one
        // refused. For the "empty" case that is index 0.
        EXPECT_THROW(crl->getRevokedCertificate(serials.size()), sefo::_rt::SefoIllegalStateException);

        // isRevoked agrees with "openssl verify -crl_check".
        for (const char* serial : {"1001", "1002", "1003"}) {
            const std::string leaf = "leaf" + std::string(serial) + ".pem";
            // Runs through runCommand because a revoked leaf makes openssl exit with an error, and
            // the status and both output streams are needed.
            const zyrtest::CommandResult verdict =
                zyrtest::runCommand({"openssl", "verify", "-crl_check", "-CAfile", crlAuthority->file("ca.pem"),
                                     "-CRLfile", pem, crlAuthority->file(leaf)});
            const bool opensslRevoked = verdict.out.find("certificate revoked") != std::string::npos ||
                                        verdict.err.find("certificate revoked") != std::string::npos;
            // Ties the message to the exit status. If verification failed for another reason, such
            // as an untrusted issuer, the leaf would otherwise pass for "not revoked".
            EXPECT_EQ(opensslRevoked, verdict.status != 0) << verdict.out << verdict.err;
            const auto cert = certificate(leaf);
            EXPECT_EQ(crl->isRevoked(*cert), opensslRevoked) << serial;
            EXPECT_EQ(crl->hasRevokedCertificate(*cert), opensslRevoked) << serial;
            if (opensslRevoked) {
                // The entry found must carry the serial number of the certificate asked about;
                // compareTo gives 0 for equal numbers.
                EXPECT_EQ(crl->getRevokedCertificate(*cert).getSerialNumber().compareTo(cert->getSerialNumber()), 0);
            } else {
                // An unlisted certificate raises an exception here, so callers that only want a
                // yes or no use isRevoked.
                EXPECT_THROW(crl->getRevokedCertificate(*cert), sefo::_rt::SefoIllegalStateException);
            }
        }

        // The signature checks with the issuer's key and with no other.
        const auto ca = certificate("ca.pem");
        EXPECT_NO_THROW(crl->verify(ca->getPublicKey()));
        const auto other = certificate("other.pem");
        EXPECT_THROW(crl->verify(other->getPublicKey()), sefo::security::SefoSignatureException);
        EXPECT_TRUE(crl->getIssuerX500Principal().equals(ca->getSubjectX500Principal()));
        EXPECT_FALSE(crl->getIssuerX500Principal().equals(other->getSubjectX500Principal()));
    }
}

// A certificate of another type.
class OtherCertificate : public sefo::security::cert::SefoCertificate {
public:
    // The type name differs from "X.509", and the class is no X.509 certificate, so it has no
    // serial number to look up.
    OtherCertificate() : SefoCertificate("PGP") {}
    SefoCertificate* createClone() const override { return new OtherCertificate(); }
    bool equals(const SefoCertificate&) override { return false; }
    size_t getEncoded(void*, size_t) const override { return 0; }
    // There is no key to return by reference. Should isRevoked ask for one, the exception would
    // fail the test.
    const sefo::security::key::SefoPublicKey& getPublicKey() const override { throw 0; }
    void verify(const sefo::security::key::SefoPublicKey&) const override {}
};

TEST_F(CrlTest, RevocationLooksAtSerialNumbersOnly) {
    const auto crl = load(crlAuthority->makeCrl("serials", {{"1001", ""}}, false));
    // Another issuer's certificate with a listed serial number counts as revoked.
    EXPECT_TRUE(crl->isRevoked(*certificate("foreign1001.pem")));
    // Same authority as the CRL but a serial number that is not listed, so a matching issuer alone
    // does not revoke.
    EXPECT_FALSE(crl->isRevoked(*certificate("leaf1002.pem")));
    // A certificate of a foreign type is answered with false, not with an exception.
    EXPECT_FALSE(crl->isRevoked(OtherCertificate()));
}

TEST_F(CrlTest, TamperedSignatureIsRefused) {
    const std::string pem = crlAuthority->makeCrl("tampered", {{"1002", ""}}, true);
    // -badsig damages the signature value and leaves the structure parseable. The output is binary
    // DER, so its length must come from size().
    const std::string bad = crltest::run({"openssl", "crl", "-in", pem, "-badsig", "-outform", "DER"});
    // Construction is expected to succeed: parsing does not check the signature, and only verify()
    // reports the damage.
    SefoOpenSSLX509CRL crl(reinterpret_cast<const unsigned char*>(bad.data()), bad.size());
    EXPECT_THROW(crl.verify(certificate("ca.pem")->getPublicKey()), sefo::security::SefoSignatureException);
}

// Uses one CRL with two entries to check that separately parsed, cloned and assigned objects are
// equal, and that the encoded parts come back byte for byte.
TEST_F(CrlTest, EncodingEqualityAndClones) {
    const std::string pem = crlAuthority->makeCrl("copies", {{"1001", "keyCompromise"}, {"1003", ""}}, true);
    const std::string der = crltest::Authority::der("crl", pem);
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    SefoOpenSSLX509CRL first(bytes, der.size());
    SefoOpenSSLX509CRL second(bytes, der.size());
    EXPECT_TRUE(first.equals(second));
    EXPECT_EQ(first.getType(), "X.509");

    std::vector<unsigned char> out(der.size());
    EXPECT_EQ(first.getEncoded(out.data(), out.size()), der.size());
    EXPECT_EQ(std::memcmp(out.data(), der.data(), der.size()), 0);
    try {
        // One byte too few must be refused, with the full length reported so that the caller can
        // allocate and retry.
        first.getEncoded(out.data(), out.size() - 1);
        ADD_FAILURE() << "short buffer accepted";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), der.size());
        EXPECT_EQ(e.getMessage(), "The given length is less than the length encoded.");
    }

    std::unique_ptr<sefo::security::cert::SefoX509CRL> clone;
    {
        auto source = std::make_unique<SefoOpenSSLX509CRL>(bytes, der.size());
        // Reads the entries before cloning, so the clone is taken from an object already in use.
        source->getNumberOfRevokedCertificates();
        // The source is destroyed at the end of this block. The checks below therefore fail if the
        // clone still leans on it.
        clone.reset(source->createClone());
    }
    EXPECT_TRUE(clone->equals(first));
    EXPECT_TRUE(clone->getIssuerX500Principal().equals(first.getIssuerX500Principal()));
    ASSERT_EQ(clone->getNumberOfRevokedCertificates(), 2u);
    // Index 1 is the second entry, serial 1003. The size_t spelling selects the overload that
    // takes an index.
    EXPECT_TRUE(clone->getRevokedCertificate(size_t{1}).equals(first.getRevokedCertificate(size_t{1})));

    SefoOpenSSLX509CRL assigned;
    assigned = first;
    EXPECT_TRUE(assigned.equals(first));
    EXPECT_EQ(assigned.getNumberOfRevokedCertificates(), 2u);

    const auto other = load(crlAuthority->makeCrl("different", {{"1001", ""}}, false));
    EXPECT_FALSE(other->equals(first));

    // The signature value is the bit string openssl prints.
    const size_t length = [&] {
        try {
            first.getSignature(nullptr, 0);
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            return static_cast<size_t>(e.getRequired());
        }
        // Reached only if the size request did not throw; the 0 then stops the test at the
        // assertion below, before signature[0] is read.
        return size_t{0};
    }();
    ASSERT_GT(length, 0u);
    std::vector<unsigned char> signature(length);
    EXPECT_EQ(first.getSignature(signature.data(), signature.size()), length);
    EXPECT_EQ(signature[0], 0x30);  // an ECDSA signature is a DER SEQUENCE

    // The to-be-signed part is the first element of the CRL's SEQUENCE.
    size_t tbsLength = 0;
    // Same size request as for the signature; without the exception tbsLength stays 0 and the
    // assertion ends the test.
    try {
        first.getTBSCertList(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        tbsLength = e.getRequired();
    }
    ASSERT_GT(tbsLength, 0u);
    std::string tbs(tbsLength, '\0');
    EXPECT_EQ(first.getTBSCertList(tbs.data(), tbs.size()), tbsLength);
    const size_t at = der.find(tbs);
    // The offset is the size of the outer SEQUENCE header: 2 bytes for contents up to 127, 3 up to
    // 255, 4 up to 65535. Contents of 300 bytes start with 30 82 01 2C, so the inner part begins
    // at 4.
    EXPECT_TRUE(at == 2 || at == 3 || at == 4) << at;
    EXPECT_NO_THROW(first.verify(certificate("ca.pem")->getPublicKey()));
}

TEST_F(CrlTest, NullPointersAndBadInput) {
    const auto crl = load(crlAuthority->makeCrl("nulls", {}, false));
    struct tm date {};
    bool flag = false;
    EXPECT_THROW(crl->getThisUpdate(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(crl->getNextUpdate(nullptr, &flag), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(crl->getNextUpdate(&date, nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_EQ(crl->getNumberOfRevokedCertificates(), 0u);
    EXPECT_THROW(crl->getRevokedCertificate(size_t{0}), sefo::_rt::SefoIllegalStateException);
    EXPECT_FALSE(crl->isRevoked(*certificate("leaf1001.pem")));

    // Reads the file that the makeCrl call at the top of this test wrote, so that call must come
    // first.
    const std::string der = crltest::Authority::der("crl", crlAuthority->file("nulls/crl.pem"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    // The header announces a SEQUENCE of FFFF (65535) content bytes, but only the five of " junk"
    // follow.
    const std::string garbage = "\x30\x82\xff\xff junk";
    // Cuts the CRL in the middle and right after its first two bytes, then tries the false length.
    for (const std::string& input : {der.substr(0, der.size() / 2), der.substr(0, 2), garbage}) {
        EXPECT_THROW(SefoOpenSSLX509CRL(reinterpret_cast<const unsigned char*>(input.data()), input.size()),
                     sefo::_rt::SefoStdException);
    }
    // A valid pointer with length 0 and a null pointer with a nonzero length are both refused.
    EXPECT_THROW(SefoOpenSSLX509CRL(bytes, 0), sefo::_rt::SefoStdException);
    EXPECT_THROW(SefoOpenSSLX509CRL(nullptr, 10), sefo::_rt::SefoStdException);

    // An empty object answers state errors, not crashes.
    SefoOpenSSLX509CRL empty;
    EXPECT_THROW(empty.getSigAlgName(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(empty.getSignature(nullptr, 0), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(empty.getIssuerX500Principal(), sefo::_rt::SefoStdException);
}

TEST_F(CrlTest, NextUpdateAbsentLeavesTimeAlone) {
    // "openssl ca" always writes a nextUpdate; sign one without it here.
    FILE* keyFile = std::fopen(crlAuthority->file("ca.key").c_str(), "r");
    ASSERT_NE(keyFile, nullptr);
    EVP_PKEY* key = PEM_read_PrivateKey(keyFile, nullptr, nullptr, nullptr);
    std::fclose(keyFile);
    ASSERT_NE(key, nullptr);
    X509_CRL* raw = X509_CRL_new();
    X509_NAME* name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test CA"), -1, -1, 0);
    // Both setters store copies, so the name and the time are still freed below.
    X509_CRL_set_issuer_name(raw, name);
    ASN1_TIME* now = ASN1_TIME_set(nullptr, std::time(nullptr));
    X509_CRL_set1_lastUpdate(raw, now);
    // Signing covers the fields as they stand, so it has to follow the setters.
    ASSERT_GT(X509_CRL_sign(raw, key, EVP_sha256()), 0);
    // With a null pointer i2d_X509_CRL allocates the buffer itself, which is why it is released
    // with OPENSSL_free.
    unsigned char* encoded = nullptr;
    const int length = i2d_X509_CRL(raw, &encoded);
    ASN1_TIME_free(now);
    X509_NAME_free(name);
    X509_CRL_free(raw);
    EVP_PKEY_free(key);
    ASSERT_GT(length, 0);
    SefoOpenSSLX509CRL crl(encoded, static_cast<size_t>(length));
    // Freed before the first query, so the object has to answer without the input buffer.
    OPENSSL_free(encoded);

    struct tm date {};
    // Marker values: the flag starts true and must turn false, while the year must still be 77
    // afterwards.
    date.tm_year = 77;
    bool hasNext = true;
    crl.getNextUpdate(&date, &hasNext);
    EXPECT_FALSE(hasNext);
    EXPECT_EQ(date.tm_year, 77);
    // Without a version field the CRL is version 1.
    EXPECT_EQ(crl.getVersion(), 1);
}

}  // namespace

/*
 * Loads DER certificates from a test PKI into the certificate class and compares what it reports
 * with the openssl command's output, or with fixed values where the content is known. One PKI is
 * built for the fixture and shared by its tests, each of which loads its own certificate objects.
 * Byte-valued getters are read in two steps, a size query that throws the required size and then
 * the real call. Later tests cover signature checks, validity limits, extensions, copying, and how
 * malformed or unsupported input is refused.
 */
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "sefo/rt/SefoBigInteger.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoCertificateExpiredException.h"
#include "sefo/security/cert/certificates/SefoCertificateNotYetValidException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"
#include "sefo/security/cert/certificates/tests/X509TestPKI.h"
#include "sefo/security/cert/names/SefoX500Principal.h"

namespace {

using sefo::security::_pki::SefoX509CertificateImpl;
using sefo::security::_pki::openssl::SefoOpenSSLASN1Integer;
using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
using Cert = std::unique_ptr<SefoOpenSSLX509Certificate>;

class X509CertificateTest : public ::testing::Test {
protected:
    // The PKI is built once, even where openssl is missing. SetUp therefore looks for the program
    // before it asks ok(), so such a machine skips the tests instead of failing them.
    static void SetUpTestSuite() { pki_ = new zyrtest::X509TestPKI(); }
    static void TearDownTestSuite() {
        delete pki_;
        pki_ = nullptr;
    }
    void SetUp() override {
        if (!zyrtest::haveProgram("openssl")) {
            GTEST_SKIP() << "openssl missing";
        }
        ASSERT_TRUE(pki_->ok()) << pki_->error();
    }
    static Cert load(const std::string& name) {
        const std::string& der = pki_->der(name);
        return Cert(SefoOpenSSLX509Certificate::createInstance(der.data(), der.size()));
    }
    // Reads any getter of the (buffer, size) form through a member pointer. The null query either
    // throws with the required size or, for an empty value, returns 0, and then the second call is
    // left out. The real call must return exactly the size announced.
    static std::string bytesOf(size_t (SefoOpenSSLX509Certificate::*get)(void*, size_t) const,
                               const SefoOpenSSLX509Certificate& cert) {
        size_t size = 0;
        try {
            size = (cert.*get)(nullptr, 0);
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            size = e.getRequired();
        }
        std::string out(size, '\0');
        if (size > 0) {
            EXPECT_EQ((cert.*get)(out.data(), out.size()), size);
        }
        return out;
    }
    // The same two steps for a public key, which is a different class and so cannot go through
    // bytesOf. The size is taken from the exception of the null query.
    static std::string keyBytes(const sefo::security::key::SefoPublicKey& key) {
        size_t size = 0;
        try {
            key.getEncoded(nullptr, 0);
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            size = e.getRequired();
        }
        std::string out(size, '\0');
        key.getEncoded(out.data(), out.size());
        return out;
    }
    // The value after "key=" on openssl's output line.
    static std::string field(const std::string& text, const std::string& key) {
        // The first match counts. For "serial=0A" and a newline, at is 0 and end is 9, so 9 - 0 -
        // 6 - 1 = 2 characters are returned. If the line has no newline, end is npos and substr
        // cuts the oversized count at the end of the text.
        const size_t at = text.find(key + "=");
        if (at == std::string::npos) {
            return std::string();
        }
        const size_t end = text.find('\n', at);
        return text.substr(at + key.size() + 1, end - at - key.size() - 1);
    }
    // openssl's RFC 2253 name, reversed into encoded order and reduced to
    // the attributes of the display name.
    static std::string displayFromRFC2253(const std::string& rfc2253) {
        std::vector<std::string> parts;
        size_t start = 0;
        // The comparison includes the end position, so an empty name yields one empty part, which
        // the type filter drops. The split is at every comma, so the names compared must not
        // contain escaped commas.
        while (start <= rfc2253.size()) {
            size_t comma = rfc2253.find(',', start);
            if (comma == std::string::npos) comma = rfc2253.size();
            parts.push_back(rfc2253.substr(start, comma - start));
            start = comma + 1;
        }
        std::string out;
        // Walking backwards restores the encoded order: "CN=a,O=b,DC=c" becomes "O=b, CN=a", with
        // DC dropped because it is not in the list of types.
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            const std::string type = it->substr(0, it->find('='));
            if (type == "CN" || type == "C" || type == "L" || type == "ST" || type == "O" || type == "OU") {
                out += (out.empty() ? "" : ", ") + *it;
            }
        }
        return out;
    }
    static zyrtest::X509TestPKI* pki_;
};

zyrtest::X509TestPKI* X509CertificateTest::pki_ = nullptr;

// Runs each certificate of the PKI through the same comparisons; the trace names the one that
// failed.
TEST_F(X509CertificateTest, FieldsAgreeWithOpenSSL) {
    for (const std::string& name : zyrtest::X509TestPKI::names()) {
        SCOPED_TRACE(name);
        Cert cert = load(name);
        EXPECT_EQ(cert->getType(), "X.509");

        // One openssl run prints every field this test compares.
        const std::string text = pki_->openssl(
            name, {"-serial", "-subject", "-issuer", "-dates", "-nameopt", "RFC2253", "-pubkey", "-text"});

        // Encoding and public key.
        EXPECT_EQ(bytesOf(&SefoOpenSSLX509Certificate::getEncoded, *cert), pki_->der(name));
        // The PEM block sits in the middle of mixed output. The reader takes one block and ignores
        // the text after it. The memory BIO reads straight from text without copying, so text must
        // outlive it.
        const size_t pemStart = text.find("-----BEGIN PUBLIC KEY-----");
        ASSERT_NE(pemStart, std::string::npos);
        std::unique_ptr<BIO, decltype(&BIO_free)> pem(
            BIO_new_mem_buf(text.data() + pemStart, static_cast<int>(text.size() - pemStart)), &BIO_free);
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pub(
            PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
        ASSERT_TRUE(pub);
        unsigned char* pubDer = nullptr;
        // i2d_PUBKEY writes a SubjectPublicKeyInfo, so this comparison also fixes the form in
        // which the certificate's key must encode itself.
        const int pubLength = i2d_PUBKEY(pub.get(), &pubDer);
        EXPECT_EQ(keyBytes(cert->getPublicKey()), std::string(reinterpret_cast<char*>(pubDer), pubLength));
        OPENSSL_free(pubDer);

        // Serial number, as openssl prints it in hexadecimal.
        const auto& serial = dynamic_cast<const SefoOpenSSLASN1Integer&>(cert->getSerialNumber());
        // The conversion allocates a new BIGNUM and BN_bn2hex a new string, hence the two frees.
        // Both sides write two upper-case digits per byte, so a serial of 10 is "0A" in each.
        BIGNUM* bn = ASN1_INTEGER_to_BN(serial.getASN1Integer(), nullptr);
        char* hex = BN_bn2hex(bn);
        EXPECT_EQ(std::string(hex), field(text, "serial"));
        OPENSSL_free(hex);
        BN_free(bn);

        // Names.
        if (name != "dc") {
            // The "dc" subject has domain components only. The helper would reduce it to an empty
            // string, while getName() keeps them, so that name has a test of its own.
            EXPECT_EQ(cert->getSubjectX500Principal().getName(), displayFromRFC2253(field(text, "subject")));
        }
        EXPECT_EQ(cert->getIssuerX500Principal().getName(), displayFromRFC2253(field(text, "issuer")));

        // Validity bounds: openssl prints "Jan  1 00:00:00 2055 GMT".
        for (const char* key : {"notBefore", "notAfter"}) {
            struct tm expected {};
            ASSERT_NE(strptime(field(text, key).c_str(), "%b %d %H:%M:%S %Y GMT", &expected), nullptr);
            struct tm got {};
            // The year starts at -1 so that a getter that left the structure untouched would not
            // match the expected date.
            got.tm_year = -1;
            if (std::string(key) == "notBefore") {
                cert->getNotBefore(&got);
            } else {
                cert->getNotAfter(&got);
            }
            // Comparing through timegm checks the moment itself and ignores fields such as the
            // weekday, which the two sides may fill differently.
            EXPECT_EQ(timegm(&got), timegm(&expected)) << key;
            EXPECT_EQ(got.tm_gmtoff, 0);
        }

        // Version and signature algorithm, from openssl's text form.
        EXPECT_NE(text.find("Version: " + std::to_string(cert->getVersion()) + " "), std::string::npos);
        // The closing newline makes the whole name match, not just a prefix of a longer algorithm
        // name.
        EXPECT_NE(text.find("Signature Algorithm: " + cert->getSigAlgName() + "\n"), std::string::npos);
        EXPECT_FALSE(cert->getSigAlgOID().empty());
        // Ties the sign of the result to openssl's text: 0 or more for a CA, negative otherwise.
        EXPECT_EQ(text.find("CA:TRUE") != std::string::npos, cert->getBasicConstraints() >= 0);
    }
}

TEST_F(X509CertificateTest, SignatureAndSignedPartVerifyWithOpenSSL) {
    // The signed part and the signature value, checked by openssl dgst with
    // the issuer's key: both blocks are the certificate's own bytes.
    Cert leaf = load("leaf");
    Cert inter = load("inter");
    // write() gives back the path of the new file, which goes straight into the openssl command
    // line below.
    const std::string tbs =
        pki_->dir().write("tbs.der", bytesOf(&SefoOpenSSLX509Certificate::getTBSCertificate, *leaf));
    const std::string sig = pki_->dir().write("sig.der", bytesOf(&SefoOpenSSLX509Certificate::getSignature, *leaf));
    const std::string key = pki_->dir().write("inter.pub.der", keyBytes(inter->getPublicKey()));
    // The digest is taken over the signed part as extracted. One byte too many or too few in that
    // block, or a changed signature value, would make the command fail.
    zyrtest::CommandResult r =
        zyrtest::runCommand({"openssl", "dgst", "-sha256", "-verify", key, "-keyform", "DER", "-signature", sig, tbs});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(leaf->getSigAlgName(), "ecdsa-with-SHA256");
    EXPECT_EQ(leaf->getSigAlgOID(), "1.2.840.10045.4.3.2");
    // An ECDSA algorithm identifier has no parameters, so the getter returns 0 on the size query
    // and bytesOf gives an empty string.
    EXPECT_EQ(bytesOf(&SefoOpenSSLX509Certificate::getSigAlgParams, *leaf), "");

    Cert root = load("root");
    EXPECT_EQ(root->getSigAlgName(), "sha256WithRSAEncryption");
    EXPECT_EQ(root->getSigAlgOID(), "1.2.840.113549.1.1.11");
    // RSA signatures carry an explicit NULL parameter.
    EXPECT_EQ(bytesOf(&SefoOpenSSLX509Certificate::getSigAlgParams, *root), std::string("\x05\x00", 2));
    // An RSA signature is as long as the modulus: 2048 bits are 256 bytes.
    EXPECT_EQ(bytesOf(&SefoOpenSSLX509Certificate::getSignature, *root).size(), 256u);
}

TEST_F(X509CertificateTest, VerifyAgreesWithOpenSSLVerify) {
    const std::vector<std::string> all = zyrtest::X509TestPKI::names();
    for (const std::string& issuerName : {std::string("root"), std::string("inter")}) {
        Cert issuer = load(issuerName);
        for (const std::string& name : all) {
            // This leaves out "inter" by "inter" and keeps "root" by "root", where the certificate
            // is checked with its own key.
            if (name == issuerName && name != "root") {
                continue;  // openssl trusts an anchor without checking its signature
            }
            SCOPED_TRACE(name + " by " + issuerName);
            Cert cert = load(name);
            // Turns the three outcomes of verify() into a yes or no. The two exception types
            // listed count as a plain refusal; an exception outside them leaves the lambda and
            // fails the test.
            const bool ours = [&] {
                try {
                    cert->verify(issuer->getPublicKey());
                    return true;
                } catch (const sefo::security::SefoSignatureException&) {
                    return false;  // a key of the signer's algorithm that does not match
                } catch (const sefo::security::cert::SefoCertificateException&) {
                    return false;  // a key of another algorithm
                }
            }();
            EXPECT_EQ(ours, pki_->opensslVerifies(name, issuerName));
        }
    }
}

TEST_F(X509CertificateTest, VerifyRefusesAKeyThatIsNoSubjectPublicKeyInfo) {
    Cert leaf = load("leaf");
    const std::string garbage = "not a key";
    // Building the key object from these bytes raises nothing here. They are examined when
    // verify() needs a usable key, so the exception is expected from that call.
    sefo::security::key::SefoPublicKey key(garbage.data(), garbage.size(), "X.509", "EC");
    EXPECT_THROW(leaf->verify(key), sefo::security::SefoInvalidKeyException);
}

TEST_F(X509CertificateTest, ValidityPeriodIncludesBothEnds) {
    Cert expired = load("expired");  // 2020-01-01 00:00:00 to 2021-01-01 00:00:00 UTC
    // checkValidity takes a broken-down local time. Converting with localtime_r means the results
    // below must hold in whatever time zone the test runs.
    auto at = [&](time_t moment) {
        struct tm local {};
        localtime_r(&moment, &local);
        expired->checkValidity(&local);
    };
    // The two bounds in seconds since the epoch. They lie 31622400 seconds apart, which is 366
    // days of 86400 seconds, as 2020 was a leap year.
    const time_t start = 1577836800;
    const time_t end = 1609459200;
    EXPECT_NO_THROW(at(start));
    EXPECT_THROW(at(start - 1), sefo::security::cert::SefoCertificateNotYetValidException);
    // The last second still counts as valid; one second later the other exception type is thrown,
    // so callers can tell too early from too late.
    EXPECT_NO_THROW(at(end));
    EXPECT_THROW(at(end + 1), sefo::security::cert::SefoCertificateExpiredException);
    EXPECT_THROW(expired->checkValidity(nullptr), sefo::_rt::SefoNullPointerException);

    // The overload without an argument judges by the current clock, so these checks rely on the
    // PKI's dates: one period past, one still to come and one that covers the present.
    EXPECT_THROW(expired->checkValidity(), sefo::security::cert::SefoCertificateExpiredException);
    EXPECT_THROW(load("notyet")->checkValidity(), sefo::security::cert::SefoCertificateNotYetValidException);
    EXPECT_NO_THROW(load("leaf")->checkValidity());
    // A GeneralizedTime end after 2049 is compared correctly.
    EXPECT_NO_THROW(load("far")->checkValidity());
}

TEST_F(X509CertificateTest, GeneralizedTimeEndIsRead) {
    Cert far = load("far");
    struct tm end {};
    far->getNotAfter(&end);
    // UTCTime cannot express years after 2049, so this end date is stored with a four-digit year.
    // 2055 - 1900 gives the expected 155.
    EXPECT_EQ(end.tm_year, 155);
    EXPECT_EQ(end.tm_mon, 0);
    EXPECT_EQ(end.tm_mday, 1);
    EXPECT_EQ(end.tm_hour, 12);
    EXPECT_THROW(far->getNotAfter(nullptr), sefo::_rt::SefoNullPointerException);
}

TEST_F(X509CertificateTest, ConstraintsAndUsages) {
    Cert root = load("root");
    Cert inter = load("inter");
    Cert leaf = load("leaf");
    // Values from 0 up mean a CA: the largest 32-bit int for "root" and 0 for "inter". A
    // certificate that is not a CA gives -1.
    EXPECT_EQ(root->getBasicConstraints(), 2147483647);
    EXPECT_EQ(inter->getBasicConstraints(), 0);
    EXPECT_EQ(leaf->getBasicConstraints(), -1);
    EXPECT_EQ(load("expired")->getBasicConstraints(), -1);  // CA:FALSE

    ASSERT_EQ(leaf->getNumberOfExtendedKeyUsages(), 2u);
    EXPECT_EQ(leaf->getExtendedKeyUsage(0), "TLS Web Server Authentication");
    EXPECT_EQ(leaf->getExtendedKeyUsage(1), "TLS Web Client Authentication");
    // Valid indexes are 0 and 1, so an index equal to the count is already out of range. With no
    // usages at all, as for "root", index 0 throws the same exception.
    EXPECT_THROW(leaf->getExtendedKeyUsage(2), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(root->getNumberOfExtendedKeyUsages(), 0u);
    EXPECT_THROW(root->getExtendedKeyUsage(0), sefo::_rt::SefoIllegalStateException);

    // The count is the fixed number of positions that can be asked for, not the number of usages
    // set: the leaf has two set and still reports 8.
    EXPECT_EQ(leaf->getNumberOfKeyUsages(), 8u);
    // The index follows the bit order of the X.509 KeyUsage extension. The leaf has bits 0 and 4
    // (digital signature, key agreement), the root bits 5 and 6 (certificate and CRL signing).
    const std::vector<bool> leafUsages = {true, false, false, false, true, false, false, false};
    const std::vector<bool> rootUsages = {false, false, false, false, false, true, true, false};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(leaf->getKeyUsage(i), leafUsages[i]) << i;
        EXPECT_EQ(root->getKeyUsage(i), rootUsages[i]) << i;
        EXPECT_FALSE(load("dc")->getKeyUsage(i));
    }
    // An index past the fixed range is an illegal argument here, unlike the illegal state reported
    // by getExtendedKeyUsage.
    EXPECT_THROW(leaf->getKeyUsage(8), sefo::_rt::SefoIllegalArgumentException);

    // Extension values come back as the DER inside the extension's OCTET
    // STRING: CA:FALSE is an empty SEQUENCE; an absent extension gives 0.
    Cert expired = load("expired");
    unsigned char value[8] = {};
    // A present extension follows the size-query rule: a buffer that is too small throws, it does
    // not give 0. That keeps the result 0 free to mean absent.
    EXPECT_THROW(expired->getExtensionValue("2.5.29.19", nullptr, 0), sefo::_rt::SefoInsufficientBufferException);
    ASSERT_EQ(expired->getExtensionValue("2.5.29.19", value, sizeof(value)), 2u);
    EXPECT_EQ(value[0], 0x30);
    EXPECT_EQ(value[1], 0x00);
    EXPECT_EQ(expired->getExtensionValue("2.5.29.37", value, sizeof(value)), 0u);
    // Text that is no OID is answered like an absent extension and does not throw.
    EXPECT_EQ(expired->getExtensionValue("not an oid", value, sizeof(value)), 0u);
    EXPECT_FALSE(expired->hasUnsupportedCriticalExtension());
}

TEST_F(X509CertificateTest, DomainComponentOnlyNameIsNotEmpty) {
    Cert dc = load("dc");
    const std::string rfc2253 = field(pki_->openssl("dc", {"-subject", "-nameopt", "RFC2253"}), "subject");
    // RFC 2253 output starts with the last encoded component, so the display name checked next has
    // the two in the opposite order.
    EXPECT_EQ(rfc2253, "DC=example,DC=test");
    EXPECT_EQ(dc->getSubjectX500Principal().getName(), "DC=test, DC=example");
    // Subject and issuer differ here, while the issuer equals the subject of a separately loaded
    // root, so equality goes by the name's content and not by object identity.
    EXPECT_FALSE(dc->getSubjectX500Principal().equals(dc->getIssuerX500Principal()));
    EXPECT_TRUE(dc->getIssuerX500Principal().equals(load("root")->getSubjectX500Principal()));
}

TEST_F(X509CertificateTest, EncodingEqualityAndClones) {
    Cert a = load("leaf");
    Cert b = load("leaf");
    // The two objects were loaded separately, so equality must come from the encoding and not from
    // a shared pointer.
    EXPECT_TRUE(a->equals(*b));
    EXPECT_FALSE(a->equals(*load("root")));

    // Trailing bytes stay in the encoding; the clone keeps OpenSSL's own.
    std::string padded = pki_->der("leaf") + std::string("\0\0\0", 3);
    // The three zero bytes were appended with an explicit count, as a plain literal would end at
    // its first zero. Loading accepts them after a complete certificate.
    Cert withTail(SefoOpenSSLX509Certificate::createInstance(padded.data(), padded.size()));
    EXPECT_FALSE(withTail->equals(*a));
    std::unique_ptr<sefo::security::cert::SefoCertificate> clone(withTail->createClone());
    // The clone lacks the three extra bytes, so it equals the certificate loaded without them
    // although its source did not.
    EXPECT_TRUE(a->equals(*clone));
    // The source goes away before the clone's name is read, which shows that the clone does not
    // lean on it.
    withTail.reset();
    EXPECT_EQ(dynamic_cast<SefoOpenSSLX509Certificate&>(*clone).getSubjectX500Principal().getName(),
              a->getSubjectX500Principal().getName());

    SefoOpenSSLX509Certificate assigned(*load("root"));
    // The target starts as a copy of "root", which has no extended key usages. The count of 2
    // afterwards shows that the parsed details are replaced along with the encoding.
    assigned = *a;
    EXPECT_TRUE(assigned.equals(*a));
    EXPECT_EQ(assigned.getNumberOfExtendedKeyUsages(), 2u);

    // The certificate a keeps its X509 and releases it later, so the new object must hold a
    // reference or copy of its own.
    Cert fromX509(SefoOpenSSLX509Certificate::createInstance(a->getX509()));
    EXPECT_TRUE(fromX509->equals(*a));
}

TEST_F(X509CertificateTest, GetEncodedFollowsTheSizeQueryRules) {
    Cert leaf = load("leaf");
    const size_t length = pki_->der("leaf").size();
    try {
        leaf->getEncoded(nullptr, 0);
        FAIL() << "no exception";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        // The exception carries the exact size to allocate, which is what bytesOf relies on.
        EXPECT_EQ(e.getRequired(), length);
        EXPECT_EQ(e.getMessage(), "The given length is less than the length encoded.");
    }
    std::string buffer(length, '\0');
    // One byte short is refused, while the exact length is enough: no room for a terminator is
    // needed.
    EXPECT_THROW(leaf->getEncoded(buffer.data(), length - 1), sefo::_rt::SefoInsufficientBufferException);
    EXPECT_EQ(leaf->getEncoded(buffer.data(), length), length);
}

TEST_F(X509CertificateTest, BadInputIsRefused) {
    const std::string& der = pki_->der("leaf");
    // In order: nothing at all, text that is not DER, a certificate cut in half, its first four
    // bytes, and a SEQUENCE header that announces 0xffffffff = 4294967295 bytes with none
    // following.
    const std::vector<std::string> inputs = {std::string(), std::string("garbage"), der.substr(0, der.size() / 2),
                                             der.substr(0, 4), std::string("\x30\x84\xff\xff\xff\xff", 6)};
    for (const std::string& input : inputs) {
        EXPECT_THROW(SefoOpenSSLX509Certificate::createInstance(input.data(), input.size()),
                     sefo::_rt::SefoStdException);
    }
    // Lengths beyond the cap are refused before anything is decoded.
    std::string huge = der + std::string(SefoOpenSSLX509Certificate::MAX_ENCODED_LENGTH, '\0');
    // The front of this input is a valid certificate, and zero bytes after one are otherwise
    // accepted, so the total length is what gets it refused.
    EXPECT_THROW(SefoOpenSSLX509Certificate::createInstance(huge.data(), huge.size()), sefo::_rt::SefoStdException);
}

// The leaf's EC key made unreadable in place: its algorithm an unknown one,
// or its point in no encoding there is. Either is a malformed certificate,
// and no failure stays behind in OpenSSL's error queue.
TEST_F(X509CertificateTest, UnreadablePublicKeyIsAMalformedCertificate) {
    const std::string& der = pki_->der("leaf");
    // The DER of the EC key algorithm's identifier: a tag, the length 7 and seven bytes.
    const std::string ecPublicKey("\x06\x07\x2a\x86\x48\xce\x3d\x02\x01", 9);
    // The start of the key's BIT STRING: 0x42 = 66 bytes, made up of the unused-bits byte, the
    // marker 04 of an uncompressed point and 64 bytes of coordinates.
    const std::string point("\x03\x42\x00\x04", 4);
    const size_t algorithm = der.find(ecPublicKey);
    ASSERT_NE(algorithm, std::string::npos);
    // The search begins at the algorithm, since the key bits follow it and an equal byte sequence
    // earlier in the certificate must not be taken.
    const size_t encoding = der.find(point, algorithm);
    ASSERT_NE(encoding, std::string::npos);
    std::string unknownAlgorithm = der;
    // The last byte of the identifier is swapped in place, at algorithm + 9 - 1. The lengths stay
    // right, so the DER structure still parses and the failure has to come from reading the key.
    unknownAlgorithm[algorithm + ecPublicKey.size() - 1] = '\x7f';
    std::string badPoint = der;
    // The last byte of the pattern is the point's format marker, which becomes a value that is no
    // point format.
    badPoint[encoding + point.size() - 1] = '\x09';
    for (const std::string& input : {unknownAlgorithm, badPoint}) {
        // The queue is emptied first, so the check at the end of the loop sees nothing but errors
        // left by this one load.
        ERR_clear_error();
        try {
            Cert(SefoOpenSSLX509Certificate::createInstance(input.data(), input.size()));
            ADD_FAILURE() << "no exception";
        } catch (const sefo::security::cert::SefoCertificateException& e) {
            EXPECT_EQ(e.getMessage(), "The public key in the certificate cannot be read.");
        } catch (const sefo::_rt::SefoException& e) {
            ADD_FAILURE() << typeid(e).name() << " " << e.what();
        }
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
    // The other refusals leave no error behind either.
    const std::string cut = der.substr(0, der.size() / 2);
    EXPECT_THROW(SefoOpenSSLX509Certificate::createInstance(cut.data(), cut.size()), sefo::_rt::SefoStdException);
    EXPECT_EQ(ERR_peek_error(), 0UL);
}

TEST_F(X509CertificateTest, DSAKeyIsNotServed) {
    const zyrtest::TempDir& dir = pki_->dir();
    const std::string params = dir.file("dsa.params");
    // The domain parameters are made first because the dsa: form of -newkey below reads them from
    // a file.
    ASSERT_EQ(zyrtest::runCommand({"openssl", "genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt",
                                   "dsa_paramgen_bits:1024", "-out", params})
                  .status,
              0);
    ASSERT_EQ(zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "dsa:" + params, "-nodes", "-keyout",
                                   dir.file("dsa.key"), "-subj", "/CN=dsa", "-days", "1", "-outform", "DER", "-out",
                                   dir.file("dsa.der")})
                  .status,
              0);
    const std::string der = zyrtest::readFile(dir.file("dsa.der"));
    // The certificate is well formed and its key readable, so the refusal is an unknown algorithm
    // and not the certificate exception used for keys that cannot be read.
    EXPECT_THROW(SefoOpenSSLX509Certificate::createInstance(der.data(), der.size()),
                 sefo::security::SefoNoSuchAlgorithmException);
}

// A plain TEST, since these static functions look at text alone and need neither the PKI nor the
// openssl program.
TEST(X509CertificatePEMHeader, RecognisesBothHeaders) {
    // The match ignores letter case and covers only the start of the text, so the body after the
    // header does not matter.
    EXPECT_TRUE(SefoX509CertificateImpl::startsCertificatePEMHeader("-----begin certificate-----\nMIIB"));
    EXPECT_FALSE(SefoX509CertificateImpl::startsCertificatePEMHeader(nullptr));
    // The plain and the trusted header are told apart; the "any" form accepts either one, but not
    // a header that is cut short.
    EXPECT_FALSE(SefoX509CertificateImpl::startsCertificatePEMHeader("-----BEGIN TRUSTED CERTIFICATE-----"));
    EXPECT_TRUE(SefoX509CertificateImpl::startsTrustedCertificatePEMHeader("-----BEGIN TRUSTED CERTIFICATE-----"));
    EXPECT_TRUE(SefoX509CertificateImpl::startsAnyCertificatePEMHeader("-----BEGIN TRUSTED CERTIFICATE-----"));
    EXPECT_TRUE(SefoX509CertificateImpl::startsAnyCertificatePEMHeader("-----BEGIN CERTIFICATE-----"));
    EXPECT_FALSE(SefoX509CertificateImpl::startsAnyCertificatePEMHeader("-----BEGIN CERT"));
}

}  // namespace

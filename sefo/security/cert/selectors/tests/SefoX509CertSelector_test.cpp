// The X.509 certificate selector: matching by certificate, issuer and
// subject against certificates made by openssl (the expected results come
// from what openssl says of the names), canonical name comparison, the
// held-only criteria, the list protocol and deep clones.
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "sefo/rt/SefoBigInteger.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/certificates/tests/OtherCertificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/names/SefoX500PrincipalImpl.h"
#include "sefo/security/cert/selectors/SefoX509CertSelector.h"
#include "sefo/security/cert/selectors/tests/PkiFixture.h"

using namespace sefo::security::cert;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoNullPointerException;
using sefo::security::auth::x500::SefoX500Principal;

namespace {

using certtest::OtherCertificate;

// Principal decoded from DER built by OpenSSL from attribute texts.
std::unique_ptr<SefoX500Principal> principalOf(const char* cn, const char* o) {
    // Each call appends one single-valued RDN: the first -1 lets OpenSSL measure the text, the
    // second puts the entry at the end, and 0 starts a new RDN. CN therefore comes before O, the
    // same order as in the fixture's names such as /CN=Test CA/O=Zyr.
    X509_NAME* n = X509_NAME_new();
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_NAME_add_entry_by_txt(n, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(o), -1, -1, 0);
    // The null pointer makes i2d_X509_NAME allocate the buffer itself, so it has to be released
    // with OPENSSL_free, and only after the principal has been decoded from it.
    unsigned char* der = nullptr;
    int len = i2d_X509_NAME(n, &der);
    X509_NAME_free(n);
    std::unique_ptr<SefoX500Principal> p(sefo::security::_pki::SefoX500PrincipalImpl::createInstance(der, len));
    OPENSSL_free(der);
    return p;
}

// Cuts everything up to and including the first '=' so that a subject line and an issuer line can
// be compared as plain names. "issuer=CN = Test CA" becomes "CN = Test CA"; later '=' signs stay,
// and text without one is returned unchanged.
std::string stripLabel(const std::string& said) {
    auto eq = said.find('=');
    return eq == std::string::npos ? said : said.substr(eq + 1);
}

// Shares one set of openssl-made keys and certificates across the suite, while each test parses
// its own certificate objects. Tests address them by position: certs[0] is the CA, certs[1] the
// leaf issued by it, and certs[2] an unrelated self-signed CA with the same organisation.
class X509CertSelectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaving pki null is the signal that SetUp turns into a skip.
        if (!pkitest::haveOpenSSL()) return;
        pki = new pkitest::Pki();
        pki->selfSigned("ca", "/CN=Test CA/O=Zyr");
        // The CA has to exist before the leaf that names it as issuer. The serial is given in
        // decimal here; 4660 is 1234 in hexadecimal.
        pki->issued("leaf", "/CN=leaf/O=Zyr", "ca", "4660");
        pki->selfSigned("other", "/CN=Other CA/O=Zyr");
        // Writes the leaf's public key alone as DER SubjectPublicKeyInfo, the input of the public
        // key test further down.
        pki->run({"openssl", "pkey", "-in", pki->path("leaf.key"), "-pubout", "-outform", "DER", "-out",
                  pki->path("leaf.pub.der")});
    }
    static void TearDownTestSuite() {
        delete pki;
        pki = nullptr;
    }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test indexes
        // into an empty certs vector.
        if (pki == nullptr) GTEST_SKIP() << "openssl not available";
        std::unique_ptr<SefoCertificateFactory> f(SefoCertificateFactory::createInstance("X.509"));
        // This order fixes the positions in certs and must stay the same as in names, because the
        // tests use one index for both.
        for (const char* n : {"ca", "leaf", "other"}) {
            const std::string der = pki->read(std::string(n) + ".der");
            certs.emplace_back(f->createCertificate(der.data(), der.size()));
        }
    }
    static pkitest::Pki* pki;
    const std::vector<std::string> names{"ca", "leaf", "other"};
    std::vector<std::unique_ptr<SefoX509Certificate>> certs;
};

pkitest::Pki* X509CertSelectorTest::pki = nullptr;

// Checks all nine ordered pairs of certificates against openssl's own output. With the CA as a,
// the subject selector should accept only the CA, while the issuer selector should accept the CA,
// being self-signed, and the leaf. With the leaf as a, the issuer selector should accept nothing.
TEST_F(X509CertSelectorTest, IssuerAndSubjectMatchesAgreeWithOpenSSL) {
    for (size_t a = 0; a < certs.size(); ++a) {
        const std::string subjectA = stripLabel(pki->says(names[a], "subject"));
        SefoX509CertSelector bySubject;
        bySubject.setSubject(certs[a]->getSubjectX500Principal());
        SefoX509CertSelector byIssuer;
        byIssuer.setIssuer(certs[a]->getSubjectX500Principal());
        for (size_t b = 0; b < certs.size(); ++b) {
            // Two names count as equal when openssl prints them identically. That is enough here
            // because the fixture spells each name in just one way; differing spellings are left
            // to the canonical comparison test.
            const bool sameSubject = subjectA == stripLabel(pki->says(names[b], "subject"));
            const bool issuedByA = subjectA == stripLabel(pki->says(names[b], "issuer"));
            EXPECT_EQ(sameSubject, bySubject.match(*certs[b])) << names[a] << " subject vs " << names[b];
            EXPECT_EQ(issuedByA, byIssuer.match(*certs[b])) << names[a] << " as issuer of " << names[b];
        }
    }
    // The leaf is issued by the CA and by nobody else.
    SefoX509CertSelector byIssuer;
    // Pins one positive pair without consulting openssl's text, so the loop above cannot pass
    // merely because its expectations came out wrong in the same way.
    byIssuer.setIssuer(certs[0]->getSubjectX500Principal());
    EXPECT_TRUE(byIssuer.match(*certs[1]));
}

TEST_F(X509CertSelectorTest, NamesCompareCanonicallyNotByteWise) {
    // Different case, inner spaces and string type than the CA's subject.
    auto canonicalSame = principalOf("test   CA", "zyr");
    SefoX509CertSelector s;
    s.setSubject(*canonicalSame);
    EXPECT_TRUE(s.match(*certs[0]));
    EXPECT_FALSE(s.match(*certs[2]));
    // The common name equals the CA's, so only the organisation can cause the mismatch. The
    // temporary principal dies at the end of this statement, so the match that follows also needs
    // the selector to hold its own copy.
    s.setSubject(*principalOf("Test CA", "Other"));
    EXPECT_FALSE(s.match(*certs[0]));
}

TEST_F(X509CertSelectorTest, EmptySelectorAndTypeRules) {
    SefoX509CertSelector empty;
    for (const auto& c : certs) EXPECT_TRUE(empty.match(*c));
    // Stands for a certificate of a type other than X.509, to show which criteria look at the type
    // at all.
    OtherCertificate pgp("PGP");
    EXPECT_TRUE(empty.match(pgp));
    SefoX509CertSelector named;
    named.setSubject(certs[2]->getSubjectX500Principal());
    named.setIssuer(certs[2]->getSubjectX500Principal());
    EXPECT_TRUE(named.match(pgp));  // issuer and subject apply only to X.509
    SefoX509CertSelector exact;
    exact.setCertificate(*certs[1]);
    EXPECT_TRUE(exact.match(*certs[1]));
    EXPECT_FALSE(exact.match(*certs[0]));
    EXPECT_FALSE(exact.match(pgp));  // the certificate criterion applies to every type
}

// Fills in every held-only criterion next to a subject criterion for the leaf. The serial number
// and public key are the CA's and the rest are arbitrary values, so if matching began to apply
// them the leaf would no longer be accepted.
TEST_F(X509CertSelectorTest, HeldOnlyCriteriaDoNotChangeMatching) {
    SefoX509CertSelector s;
    s.setSubject(certs[1]->getSubjectX500Principal());
    const uint8_t b[] = {1, 2, 3};
    s.setSerialNumber(certs[0]->getSerialNumber());
    s.setIssuerAsBytes(b, 3);
    s.setSubjectAsBytes(b, 3);
    s.setSubjectKeyIdentifier(b, 3);
    s.setAuthorityKeyIdentifier(b, 3);
    s.setNameConstraints(b, 3);
    s.setBasicConstraints(5);
    s.setMatchAllSubjectAltNames(true);
    s.setSubjectPublicKeyAlgID("1.2.840.10045.2.1");
    s.setSubjectPublicKey(certs[0]->getPublicKey());
    s.addPolicy("2.5.29.32.0");
    s.addExtendedKeyUsage("1.3.6.1.5.5.7.3.1");
    s.addKeyUsage(true);
    s.addPathToName(2, std::string("x"));
    s.addSubjectAlternativeName(2, std::string("y"));
    struct tm t {};
    // tm_year counts from 1900, so 100 means the year 2000.
    t.tm_year = 100;
    s.setCertificateValid(&t);
    s.setPrivateKeyValid(&t);
    EXPECT_FALSE(s.match(*certs[0]));
    EXPECT_TRUE(s.match(*certs[1]));
    EXPECT_FALSE(s.match(*certs[2]));
}

TEST_F(X509CertSelectorTest, SerialNumberIsHeldAsOpenSSLReports) {
    SefoX509CertSelector s;
    EXPECT_FALSE(s.hasSerialNumber());
    // Absence is reported by an exception because the getter returns a reference and has no null
    // to give back.
    EXPECT_THROW(s.getSerialNumber(), SefoIllegalStateException);
    s.setSerialNumber(certs[1]->getSerialNumber());
    // Reading the serial from the clone covers the setter and the copying in one go. The clone
    // belongs to the caller, hence the unique_ptr.
    std::unique_ptr<SefoX509CertSelector> clone(static_cast<SefoX509CertSelector*>(s.createClone()));
    const auto* held =
        dynamic_cast<const sefo::security::_pki::openssl::SefoOpenSSLASN1Integer*>(&clone->getSerialNumber());
    // A failed cast yields null, and the assertion ends the test before held is dereferenced.
    ASSERT_NE(nullptr, held);
    // openssl prints serial numbers in hexadecimal, so the text is parsed in base 16: "1234" gives
    // 4660, the value the leaf was issued with.
    const long serial = std::stol(stripLabel(pki->says("leaf", "serial")), nullptr, 16);
    EXPECT_EQ(serial, ASN1_INTEGER_get(held->getASN1Integer()));
}

TEST_F(X509CertSelectorTest, SubjectPublicKeyFromSubjectPublicKeyInfoBytes) {
    SefoX509CertSelector s;
    EXPECT_THROW(s.setSubjectPublicKeyAsBytes(nullptr, 4), SefoNullPointerException);
    EXPECT_THROW(s.setSubjectPublicKeyAsBytes("x", 0), SefoIllegalArgumentException);
    // Neither refused call may leave a half-set key behind: a null pointer with a length and a
    // valid pointer with length 0 both count as no change.
    EXPECT_FALSE(s.hasSubjectPublicKey());
    const std::string der = pki->read("leaf.pub.der");
    s.setSubjectPublicKeyAsBytes(der.data(), der.size());
    ASSERT_TRUE(s.hasSubjectPublicKey());
    // Only the algorithm names are compared, so this shows that the bytes were decoded as the
    // right kind of key, not that the key values agree.
    EXPECT_EQ(certs[1]->getPublicKey().getAlgorithm(), s.getSubjectPublicKey().getAlgorithm());
}

// Needs no certificates, so it is a plain TEST and also runs where openssl is missing. Value
// criteria have defaults, whereas getters returning objects throw until something is set.
TEST(X509CertSelectorPlainTest, DefaultsAndObjectGettersOfAnEmptySelector) {
    SefoX509CertSelector s;
    EXPECT_EQ(0, s.getBasicConstraints());
    EXPECT_TRUE(s.getSubjectPublicKeyAlgID().empty());
    EXPECT_FALSE(s.getMatchAllSubjectAltNames());
    EXPECT_THROW(s.getCertificate(), SefoIllegalStateException);
    EXPECT_THROW(s.getIssuer(), SefoIllegalStateException);
    EXPECT_THROW(s.getSubject(), SefoIllegalStateException);
    EXPECT_THROW(s.getSubjectPublicKey(), SefoIllegalStateException);
}

// Runs the same checks over five criteria through pointers to their setter and getter. A new byte
// criterion with this pair of signatures needs just one more row in the table.
TEST(X509CertSelectorPlainTest, ByteCriteriaProbeRefuseAndKeepEarlierValue) {
    using Setter = void (SefoX509CertSelector::*)(const void*, size_t);
    using Getter = size_t (SefoX509CertSelector::*)(void*, size_t) const;
    const std::pair<Setter, Getter> criteria[] = {
        {&SefoX509CertSelector::setIssuerAsBytes, &SefoX509CertSelector::getIssuerAsBytes},
        {&SefoX509CertSelector::setSubjectAsBytes, &SefoX509CertSelector::getSubjectAsBytes},
        {&SefoX509CertSelector::setSubjectKeyIdentifier, &SefoX509CertSelector::getSubjectKeyIdentifier},
        {&SefoX509CertSelector::setNameConstraints, &SefoX509CertSelector::getNameConstraints},
        {&SefoX509CertSelector::setAuthorityKeyIdentifier, &SefoX509CertSelector::getAuthorityKeyIdentifier},
    };
    for (const auto& [set, get] : criteria) {
        SefoX509CertSelector s;
        uint8_t out[8] = {};
        // On an unset criterion a null buffer still throws, reporting a required size of 0, while
        // a real buffer gets a plain return of 0. Callers that probe for the size have to expect
        // the exception even when there is nothing to copy.
        try {
            (s.*get)(nullptr, 0);
            ADD_FAILURE();
        } catch (const SefoInsufficientBufferException& e) {
            EXPECT_EQ(0u, e.getRequired());
        }
        EXPECT_EQ(0u, (s.*get)(out, sizeof out));
        const uint8_t v[] = {0xAA, 0xBB, 0xCC};
        (s.*set)(v, 3);
        // Both refused calls come after a good value has been stored, and the reads below must
        // still find AA BB CC. A setter that cleared the old value before checking its arguments
        // would fail here.
        EXPECT_THROW((s.*set)(nullptr, 3), SefoNullPointerException);
        EXPECT_THROW((s.*set)(v, 0), SefoIllegalArgumentException);
        // Two bytes cannot hold three, and the getter refuses instead of truncating.
        EXPECT_THROW((s.*get)(out, 2), SefoInsufficientBufferException);
        ASSERT_EQ(3u, (s.*get)(out, sizeof out));
        EXPECT_EQ(0, std::memcmp(out, v, 3));
        std::unique_ptr<SefoX509CertSelector> c(static_cast<SefoX509CertSelector*>(s.createClone()));
        // Clearing the buffer first means that the 0xCC found afterwards can only have come from
        // the clone.
        std::memset(out, 0, sizeof out);
        ASSERT_EQ(3u, (c.get()->*get)(out, sizeof out));
        EXPECT_EQ(0xCC, out[2]);
    }
}

TEST(X509CertSelectorPlainTest, DatesRefuseNullAndAbsentAndRoundTrip) {
    SefoX509CertSelector s;
    struct tm out {};
    EXPECT_THROW(s.setCertificateValid(nullptr), SefoNullPointerException);
    EXPECT_THROW(s.getCertificateValid(nullptr), SefoNullPointerException);
    EXPECT_THROW(s.getCertificateValid(&out), SefoIllegalStateException);
    EXPECT_THROW(s.getPrivateKeyValid(&out), SefoIllegalStateException);
    struct tm in {};
    // struct tm counts months from 0, so 11 is December.
    in.tm_year = 126;
    in.tm_mon = 11;
    in.tm_mday = 16;
    in.tm_hour = 22;
    s.setPrivateKeyValid(&in);
    std::unique_ptr<SefoX509CertSelector> c(static_cast<SefoX509CertSelector*>(s.createClone()));
    c->getPrivateKeyValid(&out);
    EXPECT_EQ(126, out.tm_year);
    EXPECT_EQ(16, out.tm_mday);
    EXPECT_EQ(22, out.tm_hour);
    // Only the private key date was set, so the clone must still report the certificate date as
    // absent; the two are held independently.
    EXPECT_THROW(c->getCertificateValid(&out), SefoIllegalStateException);
}

// Walks a list through its two states. A list that was never opened is closed and can be appended
// to and read at once; the new call empties it and opens it, after which items can be added and
// counted but not read until the fix call closes it.
TEST(X509CertSelectorPlainTest, ListProtocolOpenAppendFixAndClone) {
    SefoX509CertSelector s;
    s.addPolicy("a");
    s.addPolicy("b");
    s.addPolicy("c");  // appending to a closed list extends it
    EXPECT_EQ(3u, s.getNumberOfPolicies());
    EXPECT_EQ("c", s.getPolicy(2));
    // With three items the valid indexes are 0 to 2. A bad index is an illegal argument, whereas
    // reading an open list is an illegal state.
    EXPECT_THROW(s.getPolicy(3), SefoIllegalArgumentException);
    // Discards a, b and c as well as opening the list, so the count drops to 0.
    s.newPolicies();
    EXPECT_EQ(0u, s.getNumberOfPolicies());
    s.addPolicy("p");
    EXPECT_EQ(1u, s.getNumberOfPolicies());
    EXPECT_THROW(s.getPolicy(0), SefoIllegalStateException);
    // Cloned while the original is still open: the copy is readable at once, and the original
    // stays open until fixPolicies.
    std::unique_ptr<SefoX509CertSelector> c(static_cast<SefoX509CertSelector*>(s.createClone()));
    EXPECT_EQ("p", c->getPolicy(0));  // the clone's list is closed
    s.fixPolicies();
    EXPECT_EQ("p", s.getPolicy(0));

    s.newExtendedKeyUsage();
    s.addExtendedKeyUsage("1.3.6.1.5.5.7.3.2");
    EXPECT_THROW(s.getExtendedKeyUsage(0), SefoIllegalStateException);
    s.fixExtendedKeyUsage();
    EXPECT_EQ("1.3.6.1.5.5.7.3.2", s.getExtendedKeyUsage(0));
}

TEST(X509CertSelectorPlainTest, KeyUsageHoldsAtMostEight) {
    SefoX509CertSelector s;
    s.newKeyUsage();
    // Even positions are true, so item 0 is true and item 7 false, which the last two checks rely
    // on to detect shifted items.
    for (int i = 0; i < 8; ++i) s.addKeyUsage(i % 2 == 0);
    try {
        s.addKeyUsage(true);
        FAIL();
    } catch (const SefoIllegalStateException& e) {
        // Searches for the sentence within the message, so any text around it does not matter.
        EXPECT_NE(std::string(e.what()).find("The number of items for key usage is 8."), std::string::npos);
    }
    // The refused ninth item must not have been counted.
    EXPECT_EQ(8u, s.getNumberOfKeyUsage());
    s.fixKeyUsage();
    EXPECT_TRUE(s.getKeyUsage(0));
    EXPECT_FALSE(s.getKeyUsage(7));
}

TEST(X509CertSelectorPlainTest, NameListsKeepTheirFormAndRefuseTheOther) {
    // The typed member pointers also pick the right overload: the two add functions share one name
    // and differ only in their parameters. The rows below have to follow this member order.
    struct Ops {
        void (SefoX509CertSelector::*addBytes)(int32_t, const void*, size_t);
        void (SefoX509CertSelector::*addString)(int32_t, const std::string&);
        bool (SefoX509CertSelector::*isBytes)(size_t) const;
        size_t (SefoX509CertSelector::*asBytes)(size_t, void*, size_t) const;
        const std::string& (SefoX509CertSelector::*asString)(size_t) const;
        void (SefoX509CertSelector::*open)();
        void (SefoX509CertSelector::*fix)();
    };
    const Ops lists[] = {
        {&SefoX509CertSelector::addPathToName, &SefoX509CertSelector::addPathToName,
         &SefoX509CertSelector::isBytesOfPathToname, &SefoX509CertSelector::getPathToNameAsBytes,
         &SefoX509CertSelector::getPathToNameAsString, &SefoX509CertSelector::newPathToNames,
         &SefoX509CertSelector::fixPathToNames},
        {&SefoX509CertSelector::addSubjectAlternativeName, &SefoX509CertSelector::addSubjectAlternativeName,
         &SefoX509CertSelector::isBytesOfSubjectAlternativeName,
         &SefoX509CertSelector::getSubjectAlternativeNameAsBytes,
         &SefoX509CertSelector::getSubjectAlternativeNameAsString, &SefoX509CertSelector::newSubjectAlternativeNames,
         &SefoX509CertSelector::fixSubjectAlternativeNames},
    };
    for (const auto& op : lists) {
        SefoX509CertSelector s;
        const uint8_t der[] = {0x30, 0x02, 0x05, 0x00};
        (s.*op.open)();
        (s.*op.addBytes)(4, der, sizeof der);
        (s.*op.addString)(2, std::string("host.example"));
        (s.*op.addString)(2, std::string());
        // The refused null must not take up an index; the list keeps three items, which the
        // out-of-range check on index 3 confirms.
        EXPECT_THROW((s.*op.addBytes)(4, nullptr, 1), SefoNullPointerException);
        EXPECT_THROW((s.*op.isBytes)(0), SefoIllegalStateException);
        (s.*op.fix)();
        EXPECT_TRUE((s.*op.isBytes)(0));
        EXPECT_FALSE((s.*op.isBytes)(1));
        // A null buffer of size 0 serves as a size query, and the exception carries the 4 bytes
        // needed.
        try {
            (s.*op.asBytes)(0, nullptr, 0);
            ADD_FAILURE();
        } catch (const SefoInsufficientBufferException& e) {
            EXPECT_EQ(sizeof der, e.getRequired());
        }
        uint8_t out[4];
        ASSERT_EQ(4u, (s.*op.asBytes)(0, out, sizeof out));
        EXPECT_EQ(0, std::memcmp(out, der, 4));
        // No conversion takes place between the two forms: item 0 was added as bytes and is
        // refused as a string, and item 1 the other way round.
        EXPECT_THROW((s.*op.asString)(0), SefoIllegalStateException);
        EXPECT_EQ("host.example", (s.*op.asString)(1));
        EXPECT_THROW((s.*op.asBytes)(1, out, sizeof out), sefo::_rt::SefoRuntimeException);
        // The empty string was accepted and occupies index 2, yet neither getter hands it out.
        EXPECT_THROW((s.*op.asString)(2), SefoIllegalStateException);
        EXPECT_THROW((s.*op.asBytes)(2, out, sizeof out), sefo::_rt::SefoRuntimeException);
        EXPECT_THROW((s.*op.isBytes)(3), SefoIllegalArgumentException);
        std::unique_ptr<SefoX509CertSelector> c(static_cast<SefoX509CertSelector*>(s.createClone()));
        EXPECT_EQ("host.example", (c.get()->*op.asString)(1));
    }
}

}  // namespace

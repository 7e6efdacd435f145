// The X.509 CRL selector against CRLs made by `openssl ca -gencrl`: issuer
// lists, CRL-number bounds (also for CRLs without a number), the list
// protocol, copies and the refusals.
#include <gtest/gtest.h>

#include <openssl/asn1.h>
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
#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/cert/crl/SefoX509CRL.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/selectors/SefoX509CRLSelector.h"
#include "sefo/security/cert/selectors/tests/PkiFixture.h"

using namespace sefo::security::cert;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoNullPointerException;
using sefo::security::_pki::openssl::SefoOpenSSLASN1Integer;
using sefo::security::auth::x500::SefoX500Principal;

namespace {

class OtherCRL : public SefoCRL {
public:
    explicit OtherCRL(std::string type) : SefoCRL(std::move(type)) {}
    SefoCRL* createClone() const override { return new OtherCRL(getType()); }
    bool isRevoked(const SefoCertificate&) const override { return false; }
};

std::unique_ptr<SefoOpenSSLASN1Integer> number(long v) {
    ASN1_INTEGER* a = ASN1_INTEGER_new();
    ASN1_INTEGER_set(a, v);
    std::unique_ptr<SefoOpenSSLASN1Integer> n(SefoOpenSSLASN1Integer::createInstance(a));
    ASN1_INTEGER_free(a);
    return n;
}

std::string encodingOf(const SefoX500Principal& p) {
    std::string out(1024, '\0');
    out.resize(p.getEncoded(out.data(), out.size()));
    return out;
}

class X509CRLSelectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!pkitest::haveOpenSSL()) return;
        pki = new pkitest::Pki();
        pki->selfSigned("ca", "/CN=Test CA/O=Zyr");
        pki->selfSigned("other", "/CN=Other CA/O=Zyr");
        pki->selfSigned("third", "/CN=Third CA/O=Zyr");
        pki->crl("numbered", "ca", "0A");  // CRL number 10
        pki->crl("plain", "ca", "");       // no CRL number
        pki->crl("otherc", "other", "01");
    }
    static void TearDownTestSuite() {
        delete pki;
        pki = nullptr;
    }
    void SetUp() override {
        if (pki == nullptr) GTEST_SKIP() << "openssl not available";
        std::unique_ptr<SefoCertificateFactory> f(SefoCertificateFactory::createInstance("X.509"));
        auto crl = [&](const char* n) {
            const std::string der = pki->read(std::string(n) + ".crl.der");
            return std::unique_ptr<SefoX509CRL>(f->createCRL(der.data(), der.size()));
        };
        auto cert = [&](const char* n) {
            const std::string der = pki->read(std::string(n) + ".der");
            return std::unique_ptr<SefoX509Certificate>(f->createCertificate(der.data(), der.size()));
        };
        numbered = crl("numbered");
        plain = crl("plain");
        otherCrl = crl("otherc");
        ca = cert("ca");
        other = cert("other");
        third = cert("third");
    }
    static pkitest::Pki* pki;
    std::unique_ptr<SefoX509CRL> numbered, plain, otherCrl;
    std::unique_ptr<SefoX509Certificate> ca, other, third;
};

pkitest::Pki* X509CRLSelectorTest::pki = nullptr;

TEST_F(X509CRLSelectorTest, OpenSSLWroteTheNumbersWeExpect) {
    EXPECT_NE(pki->run({"openssl", "crl", "-in", pki->path("numbered.crl.pem"), "-noout", "-crlnumber"}).find("0A"),
              std::string::npos);
    EXPECT_NE(pki->run({"openssl", "crl", "-in", pki->path("plain.crl.pem"), "-noout", "-crlnumber"}).find("<NONE>"),
              std::string::npos);
}

TEST_F(X509CRLSelectorTest, EmptySelectorPassesEveryX509CRLWithOrWithoutNumber) {
    SefoX509CRLSelector s;
    EXPECT_TRUE(s.match(*numbered));
    EXPECT_TRUE(s.match(*plain));  // a CRL without a number is not an error
    EXPECT_TRUE(s.match(*otherCrl));
    EXPECT_FALSE(s.match(OtherCRL("other")));
    EXPECT_FALSE(s.match(OtherCRL("x.509")));  // named X.509 but not an X.509 CRL object
}

TEST_F(X509CRLSelectorTest, IssuerListMatchesAnyEntry) {
    SefoX509CRLSelector s;
    s.addIssuer(third->getSubjectX500Principal());
    s.addIssuer(other->getSubjectX500Principal());
    EXPECT_TRUE(s.match(*otherCrl));
    EXPECT_FALSE(s.match(*numbered));
    EXPECT_FALSE(s.match(*plain));
    // The issuer as openssl names it in the CRL is the CA's subject.
    const std::string said = pki->run({"openssl", "crl", "-in", pki->path("numbered.crl.pem"), "-noout", "-issuer"});
    EXPECT_NE(said.find("Test CA"), std::string::npos);
    s.addIssuer(ca->getSubjectX500Principal());
    EXPECT_TRUE(s.match(*numbered));
}

TEST_F(X509CRLSelectorTest, CRLNumberBoundsFilterByValue) {
    struct Case {
        long min, max;  // -1: not set
        bool numberedMatches;
    };
    const Case cases[] = {
        {5, -1, true},  {10, -1, true}, {11, -1, false}, {-1, 10, true},
        {-1, 9, false}, {10, 10, true}, {1, 9, false},   {11, 20, false},
    };
    for (const auto& c : cases) {
        SefoX509CRLSelector s;
        if (c.min >= 0) s.setMinCRLNumber(*number(c.min));
        if (c.max >= 0) s.setMaxCRLNumber(*number(c.max));
        EXPECT_EQ(c.numberedMatches, s.match(*numbered)) << c.min << ".." << c.max;
        // Without a number a CRL cannot be shown inside the bounds.
        EXPECT_FALSE(s.match(*plain)) << c.min << ".." << c.max;
    }
    SefoX509CRLSelector s;
    s.setMinCRLNumber(*number(11));
    s.removeMinCRLNumber();
    EXPECT_TRUE(s.match(*numbered));
    EXPECT_TRUE(s.match(*plain));
}

TEST_F(X509CRLSelectorTest, IssuerNamesKeepTheGivenBytes) {
    SefoX509CRLSelector s;
    const std::string caName = encodingOf(ca->getSubjectX500Principal());
    s.addIssuerName(caName.data(), caName.size());
    s.addIssuer(other->getSubjectX500Principal());
    ASSERT_EQ(2u, s.getNumberOfIssuerNames());
    std::string out(caName.size(), '\0');
    ASSERT_EQ(caName.size(), s.getIssuerName(0, out.data(), out.size()));
    EXPECT_EQ(caName, out);
    const std::string otherName = encodingOf(other->getSubjectX500Principal());
    try {
        s.getIssuerName(1, nullptr, 0);
        FAIL();
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(otherName.size(), e.getRequired());
    }
    EXPECT_TRUE(s.match(*numbered));  // the principal decoded from the bytes takes part
    EXPECT_THROW(s.addIssuerName(nullptr, 3), sefo::_rt::SefoException);
    EXPECT_THROW(s.addIssuerName("\x30\x05", 2), sefo::_rt::SefoException);
    EXPECT_EQ(2u, s.getNumberOfIssuers());  // nothing appended on failure
    EXPECT_EQ(2u, s.getNumberOfIssuerNames());
}

TEST_F(X509CRLSelectorTest, IssuerNamesCompareCanonically) {
    // "test   ca" / "ZYR" in UTF8String: other bytes, the same name to OpenSSL.
    X509_NAME* n = X509_NAME_new();
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("test   ca"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(n, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ZYR"), -1, -1, 0);
    unsigned char* der = nullptr;
    const int len = i2d_X509_NAME(n, &der);
    X509_NAME_free(n);
    ASSERT_GT(len, 0);
    const std::string bytes(reinterpret_cast<char*>(der), len);
    OPENSSL_free(der);
    ASSERT_NE(bytes, encodingOf(ca->getSubjectX500Principal()));
    SefoX509CRLSelector s;
    s.addIssuerName(bytes.data(), bytes.size());
    EXPECT_TRUE(s.match(*numbered));
    EXPECT_FALSE(s.match(*otherCrl));
}

TEST_F(X509CRLSelectorTest, ListProtocolAndCopies) {
    SefoX509CRLSelector s;
    s.newIssuers();
    s.addIssuer(ca->getSubjectX500Principal());
    EXPECT_EQ(1u, s.getNumberOfIssuers());
    EXPECT_EQ(1u, s.getNumberOfIssuerNames());  // the closed name list grows too
    EXPECT_THROW(s.getIssuer(0), SefoIllegalStateException);
    EXPECT_GT(s.getIssuerName(0, std::string(512, '\0').data(), 512), 0u);

    // A clone made while open is closed and answers at once.
    std::unique_ptr<SefoX509CRLSelector> clone(static_cast<SefoX509CRLSelector*>(s.createClone()));
    EXPECT_TRUE(clone->getIssuer(0).equals(ca->getSubjectX500Principal()));
    SefoX509CRLSelector copied(s);
    EXPECT_EQ(1u, copied.getNumberOfIssuers());
    EXPECT_NO_THROW(copied.getIssuer(0));

    // Assignment keeps the target's own flags.
    SefoX509CRLSelector assigned;
    assigned.newIssuerNames();
    s.fixIssuers();
    assigned = s;
    EXPECT_NO_THROW(assigned.getIssuer(0));
    EXPECT_THROW(assigned.getIssuerName(0, nullptr, 0), SefoIllegalStateException);

    s.fixIssuers();
    EXPECT_THROW(s.getIssuer(1), SefoIllegalArgumentException);
    s.newIssuerNames();  // empties only the names
    s.fixIssuerNames();
    EXPECT_EQ(0u, s.getNumberOfIssuerNames());
    EXPECT_EQ(1u, s.getNumberOfIssuers());
    EXPECT_TRUE(s.match(*numbered));
    EXPECT_FALSE(s.match(*otherCrl));
}

TEST_F(X509CRLSelectorTest, HeldCriteriaChangeNoResult) {
    SefoX509CRLSelector s;
    EXPECT_THROW(s.getCertificateChecking(), SefoIllegalStateException);
    EXPECT_THROW(s.getMaxCRL(), SefoIllegalStateException);
    EXPECT_THROW(s.getMinCRL(), SefoIllegalStateException);
    s.removeMaxCRLNumber();
    EXPECT_FALSE(s.hasMaxCRL());
    struct tm out {};
    EXPECT_THROW(s.setDateAndTime(nullptr), SefoNullPointerException);
    EXPECT_THROW(s.getDateAndTime(nullptr), SefoNullPointerException);
    EXPECT_THROW(s.getDateAndTime(&out), SefoIllegalStateException);
    struct tm in {};
    in.tm_year = 126;
    in.tm_mday = 3;
    s.setDateAndTime(&in);
    s.setCertificateChecking(*other);
    EXPECT_TRUE(s.match(*numbered));
    EXPECT_TRUE(s.match(*plain));
    std::unique_ptr<SefoX509CRLSelector> c(static_cast<SefoX509CRLSelector*>(s.createClone()));
    c->getDateAndTime(&out);
    EXPECT_EQ(126, out.tm_year);
    EXPECT_EQ(3, out.tm_mday);
    EXPECT_TRUE(other->equals(c->getCertificateChecking()));
    c->removeCertificateChecking();
    EXPECT_FALSE(c->hasCertificateChecking());
    EXPECT_TRUE(s.hasCertificateChecking());
}

}  // namespace

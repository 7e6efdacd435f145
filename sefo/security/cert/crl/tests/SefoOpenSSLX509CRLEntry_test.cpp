#include "sefo/security/cert/crl/SefoOpenSSLX509CRLEntry.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/crl/SefoOpenSSLX509CRL.h"
#include "sefo/security/cert/crl/tests/CrlFixture.h"
#include "sefo/security/cert/names/SefoOpenSSLX500Principal.h"

namespace {

using sefo::security::_pki::openssl::SefoOpenSSLX509CRL;
using sefo::security::_pki::openssl::SefoOpenSSLX509CRLEntry;
using sefo::security::cert::SefoX509CRLEntry;

crltest::Authority* entryAuthority = nullptr;
std::string crlText;
std::unique_ptr<SefoOpenSSLX509CRL> crl;

class CrlEntryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entryAuthority = new crltest::Authority();
        const std::string pem = entryAuthority->makeCrl("entries", {{"1001", "keyCompromise"}, {"1003", ""}}, true);
        crlText = crltest::run({"openssl", "crl", "-in", pem, "-noout", "-text"});
        const std::string der = crltest::Authority::der("crl", pem);
        crl = std::make_unique<SefoOpenSSLX509CRL>(reinterpret_cast<const unsigned char*>(der.data()), der.size());
    }
    static void TearDownTestSuite() {
        crl.reset();
        delete entryAuthority;
        entryAuthority = nullptr;
    }

    static std::vector<unsigned char> encoded(const SefoX509CRLEntry& entry) {
        size_t length = 0;
        try {
            entry.getEncoded(nullptr, 0);
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            length = e.getRequired();
        }
        std::vector<unsigned char> out(length);
        EXPECT_EQ(entry.getEncoded(out.data(), out.size()), length);
        return out;
    }
};

TEST_F(CrlEntryTest, EntriesAgreeWithOpenSSL) {
    ASSERT_EQ(crl->getNumberOfRevokedCertificates(), 2u);
    const SefoX509CRLEntry& first = crl->getRevokedCertificate(size_t{0});
    const SefoX509CRLEntry& second = crl->getRevokedCertificate(size_t{1});

    // Serial numbers match the certificates and are built once.
    const std::string der = crltest::Authority::der("x509", entryAuthority->file("leaf1001.pem"));
    sefo::security::_pki::openssl::SefoOpenSSLX509Certificate leaf(der.data(), der.size());
    EXPECT_EQ(first.getSerialNumber().compareTo(leaf.getSerialNumber()), 0);
    EXPECT_NE(second.getSerialNumber().compareTo(leaf.getSerialNumber()), 0);
    EXPECT_EQ(&first.getSerialNumber(), &first.getSerialNumber());

    // The revocation date is the one openssl prints for the first entry.
    struct tm date {};
    first.getRevocationDate(&date);
    char text[64];
    std::strftime(text, sizeof(text), "%b %e %H:%M:%S %Y GMT", &date);
    const size_t at = crlText.find("Revocation Date: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(crlText.substr(at + 17, std::strlen(text)), text);
    EXPECT_THROW(first.getRevocationDate(nullptr), sefo::_rt::SefoNullPointerException);

    // The reason code extension holds the DER ENUMERATED keyCompromise (1).
    try {
        first.getExtensionValue("2.5.29.21", nullptr, 0);
        ADD_FAILURE() << "no size report";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 3u);
        EXPECT_EQ(e.getClazzName(), "sefo::security::_pki::openssl::SefoOpenSSLX509CRLEntry");
    }
    unsigned char reason[3] = {};
    EXPECT_THROW(first.getExtensionValue("2.5.29.21", reason, sizeof(reason) - 1),
                 sefo::_rt::SefoInsufficientBufferException);
    EXPECT_EQ(first.getExtensionValue("2.5.29.21", reason, sizeof(reason)), 3u);
    EXPECT_EQ(std::memcmp(reason, "\x0a\x01\x01", 3), 0);
    EXPECT_EQ(second.getExtensionValue("2.5.29.21", nullptr, 0), 0u);
    EXPECT_FALSE(first.hasExtensions());
    EXPECT_FALSE(first.hasUnsupportedCriticalExtension());

    // Entries of a CRL carry no principals and the default reason.
    EXPECT_EQ(first.getRevocationReason(), sefo::security::cert::SEFO_CRL_REASON_UNSPECIFIED);
    EXPECT_THROW(first.hasCertificateIssuer(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(first.getCertificateIssuer(), sefo::_rt::SefoIllegalStateException);
}

TEST_F(CrlEntryTest, EncodingEqualityAndClones) {
    const SefoX509CRLEntry& first = crl->getRevokedCertificate(size_t{0});
    const SefoX509CRLEntry& second = crl->getRevokedCertificate(size_t{1});
    const std::vector<unsigned char> der = encoded(first);
    ASSERT_FALSE(der.empty());
    EXPECT_EQ(der[0], 0x30);

    std::unique_ptr<SefoOpenSSLX509CRLEntry> fromDer(SefoOpenSSLX509CRLEntry::createInstance(der.data(), der.size()));
    EXPECT_TRUE(fromDer->equals(first));
    EXPECT_TRUE(first.equals(*fromDer));
    EXPECT_FALSE(second.equals(first));
    EXPECT_EQ(fromDer->getSerialNumber().compareTo(first.getSerialNumber()), 0);

    std::unique_ptr<SefoX509CRLEntry> clone(fromDer->createClone());
    fromDer.reset();
    EXPECT_TRUE(clone->equals(first));
    EXPECT_EQ(clone->getSerialNumber().compareTo(first.getSerialNumber()), 0);

    try {
        first.getEncoded(nullptr, der.size() - 1);
        ADD_FAILURE() << "short buffer accepted";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), der.size());
        EXPECT_EQ(e.getMessage(), "The given length is less than the length encoded.");
    }

    for (const std::string& bad : {std::string("\x30\x05\x02\x01", 4), std::string("junk"), std::string()}) {
        EXPECT_THROW(SefoOpenSSLX509CRLEntry(reinterpret_cast<const unsigned char*>(bad.data()), bad.size()),
                     sefo::_rt::SefoStdException);
    }
}

// An entry that only carries the principals and the reason of the base.
class BareEntry : public SefoX509CRLEntry {
public:
    using SefoX509CRLEntry::SefoX509CRLEntry;
    SefoX509CRLEntry* createClone() const override { return new BareEntry(*this); }
    bool equals(const SefoX509CRLEntry&) const override { return false; }
    size_t getEncoded(void*, size_t) const override { return 0; }
    void getRevocationDate(struct tm*) const override {}
    const sefo::_rt::SefoBigInteger& getSerialNumber() const override { return _serial; }
    bool hasExtensions() const override { return false; }
    size_t getExtensionValue(const std::string&, unsigned char*, size_t) const override { return 0; }
    bool hasUnsupportedCriticalExtension() const override { return false; }

private:
    sefo::_rt::SefoBigInteger _serial;
};

std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> principal(const char* commonName) {
    X509_NAME* name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> result(
        sefo::security::_pki::openssl::SefoOpenSSLX500Principal::createInstance(name));
    X509_NAME_free(name);
    return result;
}

TEST_F(CrlEntryTest, CertificateIssuerOfIndirectEntries) {
    const auto a = principal("A");
    const auto sameAsA = principal("A");
    const auto b = principal("B");

    const BareEntry direct(*a, *sameAsA, sefo::security::cert::SEFO_CRL_REASON_SUPERSEDED);
    EXPECT_FALSE(direct.hasCertificateIssuer());
    EXPECT_THROW(direct.getCertificateIssuer(), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(direct.getRevocationReason(), sefo::security::cert::SEFO_CRL_REASON_SUPERSEDED);

    std::unique_ptr<SefoX509CRLEntry> indirect;
    {
        const BareEntry source(*a, *b, sefo::security::cert::SEFO_CRL_REASON_KEY_COMPROMISE);
        indirect.reset(source.createClone());
    }
    // The clone keeps its own principals after the source is gone.
    EXPECT_TRUE(indirect->hasCertificateIssuer());
    EXPECT_TRUE(indirect->getCertificateIssuer().equals(*b));
    EXPECT_EQ(indirect->getCertificateIssuer().getName(), "CN=B");
    EXPECT_EQ(indirect->getRevocationReason(), sefo::security::cert::SEFO_CRL_REASON_KEY_COMPROMISE);
}

}  // namespace

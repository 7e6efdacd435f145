/*
 * Checks the subject name lookup against a real X.509 certificate from a generated test PKI and
 * against a certificate of another type, which must give an empty string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/certificates/tests/X509TestPKI.h"

namespace {

using sefo::security::_pki::SefoPKIUtility;
using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;

// Fails both parts of the X.509 test, by its class and by its type "PGP". The throw in
// getPublicKey would expose a lookup that touched the key.
class OtherTypeCertificate : public sefo::security::cert::SefoCertificate {
public:
    OtherTypeCertificate() : SefoCertificate("PGP") {}
    SefoCertificate* createClone() const override { return new OtherTypeCertificate(); }
    bool equals(const SefoCertificate&) override { return false; }
    size_t getEncoded(void*, size_t) const override { return 0; }
    const sefo::security::key::SefoPublicKey& getPublicKey() const override { throw 0; }
    void verify(const sefo::security::key::SefoPublicKey&) const override {}
};

TEST(PKIUtilityNames, SubjectNameOfX509CertificatesOnly) {
    // The test PKI depends on the openssl program, so a machine without it skips the test and does
    // not fail.
    if (!zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "openssl missing";
    }
    zyrtest::X509TestPKI pki;
    ASSERT_TRUE(pki.ok()) << pki.error();
    const std::string& der = pki.der("inter");
    std::unique_ptr<SefoOpenSSLX509Certificate> cert(
        SefoOpenSSLX509Certificate::createInstance(der.data(), der.size()));
    // The text lists the attributes in certificate order.
    EXPECT_EQ(SefoPKIUtility::getSubjectName(*cert), "C=DE, O=Test Org, OU=Issuing, CN=Test Intermediate");
    EXPECT_EQ(SefoPKIUtility::getSubjectName(OtherTypeCertificate()), "");
}

}  // namespace

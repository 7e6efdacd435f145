// The certificate factory against certificates and CRLs written by the
// openssl tool: DER and PEM, files, several certificates in one input, the
// quiet end of a walk, and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/crl/SefoX509CRL.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertificatesCreationContext.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"
#include "sefo/security/cert/selectors/tests/PkiFixture.h"

using namespace sefo::security::cert;
using sefo::_rt::SefoIllegalStateException;

namespace {

// Shares one set of generated keys, certificates and CRL among its tests, since running the
// openssl tool for each test would be slow work repeated. Each test still gets a factory of its
// own.
class CertificateFactoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaves pki null when the tool is missing; SetUp sees that and skips each test instead of
        // failing it.
        if (!pkitest::haveOpenSSL()) return;
        pki = new pkitest::Pki();
        pki->selfSigned("ca", "/CN=Test CA/O=Zyr");
        // The issuer "ca" has to exist by now, so the order of these calls matters.
        pki->issued("leaf", "/CN=leaf/O=Zyr", "ca", "4660");
        pki->selfSigned("other", "/CN=Other CA/O=Zyr");
        pki->crl("ca", "ca", "0A");
    }
    static void TearDownTestSuite() {
        // pki may still be null here when the tool was missing, and deleting null does nothing.
        delete pki;
        pki = nullptr;
    }
    void SetUp() override {
        if (pki == nullptr) GTEST_SKIP() << "openssl not available";
        factory.reset(SefoCertificateFactory::createInstance("X.509"));
    }
    std::unique_ptr<SefoX509Certificate> cert(const std::string& bytes) {
        return std::unique_ptr<SefoX509Certificate>(factory->createCertificate(bytes.data(), bytes.size()));
    }
    static std::string encoded(const SefoX509Certificate& c) {
        // The encoding must fit into 4096 bytes; resize then cuts the string to the length
        // getEncoded returned, so that it can be compared byte for byte with a .der file.
        std::string out(4096, '\0');
        out.resize(c.getEncoded(out.data(), out.size()));
        return out;
    }

    static pkitest::Pki* pki;
    std::unique_ptr<SefoCertificateFactory> factory;
};

pkitest::Pki* CertificateFactoryTest::pki = nullptr;

// Runs without the fixture, as the type check needs no generated certificates and so no openssl
// tool.
TEST(CertificateFactoryTypeTest, TypeNameIgnoresCaseAndOthersAreRefused) {
    std::unique_ptr<SefoCertificateFactory> f(SefoCertificateFactory::createInstance("x.509"));
    EXPECT_EQ("X.509", f->getType());
    try {
        // The call has to throw, so there is no result to hold; FAIL is reached only if it
        // returns.
        SefoCertificateFactory::createInstance("PKCS12");
        FAIL();
    } catch (const SefoCertificateException& e) {
        EXPECT_NE(std::string(e.what()).find("Unknown type of certificate factory was given."), std::string::npos);
    }
}

// A factory built on a null provider can be constructed, but each call tried here has to answer
// with SefoIllegalStateException before the byte given to it matters.
TEST(CertificateFactoryTypeTest, FactoryWithoutProviderRefusesEveryCall) {
    SefoCertificateFactory f(nullptr);
    const char b[1] = {0};
    EXPECT_THROW(f.getType(), SefoIllegalStateException);
    EXPECT_THROW(f.createCertificate(b, 1), SefoIllegalStateException);
    EXPECT_THROW(f.createCRL(b, 1), SefoIllegalStateException);
    EXPECT_THROW(f.createCreateCertificatesContext(b, 1), SefoIllegalStateException);
    EXPECT_THROW(f.createCertPath(b, 1), SefoIllegalStateException);
}

// The file written by the tool is the reference. The DER and PEM inputs must both give back
// exactly those bytes, which shows that the PEM conversion loses and adds nothing.
TEST_F(CertificateFactoryTest, DERAndPEMGiveTheSameCertificateAsOpenSSLWrote) {
    const std::string der = pki->read("leaf.der");
    auto fromDER = cert(der);
    auto fromPEM = cert(pki->read("leaf.pem"));
    EXPECT_EQ(der, encoded(*fromDER));
    EXPECT_EQ(der, encoded(*fromPEM));
    EXPECT_TRUE(fromDER->equals(*fromPEM));
    EXPECT_EQ("X.509", fromPEM->getType());
    // From a file, through the same path.
    std::unique_ptr<SefoX509Certificate> fromFile(
        factory->createCertificate(sefo::io::SefoFile(pki->path("leaf.pem"))));
    EXPECT_EQ(der, encoded(*fromFile));
}

TEST_F(CertificateFactoryTest, UndecodableInputIsAnErrorNotACrash) {
    const std::string der = pki->read("leaf.der");
    // A lower-case label is taken as PEM, which OpenSSL's reader refuses.
    std::string lower = pki->read("leaf.pem");
    // The first 27 characters are exactly the length of the replacement, so only the label line
    // changes and the base64 body stays intact.
    lower.replace(0, 27, "-----begin certificate-----");
    // The inputs reach the error by different routes. The lower-case text matches a label and
    // fails in the PEM converter. The others match no label and fail as DER: plain junk, no bytes
    // at all, a certificate cut in half, a label pushed off the first byte by a space, and a label
    // that is too short.
    for (const std::string& bad : {lower, std::string("junk"), std::string(), der.substr(0, der.size() / 2),
                                   " " + pki->read("leaf.pem"), std::string("-----BEGIN CERT")}) {
        // The base exception is expected because the routes do not all throw the same class. The
        // size in the message tells which input failed.
        EXPECT_THROW(cert(bad), sefo::_rt::SefoException) << bad.size();
    }
}

TEST_F(CertificateFactoryTest, ContextWalksPEMBlocksInOrderThenEnds) {
    const std::string text = "leading text\n" + pki->read("leaf.pem") + "\n\n" + pki->read("ca.pem") + "\n" +
                             pki->read("other.pem") + "trailing\n";
    // The first bytes decide the mode: start the text with the first block.
    const std::string input = text.substr(text.find("-----BEGIN"));
    // The context works on its own copy of the bytes, so input does not have to outlive it.
    std::unique_ptr<SefoCertificateFactoryCertificatesCreationContext> ctx(
        factory->createCreateCertificatesContext(input.data(), input.size()));
    std::vector<std::string> seen;
    while (ctx->hasNext()) seen.push_back(encoded(ctx->createNextCertificate()));
    // Three, although blank lines stand between the blocks and a text line follows the last: the
    // PEM reader skips the first and finds no further block in the second.
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(pki->read("leaf.der"), seen[0]);
    EXPECT_EQ(pki->read("ca.der"), seen[1]);
    EXPECT_EQ(pki->read("other.der"), seen[2]);
    // Asking again after the end must give the same answer, and taking a certificate without one
    // waiting is a misuse that throws.
    EXPECT_FALSE(ctx->hasNext());
    EXPECT_THROW(ctx->createNextCertificate(), SefoIllegalStateException);
}

TEST_F(CertificateFactoryTest, ContextWalksBackToBackDERAndStopsQuietlyAtGarbage) {
    // The explicit length 3 makes sure that exactly these three bytes are appended. After the two
    // certificates _remaining is 3, the decoder fails on them, and the walk ends with no
    // exception.
    const std::string input = pki->read("leaf.der") + pki->read("ca.der") + std::string("\x30\x82\xff", 3);
    std::unique_ptr<SefoCertificateFactoryCertificatesCreationContext> ctx(
        factory->createCreateCertificatesContext(input.data(), input.size()));
    ASSERT_TRUE(ctx->hasNext());
    EXPECT_EQ(pki->read("leaf.der"), encoded(ctx->createNextCertificate()));
    ASSERT_TRUE(ctx->hasNext());
    EXPECT_EQ(pki->read("ca.der"), encoded(ctx->createNextCertificate()));
    EXPECT_FALSE(ctx->hasNext());
}

// The input does hold a good PEM block, but its first byte is "#", so the context picks DER mode
// and finds no certificate. Text before the first block has to be removed by the caller.
TEST_F(CertificateFactoryTest, ContextOverTextWithLeadingCommentYieldsNothing) {
    const std::string input = "# comment\n" + pki->read("leaf.pem");
    std::unique_ptr<SefoCertificateFactoryCertificatesCreationContext> ctx(
        factory->createCreateCertificatesContext(input.data(), input.size()));
    EXPECT_FALSE(ctx->hasNext());
    std::unique_ptr<SefoCertificateFactoryCertificatesCreationContext> empty(
        factory->createCreateCertificatesContext(nullptr, 0));
    // Null input of length zero is a valid, empty walk and not an error.
    EXPECT_FALSE(empty->hasNext());
}

TEST_F(CertificateFactoryTest, ContextFromFileReadsTheSameCertificates) {
    pki->dir.write("two.pem", pki->read("ca.pem") + pki->read("leaf.pem"));
    std::unique_ptr<SefoCertificateFactoryCertificatesCreationContext> ctx(
        factory->createCreateCertificatesContext(sefo::io::SefoFile(pki->path("two.pem"))));
    int n = 0;
    while (ctx->hasNext()) {
        // The result may be ignored; the call itself moves the walk on, and without it hasNext
        // would stay true and the loop would not end.
        ctx->createNextCertificate();
        ++n;
    }
    EXPECT_EQ(2, n);
}

// DER and PEM input must lead to the same encoded CRL, equal to the DER file from the tool; the
// file overload is checked by its type name.
TEST_F(CertificateFactoryTest, CRLFromDERPEMAndFileAgree) {
    const std::string der = pki->read("ca.crl.der");
    for (const std::string& input : {der, pki->read("ca.crl.pem")}) {
        std::unique_ptr<SefoX509CRL> crl(factory->createCRL(input.data(), input.size()));
        std::string out(4096, '\0');
        out.resize(crl->getEncoded(out.data(), out.size()));
        EXPECT_EQ(der, out);
        EXPECT_EQ("X.509", crl->getType());
    }
    std::unique_ptr<SefoX509CRL> fromFile(factory->createCRL(sefo::io::SefoFile(pki->path("ca.crl.pem"))));
    EXPECT_EQ("X.509", fromFile->getType());
    // Four bytes without the CRL label are taken as DER and refused.
    EXPECT_THROW(factory->createCRL("junk", 4), sefo::_rt::SefoException);
}

// The path must list certificates in the order they were added, leaf at index 0 and its issuer at
// index 1.
TEST_F(CertificateFactoryTest, CertPathFromParameterKeepsOrder) {
    auto leaf = cert(pki->read("leaf.der"));
    auto ca = cert(pki->read("ca.der"));
    std::unique_ptr<param::SefoCertificateFactoryCertPathCreationParameter> p(
        param::SefoCertificateFactoryCertPathCreationParameter::createInstance());
    p->addCertificate(*leaf);
    p->addCertificate(*ca);
    std::unique_ptr<SefoCertPath> path(factory->createCertPath(*p));
    ASSERT_EQ(2u, path->getNumberOfCertificates());
    EXPECT_TRUE(leaf->equals(path->getCertificate(0)));
    EXPECT_TRUE(ca->equals(path->getCertificate(1)));
    // Unlike a certificate or CRL, a path made from bytes that mean nothing does not throw; it is
    // just empty.
    std::unique_ptr<SefoCertPath> fromBytes(factory->createCertPath("x", 1));
    EXPECT_EQ(0u, fromBytes->getNumberOfCertificates());
}

}  // namespace

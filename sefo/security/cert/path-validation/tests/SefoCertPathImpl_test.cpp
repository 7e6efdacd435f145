/*
 * Checks the X.509 certificate path against real DER certificates. The suite setup reads three of
 * them once into shared vectors, and the tests build paths from the first few entries through a
 * creation parameter object. Expected encodings come from the same raw bytes, so an encoding is
 * right when it equals the plain concatenation of the certificates in path order. Size reports,
 * clones, equality and the refusal of a foreign certificate type are tested on top of that.
 */
#include "sefo/security/cert/path-validation/SefoCertPathImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoBigInteger.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/certificates/tests/OtherCertificate.h"
#include "sefo/security/cert/crl/tests/CrlFixture.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"

namespace {

using sefo::security::_pki::SefoCertPathImpl;
using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
using sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter;

crltest::Authority* pathAuthority = nullptr;
std::vector<std::string> ders;  // A, B, C
// Runs parallel to ders: certs[i] is parsed from ders[i], and the tests rely on the shared index.
std::vector<std::unique_ptr<SefoOpenSSLX509Certificate>> certs;

class CertPathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pathAuthority = new crltest::Authority();
        for (const char* name : {"leaf1001.pem", "leaf1002.pem", "ca.pem"}) {
            ders.push_back(crltest::Authority::der("x509", pathAuthority->file(name)));
            certs.push_back(std::make_unique<SefoOpenSSLX509Certificate>(ders.back().data(), ders.back().size()));
        }
    }
    static void TearDownTestSuite() {
        certs.clear();
        ders.clear();
        delete pathAuthority;
        pathAuthority = nullptr;
    }

    // Builds a path from the first count certificates, so path(2) holds A and B. count must not
    // exceed 3, since certs is indexed unchecked. The parameter object is gone once this returns,
    // so whatever a test reads later has to come from the path itself.
    static std::unique_ptr<SefoCertPathImpl> path(size_t count) {
        std::unique_ptr<SefoCertificateFactoryCertPathCreationParameter> parameter(
            SefoCertificateFactoryCertPathCreationParameter::createInstance());
        for (size_t i = 0; i < count; ++i) {
            parameter->addCertificate(*certs[i]);
        }
        return std::unique_ptr<SefoCertPathImpl>(SefoCertPathImpl::createInstance(*parameter));
    }

    // Returns the size that the exception carries. A call that succeeds is recorded as a failure,
    // because the 0 returned then would look the same as the genuine 0 of an empty path.
    static uint64_t required(const SefoCertPathImpl& p, void* buffer, size_t capacity) {
        try {
            p.getEncoded(buffer, capacity);
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            return e.getRequired();
        }
        ADD_FAILURE() << "no size report";
        return 0;
    }
};

TEST_F(CertPathTest, OrderAndEncoding) {
    const auto p = path(3);
    EXPECT_EQ(p->getType(), "X.509");
    ASSERT_EQ(p->getNumberOfCertificates(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(p->getCertificate(i).getSerialNumber().compareTo(certs[i]->getSerialNumber()) == 0) << i;
    }
    // The index equal to the count is the first invalid one. The path throws an illegal state
    // here, while the creation parameter answers the same mistake with an illegal argument.
    EXPECT_THROW(p->getCertificate(3), sefo::_rt::SefoIllegalStateException);

    const std::string all = ders[0] + ders[1] + ders[2];
    std::vector<char> out(all.size());
    EXPECT_EQ(p->getEncoded(out.data(), out.size()), all.size());
    EXPECT_EQ(std::string(out.data(), out.size()), all);
    // The encoding name does not change the output: a listed name and a made-up one both give the
    // concatenated DER.
    for (const char* encoding : {"PkiPath", "PKCS7", "anything"}) {
        std::vector<char> other(all.size());
        EXPECT_EQ(p->getEncodedWithEncoding(other.data(), other.size(), encoding), all.size());
        EXPECT_EQ(other, out) << encoding;
    }

    // A null buffer, or one that holds A and B only, reports the whole size.
    EXPECT_EQ(required(*p, nullptr, 0), all.size());
    // One byte more than A and B need, so C cannot fit. The two certificates that do fit are still
    // written before the exception, which the prefix comparison below pins.
    std::vector<char> partial(ders[0].size() + ders[1].size() + 1, 'x');
    EXPECT_EQ(required(*p, partial.data(), partial.size()), all.size());
    EXPECT_EQ(std::string(partial.data(), ders[0].size() + ders[1].size()), ders[0] + ders[1]);

    EXPECT_EQ(p->getNumberOfEncodings(), 1u);
    EXPECT_EQ(p->getEncoding(0), "PkiPath");
    EXPECT_THROW(p->getEncoding(1), sefo::_rt::SefoIllegalStateException);
}

TEST_F(CertPathTest, EmptyPathAndPathFromBytes) {
    const auto empty = path(0);
    char byte = 0;
    // Zero bytes needed is a success with a real buffer, but a null buffer still raises the size
    // exception, with 0 in it.
    EXPECT_EQ(empty->getEncoded(&byte, 1), 0u);
    EXPECT_EQ(required(*empty, nullptr, 0), 0u);

    // A path made from raw bytes has the X.509 type but no certificates, even when the bytes are a
    // valid certificate.
    std::unique_ptr<SefoCertPathImpl> fromBytes(SefoCertPathImpl::createInstance(ders[0].data(), ders[0].size()));
    EXPECT_EQ(fromBytes->getType(), "X.509");
    EXPECT_EQ(fromBytes->getNumberOfCertificates(), 0u);
}

TEST_F(CertPathTest, ClonesAreIndependentAndCompareEqual) {
    // Declared outside the block so that it outlives the path it was cloned from; the reads after
    // the block would fail if the clone leaned on the source.
    std::unique_ptr<sefo::security::cert::SefoCertPath> clone;
    {
        const auto p = path(2);
        clone.reset(p->createClone());
        EXPECT_TRUE(p->equals(*p));
        EXPECT_TRUE(clone->equals(*p));
        // A path that merely begins with the same certificates is not equal.
        EXPECT_FALSE(path(3)->equals(*p));
    }
    ASSERT_EQ(clone->getNumberOfCertificates(), 2u);
    std::string bytes(ders[0].size() + ders[1].size(), '\0');
    EXPECT_EQ(clone->getEncoded(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(bytes, ders[0] + ders[1]);
}

TEST_F(CertPathTest, ParameterIndexAndForeignType) {
    std::unique_ptr<SefoCertificateFactoryCertPathCreationParameter> parameter(
        SefoCertificateFactoryCertPathCreationParameter::createInstance());
    parameter->addCertificate(*certs[0]);
    // The parameter takes a certificate of any type, and this temporary is gone after the
    // statement, yet its type is read below. The type check happens only when the path is created.
    parameter->addCertificate(certtest::OtherCertificate("PGP"));
    EXPECT_EQ(parameter->getNumberOfCertificates(), 2u);
    EXPECT_EQ(parameter->getCertificate(1).getType(), "PGP");
    EXPECT_THROW(parameter->getCertificate(2), sefo::_rt::SefoIllegalArgumentException);
    try {
        std::unique_ptr<SefoCertPathImpl> p(SefoCertPathImpl::createInstance(*parameter));
        ADD_FAILURE() << "a PGP certificate was accepted";
    } catch (const sefo::security::cert::SefoCertificateException& e) {
        EXPECT_EQ(e.getMessage(), "A certificate not compatible for X.509 was found.");
    }
}

}  // namespace

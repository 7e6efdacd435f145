/*
 * Checks how a trust anchor is built, copied and read in its forms: CA name as text, CA as
 * principal, trusted certificate, and empty. Name constraints are read by a probe that throws with
 * the required size, followed by a call with a buffer, and constraintsOf wraps these two steps.
 * Several cases destroy the source object before they read the copy, so an anchor that borrowed
 * its data would fail. The certificate case needs the openssl program and is skipped without it.
 */
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/path-validation/tests/FakePrincipal.h"
#include "sefo/security/cert/path-validation/tests/OpenSSLTestCerts.h"
#include "sefo/security/key/tests/KeyTestSupport.h"

namespace {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::security::cert::SefoTrustAnchor;
using sefo::security::key::SefoPublicKey;

// An anchor without constraints answers the probe with 0 and does not throw, which gives an empty
// string here. Otherwise the size comes from the exception, and the second call must report that
// same number of bytes.
std::string constraintsOf(const SefoTrustAnchor& anchor) {
    size_t n = 0;
    try {
        n = anchor.getNameConstraints(nullptr, 0);
    } catch (const SefoInsufficientBufferException& e) {
        n = static_cast<size_t>(e.getRequired());
    }
    std::string out(n, '\0');
    if (n != 0) {
        EXPECT_EQ(anchor.getNameConstraints(out.data(), out.size()), n);
    }
    return out;
}

using certtest::sampleKey;

// Each form fills its own fields and leaves the others unset. A CA given as text is not turned
// into a principal, so getCA throws while getCAName answers.
TEST(SefoTrustAnchorTest, FormsFillTheirFields) {
    SefoTrustAnchor byText("CN=Text CA", sampleKey(), nullptr, 0);
    EXPECT_FALSE(byText.hasCA());
    EXPECT_FALSE(byText.hasTrustedCert());
    EXPECT_EQ(byText.getTrustedCert(), nullptr);
    EXPECT_EQ(byText.getCAName(), "CN=Text CA");
    EXPECT_THROW(byText.getCA(), SefoIllegalStateException);
    EXPECT_EQ(keytest::encoded(byText.getPublicKey()), keytest::encoded(sampleKey()));
    // Equal encodings at different addresses: the anchor holds a copy of the key and not a
    // reference to the caller's.
    EXPECT_NE(&byText.getPublicKey(), &sampleKey());

    certtest::FakePrincipal ca("CN=Principal CA");
    SefoTrustAnchor byPrincipal(ca, sampleKey(), "", 0);
    EXPECT_TRUE(byPrincipal.hasCA());
    EXPECT_FALSE(byPrincipal.hasTrustedCert());
    EXPECT_TRUE(byPrincipal.getCA().equals(ca));
    EXPECT_NE(&byPrincipal.getCA(), &ca);
    EXPECT_EQ(byPrincipal.getCAName(), "");

    SefoTrustAnchor empty;
    EXPECT_FALSE(empty.hasCA());
    // A default anchor has no key to return, so the getter throws; its constraints, in contrast,
    // read as length 0.
    EXPECT_THROW(empty.getPublicKey(), SefoIllegalStateException);
    EXPECT_EQ(empty.getNameConstraints(nullptr, 0), 0u);
}

TEST(SefoTrustAnchorTest, NameConstraintsFollowTheBufferConvention) {
    const unsigned char bytes[5] = {0x30, 0x03, 0xa0, 0x01, 0x00};
    SefoTrustAnchor anchor("CN=x", sampleKey(), bytes, sizeof bytes);
    // One byte less than the five stored, the nearest size that must be refused; the exception has
    // to name 5 and not the shortfall of 1.
    unsigned char small[4];
    try {
        anchor.getNameConstraints(small, sizeof small);
        FAIL() << "a short buffer must be refused";
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 5u);
    }
    unsigned char exact[5] = {};
    EXPECT_EQ(anchor.getNameConstraints(exact, sizeof exact), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(exact), 5), std::string(reinterpret_cast<const char*>(bytes), 5));
    // A null buffer is a probe even with a large capacity.
    EXPECT_THROW(anchor.getNameConstraints(nullptr, 100), SefoInsufficientBufferException);

    // Passes the constraints through a clone and then an assignment. Freeing the clone before the
    // last reads shows that the assigned anchor has its own bytes and name.
    std::unique_ptr<SefoTrustAnchor> clone(anchor.createClone());
    EXPECT_EQ(constraintsOf(*clone), constraintsOf(anchor));
    SefoTrustAnchor assigned;
    assigned = *clone;
    clone.reset();
    EXPECT_EQ(constraintsOf(assigned), std::string(reinterpret_cast<const char*>(bytes), 5));
    EXPECT_EQ(assigned.getCAName(), "CN=x");

    // A null pointer or a zero length means "none".
    EXPECT_EQ(SefoTrustAnchor("CN=x", sampleKey(), bytes, 0).getNameConstraints(nullptr, 0), 0u);
    // The null pointer outweighs the length of 9, so nothing is read from it.
    EXPECT_EQ(SefoTrustAnchor("CN=x", sampleKey(), nullptr, 9).getNameConstraints(nullptr, 0), 0u);
}

// Tests both sides of the length limit: one byte above it is refused in the text form and in the
// principal form, exactly the limit is accepted.
TEST(SefoTrustAnchorTest, OversizedNameConstraintsAreRefused) {
    const std::string big(SefoTrustAnchor::MAX_NAME_CONSTRAINTS_LENGTH_ + 1, 'x');
    EXPECT_THROW(SefoTrustAnchor("CN=x", sampleKey(), big.data(), big.size()), SefoIllegalArgumentException);
    certtest::FakePrincipal ca("CN=ca");
    EXPECT_THROW(SefoTrustAnchor(ca, sampleKey(), big.data(), big.size()), SefoIllegalArgumentException);
    // Passing the size less one uses the same buffer up to exactly the limit. The content is a
    // plain run of x, so acceptance here depends on length and not on a valid encoding.
    SefoTrustAnchor atCap("CN=x", sampleKey(), big.data(), big.size() - 1);
    EXPECT_EQ(constraintsOf(atCap).size(), SefoTrustAnchor::MAX_NAME_CONSTRAINTS_LENGTH_);
}

TEST(SefoTrustAnchorTest, CertificateFormHoldsDeepCopies) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    const auto made = certtest::makeCA(dir, "ca", "/C=DE/O=Anchor Test/CN=Anchor Root");
    using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
    std::unique_ptr<SefoOpenSSLX509Certificate> cert(
        SefoOpenSSLX509Certificate::createInstance(made.der.data(), made.der.size()));
    // Name and key are saved now because the certificate is freed before the last comparisons.
    const std::string subjectName = cert->getSubjectX500Principal().getName();
    const std::string key = keytest::encoded(cert->getPublicKey());

    // Held by pointer so that it can be destroyed before its copy is read.
    auto anchor = std::make_unique<SefoTrustAnchor>(*cert, nullptr, 0);
    ASSERT_TRUE(anchor->hasTrustedCert());
    EXPECT_NE(anchor->getTrustedCert(), cert.get());
    EXPECT_TRUE(anchor->hasCA());
    EXPECT_TRUE(anchor->getCA().equals(cert->getSubjectX500Principal()));
    EXPECT_EQ(anchor->getCAName(), "");
    cert.reset();

    // The source certificate is already gone, so this copy can draw only on what the anchor itself
    // holds.
    SefoTrustAnchor copy(*anchor);
    anchor.reset();
    ASSERT_TRUE(copy.hasTrustedCert());
    EXPECT_EQ(copy.getTrustedCert()->getSubjectX500Principal().getName(), subjectName);
    EXPECT_EQ(copy.getCA().getName(), subjectName);
    EXPECT_EQ(keytest::encoded(copy.getPublicKey()), key);
    // The anchor's key and the key inside its certificate are read separately, and both must match
    // the original.
    EXPECT_EQ(keytest::encoded(copy.getTrustedCert()->getPublicKey()), key);
    // Guards the comparisons above, which would also hold if both names were equally empty.
    EXPECT_NE(subjectName.find("Anchor Root"), std::string::npos) << subjectName;
}

}  // namespace

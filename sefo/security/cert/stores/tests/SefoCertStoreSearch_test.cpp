// Certificates made by openssl, searched in a key store and a "Collection"
// store by subject and issuer: the answers must agree with what openssl
// prints for the same certificates.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"
#include "sefo/security/cert/path-validation/tests/OpenSSLTestCerts.h"
#include "sefo/security/cert/selectors/SefoX509CertSelector.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"
#include "sefo/security/key/SefoKeyStore.h"

namespace {

using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoCertStore;
using sefo::security::cert::SefoCollectionCertStoreParameters;
using sefo::security::cert::SefoPKIXParameters;
using sefo::security::cert::SefoX509Certificate;
using sefo::security::cert::SefoX509CertSelector;
using sefo::security::key::SefoKeyStore;

// The DER encoding, read with the probe-then-copy buffer convention.
std::string encoding(const SefoCertificate& c) {
    size_t n = 0;
    try {
        // The size can arrive in two ways: as the return value, or in the exception thrown because
        // a null buffer of capacity 0 is too small. Both paths leave it in n.
        n = c.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        n = static_cast<size_t>(e.getRequired());
    }
    std::string out(n, '\0');
    c.getEncoded(out.data(), out.size());
    return out;
}

class SefoCertStoreSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can index made and
        // certs without checking that they were filled.
        if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
        // The order matters because the tests use fixed indexes: 0 is ca1, 1 is ca2, 2 and 3 are
        // the leaves of ca1, and 4 is the leaf of ca2.
        made = {certtest::makeCA(dir, "ca1", "/C=DE/O=First/CN=Root One"),
                certtest::makeCA(dir, "ca2", "/C=FR/O=Second/CN=Root Two")};
        made.push_back(certtest::makeLeaf(dir, "ca1", "l1", "/C=DE/O=First/CN=leaf a"));
        made.push_back(certtest::makeLeaf(dir, "ca1", "l2", "/C=DE/O=First/CN=leaf b"));
        made.push_back(certtest::makeLeaf(dir, "ca2", "l3", "/C=FR/O=Second/CN=leaf c"));
        // Keeps certs parallel to made, so certs[i] is the parsed form of made[i] and the two can
        // be compared by index.
        for (const auto& m : made) {
            certs.emplace_back(SefoOpenSSLX509Certificate::createInstance(m.der.data(), m.der.size()));
        }
    }

    // The DER encodings of the certificates whose openssl line (subject or
    // issuer) equals the given one.
    std::multiset<std::string> expected(bool bySubject, const std::string& line) const {
        // A multiset ignores the order of the hits but keeps duplicates, so a certificate returned
        // twice does not compare equal to one returned once.
        std::multiset<std::string> out;
        for (const auto& m : made) {
            if ((bySubject ? m.subjectLine : m.issuerLine) == line) out.insert(m.der);
        }
        return out;
    }

    // Runs a search the way a caller has to: count first, then fetch each index below the count
    // with the same selector. Encodings are collected because the store returns its own objects,
    // whose addresses say nothing about the originals.
    static std::multiset<std::string> found(const SefoCertStore& store, const SefoX509CertSelector& selector) {
        std::multiset<std::string> out;
        const size_t n = store.getNumberOfCertificates(selector);
        for (size_t i = 0; i < n; ++i) out.insert(encoding(store.getCertificate(selector, i)));
        return out;
    }

    zyrtest::TempDir dir;
    std::vector<certtest::MadeCert> made;
    std::vector<std::unique_ptr<SefoOpenSSLX509Certificate>> certs;
};

TEST_F(SefoCertStoreSearchTest, SubjectAndIssuerSearchesAgreeWithOpenSSL) {
    // The store gets all five certificates, so each search must also leave out the ones that do
    // not match.
    std::unique_ptr<SefoCollectionCertStoreParameters> p(SefoCollectionCertStoreParameters::createInstance());
    for (const auto& c : certs) p->addCertificate(*c);
    std::unique_ptr<SefoCertStore> store(SefoCertStore::createInstance("Collection", *p));

    for (size_t i = 0; i < certs.size(); ++i) {
        SCOPED_TRACE(made[i].subjectLine);
        SefoX509CertSelector bySubject;
        bySubject.setSubject(certs[i]->getSubjectX500Principal());
        EXPECT_EQ(found(*store, bySubject), expected(true, made[i].subjectLine));

        // Certificates issued by this one's subject: the CA finds its leaves
        // (and itself), a leaf finds nothing.
        SefoX509CertSelector byIssuer;
        // The subject of certificate i is used as the issuer to look for. For i = 0 the hits are
        // ca1, leaf a and leaf b; for i = 2 no certificate names leaf a as its issuer, so both
        // sides are empty.
        byIssuer.setIssuer(certs[i]->getSubjectX500Principal());
        EXPECT_EQ(found(*store, byIssuer), expected(false, made[i].subjectLine));
    }
    // Proves that the expected side is not empty by mistake, in which case the comparisons above
    // could agree on nothing.
    EXPECT_EQ(expected(false, made[0].subjectLine).size(), 3u);  // ca1 itself, leaf a, leaf b
}

TEST_F(SefoCertStoreSearchTest, KeyStoreAnchorsAreTheTrustedEntries) {
    std::unique_ptr<SefoKeyStore> ks(SefoKeyStore::createInstance());
    // Only the two CA certificates become entries; the three leaves stay out, so no anchor may
    // carry a leaf's subject.
    ks->setCertificateEntry("root one", *certs[0]);
    ks->setCertificateEntry("root two", *certs[1]);
    std::unique_ptr<SefoPKIXParameters> params(SefoPKIXParameters::createInstance(ks.get()));

    std::set<std::string> anchorSubjects;
    // The iteration state lives in the parameters object, so it is put at the start before the
    // loop.
    params->resetTrustAnchorsIterator();
    while (params->hasNextTrustAnchor()) {
        const auto& anchor = params->nextTrustAnchor();
        // These two must be fatal: the lines below use the CA name and dereference the trusted
        // certificate.
        ASSERT_TRUE(anchor.hasTrustedCert());
        ASSERT_TRUE(anchor.hasCA());
        EXPECT_TRUE(anchor.getCA().equals(anchor.getTrustedCert()->getSubjectX500Principal()));
        // The anchor's certificate, searched in a store by its subject, is
        // the one openssl names with that subject.
        std::unique_ptr<SefoCollectionCertStoreParameters> p(SefoCollectionCertStoreParameters::createInstance());
        for (const auto& c : certs) p->addCertificate(*c);
        std::unique_ptr<SefoCertStore> store(SefoCertStore::createInstance("Collection", *p));
        SefoX509CertSelector selector;
        selector.setSubject(anchor.getCA());
        const auto hits = found(*store, selector);
        // Subjects are unique among the five certificates, so one hit is expected. The assertion
        // is fatal because the next line dereferences begin().
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(*hits.begin(), encoding(*anchor.getTrustedCert()));
        // Maps the hit back to the subject line printed by openssl, by comparing the DER bytes.
        for (const auto& m : made) {
            if (m.der == *hits.begin()) anchorSubjects.insert(m.subjectLine);
        }
    }
    // Comparing sets makes the order of the anchors irrelevant. It also fails if the loop never
    // ran, since anchorSubjects would then be empty.
    EXPECT_EQ(anchorSubjects, (std::set<std::string>{made[0].subjectLine, made[1].subjectLine}));
}

}  // namespace

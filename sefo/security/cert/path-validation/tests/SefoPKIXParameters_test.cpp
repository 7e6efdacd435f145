/*
 * Exercises the PKIX parameter objects with googletest cases: their defaults, their lists of
 * anchors, stores and checkers, their clones, and the loading of trust anchors from a key store.
 * Each list follows the same cycle: a new call opens a fresh list, add calls fill it, and a fix
 * call closes it. The cases contrast what the lists own, since certificate stores are held by
 * pointer while anchors, checkers and selectors are copied. Small helper classes with fixed
 * answers supply the checker, selector and certificate objects. The key store case skips itself
 * when the openssl program is absent.
 */
#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/path-validation/SefoPKIXBuilderParameters.h"
#include "sefo/security/cert/path-validation/SefoPKIXCertPathChecker.h"
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"
#include "sefo/security/cert/path-validation/tests/FakePrincipal.h"
#include "sefo/security/cert/path-validation/tests/OpenSSLTestCerts.h"
#include "sefo/security/cert/selectors/SefoCertSelector.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"
#include "sefo/security/key/SefoKeyStore.h"

namespace {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;
using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoCertPathParameters;
using sefo::security::cert::SefoCertSelector;
using sefo::security::cert::SefoCertStore;
using sefo::security::cert::SefoCollectionCertStoreParameters;
using sefo::security::cert::SefoPKIXBuilderParameters;
using sefo::security::cert::SefoPKIXCertPathChecker;
using sefo::security::cert::SefoPKIXParameters;
using sefo::security::cert::SefoTrustAnchor;
using sefo::security::key::SefoKeyStore;
using sefo::security::key::SefoPublicKey;

using certtest::sampleKey;

// The anchors built here share one key and carry no name constraints, so the name is what tells
// them apart in a test.
SefoTrustAnchor anchorNamed(const std::string& name) {
    return SefoTrustAnchor(certtest::FakePrincipal(name), sampleKey(), nullptr, 0);
}

// Rewinds the anchor cursor and leaves it at the end, even through a const reference, so a walk
// already under way on the same object is lost. The set makes comparisons independent of anchor
// order, but it also merges anchors with equal names.
std::set<std::string> anchorNames(const SefoPKIXParameters& p) {
    std::set<std::string> names;
    p.resetTrustAnchorsIterator();
    while (p.hasNextTrustAnchor()) names.insert(p.nextTrustAnchor().getCA().getName());
    return names;
}

// The tag travels through the copy constructor used by createClone, so a test can recognise a
// checker after it was copied, although its address has changed.
class TagChecker : public SefoPKIXCertPathChecker {
public:
    explicit TagChecker(int tag) : tag(tag) {}
    void check(const SefoCertificate&) override {}
    void init(bool) override {}
    bool isForwardCheckingSupported() const override { return false; }
    SefoPKIXCertPathChecker* createClone() const override { return new TagChecker(*this); }
    int tag;
};

// Serves as a cloneable target constraint; its match accepts everything, so it puts no condition
// on a certificate.
class AnySelector : public SefoCertSelector {
public:
    SefoCertSelector* createClone() const override { return new AnySelector(*this); }
    bool match(const SefoCertificate&) const override { return true; }
};

// A certificate of another type, and one that claims to be X.509 without
// being an X.509 object.
class OtherCert : public SefoCertificate {
public:
    explicit OtherCert(const std::string& type) : SefoCertificate(type) {}
    SefoCertificate* createClone() const override { return new OtherCert(*this); }
    bool equals(const SefoCertificate&) override { return false; }
    // Returns 0 for any buffer, the null probe included, instead of throwing with a required size.
    size_t getEncoded(void*, size_t) const override { return 0; }
    const SefoPublicKey& getPublicKey() const override { return sampleKey(); }
    void verify(const SefoPublicKey&) const override {}
};

// The parameters object is freed on return, so the store is used only after the parameters it was
// created from are gone.
std::unique_ptr<SefoCertStore> emptyStore() {
    std::unique_ptr<SefoCollectionCertStoreParameters> p(SefoCollectionCertStoreParameters::createInstance());
    return std::unique_ptr<SefoCertStore>(SefoCertStore::createInstance("Collection", *p));
}

TEST(SefoPKIXParametersTest, NewParametersHoldDefaults) {
    std::unique_ptr<SefoPKIXParameters> p(SefoPKIXParameters::createInstance());
    // An empty anchor set offers nothing to start a path from.
    p->resetTrustAnchorsIterator();
    EXPECT_FALSE(p->hasNextTrustAnchor());
    // Reading past the end is a state error, not a null or default result; the policy cursor below
    // is held to the same rule.
    EXPECT_THROW(p->nextTrustAnchor(), SefoIllegalStateException);
    EXPECT_EQ(p->getNumberOfCertStores(), 0u);
    EXPECT_EQ(p->getNumberOfCertPathCheckers(), 0u);
    p->resetInitialPoliciesIterator();
    EXPECT_FALSE(p->hasNextInitialPolicy());
    EXPECT_THROW(p->nextInitialPolicy(), SefoIllegalStateException);
    EXPECT_FALSE(p->isAnyPolicyInhibited());
    EXPECT_FALSE(p->isExplicitPolicyRequired());
    EXPECT_FALSE(p->isPolicyMappingInhibited());
    EXPECT_FALSE(p->isRevocationEnabled());
    EXPECT_FALSE(p->getPolicyQualifiersRejected());
    EXPECT_EQ(p->getSigProvider(), "");
    // An absent selector or date is reported by an exception, so callers need hasDate, or must be
    // ready to catch, before they read.
    EXPECT_THROW(p->getTargetCertConstraints(), SefoIllegalStateException);
    EXPECT_FALSE(p->hasDate());
    struct tm out {};
    EXPECT_THROW(p->getDate(&out), SefoIllegalStateException);
    // No date is set at this point either, yet the expected exception is the null pointer one: the
    // argument is checked before the state.
    EXPECT_THROW(p->getDate(nullptr), SefoNullPointerException);
    EXPECT_THROW(p->setDate(nullptr), SefoNullPointerException);
}

// Follows the anchor set through both kinds of fixing. Between newTrustAnchors and fixTrustAnchors
// the cursor calls throw; after fix on the whole object a plain add throws until newTrustAnchors
// opens a new set.
TEST(SefoPKIXParametersTest, TrustAnchorsFixAndNewProtocol) {
    SefoPKIXParameters p;
    // A fresh cursor stands at the end until it is reset.
    p.addTrustAnchor(anchorNamed("CN=a"));
    // The set already holds one anchor here, so a false answer speaks of the cursor position and
    // not of the number of anchors.
    EXPECT_FALSE(p.hasNextTrustAnchor());
    p.addTrustAnchor(anchorNamed("CN=b"));
    EXPECT_EQ(anchorNames(p), (std::set<std::string>{"CN=a", "CN=b"}));

    // Opens an empty set rather than extending the old one: CN=a and CN=b no longer appear once
    // CN=c has been added and the set fixed.
    p.newTrustAnchors();
    EXPECT_THROW(p.resetTrustAnchorsIterator(), SefoIllegalStateException);
    EXPECT_THROW(p.hasNextTrustAnchor(), SefoIllegalStateException);
    EXPECT_THROW(p.nextTrustAnchor(), SefoIllegalStateException);
    p.addTrustAnchor(anchorNamed("CN=c"));
    p.fixTrustAnchors();
    EXPECT_EQ(anchorNames(p), (std::set<std::string>{"CN=c"}));

    p.fix();
    EXPECT_THROW(p.addTrustAnchor(anchorNamed("CN=d")), SefoIllegalStateException);
    p.newTrustAnchors();  // still allowed after fix
    // Fixing without any add in between is allowed and leaves an empty set, so CN=c is dropped as
    // well.
    p.fixTrustAnchors();
    EXPECT_TRUE(anchorNames(p).empty());
}

// Compares addresses, because the parameters must hand back the very store they were given. The
// two stores are declared before the parameters and therefore are destroyed after them.
TEST(SefoPKIXParametersTest, StoresAreBorrowedAndSharedByCopies) {
    auto s1 = emptyStore();
    auto s2 = emptyStore();
    std::unique_ptr<SefoPKIXParameters> p(SefoPKIXParameters::createInstance());
    EXPECT_THROW(p->addCertStore(nullptr), SefoNullPointerException);
    p->addCertStore(s1.get());
    p->addCertStore(s2.get());
    EXPECT_EQ(&p->getCertStore(1), s2.get());
    // Indexes start at 0, so with two stores 1 is the last valid index and 2 is refused as a bad
    // argument.
    EXPECT_THROW(p->getCertStore(2), SefoIllegalArgumentException);

    std::unique_ptr<SefoCertPathParameters> clone(p->createClone());
    auto& c = dynamic_cast<SefoPKIXParameters&>(*clone);
    ASSERT_EQ(c.getNumberOfCertStores(), 2u);
    EXPECT_EQ(&c.getCertStore(0), s1.get());
    EXPECT_EQ(&c.getCertStore(1), s2.get());
    clone.reset();
    EXPECT_EQ(s1->getType(), "Collection");  // the stores outlive the copy

    p->newCertStores();
    p->addCertStore(s2.get());
    // Index 0 would be in range, as one store has been added since newCertStores. The open list is
    // what makes the read fail, hence a state exception and not an argument exception.
    EXPECT_THROW(p->getCertStore(0), SefoIllegalStateException);
    p->fixCertStores();
    EXPECT_EQ(&p->getCertStore(0), s2.get());
    // A count of 1 shows that the list was replaced: appending to the old one would have given 3.
    EXPECT_EQ(p->getNumberOfCertStores(), 1u);
}

// Unlike a store, a checker is passed by reference and copied, both when it is added and when the
// parameters are cloned.
TEST(SefoPKIXParametersTest, CheckersAreCopied) {
    SefoPKIXParameters p;
    TagChecker seven(7);
    p.addCertPathChecker(seven);
    p.newCertPathCheckers();
    // This temporary dies at the end of the statement, so the reads below work only because the
    // list keeps its own copy. It also replaces the checker tagged 7.
    p.addCertPathChecker(TagChecker(8));
    // Reads answer also while the list is under construction.
    ASSERT_EQ(p.getNumberOfCertPathCheckers(), 1u);
    EXPECT_EQ(dynamic_cast<const TagChecker&>(p.getCertPathChecker(0)).tag, 8);
    // The list is still open here, yet a bad index gives an argument exception; an open store list
    // answers with a state exception instead.
    EXPECT_THROW(p.getCertPathChecker(1), SefoIllegalArgumentException);
    p.fixCertPathCheckers();

    std::unique_ptr<SefoCertPathParameters> clone(p.createClone());
    const auto& c = dynamic_cast<const SefoPKIXParameters&>(*clone);
    ASSERT_EQ(c.getNumberOfCertPathCheckers(), 1u);
    EXPECT_NE(&c.getCertPathChecker(0), &p.getCertPathChecker(0));
    EXPECT_EQ(dynamic_cast<const TagChecker&>(c.getCertPathChecker(0)).tag, 8);
}

// Gives each setting a value that differs from its default, so one forgotten by createClone would
// show up in the copy.
TEST(SefoPKIXParametersTest, CloneIsDeepAndKeepsEverySetting) {
    SefoPKIXParameters p{AnySelector()};
    p.addTrustAnchor(anchorNamed("CN=one"));
    p.addTrustAnchor(anchorNamed("CN=two"));
    struct tm date {};
    // In struct tm the year counts from 1900 and the month from 0, so 120, 5 and 17 stand for 17
    // June 2020.
    date.tm_year = 120;
    date.tm_mon = 5;
    date.tm_mday = 17;
    date.tm_hour = 8;
    p.setDate(&date);
    date.tm_year = 99;  // the parameters hold their own copy
    p.setRevocationEnabled(true);
    p.setAnyPolicyInhibited(true);
    p.setExplicitPolicyRequired(true);
    p.setPolicyMappingInhibited(true);
    p.setPolicyQualifiersRejected(true);
    p.setSigProvider("provider");
    // Has to come after the anchors are added, because addTrustAnchor throws on fixed parameters.
    p.fix();

    std::unique_ptr<SefoCertPathParameters> clone(p.createClone());
    auto& c = dynamic_cast<SefoPKIXParameters&>(*clone);
    EXPECT_EQ(anchorNames(c), (std::set<std::string>{"CN=one", "CN=two"}));
    // Each object has its own cursor, and anchorNames has just left this one at the end, so both
    // need a reset before the walks below.
    c.resetTrustAnchorsIterator();
    p.resetTrustAnchorsIterator();
    // Both objects are alive during the comparison, so an address found in both walks would mean a
    // shared anchor.
    std::set<const SefoTrustAnchor*> mine;
    while (p.hasNextTrustAnchor()) mine.insert(&p.nextTrustAnchor());
    while (c.hasNextTrustAnchor()) EXPECT_EQ(mine.count(&c.nextTrustAnchor()), 0u);
    struct tm got {};
    c.getDate(&got);
    EXPECT_EQ(got.tm_year, 120);
    EXPECT_EQ(got.tm_mday, 17);
    EXPECT_TRUE(c.isRevocationEnabled());
    EXPECT_TRUE(c.isAnyPolicyInhibited());
    EXPECT_TRUE(c.isExplicitPolicyRequired());
    EXPECT_TRUE(c.isPolicyMappingInhibited());
    EXPECT_TRUE(c.getPolicyQualifiersRejected());
    EXPECT_EQ(c.getSigProvider(), "provider");
    EXPECT_NE(&c.getTargetCertConstraints(), &p.getTargetCertConstraints());
    // The fixed state is copied too, which is why adding a third anchor to the clone must fail.
    EXPECT_TRUE(c.isFixed());
    EXPECT_THROW(c.addTrustAnchor(anchorNamed("CN=three")), SefoIllegalStateException);
    // The copy's cursor starts at the end.
    std::unique_ptr<SefoCertPathParameters> again(p.createClone());
    EXPECT_FALSE(dynamic_cast<SefoPKIXParameters&>(*again).hasNextTrustAnchor());
}

// Clones through the base class pointer. The cast back succeeds only if createClone built a
// builder object; a plain parameters object would have lost the path length.
TEST(SefoPKIXParametersTest, BuilderCloneKeepsItsClassAndPathLength) {
    std::unique_ptr<SefoPKIXBuilderParameters> b(SefoPKIXBuilderParameters::createInstance(AnySelector()));
    b->setMaxPathLength(5);
    b->setRevocationEnabled(true);
    std::unique_ptr<SefoCertPathParameters> clone(b->createClone());
    auto* c = dynamic_cast<SefoPKIXBuilderParameters*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getMaxPathLength(), 5);
    EXPECT_TRUE(c->isRevocationEnabled());
    EXPECT_NO_THROW(c->getTargetCertConstraints());
    // A fresh builder reports 0, so the 5 read from the clone above cannot be a default.
    EXPECT_EQ(
        std::unique_ptr<SefoPKIXBuilderParameters>(SefoPKIXBuilderParameters::createInstance())->getMaxPathLength(), 0);
}

// Fills a key store with five entries, two of them trusted X.509 certificates, and expects exactly
// those two subjects among the anchors.
TEST(SefoPKIXParametersTest, KeyStoreLoadingTakesOnlyTrustedX509Entries) {
    EXPECT_THROW(SefoPKIXParameters::createInstance(nullptr), SefoNullPointerException);
    EXPECT_THROW(SefoPKIXBuilderParameters::createInstance(nullptr, AnySelector()), SefoNullPointerException);
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";

    zyrtest::TempDir dir;
    std::vector<certtest::MadeCert> made = {certtest::makeCA(dir, "ca1", "/O=Load/CN=Root One"),
                                            certtest::makeCA(dir, "ca2", "/O=Load/CN=Root Two")};
    // Signed by ca1, this leaf becomes index 2 in made and, in the same order, in certs.
    made.push_back(certtest::makeLeaf(dir, "ca1", "leaf", "/O=Load/CN=Key Holder"));
    using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
    std::vector<std::unique_ptr<SefoOpenSSLX509Certificate>> certs;
    for (const auto& m : made)
        certs.emplace_back(SefoOpenSSLX509Certificate::createInstance(m.der.data(), m.der.size()));

    std::unique_ptr<SefoKeyStore> ks(SefoKeyStore::createInstance());
    ks->setCertificateEntry("one", *certs[0]);
    ks->setCertificateEntry("two", *certs[1]);
    // The key is rewritten as unencrypted PKCS#8 in DER form, the format named to the private key
    // constructor below.
    const std::string pkcs8 =
        certtest::runOk({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", dir.file("leaf.key"), "-outform", "DER"});
    const sefo::security::key::_factory::SefoPKCS8PrivateKey privateKey(pkcs8.data(), pkcs8.size(), "PKCS#8", "EC");
    // The key entry is built in steps: opened with its key, given its chain with the leaf before
    // its issuer, then closed. If key entries were loaded as anchors, the leaf's subject would
    // appear among the subjects.
    ks->newKeyEntry("key", privateKey, nullptr, 0);
    ks->addKeyEntryCertificate(*certs[2]);
    ks->addKeyEntryCertificate(*certs[0]);
    ks->fixKeyEntry();
    ks->setCertificateEntry("other type", OtherCert("PGP"));
    // The lower-case type would pass a comparison that ignores case, so the class of the object
    // has to be checked as well.
    ks->setCertificateEntry("false claim", OtherCert("x.509"));

    std::unique_ptr<SefoPKIXParameters> p(SefoPKIXParameters::createInstance(ks.get()));
    std::set<std::string> subjects;
    p->resetTrustAnchorsIterator();
    while (p->hasNextTrustAnchor()) {
        const SefoTrustAnchor& a = p->nextTrustAnchor();
        // A fatal assertion, because the lines below dereference the trusted certificate.
        ASSERT_TRUE(a.hasTrustedCert());
        ASSERT_TRUE(a.hasCA());
        EXPECT_TRUE(a.getCA().equals(a.getTrustedCert()->getSubjectX500Principal()));
        EXPECT_EQ(a.getNameConstraints(nullptr, 0), 0u);
        EXPECT_EQ(a.getCAName(), "");
        subjects.insert(a.getCA().getName());
    }
    EXPECT_EQ(subjects, (std::set<std::string>{certs[0]->getSubjectX500Principal().getName(),
                                               certs[1]->getSubjectX500Principal().getName()}));
    // The anchors are copies: the key store may go.
    ks.reset();
    certs.clear();
    EXPECT_EQ(anchorNames(*p).size(), 2u);
}

}  // namespace

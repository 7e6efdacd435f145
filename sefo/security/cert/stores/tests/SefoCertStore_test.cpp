#include "sefo/security/cert/stores/SefoCertStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/cert/selectors/SefoCRLSelector.h"
#include "sefo/security/cert/selectors/SefoCertSelector.h"
#include "sefo/security/cert/stores/SefoCertCRLContainer.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"

namespace {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoCertSelector;
using sefo::security::cert::SefoCertStore;
using sefo::security::cert::SefoCertStoreParameters;
using sefo::security::cert::SefoCollectionCertStoreParameters;
using sefo::security::cert::SefoCRL;
using sefo::security::cert::SefoCRLSelector;

// A certificate that is only a name; its copies count themselves so that a
// test can tell a deep copy from a shared object.
class NamedCert : public SefoCertificate {
public:
    explicit NamedCert(std::string name) : SefoCertificate("X.509"), name(std::move(name)) {}
    // Only the base part and the name are copied; key is not in the initializer list, so the copy
    // starts with a default one.
    NamedCert(const NamedCert& other) : SefoCertificate(other), name(other.name) {}
    SefoCertificate* createClone() const override { return new NamedCert(*this); }
    bool equals(const SefoCertificate& other) override {
        // The pointer form of dynamic_cast gives null for another certificate class, which then
        // counts as unequal instead of throwing.
        auto* o = dynamic_cast<const NamedCert*>(&other);
        return o != nullptr && o->name == name;
    }
    // The encoding is a stub that writes nothing, so tests with this class compare names and
    // addresses.
    size_t getEncoded(void*, size_t) const override { return 0; }
    const sefo::security::key::SefoPublicKey& getPublicKey() const override { return key; }
    void verify(const sefo::security::key::SefoPublicKey&) const override {}

    std::string name;
    sefo::security::key::SefoPublicKey key;
};

// The CRL counterpart of NamedCert. The implicit copy constructor is enough for createClone, as
// the name is its only own member.
class NamedCRL : public SefoCRL {
public:
    explicit NamedCRL(std::string name) : SefoCRL("X.509"), name(std::move(name)) {}
    SefoCRL* createClone() const override { return new NamedCRL(*this); }
    bool isRevoked(const SefoCertificate&) const override { return false; }
    std::string name;
};

// Accepts everything, or only the objects of one name; counts its calls.
class NameCertSelector : public SefoCertSelector {
public:
    explicit NameCertSelector(std::string wanted = "") : wanted(std::move(wanted)) {}
    SefoCertSelector* createClone() const override { return new NameCertSelector(*this); }
    bool match(const SefoCertificate& certificate) const override {
        // The counter is mutable because match is const. A copied selector would count in its own
        // field, so the caller sees the calls only if the search uses the very object passed in.
        ++calls;
        // The reference form of dynamic_cast throws std::bad_cast for a foreign class, so a wrong
        // object cannot pass as a mere mismatch when a name is wanted.
        return wanted.empty() || dynamic_cast<const NamedCert&>(certificate).name == wanted;
    }
    std::string wanted;
    mutable int calls = 0;
};

class NameCRLSelector : public SefoCRLSelector {
public:
    explicit NameCRLSelector(std::string wanted = "") : wanted(std::move(wanted)) {}
    SefoCRLSelector* createClone() const override { return new NameCRLSelector(*this); }
    bool match(const SefoCRL& crl) const override {
        return wanted.empty() || dynamic_cast<const NamedCRL&>(crl).name == wanted;
    }
    std::string wanted;
};

std::string certName(const SefoCertificate& c) {
    return dynamic_cast<const NamedCert&>(c).name;
}
std::string crlName(const SefoCRL& c) {
    return dynamic_cast<const NamedCRL&>(c).name;
}

// A, X, B, Y: certificates and CRLs mixed.
std::unique_ptr<SefoCollectionCertStoreParameters> mixedParameters() {
    std::unique_ptr<SefoCollectionCertStoreParameters> p(SefoCollectionCertStoreParameters::createInstance());
    // The temporaries die at the end of each statement, so the parameters can only work if they
    // copy what they are given. The positions become A 0, X 1, B 2 and Y 3.
    p->addCertificate(NamedCert("A"));
    p->addCRL(NamedCRL("X"));
    p->addCertificate(NamedCert("B"));
    p->addCRL(NamedCRL("Y"));
    return p;
}

// Is a SefoCollectionCertStoreParameters by inheritance but not exactly that class, which is the
// case createInstance has to refuse. Its clone is a new, empty object and drops the elements.
class DerivedStoreParameters : public SefoCollectionCertStoreParameters {
public:
    SefoCertStoreParameters* createClone() const override { return new DerivedStoreParameters(); }
};

TEST(SefoCertStoreTest, SearchesSeeOnlyTheirKindInOrder) {
    // The parameters are a temporary destroyed at the end of this statement, so every search below
    // runs on the store's own copy.
    std::unique_ptr<SefoCertStore> store(SefoCertStore::createInstance("Collection", *mixedParameters()));
    NameCertSelector all;
    NameCRLSelector allCRLs;
    EXPECT_EQ(store->getNumberOfCertificates(all), 2u);
    EXPECT_EQ(store->getNumberOfCRLs(allCRLs), 2u);
    EXPECT_EQ(certName(store->getCertificate(all, 0)), "A");
    EXPECT_EQ(certName(store->getCertificate(all, 1)), "B");
    EXPECT_EQ(crlName(store->getCRL(allCRLs, 0)), "X");
    EXPECT_EQ(crlName(store->getCRL(allCRLs, 1)), "Y");
    // With two matches the valid indexes are 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(store->getCertificate(all, 2), SefoIllegalStateException);
    EXPECT_THROW(store->getCRL(allCRLs, 2), SefoIllegalStateException);

    // The index counts matches only.
    NameCertSelector onlyB("B");
    EXPECT_EQ(store->getNumberOfCertificates(onlyB), 1u);
    // B is at position 2 of the collection but is the first match of this selector, hence index 0.
    EXPECT_EQ(certName(store->getCertificate(onlyB, 0)), "B");
    EXPECT_THROW(store->getCertificate(onlyB, 1), SefoIllegalStateException);
    NameCRLSelector onlyY("Y");
    EXPECT_EQ(crlName(store->getCRL(onlyY, 0)), "Y");

    // Certificate searches never show CRL elements to the selector.
    NameCertSelector counting;
    store->getNumberOfCertificates(counting);
    // Four elements are held, two of them certificates, so one count asks the selector twice.
    EXPECT_EQ(counting.calls, 2);
}

TEST(SefoCertStoreTest, TypeNameIsCheckedWithoutCaseAndReportedCanonically) {
    auto parameters = mixedParameters();
    std::unique_ptr<SefoCertStore> store(SefoCertStore::createInstance("collection", *parameters));
    EXPECT_EQ(store->getType(), "Collection");
    EXPECT_TRUE(store->hasCertStoreParameters());
    // Covers another name, an empty one, one letter too few and one too many. The last string has
    // 12 characters with a NUL after "Collection"; a comparison that stops at the NUL would accept
    // it.
    for (const std::string& type : {std::string("LDAP"), std::string(), std::string("Collectio"),
                                    std::string("Collections"), std::string("Collection\0x", 12)}) {
        EXPECT_THROW(SefoCertStore::createInstance(type, *parameters), SefoIllegalArgumentException) << type;
    }
    // The type name is right here, so the refusal comes from the class of the parameters alone.
    EXPECT_THROW(SefoCertStore::createInstance("Collection", DerivedStoreParameters()), SefoIllegalArgumentException);
}

TEST(SefoCertStoreTest, StoreHoldsDeepCopies) {
    auto parameters = mixedParameters();
    std::unique_ptr<SefoCertStore> store;
    {
        // Allocated on the heap so that it can be deleted right after the call, while the
        // parameters and the store go on being used.
        auto* added = new NamedCert("C");
        parameters->addCertificate(*added);
        delete added;  // the caller's object goes away at once
        store.reset(SefoCertStore::createInstance("Collection", *parameters));
    }
    // The selector is a temporary that is gone after this line; the returned reference points to
    // an object of the store and does not depend on it.
    const SefoCertificate& held = store->getCertificate(NameCertSelector("C"), 0);
    // Later additions and the end of the caller's parameters leave the store alone.
    parameters->addCertificate(NamedCert("D"));
    // Position 4 is C, added after A, X, B and Y, while D went to position 5. Both copies of C are
    // alive here, so different addresses mean different objects.
    EXPECT_NE(&held, &parameters->getCertificate(4));
    parameters.reset();
    EXPECT_EQ(certName(store->getCertificate(NameCertSelector("C"), 0)), "C");
    // A, B and C. D was added to the parameters after the store was made; if it showed up here,
    // the count would be 4.
    EXPECT_EQ(store->getNumberOfCertificates(NameCertSelector()), 3u);
    const auto& own = dynamic_cast<const SefoCollectionCertStoreParameters&>(store->getCertStoreParameters());
    // Three certificates and two CRLs, as the store's parameters stood when it was created.
    EXPECT_EQ(own.getNumberOfElements(), 5u);
}

TEST(SefoCertStoreTest, EmptyStoreCountsZeroAndRefusesEveryFetch) {
    std::unique_ptr<SefoCollectionCertStoreParameters> empty(SefoCollectionCertStoreParameters::createInstance());
    std::unique_ptr<SefoCertStore> store(SefoCertStore::createInstance("Collection", *empty));
    // Finding nothing is a normal result for a count; only fetching an element that does not exist
    // is an error, even at index 0.
    EXPECT_EQ(store->getNumberOfCertificates(NameCertSelector()), 0u);
    EXPECT_EQ(store->getNumberOfCRLs(NameCRLSelector()), 0u);
    EXPECT_THROW(store->getCertificate(NameCertSelector(), 0), SefoIllegalStateException);
    EXPECT_THROW(store->getCRL(NameCRLSelector(), 0), SefoIllegalStateException);
}

TEST(SefoCertStoreTest, StoreWithoutImplementationRefusesEveryOperation) {
    // Construction with a null implementation succeeds; the refusal comes when an operation is
    // called.
    SefoCertStore store(nullptr);
    EXPECT_THROW(store.getType(), SefoIllegalStateException);
    EXPECT_THROW(store.hasCertStoreParameters(), SefoIllegalStateException);
    EXPECT_THROW(store.getNumberOfCertificates(NameCertSelector()), SefoIllegalStateException);
    EXPECT_THROW(store.getCRL(NameCRLSelector(), 0), SefoIllegalStateException);
}

TEST(SefoCollectionCertStoreParametersTest, PositionsAndKinds) {
    auto p = mixedParameters();
    EXPECT_TRUE(p->isCertificate(0));
    EXPECT_FALSE(p->isCRL(0));
    EXPECT_TRUE(p->isCRL(1));
    EXPECT_EQ(certName(p->getCertificate(2)), "B");
    EXPECT_EQ(crlName(p->getCRL(3)), "Y");
    // Position 1 exists but holds the CRL X, so the kind is wrong and not the position. The
    // isCertificate and isCRL queries answer such a position with false instead of throwing.
    EXPECT_THROW(p->getCertificate(1), SefoIllegalArgumentException);
    EXPECT_THROW(p->getCRL(0), SefoIllegalArgumentException);
    // Position 4 is one past the last element, and there even the kind queries throw.
    EXPECT_THROW(p->isCertificate(4), SefoIllegalArgumentException);
    EXPECT_THROW(p->isCRL(4), SefoIllegalArgumentException);
    EXPECT_THROW(p->getCertificate(4), SefoIllegalArgumentException);
    // This converts to the largest size_t value. A bounds check that added 1 to the position would
    // wrap to 0 and let it through.
    EXPECT_THROW(p->getCRL(static_cast<size_t>(-1)), SefoIllegalArgumentException);
}

TEST(SefoCollectionCertStoreParametersTest, FixBlocksAddingAndSurvivesCloning) {
    auto p = mixedParameters();
    p->fix();
    EXPECT_THROW(p->addCRL(NamedCRL("Z")), SefoIllegalStateException);
    EXPECT_THROW(p->addCertificate(NamedCert("Z")), SefoIllegalStateException);
    std::unique_ptr<SefoCertStoreParameters> clone(p->createClone());
    // The clone comes back as the base type; the reference cast throws std::bad_cast if it is of
    // another class.
    auto& c = dynamic_cast<SefoCollectionCertStoreParameters&>(*clone);
    EXPECT_TRUE(c.isFixed());
    EXPECT_THROW(c.addCRL(NamedCRL("Z")), SefoIllegalStateException);
    ASSERT_EQ(c.getNumberOfElements(), 4u);
    // The clone's elements are its own copies.
    EXPECT_NE(&c.getCertificate(0), &p->getCertificate(0));
    // With the original gone, the reads below would touch deleted elements if the clone shared
    // them.
    p.reset();
    EXPECT_EQ(certName(c.getCertificate(0)), "A");
    EXPECT_EQ(crlName(c.getCRL(3)), "Y");
}

TEST(SefoCertCRLContainerTest, HoldsExactlyTheKindItWasMadeWith) {
    using sefo::security::cert::_mod::SefoCertCRLContainer;
    // The certificate passed in is a temporary, so the container has to hold its own copy to be
    // usable on the following lines.
    std::unique_ptr<SefoCertCRLContainer> cert(SefoCertCRLContainer::createInstance(NamedCert("A")));
    std::unique_ptr<SefoCertCRLContainer> crl(SefoCertCRLContainer::createInstance(NamedCRL("X")));
    EXPECT_TRUE(cert->isCertificate());
    EXPECT_FALSE(cert->isCRL());
    EXPECT_THROW(cert->getCRL(), SefoIllegalStateException);
    EXPECT_THROW(crl->getCertificate(), SefoIllegalStateException);
    std::unique_ptr<SefoCertCRLContainer> copy(crl->createClone());
    EXPECT_TRUE(copy->isCRL());
    // Cloning a container also clones the object inside, so the two can be deleted independently.
    EXPECT_NE(&copy->getCRL(), &crl->getCRL());
    EXPECT_EQ(crlName(copy->getCRL()), "X");
}

}  // namespace

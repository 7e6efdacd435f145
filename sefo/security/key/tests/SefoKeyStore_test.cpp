/*
 * Exercises the key store: which key classes it accepts, how each kind of entry answers, and how
 * entries are added, walked and deleted. A key entry is added in steps: newKeyEntry starts it,
 * addKeyEntryCertificate may extend its chain, and fixKeyEntry stores it or revertKeyEntry drops
 * it. While such an entry is pending, lookups, deletion and iteration are refused. A trusted
 * certificate is stored in one call. The last tests go below the store, to the entry classes and
 * the exception.
 */
#include "sefo/security/key/SefoKeyStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstring>
#include <set>
#include <string>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNoSuchElementException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoSecretKey.h"
#include "sefo/security/base/SefoX509PublicKey.h"
#include "sefo/security/key/SefoKeyStoreEntryAttribute.h"
#include "sefo/security/key/SefoKeyStoreException.h"
#include "sefo/security/key/SefoKeyStorePrivateKeyEntry.h"
#include "sefo/security/key/SefoKeyStoreTrustedCertificateEntry.h"
#include "sefo/security/key/SefoRSAPrivateKey.h"
#include "sefo/security/key/SefoRSAPublicKey.h"
#include "sefo/security/key/tests/KeyTestSupport.h"

using sefo::_rt::SefoIllegalStateException;
using sefo::security::key::SefoKey;
using sefo::security::key::SefoKeyStore;
using sefo::security::key::SefoKeyStoreException;
using sefo::security::key::_factory::SefoPKCS8PrivateKey;
using sefo::security::key::_factory::SefoX509PublicKey;

namespace {

using keytest::messageOf;

// Nothing in these tests parses a key, so plain text serves as the encoding of all keys in Keys.
const std::string BYTES = "key bytes";
// Compared word for word with the store's message, so it has to follow that text exactly.
const std::string MODIFYING = "The key store is modifying at an key entry.";

// A certificate told apart by its name; its encoding is the name.
class NamedCertificate : public sefo::security::cert::SefoCertificate {
public:
    explicit NamedCertificate(std::string name) : SefoCertificate("X.509"), _name(std::move(name)) {}
    // Copies through the private copy constructor, which code outside the class cannot reach. The
    // clone keeps the derived class, and with it the name.
    NamedCertificate* createClone() const override { return new NamedCertificate(*this); }
    bool equals(const SefoCertificate& other) override {
        // A certificate of another class gives a null pointer here and counts as different.
        auto* o = dynamic_cast<const NamedCertificate*>(&other);
        return o != nullptr && o->_name == _name;
    }
    // Returns the needed size in any case and writes nothing if the buffer is null or too small.
    // For the name "own", a capacity of 2 leaves the buffer untouched and returns 3.
    size_t getEncoded(void* buffer, size_t capacity) const override {
        if (buffer != nullptr && capacity >= _name.size()) {
            std::memcpy(buffer, _name.data(), _name.size());
        }
        return _name.size();
    }
    const sefo::security::key::SefoPublicKey& getPublicKey() const override { return _key; }
    // Never throws, so no test here depends on certificate signatures.
    void verify(const sefo::security::key::SefoPublicKey&) const override {}
    const std::string& name() const { return _name; }

private:
    NamedCertificate(const NamedCertificate&) = default;
    std::string _name;
    SefoX509PublicKey _key{BYTES.data(), BYTES.size(), "X.509", "RSA"};
};

// The unchecked cast holds because each certificate put into a store or entry in these tests is a
// NamedCertificate and cloning keeps the class. A certificate of another class must not be passed
// in.
std::string nameOf(const sefo::security::cert::SefoCertificate& c) {
    return static_cast<const NamedCertificate&>(c).name();
}

// One key of each class the store tells apart. The first five can be stored; the two plain ones
// are objects of the base classes and are refused, although they carry the same bytes, format and
// algorithm.
struct Keys {
    SefoPKCS8PrivateKey pkcs8{BYTES.data(), BYTES.size(), "PKCS#8", "RSA"};
    sefo::security::key::SefoRSAPrivateKey rsaPrivate;
    SefoX509PublicKey x509{BYTES.data(), BYTES.size(), "X.509", "RSA"};
    sefo::security::key::SefoRSAPublicKey rsaPublic;
    sefo::crypto::key::SefoSecretKey secret{BYTES.data(), BYTES.size(), "AES"};
    sefo::security::key::SefoPrivateKey plainPrivate{BYTES.data(), BYTES.size(), "PKCS#8", "RSA"};
    sefo::security::key::SefoPublicKey plainPublic{BYTES.data(), BYTES.size(), "X.509", "RSA"};
};

std::unique_ptr<SefoKeyStore> newStore() {
    return std::unique_ptr<SefoKeyStore>(SefoKeyStore::createInstance());
}

// Adds a key without certificates and closes the entry at once, so the store is readable again on
// return. It must not be called while another entry is pending.
void addKey(SefoKeyStore& store, const std::string& alias, const SefoKey& key) {
    store.newKeyEntry(alias, key, nullptr, 0);
    store.fixKeyEntry();
}

}  // namespace

// Neither the base class nor the format string is enough: plainPrivate is a SefoPrivateKey marked
// "PKCS#8", yet all three predicates say no. A new key class would therefore not be recognised
// through its base.
TEST(KeyStore, KindPredicatesUseTheExactClass) {
    const Keys k;
    struct Case {
        const SefoKey& key;
        bool priv, pub, secret;
    };
    const Case cases[] = {
        {k.pkcs8, true, false, false},        {k.rsaPrivate, true, false, false}, {k.x509, false, true, false},
        {k.rsaPublic, false, true, false},    {k.secret, false, false, true},     {k.plainPrivate, false, false, false},
        {k.plainPublic, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(typeid(c.key).name());
        EXPECT_EQ(SefoKeyStore::isPrivateKey(c.key), c.priv);
        EXPECT_EQ(SefoKeyStore::isPublicKey(c.key), c.pub);
        EXPECT_EQ(SefoKeyStore::isSecretKey(c.key), c.secret);
    }
}

// Every reading operation answers by the entry kind of the alias.
TEST(KeyStore, ReadingOperationsAnswerByEntryKind) {
    const Keys k;
    auto store = newStore();
    store->newKeyEntry("private", k.pkcs8, "pw", 2);
    // The order of adding is the order in the chain: "own" gets index 0 and is the entry's
    // certificate, "ca1" gets 1 and "root" 2.
    for (const char* name : {"own", "ca1", "root"}) {
        store->addKeyEntryCertificate(NamedCertificate(name));
    }
    store->fixKeyEntry();
    addKey(*store, "bare", k.rsaPrivate);
    addKey(*store, "public", k.x509);
    addKey(*store, "secret", k.secret);
    store->setCertificateEntry("trusted", NamedCertificate("anchor"));
    EXPECT_EQ(store->size(), 5u);

    struct Case {
        const char* alias;
        bool hasCertificate;
        const char* certificate;  // null: refused
        // Signed, so that -1 can mark a refusal. Zero is a proper answer: a key entry without
        // certificates and a trusted certificate both report an empty chain, while an absent alias
        // throws.
        long chain;               // -1: refused
        bool keyEntry, certificateEntry;
    };
    const Case cases[] = {
        {"private", true, "own", 3, true, false},     {"bare", false, nullptr, 0, true, false},
        {"public", false, nullptr, 0, true, false},   {"secret", false, nullptr, 0, true, false},
        {"trusted", true, "anchor", 0, false, true},  {"absent", false, nullptr, -1, false, false},
        {"PUBLIC", false, nullptr, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        // "PUBLIC" is absent although "public" exists, because aliases are case-sensitive.
        EXPECT_EQ(store->containsAlias(c.alias), std::string(c.alias) != "absent" && std::string(c.alias) != "PUBLIC");
        EXPECT_EQ(store->hasCertificate(c.alias), c.hasCertificate);
        if (c.certificate != nullptr) {
            EXPECT_EQ(nameOf(store->getCertificate(c.alias)), c.certificate);
        } else {
            EXPECT_THROW(store->getCertificate(c.alias), SefoIllegalStateException);
        }
        if (c.chain >= 0) {
            EXPECT_EQ(store->getNumberOfCertificatesInChain(c.alias), static_cast<size_t>(c.chain));
        } else {
            EXPECT_THROW(store->getNumberOfCertificatesInChain(c.alias), SefoIllegalStateException);
        }
        EXPECT_EQ(store->isKeyEntry(c.alias), c.keyEntry);
        // For an absent alias or a certificate entry hasKey answers false, whereas getKey below
        // throws, so hasKey can be used as the test beforehand.
        EXPECT_EQ(store->hasKey(c.alias, nullptr, 0), c.keyEntry);
        EXPECT_EQ(store->hasKey(c.alias, "anything", 8), c.keyEntry);
        EXPECT_EQ(store->isCertificateEntry(c.alias), c.certificateEntry);
        if (c.keyEntry) {
            EXPECT_NO_THROW(store->getKey(c.alias, nullptr, 0));
        } else {
            EXPECT_THROW(store->getKey(c.alias, nullptr, 0), SefoIllegalStateException);
        }
    }
    EXPECT_EQ(nameOf(store->getCertificateInChain("private", 2)), "root");
    EXPECT_EQ(nameOf(store->getCertificateInChain("private", 1)), "ca1");
    // The chain has three certificates, so 2 is the last valid index and 3 the first one refused.
    EXPECT_THROW(store->getCertificateInChain("private", 3), SefoIllegalStateException);
    // A trusted certificate is not part of a chain: even index 0 is refused, though getCertificate
    // works for the same alias.
    EXPECT_THROW(store->getCertificateInChain("trusted", 0), SefoIllegalStateException);
    EXPECT_THROW(store->getCertificateInChain("public", 0), SefoIllegalStateException);
    const auto& secretKey = store->getKey("secret", nullptr, 0);
    const auto& bareKey = store->getKey("bare", nullptr, 0);
    // getKey returns the base type, but the stored copy keeps the class of the key that was added.
    EXPECT_EQ(typeid(secretKey), typeid(sefo::crypto::key::SefoSecretKey));
    EXPECT_EQ(typeid(bareKey), typeid(sefo::security::key::SefoRSAPrivateKey));

    // The refusals of the entry itself name the entry's class.
    try {
        // That this call throws was asserted above, so the block looks at the class name alone.
        // The index is checked by the entry, while the missing certificate of "public" is refused
        // by the store itself.
        store->getCertificateInChain("private", 3);
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getClazzName(), "sefo::security::key::ks::SefoKeyStorePrivateKeyEntry");
    }
    try {
        store->getCertificate("public");
    } catch (const SefoIllegalStateException& e) {
        EXPECT_EQ(e.getClazzName(), "sefo::security::key::SefoKeyStore");
    }
}

TEST(KeyStore, StoredCopiesOutliveTheCallersObjects) {
    auto store = newStore();
    {
        // The key, the certificate and the bytes they were made from all end with this block, so
        // the store must have copied them by then.
        const std::string bytes = "short-lived";
        const SefoPKCS8PrivateKey key(bytes.data(), bytes.size(), "PKCS#8", "EC");
        const NamedCertificate own("own");
        store->newKeyEntry("k", key, nullptr, 0);
        store->addKeyEntryCertificate(own);
        store->fixKeyEntry();
    }
    const SefoKey& key = store->getKey("k", nullptr, 0);
    // Eleven is the length of "short-lived", so the key exactly fills the buffer.
    std::string out(11, '\0');
    EXPECT_EQ(key.getEncoded(out.data(), out.size()), 11u);
    EXPECT_EQ(out, "short-lived");
    EXPECT_EQ(key.getAlgorithm(), "EC");
    EXPECT_EQ(nameOf(store->getCertificate("k")), "own");
}

// A second entry under a present alias is refused, and the first entry
// stays as it was.
TEST(KeyStore, AliasCollisionIsAnError) {
    const Keys k;
    auto store = newStore();
    store->setCertificateEntry("a", NamedCertificate("first"));
    EXPECT_THROW(store->setCertificateEntry("a", NamedCertificate("second")), SefoKeyStoreException);
    EXPECT_EQ(nameOf(store->getCertificate("a")), "first");
    EXPECT_EQ(store->size(), 1u);

    // A key entry under a taken alias is refused at fixKeyEntry and stays
    // pending until it is reverted.
    store->newKeyEntry("a", k.x509, nullptr, 0);
    EXPECT_EQ(messageOf([&] { store->fixKeyEntry(); }), "The given alias is already in use.");
    // The failed fix has not closed the pending entry, so reading is still blocked. Code that
    // catches this exception has to call revertKeyEntry before it can use the store again.
    EXPECT_EQ(messageOf([&] { store->containsAlias("a"); }), MODIFYING);
    store->revertKeyEntry();
    EXPECT_TRUE(store->isCertificateEntry("a"));
    EXPECT_EQ(store->size(), 1u);

    // Aliases are case-sensitive, so another case is another alias.
    store->setCertificateEntry("A", NamedCertificate("upper"));
    EXPECT_EQ(store->size(), 2u);
    EXPECT_EQ(nameOf(store->getCertificate("A")), "upper");
}

TEST(KeyStore, PendingKeyEntryBlocksReadingUntilFixedOrReverted) {
    const Keys k;
    auto store = newStore();
    store->newKeyEntry("key", k.pkcs8, nullptr, 0);
    // A pending entry is not counted and is not yet found under its alias.
    EXPECT_EQ(store->size(), 0u);
    EXPECT_EQ(messageOf([&] { store->containsAlias("key"); }), MODIFYING);
    EXPECT_EQ(messageOf([&] { store->resetAliasIterator(); }), MODIFYING);
    EXPECT_EQ(messageOf([&] { store->deleteEntry("key"); }), MODIFYING);
    EXPECT_EQ(messageOf([&] { store->getKey("key", nullptr, 0); }), MODIFYING);
    // A trusted certificate may be stored while a key entry is pending; it enters the map directly
    // and leaves the pending entry alone.
    store->setCertificateEntry("other", NamedCertificate("c"));
    EXPECT_EQ(store->size(), 1u);
    store->addKeyEntryCertificate(NamedCertificate("one"));
    store->addKeyEntryCertificate(NamedCertificate("two"));
    // Drops the pending key together with the two certificates collected for it; "other" stays.
    store->revertKeyEntry();
    EXPECT_EQ(store->size(), 1u);
    EXPECT_FALSE(store->containsAlias("key"));

    // A refused key leaves the earlier pending entry in place.
    store->newKeyEntry("key", k.pkcs8, nullptr, 0);
    EXPECT_THROW(store->newKeyEntry("plain", k.plainPrivate, nullptr, 0), SefoKeyStoreException);
    store->addKeyEntryCertificate(NamedCertificate("own"));
    store->fixKeyEntry();
    // A count of one shows that the chain belongs to the new entry and that nothing is left of the
    // two certificates reverted earlier.
    EXPECT_EQ(store->getNumberOfCertificatesInChain("key"), 1u);
    EXPECT_FALSE(store->containsAlias("plain"));

    // Certificates join private-key entries only; fixing needs a pending entry.
    store->newKeyEntry("pub", k.rsaPublic, nullptr, 0);
    // The refusal does not harm the pending public-key entry, which is fixed normally in the next
    // step. After that nothing is pending, and adding a certificate or fixing again is refused.
    EXPECT_THROW(store->addKeyEntryCertificate(NamedCertificate("x")), SefoKeyStoreException);
    store->fixKeyEntry();
    EXPECT_THROW(store->addKeyEntryCertificate(NamedCertificate("x")), SefoKeyStoreException);
    EXPECT_THROW(store->fixKeyEntry(), SefoKeyStoreException);
    // Reverting with nothing pending is allowed and changes nothing, so it can be called in
    // clean-up code without a check.
    store->revertKeyEntry();
    // The three entries are "other", "key" and "pub".
    EXPECT_EQ(store->size(), 3u);
    EXPECT_TRUE(store->isKeyEntry("pub"));

    // An unsupported key on an open store leaves it open.
    EXPECT_THROW(store->newKeyEntry("plain", k.plainPublic, nullptr, 0), SefoKeyStoreException);
    EXPECT_TRUE(store->containsAlias("pub"));
}

TEST(KeyStore, AliasIterationAndDeletion) {
    const Keys k;
    auto store = newStore();
    // Iteration has to be started with resetAliasIterator. Until then there is no next alias, even
    // after entries have been added, as the check further down shows.
    EXPECT_FALSE(store->hasNextAlias());
    EXPECT_THROW(store->nextAlias(), sefo::_rt::SefoNoSuchElementException);
    store->setCertificateEntry("one", NamedCertificate("1"));
    addKey(*store, "two", k.secret);
    EXPECT_FALSE(store->hasNextAlias());

    store->resetAliasIterator();
    // A set, because the test does not rely on the order in which aliases are returned.
    std::set<std::string> seen;
    while (store->hasNextAlias()) {
        seen.insert(store->nextAlias());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two"}));
    EXPECT_THROW(store->nextAlias(), sefo::_rt::SefoNoSuchElementException);

    // A change to the map ends a running iteration rather than walking freed entries.
    store->resetAliasIterator();
    store->deleteEntry(store->nextAlias());
    // One of two entries was visited, so one is still there; the answer is false because the
    // deletion ended the walk. To delete several entries, collect the aliases first or reset after
    // each deletion.
    EXPECT_FALSE(store->hasNextAlias());
    EXPECT_EQ(store->size(), 1u);
    // Deleting an absent alias is silently accepted.
    store->deleteEntry("absent");
    EXPECT_EQ(store->size(), 1u);
    store->resetAliasIterator();
    EXPECT_TRUE(store->hasNextAlias());
    store->setCertificateEntry("three", NamedCertificate("3"));
    // Adding an entry ends the walk just as deleting one does.
    EXPECT_FALSE(store->hasNextAlias());
}

namespace {
// An attribute told apart by its number, which its clone carries over, so the order of a walk can
// be checked on the entry's attributes.
class CountingAttribute : public sefo::security::key::ks::SefoKeyStoreEntryAttribute {
public:
    explicit CountingAttribute(int id) : id(id) {}
    CountingAttribute* createClone() const override { return new CountingAttribute(id); }
    int id;
};
}  // namespace

// An entry can be changed until fix is called and refuses changes afterwards. Reading a key or
// certificate that was never set throws.
TEST(KeyStoreEntry, FixedEntriesRefuseChangesAndAttributesWalkInOrder) {
    const Keys k;
    sefo::security::key::ks::SefoKeyStorePrivateKeyEntry entry;
    EXPECT_THROW(entry.getPrivateKey(), SefoIllegalStateException);
    EXPECT_THROW(entry.getCertificate(), SefoIllegalStateException);
    entry.setPrivateKey(k.pkcs8);
    // A second key replaces the first as long as the entry is not fixed.
    entry.setPrivateKey(k.rsaPrivate);
    const auto& privateKey = entry.getPrivateKey();
    EXPECT_EQ(typeid(privateKey), typeid(sefo::security::key::SefoRSAPrivateKey));
    entry.addAttribute(CountingAttribute(1));
    entry.addAttribute(CountingAttribute(2));
    // As with the store's aliases, the walk starts with a reset and not with the first attribute
    // added.
    EXPECT_FALSE(entry.hasNextAttribute());
    entry.resetAttributesIterator();
    EXPECT_EQ(static_cast<const CountingAttribute&>(entry.nextAttribute()).id, 1);
    EXPECT_EQ(static_cast<const CountingAttribute&>(entry.nextAttribute()).id, 2);
    // Running past the last attribute throws SefoStdException, not the SefoNoSuchElementException
    // of the store's alias walk.
    EXPECT_THROW(entry.nextAttribute(), sefo::_rt::SefoStdException);

    entry.fix();
    EXPECT_TRUE(entry._isFixed());
    EXPECT_THROW(entry.setPrivateKey(k.pkcs8), SefoIllegalStateException);
    EXPECT_THROW(entry.addCertificate(NamedCertificate("c")), SefoIllegalStateException);
    EXPECT_THROW(entry.addAttribute(CountingAttribute(3)), SefoIllegalStateException);

    sefo::security::key::ks::SefoKeyStoreTrustedCertificateEntry trusted;
    EXPECT_THROW(trusted.getTrustedCertificate(), SefoIllegalStateException);
    // fix does not ask for a certificate, so an entry fixed while empty can no longer be filled.
    trusted.fix();
    EXPECT_THROW(trusted.setTrustedCertificate(NamedCertificate("c")), SefoIllegalStateException);
}

TEST(KeyStoreException, CarriesItsTypeNameAndClones) {
    const SefoKeyStoreException e("sefo::security::key::SefoKeyStore", 7, "message");
    // The text from what() must name the exception's own type, which differs from the class name
    // passed in as the place of the error.
    EXPECT_NE(std::string(e.what()).find("sefo::security::SefoKeyStoreException"), std::string::npos);
    std::unique_ptr<sefo::_rt::SefoException> clone(e.createClone());
    // Stops the test on null, since the lines below use the clone.
    ASSERT_NE(clone, nullptr);
    // The clone comes back as the base type; the cast proves that it is still a
    // SefoKeyStoreException and can be caught as one when rethrown by its own class.
    EXPECT_NE(dynamic_cast<SefoKeyStoreException*>(clone.get()), nullptr);
    EXPECT_EQ(clone->getMessage(), "message");
}

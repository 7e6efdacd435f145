#include "engine/protocol/security/keys-and-certificates/ZyrsCertPathValidator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsCertStore.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/protocol/security/tests/ZyrsTestPKI.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/selectors/SefoX509CertSelector.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/key/SefoKeyStore.h"
#include "testsupport/TempDir.h"

using _zyr::security::ZyrsCertPathValidator;
using _zyr::security::ZyrsCertStore;
using _zyr::security::ZyrsKeyStore;
using zyrs_test::ZyrsTestPKI;

namespace {

std::unique_ptr<sefo::security::cert::SefoX509Certificate> loadCertificate(const std::string& pem) {
    std::unique_ptr<sefo::security::cert::SefoCertificateFactory> factory(
        sefo::security::cert::SefoCertificateFactory::createInstance("X.509"));
    return std::unique_ptr<sefo::security::cert::SefoX509Certificate>(
        factory->createCertificate(pem.data(), pem.size()));
}

// Trust: the second root first and the test root after it, so that a store
// that kept only the first root of the file would trust nothing here.
void setupTrust(const ZyrsTestPKI& pki, const zyrtest::TempDir& dir) {
    const std::string ca = dir.write("ca.pem", pki.read("root2.pem") + pki.read("inter.pem") + pki.read("root.pem"));
    const std::string crl = dir.write("crl.pem", pki.read("inter.crl") + pki.read("root.crl"));
    ZyrsKeyStore::setup(ca, "");
    ZyrsCertStore::setup(ca, "", crl, "");
}

bool ours(const ZyrsTestPKI& pki, const std::string& leaf, const std::string& host, bool ignoreUnknownCA = false,
          bool ignoreRevocation = false) {
    auto certificate = loadCertificate(pki.read(leaf + ".pem"));
    std::unique_ptr<ZyrsCertPathValidator> validator(ZyrsCertPathValidator::createInstance(*certificate));
    validator->setup(host, false, false, ignoreUnknownCA, ignoreRevocation, false);
    return validator->validate();
}

bool opensslAccepts(const ZyrsTestPKI& pki, const std::string& leaf, const std::string& host) {
    // An address literal is checked as an address.
    const bool ip = host.find_first_not_of("0123456789.") == std::string::npos;
    const auto result = zyrtest::runCommand({"openssl", "verify", "-CAfile", pki.path("root.pem"), "-untrusted",
                                             pki.path("inter.pem"), "-crl_check", "-CRLfile", pki.path("inter.crl"),
                                             ip ? "-verify_ip" : "-verify_hostname", host, pki.path(leaf + ".pem")});
    return result.status == 0;
}

}  // namespace

TEST(ZyrsCertPathValidator, AgreesWithOpensslVerifyCaseByCase) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    setupTrust(pki, dir);
    struct Case {
        std::string leaf;
        std::string host;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"good", "server.example.test", true},
        {"good", "alt.example.test", true},
        {"good", "SERVER.Example.TEST", true},
        {"good", "other.example.test", false},
        {"good", "example.test", false},
        {"good", "server.example.test.evil", false},
        {"wild", "a.wild.example.test", true},
        {"wild", "a.b.wild.example.test", false},
        {"wild", "wild.example.test", false},
        {"wild", "wild", false},  // the subject's CN does not count beside a SAN
        {"cnonly", "cnonly.example.test", true},
        {"cnonly", "x.cnonly.example.test", false},
        {"ip", "192.0.2.7", true},
        {"ip", "ip.example.test", true},
        {"ip", "192.0.2.8", false},  // the subject's CN is no address name
        {"expired", "old.example.test", false},
        {"revoked", "revoked.example.test", false},
        {"stranger", "server.example.test", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf + " as " + c.host);
        EXPECT_EQ(opensslAccepts(pki, c.leaf, c.host), c.accepted);
        EXPECT_EQ(ours(pki, c.leaf, c.host), c.accepted);
    }
}

TEST(ZyrsCertPathValidator, RelaxedChecksAndRevocationWithoutOCSP) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    setupTrust(pki, dir);
    // The CRL is consulted though OCSP is off; ignoring revocation lets the
    // revoked leaf through.
    EXPECT_FALSE(ours(pki, "revoked", "revoked.example.test", false, false));
    EXPECT_TRUE(ours(pki, "revoked", "revoked.example.test", false, true));
    // An unknown CA may be ignored; the name is still checked.
    EXPECT_TRUE(ours(pki, "stranger", "server.example.test", true));
    EXPECT_FALSE(ours(pki, "stranger", "other.example.test", true));
    // Ignoring the name lets a wrong host through, nothing else.
    auto good = loadCertificate(pki.read("good.pem"));
    std::unique_ptr<ZyrsCertPathValidator> validator(ZyrsCertPathValidator::createInstance(*good));
    validator->setup("wrong.example.test", true, false, false, false, false);
    EXPECT_TRUE(validator->validate());
    validator->setup("", false, false, false, false, false);
    EXPECT_FALSE(validator->validate());
}

TEST(ZyrsCertPathValidator, IssuerWalkEndsOnCertificatesThatIssueEachOther) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    // Two CAs cross-signed: A's certificate issued by B and B's by A.
    auto run = ZyrsTestPKI::run;
    for (const std::string& n : {std::string("a"), std::string("b")}) {
        run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.file(n + ".key"), "-out",
             dir.file(n + ".csr"), "-subj", "/CN=Cross " + n});
        run({"openssl", "req", "-x509", "-key", dir.file(n + ".key"), "-out", dir.file(n + "-self.pem"), "-subj",
             "/CN=Cross " + n, "-days", "2"});
    }
    dir.write("ca.ext", "basicConstraints=critical,CA:TRUE\n");
    const std::vector<std::pair<std::string, std::string>> crossings = {{"a", "b"}, {"b", "a"}};
    for (const auto& [subject, issuer] : crossings) {
        run({"openssl", "x509", "-req", "-in", dir.file(subject + ".csr"), "-CA", dir.file(issuer + "-self.pem"),
             "-CAkey", dir.file(issuer + ".key"), "-CAcreateserial", "-days", "2", "-extfile", dir.file("ca.ext"),
             "-out", dir.file(subject + ".pem")});
    }
    const std::string ca =
        dir.write("cross.pem", zyrtest::readFile(dir.file("a.pem")) + zyrtest::readFile(dir.file("b.pem")));
    ZyrsCertStore::setup(ca, "", "", "");
    ZyrsKeyStore::setup("", "");
    auto a = loadCertificate(zyrtest::readFile(dir.file("a.pem")));
    // Building the path ends (each issuer is taken once); no anchor trusts it.
    std::unique_ptr<ZyrsCertPathValidator> validator(ZyrsCertPathValidator::createInstance(*a));
    validator->setup("Cross a", false, false, false, false, false);
    EXPECT_FALSE(validator->validate());
}

// The CA file named for first use is read when the store is first asked
// for, once, by whichever thread asks first, and trusts what its setup
// trusts; a setup made after it stands.
TEST(ZyrsKeyStore, ACaFileForFirstUseIsReadOnceWhenTheStoreIsAskedFor) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    const std::string ca = dir.file("ca.pem");
    ZyrsKeyStore::setupOnFirstUse(ca, "");
    // Written after the set-up: only a store read at first use has it.
    dir.write("ca.pem", pki.read("root2.pem") + pki.read("inter.pem") + pki.read("root.pem"));
    ZyrsCertStore::setup(ca, "", dir.write("crl.pem", pki.read("inter.crl") + pki.read("root.crl")), "");
    std::vector<sefo::security::key::SefoKeyStore*> seen(8, nullptr);
    std::vector<std::thread> askers;
    for (auto& store : seen) askers.emplace_back([&store] { store = ZyrsKeyStore::getSystemKeyStore().getKeyStore(); });
    for (auto& asker : askers) asker.join();
    ASSERT_NE(seen[0], nullptr);
    for (auto* store : seen) EXPECT_EQ(store, seen[0]);
    EXPECT_TRUE(seen[0]->isCertificateEntry("cert-0"));
    EXPECT_TRUE(seen[0]->isCertificateEntry("cert-1"));
    EXPECT_FALSE(seen[0]->containsAlias("cert-2"));
    EXPECT_TRUE(ours(pki, "good", "server.example.test"));
    EXPECT_FALSE(ours(pki, "stranger", "server.example.test"));

    // A missing file gives no trust anchor, as its setup does.
    ZyrsKeyStore::setupOnFirstUse(dir.file("missing.pem"), "");
    EXPECT_FALSE(ours(pki, "good", "server.example.test"));

    ZyrsKeyStore::setupOnFirstUse(dir.file("missing.pem"), "");
    ZyrsKeyStore::setup(ca, "");
    EXPECT_TRUE(ours(pki, "good", "server.example.test"));
}

// A CA file for first use that could not be read when first asked for (a
// damaged block stands in for a read that failed for a moment) is read
// again at the next ask: it was forgotten, and every later path refused.
TEST(ZyrsKeyStore, ACaFileForFirstUseThatCouldNotBeReadIsReadAgainWhenNextAskedFor) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    const std::string anchors = pki.read("root2.pem") + pki.read("inter.pem") + pki.read("root.pem");
    ZyrsCertStore::setup(dir.write("store.pem", anchors), "",
                         dir.write("crl.pem", pki.read("inter.crl") + pki.read("root.crl")), "");
    ZyrsKeyStore::setupOnFirstUse(dir.file("missing.pem"), "");
    ASSERT_FALSE(ours(pki, "good", "server.example.test"));
    const std::string ca = dir.write("ca.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    ZyrsKeyStore::setupOnFirstUse(ca, "");
    EXPECT_FALSE(ours(pki, "good", "server.example.test"));
    dir.write("ca.pem", anchors);
    EXPECT_TRUE(ours(pki, "good", "server.example.test"));
}

TEST(ZyrsKeyStore, ServerKeyEntryFromItsFiles) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    const std::string ca = dir.write("ca.pem", pki.read("root.pem") + pki.read("root2.pem") + pki.read("inter.pem"));
    const std::string key = dir.write("server.key", pki.read("good.key"));
    const std::string cert = pki.path("good.pem");
    const std::string chain = pki.path("inter.pem");
    auto store = [] { return ZyrsKeyStore::getSystemKeyStore().getKeyStore(); };
    const std::string& priv = ZyrsKeyStore::ZYR_SERVER_PRIVKEY_ENTRY_NAME_;
    const std::string& pub = ZyrsKeyStore::ZYR_SERVER_PUBKEY_ENTRY_NAME_;

    // Private key and certificate with its chain.
    ZyrsKeyStore::setup(key, cert, chain, ca, "");
    EXPECT_TRUE(ZyrsKeyStore::isServerKeysLoaded());
    EXPECT_EQ(store()->getNumberOfCertificatesInChain(priv), 2u);
    EXPECT_FALSE(store()->containsAlias(pub));
    // Every root of the CA file is a trust anchor; the intermediate is not.
    EXPECT_TRUE(store()->isCertificateEntry("cert-0"));
    EXPECT_TRUE(store()->isCertificateEntry("cert-1"));
    EXPECT_FALSE(store()->containsAlias("cert-2"));

    // Without a chain file: the certificate alone.
    ZyrsKeyStore::setup(key, cert, dir.file("no-chain.pem"), ca, "");
    EXPECT_TRUE(ZyrsKeyStore::isServerKeysLoaded());
    EXPECT_EQ(store()->getNumberOfCertificatesInChain(priv), 1u);

    // Without a certificate: nothing remains.
    ZyrsKeyStore::setup(key, dir.file("no-cert.pem"), chain, ca, "");
    EXPECT_FALSE(ZyrsKeyStore::isServerKeysLoaded());
    EXPECT_FALSE(store()->containsAlias(priv));

    // With the public key beside it: both key entries, no certificate.
    const std::string paired = dir.write("paired.key", pki.read("good.key"));
    ZyrsTestPKI::run({"openssl", "pkey", "-in", paired, "-pubout", "-out", paired + ".pub"});
    ZyrsKeyStore::setup(paired, "", "", ca, "");
    EXPECT_TRUE(ZyrsKeyStore::isServerKeysLoaded());
    EXPECT_TRUE(store()->containsAlias(pub));
    EXPECT_FALSE(store()->hasCertificate(priv));

    // An EC server key is not taken.
    const std::string ec = dir.file("ec.key");
    ZyrsTestPKI::run({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", ec});
    ZyrsKeyStore::setup(ec, cert, chain, ca, "");
    EXPECT_FALSE(ZyrsKeyStore::isServerKeysLoaded());

    // A chain file with a key block fails the set-up; the previous store
    // stays.
    ZyrsKeyStore::setup(key, cert, chain, ca, "");
    sefo::security::key::SefoKeyStore* before = store();
    try {
        ZyrsKeyStore::setup(key, cert, dir.write("bad-chain.pem", pki.read("inter.pem") + pki.read("good.key")), ca,
                            "");
        FAIL() << "a chain with a key block was accepted";
    } catch (const sefo::io::SefoIOException& e) {
        EXPECT_EQ(e.getMessage(),
                  "An entry other than certificates is found in a file supposed to contain only X.509 entries.");
    }
    EXPECT_EQ(store(), before);
    EXPECT_TRUE(ZyrsKeyStore::isServerKeysLoaded());
}

TEST(ZyrsCertStore, TakesIntermediatesAndCRLsOnly) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    const std::string ca = dir.write("ca.pem", pki.read("root.pem") + pki.read("good.key") + pki.read("inter.pem") +
                                                   pki.read("good.pem") + pki.read("root2.pem"));
    const std::string crl = dir.write("crl.pem", pki.read("inter.pem") + pki.read("inter.crl") + pki.read("root.crl"));
    ZyrsCertStore::setup(ca, "", crl, "");
    const auto* store = ZyrsCertStore::getSystemCertStore().getCertStore();
    ASSERT_NE(store, nullptr);
    const sefo::security::cert::SefoX509CertSelector any;
    ASSERT_EQ(store->getNumberOfCertificates(any), 1u);
    auto inter = loadCertificate(pki.read("inter.pem"));
    EXPECT_TRUE(inter->equals(store->getCertificate(any, 0)));
}

namespace {

// Without a CA store no path is built from a certificate. Run in a fresh
// process that ends with exit, which runs no destructor of this frame: the
// folder goes before it.
bool nothingValidatesWithoutStores() {
    zyrtest::TempDir dir;
    ZyrsTestPKI::run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.file("k.pem"), "-out",
                      dir.file("c.pem"), "-subj", "/CN=host.test", "-days", "2"});
    auto certificate = loadCertificate(zyrtest::readFile(dir.file("c.pem")));
    const bool noStores = ZyrsKeyStore::getSystemKeyStore().getKeyStore() == nullptr &&
                          ZyrsCertStore::getSystemCertStore().getCertStore() == nullptr &&
                          !ZyrsKeyStore::isServerKeysLoaded();
    bool refused = false;
    try {
        ZyrsCertPathValidator::createInstance(*certificate);
    } catch (const sefo::_rt::SefoException&) {
        refused = true;
    }
    return noStores && refused;
}

}  // namespace

TEST(ZyrsCertPathValidator, NothingValidatesBeforeTheStoresAreSetUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: the stores of this one may be set up already.
    EXPECT_EXIT(
        {
            if (!ZyrsTestPKI::haveOpenssl()) std::exit(0);
            std::exit(nothingValidatesWithoutStores() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Path validation judged against `openssl verify` on a small PKI that the
// openssl tool makes in a fresh directory.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/crl/SefoOpenSSLX509CRL.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"
#include "sefo/security/cert/path-validation/SefoBaseCertPathChecker.h"
#include "sefo/security/cert/path-validation/SefoCertPathImpl.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidator.h"
#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"
#include "sefo/security/cert/path-validation/SefoPKIXCertPathValidatorResult.h"
#include "sefo/security/cert/path-validation/SefoPKIXParameters.h"
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"
#include "sefo/security/cert/revocation/SefoRevocationChecker.h"
#include "sefo/security/cert/stores/SefoCertStore.h"
#include "sefo/security/cert/stores/SefoCollectionCertStoreParameters.h"
#include "sefo/security/key/tests/KeyTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using namespace sefo::security::cert;
using sefo::security::_pki::SefoBaseCertPathChecker;
using sefo::security::_pki::SefoCertPathImpl;
using sefo::security::_pki::SefoRevocationChecker;
using sefo::security::_pki::openssl::SefoOpenSSLX509Certificate;
using sefo::security::_pki::openssl::SefoOpenSSLX509CRL;
using Reason = SefoCertPathValidatorException::Reason;

namespace {

// Carries both keyCertSign and cRLSign because one CA key signs certificates as well as CRLs here.
const char* const CA_EXT = "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n";
// The closing newline matters: the "critical" certificate appends one more extension line to this
// text.
const char* const LEAF_EXT = "basicConstraints=CA:FALSE\nsubjectAltName=DNS:host.example.org,DNS:*.example.org\n";

// A small PKI made with `openssl req` and `openssl ca`.
class Pki {
public:
    // Files are found by naming convention: a certificate "x" has x.key, x.pem and x.ext, and one
    // that issues others also has x.cnf and the directory x.db.
    zyrtest::TempDir dir;

    std::string path(const std::string& n) const { return dir.file(n); }

    // A failed command is recorded but does not stop the setup, so later commands may fail as a
    // consequence; look at the first message. argv needs at least two entries, as the message
    // prints argv[1].
    void run(const std::vector<std::string>& argv) {
        auto r = zyrtest::runCommand(argv);
        if (r.status != 0) ADD_FAILURE() << argv[0] << " " << argv[1] << " failed: " << r.err;
    }

    // Self-signed root with its own `openssl ca` database.
    void root(const std::string& name, const std::string& subject) {
        dir.write(name + ".ext", CA_EXT);
        run({"openssl",
             "req",
             "-x509",
             "-newkey",
             "ec",
             "-pkeyopt",
             "ec_paramgen_curve:prime256v1",
             "-nodes",
             "-keyout",
             path(name + ".key"),
             "-out",
             path(name + ".pem"),
             "-subj",
             subject,
             "-days",
             "30",
             "-addext",
             "basicConstraints=critical,CA:TRUE",
             "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"});
        database(name);
    }

    // Creates the state that `openssl ca` needs before it can issue: an empty index, a next serial
    // and a next CRL number. The index records what was issued and revoked, and CRLs are generated
    // from it.
    void database(const std::string& ca) {
        const std::string d = path(ca + ".db");
        run({"mkdir", "-p", d});
        dir.write(ca + ".db/index.txt", "");
        dir.write(ca + ".db/serial", serialFor(ca) + "\n");
        dir.write(ca + ".db/crlnumber", "1000\n");
        writeConfig(ca);
    }

    void writeConfig(const std::string& ca) {
        const std::string d = path(ca + ".db");
        // unique_subject = no allows several certificates with one subject in the index. The
        // policy demands a common name and makes the organization optional, because the leaf
        // subjects have none.
        std::string cnf = "[ca]\ndefault_ca = d\n[d]\ndir = " + d + "\ndatabase = " + d + "/index.txt\nserial = " + d +
                          "/serial\nnew_certs_dir = " + d + "\ncertificate = " + path(ca + ".pem") +
                          "\nprivate_key = " + path(ca + ".key") +
                          "\ndefault_md = sha256\ndefault_days = 30\ndefault_crl_days = 30\nunique_subject = no\n"
                          "policy = p\n";
        // crlWithoutNumber searches for exactly this text, so key and spacing must stay the same
        // in both places.
        cnf += "crlnumber = " + d + "/crlnumber\n";
        cnf += "[p]\ncommonName = supplied\norganizationName = optional\n";
        dir.write(ca + ".cnf", cnf);
    }

    // A certificate issued by ca; start/end are openssl ca dates or empty.
    void issue(const std::string& name, const std::string& subject, const std::string& ca, const std::string& ext,
               const std::string& start = "", const std::string& end = "", bool isCA = false) {
        dir.write(name + ".ext", ext);
        // Issuing takes two steps: a request with a fresh key, then the signature by the CA, which
        // also enters the certificate in the CA's index. The CA's database must therefore exist
        // already.
        run({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             path(name + ".key"), "-out", path(name + ".csr"), "-subj", subject});
        std::vector<std::string> argv{"openssl",  "ca",
                                      "-batch",   "-notext",
                                      "-config",  path(ca + ".cnf"),
                                      "-extfile", path(name + ".ext"),
                                      "-in",      path(name + ".csr"),
                                      "-out",     path(name + ".pem")};
        // Without explicit dates the configuration's default_days applies, giving 30 days from
        // now.
        if (!start.empty()) argv.insert(argv.end(), {"-startdate", start});
        if (!end.empty()) argv.insert(argv.end(), {"-enddate", end});
        run(argv);
        // isCA only prepares a database so that this certificate can issue others. It does not
        // touch the extensions, which is how "notca" can sign a leaf despite CA:FALSE.
        if (isCA) database(name);
    }

    void revoke(const std::string& name, const std::string& ca) {
        // Changes the CA's index only; a CRL shows the revocation if it is generated afterwards.
        run({"openssl", "ca", "-config", path(ca + ".cnf"), "-revoke", path(name + ".pem")});
    }

    // A CRL with a CRL number of everything the CA revoked so far.
    void crl(const std::string& ca) {
        run({"openssl", "ca", "-gencrl", "-batch", "-config", path(ca + ".cnf"), "-out", path(ca + ".crl.pem")});
    }

    // The same CRL without a CRL number (a configuration with no crlnumber).
    void crlWithoutNumber(const std::string& ca) {
        std::string cnf = zyrtest::readFile(path(ca + ".cnf"));
        const size_t at = cnf.find("crlnumber = ");
        // Removes the whole line with its newline, hence the + 1. The key must be present, because
        // erasing at npos throws.
        cnf.erase(at, cnf.find('\n', at) - at + 1);
        dir.write(ca + ".nonum.cnf", cnf);
        run({"openssl", "ca", "-gencrl", "-batch", "-config", path(ca + ".nonum.cnf"), "-out",
             path(ca + ".nonum.crl.pem")});
    }

    // Takes the bare name and converts PEM to DER first, since the certificate class is given DER
    // bytes. Each call parses a new object that the caller owns.
    std::unique_ptr<SefoOpenSSLX509Certificate> cert(const std::string& name) {
        run({"openssl", "x509", "-in", path(name + ".pem"), "-outform", "DER", "-out", path(name + ".der")});
        const std::string der = zyrtest::readFile(path(name + ".der"));
        return std::unique_ptr<SefoOpenSSLX509Certificate>(
            SefoOpenSSLX509Certificate::createInstance(der.data(), der.size()));
    }

    // Unlike cert, this takes the full file name, because one CA can have two CRLs:
    // "inter.crl.pem" and "inter.nonum.crl.pem".
    std::unique_ptr<SefoOpenSSLX509CRL> crlObject(const std::string& file) {
        run({"openssl", "crl", "-in", path(file), "-outform", "DER", "-out", path(file + ".der")});
        const std::string der = zyrtest::readFile(path(file + ".der"));
        return std::make_unique<SefoOpenSSLX509CRL>(der.data(), der.size());
    }

private:
    int _serial = 0x1000;
    // Ignores the name and moves on by 256 per call: 4096 + 256 gives "4352" for the first CA and
    // "4608" for the second. openssl reads these digits as hexadecimal, which still leaves the CAs
    // distinct serial ranges with ample room for the few certificates issued here.
    std::string serialFor(const std::string&) { return std::to_string(_serial += 0x100); }
};

// `openssl verify` of leaf against root with untrusted intermediates:
// 0 when it accepts, otherwise its error number.
int opensslVerify(Pki& pki, const std::string& leaf, const std::string& root, const std::vector<std::string>& inters,
                  const std::vector<std::string>& crls) {
    std::vector<std::string> argv{"openssl", "verify", "-CAfile", pki.path(root + ".pem")};
    if (!inters.empty()) {
        std::string bundle;
        // PEM blocks can simply be joined into one file; openssl picks the issuers out of it by
        // itself, so their order is irrelevant here.
        for (const auto& i : inters) bundle += zyrtest::readFile(pki.path(i + ".pem"));
        pki.dir.write(leaf + ".untrusted", bundle);
        argv.insert(argv.end(), {"-untrusted", pki.path(leaf + ".untrusted")});
    }
    if (!crls.empty()) {
        std::string bundle;
        for (const auto& c : crls) bundle += zyrtest::readFile(pki.path(c));
        pki.dir.write(leaf + ".crls", bundle);
        // -crl_check looks at the leaf only, so the CRL of the leaf's direct issuer is enough;
        // intermediates would need CRLs of their own under -crl_check_all.
        argv.insert(argv.end(), {"-crl_check", "-CRLfile", pki.path(leaf + ".crls")});
    }
    argv.push_back(pki.path(leaf + ".pem"));
    auto r = zyrtest::runCommand(argv);
    if (r.status == 0) return 0;
    std::smatch m;
    const std::string text = r.out + r.err;
    // Takes the first error reported: "error 10 at 0 depth lookup" yields 10.
    if (std::regex_search(text, m, std::regex("error ([0-9]+) at"))) return std::stoi(m[1]);
    // A failure without a recognizable number gives -1, which equals no expected code in the case
    // table.
    return -1;
}

// The order given is the path order: target first, then each issuer in turn. An empty list gives
// an empty path.
std::unique_ptr<SefoCertPath> makePath(const std::vector<const SefoCertificate*>& certs) {
    std::unique_ptr<param::SefoCertificateFactoryCertPathCreationParameter> p(
        param::SefoCertificateFactoryCertPathCreationParameter::createInstance());
    for (const auto* c : certs) p->addCertificate(*c);
    return std::unique_ptr<SefoCertPath>(SefoCertPathImpl::createInstance(*p));
}

// Our verdict: 0 for success, otherwise the reason.
int ourVerdict(const SefoCertPath& path, const SefoPKIXParameters& params) {
    std::unique_ptr<SefoCertPathValidator> v(SefoCertPathValidator::createInstance("PKIX"));
    // Only a validator exception becomes a verdict. Any other exception type escapes and fails the
    // test. 0 is free to mean success because the named reasons start at 1.
    try {
        std::unique_ptr<SefoCertPathValidatorResult> r(v->createValidate(path, params));
        return 0;
    } catch (const SefoCertPathValidatorException& e) {
        return e.getReason();
    }
}

class SefoCertPathValidatorTest : public ::testing::Test {
protected:
    // The PKI is built once for the suite because every key and certificate costs at least one
    // process. The order counts: an issuer comes before what it issues, and revocations come
    // before the CRLs.
    static void SetUpTestSuite() {
        // Leaves pki null, which SetUp turns into a skip for each test.
        if (!zyrtest::haveProgram("openssl")) return;
        pki = new Pki();
        pki->root("root", "/CN=Test Root/O=Zyr");
        pki->root("other", "/CN=Other Root/O=Zyr");
        pki->issue("inter", "/CN=Test Inter/O=Zyr", "root", CA_EXT, "", "", true);
        pki->issue("leaf", "/CN=host.example.org", "inter", LEAF_EXT);
        pki->issue("expired", "/CN=expired", "inter", LEAF_EXT, "20200101000000Z", "20200201000000Z");
        pki->issue("future", "/CN=future", "inter", LEAF_EXT, "20990101000000Z", "20990201000000Z");
        // An extension that the validators do not know, marked critical, must lead to refusal and
        // not be passed over.
        pki->issue("critical", "/CN=critical", "inter",
                   std::string(LEAF_EXT) + "1.3.6.1.4.1.99999.1=critical,DER:05:00\n");
        // Not a CA by its extensions, but given a database so that it can still sign "undernotca".
        pki->issue("notca", "/CN=Not A CA", "root", "basicConstraints=CA:FALSE\n", "", "", true);
        pki->issue("undernotca", "/CN=under-not-ca", "notca", LEAF_EXT);
        // A CA by basicConstraints whose key usage lacks keyCertSign, so its signature on a
        // certificate must not count.
        pki->issue("nosign", "/CN=No Sign", "root", "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,cRLSign\n",
                   "", "", true);
        pki->issue("undernosign", "/CN=under-no-sign", "nosign", LEAF_EXT);
        // pathlen:0 allows leaves below this CA but no further CA. "sub" is one, which makes the
        // chain undersub, sub, len0 one CA too long.
        pki->issue("len0", "/CN=Len0", "root", "basicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=keyCertSign\n",
                   "", "", true);
        pki->issue("sub", "/CN=Sub", "len0", CA_EXT, "", "", true);
        pki->issue("undersub", "/CN=under-sub", "sub", LEAF_EXT);
        pki->issue("revoked", "/CN=revoked", "inter", LEAF_EXT);
        pki->issue("stranger", "/CN=stranger", "other", LEAF_EXT);
        pki->revoke("revoked", "inter");
        // Same name as the intermediate, another key: its CRL lists "leaf".
        pki->root("fakeinter", "/CN=Test Inter/O=Zyr");
        // The leaf was issued by "inter", so this index does not know it; openssl adds the entry
        // and marks it revoked. The resulting CRL names the real leaf's serial under the real
        // issuer's name, with the wrong signature.
        pki->revoke("leaf", "fakeinter");
        pki->crl("fakeinter");
        pki->crl("inter");
        pki->crlWithoutNumber("inter");
        pki->crl("root");
    }
    static void TearDownTestSuite() {
        delete pki;
        pki = nullptr;
    }
    void SetUp() override {
        if (pki == nullptr) GTEST_SKIP() << "openssl not available";
    }

    // Parameters anchored at `root`, with CRLs in a store when given.
    std::unique_ptr<SefoPKIXParameters> params(const std::string& root, const std::vector<std::string>& crls) {
        std::unique_ptr<SefoPKIXParameters> p(SefoPKIXParameters::createInstance());
        auto rootCert = pki->cert(root);
        p->addTrustAnchor(SefoTrustAnchor(*rootCert, nullptr, 0));
        if (!crls.empty()) {
            std::unique_ptr<SefoCollectionCertStoreParameters> c(SefoCollectionCertStoreParameters::createInstance());
            for (const auto& f : crls) c->addCRL(*pki->crlObject(f));
            stores.emplace_back(SefoCertStore::createInstance("Collection", *c));
            // The parameters get a raw pointer, so the fixture keeps the store alive. Locals of a
            // test body are destroyed before the fixture, so the store outlives parameters held
            // there.
            p->addCertStore(stores.back().get());
            // Revocation is switched on only when CRLs are given; an empty list leaves the default
            // setting alone.
            p->setRevocationEnabled(true);
        }
        return p;
    }

    static Pki* pki;
    std::vector<std::unique_ptr<SefoCertStore>> stores;
};
Pki* SefoCertPathValidatorTest::pki = nullptr;

// Runs each chain through both validators and compares each with its own expected number, so a row
// shows where the two agree on refusal but name it differently.
TEST_F(SefoCertPathValidatorTest, AgreesWithOpenSSLVerify) {
    struct Case {
        std::string leaf;
        std::vector<std::string> inters;  // nearest to the leaf first
        std::string root;
        std::vector<std::string> crls;
        int openssl;  // X509_V_ERR_* or 0
        int reason;   // our reason or 0
    };
    // In the "stranger" row the anchor's name does not match the leaf's issuer, so no anchor is
    // even a candidate: openssl says 20 and we say NO_VALID_TRUST_ANCHOR.
    const std::vector<Case> cases = {
        {"leaf", {"inter"}, "root", {}, 0, 0},
        {"expired", {"inter"}, "root", {}, 10, Reason::CERTIFICATE_EXPIRED},
        {"future", {"inter"}, "root", {}, 9, Reason::CERTIFICATE_NOT_YET_VALID},
        {"undernotca", {"notca"}, "root", {}, 79, Reason::OTHER_FAILURE},
        // openssl folds a CA without keyCertSign into "invalid CA certificate".
        {"undernosign", {"nosign"}, "root", {}, 79, Reason::OTHER_FAILURE},
        {"undersub", {"sub", "len0"}, "root", {}, 25, Reason::OTHER_FAILURE},
        {"critical", {"inter"}, "root", {}, 34, Reason::OTHER_FAILURE},
        {"stranger", {}, "root", {}, 20, Reason::NO_VALID_TRUST_ANCHOR},
        {"leaf", {"inter"}, "root", {"inter.crl.pem"}, 0, 0},
        {"revoked", {"inter"}, "root", {"inter.crl.pem"}, 23, Reason::CERTIFICATE_REVOKED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf + (c.crls.empty() ? "" : " with CRL"));
        // A 24 is read as 79 only in rows that expect 79; in any other row it still fails.
        const int theirs = opensslVerify(*pki, c.leaf, c.root, c.inters, c.crls);
        // Older openssl reports a non-CA issuer with error 24 instead of 79.
        EXPECT_EQ(c.openssl == 79 && theirs == 24 ? 79 : theirs, c.openssl);
        // owned keeps the certificates alive while chain holds plain pointers to them in path
        // order.
        std::vector<std::unique_ptr<SefoOpenSSLX509Certificate>> owned;
        std::vector<const SefoCertificate*> chain;
        owned.push_back(pki->cert(c.leaf));
        for (const auto& i : c.inters) owned.push_back(pki->cert(i));
        for (const auto& o : owned) chain.push_back(o.get());
        auto path = makePath(chain);
        auto p = params(c.root, c.crls);
        EXPECT_EQ(ourVerdict(*path, *p), c.reason);
    }
}

TEST_F(SefoCertPathValidatorTest, ResultHoldsTargetKeyAndAnchor) {
    auto leaf = pki->cert("leaf");
    auto inter = pki->cert("inter");
    auto root = pki->cert("root");
    // The self-signed root may also end the path.
    for (bool withRoot : {false, true}) {
        std::vector<const SefoCertificate*> chain{leaf.get(), inter.get()};
        // The path then contains the anchor's own certificate, and the outcome must be the same as
        // without it.
        if (withRoot) chain.push_back(root.get());
        auto path = makePath(chain);
        auto p = params("root", {});
        std::unique_ptr<SefoCertPathValidator> v(SefoCertPathValidator::createInstance("PKIX"));
        EXPECT_EQ(v->getAlgorithm(), "PKIX");
        std::unique_ptr<SefoCertPathValidatorResult> r(v->createValidate(*path, *p));
        auto* pkix = dynamic_cast<SefoPKIXCertPathValidatorResult*>(r.get());
        ASSERT_NE(pkix, nullptr);
        // The result carries the key of the first certificate in the path, not the issuer's. Keys
        // are compared by their encoded bytes because they are separate objects.
        EXPECT_EQ(keytest::encoded(pkix->getPublicKey()), keytest::encoded(leaf->getPublicKey()));
        ASSERT_TRUE(pkix->getTrustAnchor().hasTrustedCert());
        // The clone must keep the concrete result type; the reference cast below throws
        // std::bad_cast if it does not.
        std::unique_ptr<SefoCertPathValidatorResult> clone(r->createClone());
        EXPECT_EQ(keytest::encoded(dynamic_cast<SefoPKIXCertPathValidatorResult&>(*clone).getPublicKey()),
                  keytest::encoded(leaf->getPublicKey()));
    }
}

TEST_F(SefoCertPathValidatorTest, RefusesEmptyPathsAndEmptyAnchorSets) {
    auto leaf = pki->cert("leaf");
    auto inter = pki->cert("inter");
    std::unique_ptr<SefoCertPathValidator> v(SefoCertPathValidator::createInstance("PKIX"));
    auto empty = makePath({});
    auto p = params("root", {});
    try {
        // On unexpected success the caller owns the result, so it is deleted before the failure is
        // reported.
        delete v->createValidate(*empty, *p);
        FAIL() << "an empty path validated";
    } catch (const SefoCertPathValidatorException& e) {
        EXPECT_EQ(e.getReason(), Reason::OTHER_FAILURE);
    }
    // Without anchors every path, an empty one too, finds none.
    SefoPKIXParameters none;
    // This chain validates against the root, so the missing anchors are the sole cause of the
    // refusal.
    auto path = makePath({leaf.get(), inter.get()});
    for (const SefoCertPath* tried : {path.get(), empty.get()}) {
        try {
            delete v->createValidate(*tried, none);
            FAIL() << "validated without anchors";
        } catch (const SefoCertPathValidatorException& e) {
            EXPECT_EQ(e.getReason(), Reason::NO_VALID_TRUST_ANCHOR);
        }
    }
}

// A class derived from the PKIX parameters is not one the validator knows.
class DerivedParameters : public SefoPKIXParameters {};

TEST_F(SefoCertPathValidatorTest, RefusesUnknownParameterTypes) {
    auto leaf = pki->cert("leaf");
    auto path = makePath({leaf.get()});
    // This object has no anchors either. OTHER_FAILURE instead of NO_VALID_TRUST_ANCHOR therefore
    // shows that the type is checked before the anchors, and that deriving from the known class is
    // not enough.
    DerivedParameters derived;
    std::unique_ptr<SefoCertPathValidator> v(SefoCertPathValidator::createInstance("PKIX"));
    try {
        delete v->createValidate(*path, derived);
        FAIL();
    } catch (const SefoCertPathValidatorException& e) {
        EXPECT_EQ(e.getReason(), Reason::OTHER_FAILURE);
        EXPECT_NE(std::string(e.what()).find("Unknown type of parameters"), std::string::npos) << e.what();
    }
}

TEST_F(SefoCertPathValidatorTest, DateDecidesValidityAndLastAnchorFailureIsReported) {
    auto leaf = pki->cert("leaf");
    auto inter = pki->cert("inter");
    auto path = makePath({leaf.get(), inter.get()});
    auto p = params("root", {});
    struct tm late {};
    // tm_year counts from 1900, so this is 190, and month 0 is January. The certificates last 30
    // days, so any date in 2090 lies beyond them.
    late.tm_year = 2090 - 1900;
    late.tm_mon = 0;
    late.tm_mday = 1;
    p->setDate(&late);
    EXPECT_EQ(ourVerdict(*path, *p), Reason::CERTIFICATE_EXPIRED);

    // An anchor of the same name with another key: the one that verifies wins, in either order.
    auto other = pki->cert("root");
    for (bool fakeFirst : {true, false}) {
        std::unique_ptr<SefoPKIXParameters> q(SefoPKIXParameters::createInstance());
        auto fakeKey = pki->cert("other");
        // Joins the real root's name with the key of the unrelated "other" root. It passes the
        // name match and fails only at the signature. Note that the variable other holds the
        // certificate of "root".
        SefoTrustAnchor fake(other->getSubjectX500Principal(), fakeKey->getPublicKey(), nullptr, 0);
        SefoTrustAnchor real(*other, nullptr, 0);
        // With the fake first, its failure must not end the search; with the real one first, the
        // fake must not spoil the success.
        q->addTrustAnchor(fakeFirst ? fake : real);
        q->addTrustAnchor(fakeFirst ? real : fake);
        EXPECT_EQ(ourVerdict(*path, *q), 0);
    }
    std::unique_ptr<SefoPKIXParameters> onlyFake(SefoPKIXParameters::createInstance());
    auto fakeKey = pki->cert("other");
    onlyFake->addTrustAnchor(SefoTrustAnchor(other->getSubjectX500Principal(), fakeKey->getPublicKey(), nullptr, 0));
    // The name matched, so an anchor was tried and its signature failure is reported. Compare the
    // "stranger" case, where no name matches and the reason is NO_VALID_TRUST_ANCHOR.
    EXPECT_EQ(ourVerdict(*path, *onlyFake), Reason::SIGNATURE_INVALID);
}

TEST_F(SefoCertPathValidatorTest, BaseCheckerChainsNamesBeforeValidity) {
    auto root = pki->cert("root");
    auto expired = pki->cert("expired");
    // The checker is driven directly here, without the validator around it, so that the order of
    // its own steps is visible.
    SefoTrustAnchor anchor(*root, nullptr, 0);
    struct tm now {};
    const time_t t = time(nullptr);
    localtime_r(&t, &now);
    SefoBaseCertPathChecker checker(anchor, &now);
    EXPECT_FALSE(checker.isForwardCheckingSupported());
    // Before any check, the working key is the anchor's key, the one that the first certificate
    // must verify against.
    EXPECT_EQ(keytest::encoded(checker.getPublicKey()), keytest::encoded(root->getPublicKey()));
    // Issued by inter, not root, and also expired: the name step speaks first.
    try {
        checker.check(*expired);
        FAIL();
    } catch (const SefoCertPathValidatorException& e) {
        EXPECT_EQ(e.getReason(), Reason::ISSUER_NOT_CHAINED);
    }
    // Forward checking is refused with a validator exception; the revocation checker answers the
    // same call with an illegal argument.
    EXPECT_THROW(checker.init(true), SefoCertPathValidatorException);
}

TEST_F(SefoCertPathValidatorTest, RevocationCheckerRules) {
    auto leaf = pki->cert("leaf");
    auto inter = pki->cert("inter");
    auto revoked = pki->cert("revoked");
    auto path = makePath({revoked.get(), inter.get()});

    // Revocation off: the CRL is not read.
    auto p = params("root", {"inter.crl.pem"});
    // params switched revocation on because a CRL was given. Off again, even a certificate that
    // the stored CRL lists as revoked validates.
    p->setRevocationEnabled(false);
    EXPECT_EQ(ourVerdict(*path, *p), 0);

    // A CRL of another issuer (the root's, which lists nothing).
    auto rootCrl = params("root", {"root.crl.pem"});
    EXPECT_EQ(ourVerdict(*path, *rootCrl), 0);

    SefoRevocationChecker checker(*path, *p);
    // No init has run on this checker yet; the next test calls init(false) before its checks.
    EXPECT_THROW(checker.check(*leaf), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(checker.init(true), sefo::_rt::SefoIllegalArgumentException);
}

TEST_F(SefoCertPathValidatorTest, StaleOrForeignCRLsDoNotCount) {
    auto inter = pki->cert("inter");
    auto revoked = pki->cert("revoked");
    auto path = makePath({revoked.get(), inter.get()});
    auto p = params("root", {"inter.crl.pem"});
    // After the CRL's next update (30 days), it no longer speaks.
    struct tm later {};
    // 40 days of 86400 seconds, ten days past the CRL's next update.
    const time_t t = time(nullptr) + 40 * 86400;
    localtime_r(&t, &later);
    p->setDate(&later);
    // The certificates are expired by then too; so check the CRL alone.
    SefoRevocationChecker checker(*path, *p);
    checker.init(false);
    // The checks go from the anchor's end towards the target, the reverse of the order in the
    // path.
    EXPECT_NO_THROW(checker.check(*inter));
    EXPECT_NO_THROW(checker.check(*revoked));

    // The current CRL does count.
    auto q = params("root", {"inter.crl.pem"});
    SefoRevocationChecker current(*path, *q);
    current.init(false);
    EXPECT_NO_THROW(current.check(*inter));
    // The same certificate passed with the stale CRL above, so the date alone makes the
    // difference.
    EXPECT_THROW(current.check(*revoked), SefoCertPathValidatorException);

    // A CRL under the issuer's name but signed by another key, listing the
    // leaf: ignored, so the leaf validates.
    auto leaf = pki->cert("leaf");
    auto leafPath = makePath({leaf.get(), inter.get()});
    auto forged = params("root", {"fakeinter.crl.pem"});
    EXPECT_EQ(ourVerdict(*leafPath, *forged), 0);
    // openssl refuses such a CRL outright; either way it does not revoke.
    EXPECT_NE(opensslVerify(*pki, "leaf", "root", {"inter"}, {"fakeinter.crl.pem"}), 23);
}

// A CRL without a CRL number still revokes, as it does for openssl.
TEST_F(SefoCertPathValidatorTest, CRLWithoutNumberStillRevokes) {
    auto inter = pki->cert("inter");
    auto revoked = pki->cert("revoked");
    auto leaf = pki->cert("leaf");
    auto crl = pki->crlObject("inter.nonum.crl.pem");
    EXPECT_EQ(crl->getExtensionValue("2.5.29.20", nullptr, 0), 0u);
    auto p = params("root", {"inter.nonum.crl.pem"});
    EXPECT_EQ(ourVerdict(*makePath({revoked.get(), inter.get()}), *p), Reason::CERTIFICATE_REVOKED);
    // The same CRL leaves an unlisted certificate alone, so the refusal above comes from its entry
    // and not from the CRL lacking a number.
    EXPECT_EQ(ourVerdict(*makePath({leaf.get(), inter.get()}), *p), 0);
    EXPECT_EQ(opensslVerify(*pki, "revoked", "root", {"inter"}, {"inter.nonum.crl.pem"}), 23);
}

}  // namespace

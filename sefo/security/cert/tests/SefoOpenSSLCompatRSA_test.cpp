// The test fills RSA objects through the setters and then reads them back
// with the RSA accessors that OpenSSL 3 marks deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "sefo/security/cert/SefoOpenSSLCompatRSA.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

// Drops one reference. The RSA object itself lives on while an EVP_PKEY made by wrap still holds
// it.
struct RsaFree {
    void operator()(RSA* r) const noexcept { RSA_free(r); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const noexcept { EVP_PKEY_free(k); }
};
// For numbers the test keeps. Those taken over by an RSA object are freed with that object and
// must not be held here as well.
struct BnFree {
    void operator()(BIGNUM* b) const noexcept { BN_free(b); }
};
using Rsa = std::unique_ptr<RSA, RsaFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// A key made by `openssl genrsa`, its numbers as `openssl rsa -text` prints
// them (hex), and files of the key for the openssl command.
class CompatRSA : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!zyrtest::haveProgram("openssl")) {
            // Leaves dir_ null, which SetUp reads as the sign to skip every test.
            return;
        }
        dir_ = new zyrtest::TempDir();
        keyFile_ = dir_->file("key.pem");
        pubFile_ = dir_->file("pub.pem");
        ASSERT_EQ(zyrtest::runCommand({"openssl", "genrsa", "-out", keyFile_, "2048"}).status, 0);
        ASSERT_EQ(zyrtest::runCommand({"openssl", "rsa", "-in", keyFile_, "-pubout", "-out", pubFile_}).status, 0);
        const zyrtest::CommandResult text = zyrtest::runCommand({"openssl", "rsa", "-in", keyFile_, "-text", "-noout"});
        ASSERT_EQ(text.status, 0);
        numbers_ = parseNumbers(text.out);
        // The traditional form is the bare PKCS#1 RSAPrivateKey structure, the same one
        // i2d_RSAPrivateKey writes, so the two can be compared byte for byte. The PKCS#8 form
        // would wrap it in further fields.
        const zyrtest::CommandResult der =
            zyrtest::runCommand({"openssl", "rsa", "-in", keyFile_, "-outform", "DER", "-traditional"});
        ASSERT_EQ(der.status, 0);
        pkcs1_ = der.out;
    }

    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (dir_ == nullptr) {
            GTEST_SKIP() << "openssl missing";
        }
        // The names are the labels printed by openssl. Checking them here gives a failure that
        // names the missing label, before number() looks it up with at(), which would throw.
        for (const char* name : {"modulus", "publicExponent", "privateExponent", "prime1", "prime2", "exponent1",
                                 "exponent2", "coefficient"}) {
            ASSERT_EQ(numbers_.count(name), 1u) << name;
        }
    }

    // Reads "label:" followed by indented "xx:xx:..." lines, and
    // "label: 65537 (0x10001)" on one line.
    static std::map<std::string, std::string> parseNumbers(const std::string& text) {
        std::map<std::string, std::string> out;
        std::istringstream in(text);
        std::string line;
        std::string label;
        while (std::getline(in, line)) {
            // A line that does not start with a space opens a new label; indented lines belong to
            // the label before them.
            if (!line.empty() && line[0] != ' ') {
                const size_t colon = line.find(':');
                label = line.substr(0, colon);
                const size_t hex = line.find("(0x");
                if (hex != std::string::npos) {
                    // Takes the digits between "(0x" and ")". In "publicExponent: 65537 (0x10001)"
                    // the "(0x" is at 22 and the ")" at 30, so 30 - 22 - 3 = 5 characters from 25
                    // on give "10001".
                    out[label] = line.substr(hex + 3, line.find(')', hex) - hex - 3);
                    // The number is complete, so indented lines that might follow must not be
                    // added to it.
                    label.clear();
                }
                continue;
            }
            if (label.empty()) {
                continue;
            }
            // Drops the indentation and the colons: "    00:c3:5a" becomes "00c35a". The leading
            // zero byte does not change the value BN_hex2bn reads.
            for (char c : line) {
                if (std::isxdigit(static_cast<unsigned char>(c))) {
                    out[label] += c;
                }
            }
        }
        return out;
    }

    // Returns a new BIGNUM on each call, allocated by BN_hex2bn because b starts as null. The
    // caller must hand it to a set0 function that takes it or free it.
    static BIGNUM* number(const char* name) {
        BIGNUM* b = nullptr;
        EXPECT_GT(BN_hex2bn(&b, numbers_.at(name).c_str()), 0) << name;
        return b;
    }

    // Builds the private key from its eight numbers in three calls. Each successful call takes its
    // numbers over, so nothing is freed here and the returned holder owns them all.
    static Rsa fullKey() {
        Rsa rsa(RSA_new());
        EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), number("modulus"), number("publicExponent"),
                                                   number("privateExponent")),
                  1);
        EXPECT_EQ(Sefo_openssl_compat_RSA_set0_factors(rsa.get(), number("prime1"), number("prime2")), 1);
        EXPECT_EQ(Sefo_openssl_compat_RSA_set0_crt_params(rsa.get(), number("exponent1"), number("exponent2"),
                                                          number("coefficient")),
                  1);
        return rsa;
    }

    // The set1 call adds a reference of its own, so the caller's Rsa and the returned Pkey each
    // release one, in either order.
    static Pkey wrap(RSA* rsa) {
        Pkey key(EVP_PKEY_new());
        EXPECT_EQ(EVP_PKEY_set1_RSA(key.get(), rsa), 1);
        return key;
    }

    static std::string sign(EVP_PKEY* key, const std::string& message) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t length = 0;
        std::string sig;
        if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
            EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) == 1) {
            // The call with a null buffer only reports the largest size the signature can have;
            // the second call writes the signature and updates length to the size used.
            sig.resize(length);
            if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &length,
                               reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
                sig.clear();
            }
            sig.resize(length);
        }
        EVP_MD_CTX_free(ctx);
        return sig;
    }

    static bool verify(EVP_PKEY* key, const std::string& message, const std::string& sig) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Only 1 means a valid signature. Comparing with 1 keeps error results, which can be
        // negative, from counting as true.
        const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                         reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
        EVP_MD_CTX_free(ctx);
        return ok;
    }

    // Shared by all tests of the suite, so the key is generated once. The tests only read the
    // numbers and write their own files under different names.
    static zyrtest::TempDir* dir_;
    static std::string keyFile_;
    static std::string pubFile_;
    static std::map<std::string, std::string> numbers_;
    static std::string pkcs1_;
};

zyrtest::TempDir* CompatRSA::dir_ = nullptr;
std::string CompatRSA::keyFile_;
std::string CompatRSA::pubFile_;
std::map<std::string, std::string> CompatRSA::numbers_;
std::string CompatRSA::pkcs1_;

TEST_F(CompatRSA, KeyBuiltFromItsNumbersIsTheOpenSSLKey) {
    Rsa rsa = fullKey();
    // Checks that the numbers fit together, for example that the modulus is the product of the two
    // primes, so a number set in the wrong place shows up here.
    EXPECT_EQ(RSA_check_key(rsa.get()), 1);

    // The key encodes to the very bytes openssl wrote for the original.
    unsigned char* der = nullptr;
    // With der null, the call allocates the buffer itself; it has to be released with
    // OPENSSL_free.
    const int length = i2d_RSAPrivateKey(rsa.get(), &der);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(der), static_cast<size_t>(length)), pkcs1_);
    OPENSSL_free(der);

    // A signature made with it passes `openssl dgst -verify` with the original public key.
    const std::string message = "numbers set one by one";
    // The temporary Pkey lives until sign returns, which is long enough because the signature is
    // returned as a separate string.
    const std::string sig = sign(wrap(rsa.get()).get(), message);
    ASSERT_FALSE(sig.empty());
    const std::string sigFile = dir_->write("sig", sig);
    const std::string dataFile = dir_->write("data", message);
    const zyrtest::CommandResult r =
        zyrtest::runCommand({"openssl", "dgst", "-sha256", "-verify", pubFile_, "-signature", sigFile, dataFile});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(CompatRSA, PublicKeyNeedsNoPrivateExponent) {
    Rsa rsa(RSA_new());
    // Of the three numbers, only the private exponent may be null on a fresh key.
    ASSERT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), number("modulus"), number("publicExponent"), nullptr), 1);
    EXPECT_EQ(RSA_get0_d(rsa.get()), nullptr);

    const std::string message = "signed by openssl";
    const std::string dataFile = dir_->write("public-data", message);
    // The roles are reversed from the test above: openssl signs with the private key file, and the
    // key built from two numbers verifies.
    const zyrtest::CommandResult signature =
        zyrtest::runCommand({"openssl", "dgst", "-sha256", "-sign", keyFile_, dataFile});
    ASSERT_EQ(signature.status, 0);
    const Pkey key = wrap(rsa.get());
    EXPECT_TRUE(verify(key.get(), message, signature.out));
    // One extra character must break the signature, which shows that verify does not accept
    // everything.
    EXPECT_FALSE(verify(key.get(), message + "!", signature.out));
}

TEST_F(CompatRSA, MissingNumbersAreRefusedAndStayTheCallers) {
    // On a fresh key every number but d is required; a refused call takes nothing.
    Rsa rsa(RSA_new());
    // The numbers are held in Bn because a refused call leaves them with the caller. If such a
    // call kept one, it would be freed twice, here and with the RSA object.
    Bn e(number("publicExponent"));
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), nullptr, e.get(), nullptr), 0);
    Bn n(number("modulus"));
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), n.get(), nullptr, nullptr), 0);
    Bn p(number("prime1"));
    // The first prime is given and the second is missing. The call must refuse as a whole, so the
    // check of RSA_get0_p below expects null and not the prime that was passed.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_factors(rsa.get(), p.get(), nullptr), 0);
    Bn dmp1(number("exponent1"));
    Bn dmq1(number("exponent2"));
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_crt_params(rsa.get(), dmp1.get(), dmq1.get(), nullptr), 0);
    // None of the numbers offered to the refused calls may have been stored in part.
    EXPECT_EQ(RSA_get0_n(rsa.get()), nullptr);
    EXPECT_EQ(RSA_get0_e(rsa.get()), nullptr);
    EXPECT_EQ(RSA_get0_p(rsa.get()), nullptr);
    EXPECT_EQ(RSA_get0_dmp1(rsa.get()), nullptr);
}

TEST_F(CompatRSA, SetNumbersAreTakenOverAndNullKeepsThem) {
    Rsa rsa = fullKey();
    // Borrowed pointers, kept to compare identity later: equal addresses show that the same object
    // is still in place, not just an equal value.
    const BIGNUM* n = RSA_get0_n(rsa.get());
    const BIGNUM* e = RSA_get0_e(rsa.get());
    const BIGNUM* p = RSA_get0_p(rsa.get());
    const BIGNUM* q = RSA_get0_q(rsa.get());
    const BIGNUM* dmp1 = RSA_get0_dmp1(rsa.get());
    const BIGNUM* iqmp = RSA_get0_iqmp(rsa.get());

    // Null leaves a number already held in place.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_factors(rsa.get(), nullptr, nullptr), 1);
    // The same null coefficient is refused on a fresh key in the test above. Here it is accepted
    // because the key already has one.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_crt_params(rsa.get(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(RSA_get0_p(rsa.get()), p);
    EXPECT_EQ(RSA_get0_q(rsa.get()), q);
    EXPECT_EQ(RSA_get0_dmp1(rsa.get()), dmp1);
    EXPECT_EQ(RSA_get0_iqmp(rsa.get()), iqmp);

    // A new d replaces the old one by the very object passed; n and e stay.
    BIGNUM* d = number("privateExponent");
    // The number is not wrapped in Bn, since a successful call passes it to the RSA object. The d
    // held before is freed by that call, so no pointer to it may be used afterwards.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), nullptr, nullptr, d), 1);
    EXPECT_EQ(RSA_get0_d(rsa.get()), d);
    EXPECT_EQ(RSA_get0_n(rsa.get()), n);
    EXPECT_EQ(RSA_get0_e(rsa.get()), e);
    // The new d has the same value as the old one, so the key must still be consistent.
    EXPECT_EQ(RSA_check_key(rsa.get()), 1);
}

}  // namespace

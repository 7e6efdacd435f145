// The setters gather an RSA key's numbers; the OpenSSL key made of them is
// judged by the openssl command and OpenSSL's own checks.
#include "sefo/security/cert/certificates/SefoOpenSSLCompatRSA.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/x509.h>

#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

// With these deleters the unique_ptr aliases release the C handles on each exit from a test,
// including the early return of a failed ASSERT.
struct RsaFree {
    void operator()(SefoCompatRSA* r) const noexcept { Sefo_openssl_compat_RSA_free(r); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const noexcept { EVP_PKEY_free(k); }
};
struct BnFree {
    void operator()(BIGNUM* b) const noexcept { BN_free(b); }
};
using Rsa = std::unique_ptr<SefoCompatRSA, RsaFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// A key made by `openssl genrsa`, its numbers as `openssl rsa -text` prints
// them (hex), and files of the key for the openssl command.
class CompatRSA : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one generated key and its files. Without
    // the openssl program it returns before dir_ is set, and SetUp takes a null dir_ as the sign
    // to skip.
    static void SetUpTestSuite() {
        if (!zyrtest::haveProgram("openssl")) {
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
        // -traditional asks for the PKCS #1 structure instead of PKCS #8. That is the form der()
        // gets from i2d_PrivateKey, so the two byte strings can be compared directly.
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
        // number() reads the map with at(), which throws on a missing label. Checking the eight
        // labels here turns a change in openssl's text layout into a named failure before a test
        // body runs.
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
            // A line that does not start with a space opens a new label. A heading with no digits
            // below it, such as "Private-Key: (2048 bit, 2 primes)", leaves no entry, because
            // entries are made when digits are found and the next label simply replaces it.
            if (!line.empty() && line[0] != ' ') {
                const size_t colon = line.find(':');
                label = line.substr(0, colon);
                const size_t hex = line.find("(0x");
                if (hex != std::string::npos) {
                    // The offset 3 skips "(0x". For "publicExponent: 65537 (0x10001)" the closing
                    // bracket lies 8 characters after the opening one, so 8 - 3 = 5 characters are
                    // kept: "10001".
                    out[label] = line.substr(hex + 3, line.find(')', hex) - hex - 3);
                    // The value is complete, so the label is emptied to keep later indented lines
                    // from being appended to it.
                    label.clear();
                }
                continue;
            }
            if (label.empty()) {
                continue;
            }
            // Indentation and colons are dropped and the digits of successive lines run together:
            // "    00:c3:5a" adds "00c35a". The leading zero byte does not change the number.
            for (char c : line) {
                if (std::isxdigit(static_cast<unsigned char>(c))) {
                    out[label] += c;
                }
            }
        }
        return out;
    }

    // Makes a new BIGNUM on each call, since BN_hex2bn allocates when given a null pointer. The
    // caller must hand it to a setter that accepts it or put it in a Bn; otherwise it leaks.
    static BIGNUM* number(const char* name) {
        BIGNUM* b = nullptr;
        EXPECT_GT(BN_hex2bn(&b, numbers_.at(name).c_str()), 0) << name;
        return b;
    }

    // Fills a record through the three setters, each expected to return 1. The record takes over
    // the numbers, so they are parsed afresh for each key and no two records share a BIGNUM.
    static Rsa fullKey() {
        Rsa rsa(Sefo_openssl_compat_RSA_new());
        EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), number("modulus"), number("publicExponent"),
                                                   number("privateExponent")),
                  1);
        EXPECT_EQ(Sefo_openssl_compat_RSA_set0_factors(rsa.get(), number("prime1"), number("prime2")), 1);
        EXPECT_EQ(Sefo_openssl_compat_RSA_set0_crt_params(rsa.get(), number("exponent1"), number("exponent2"),
                                                          number("coefficient")),
                  1);
        return rsa;
    }

    // The returned Pkey owns the new EVP_PKEY, while the record stays with the caller. A failed
    // conversion gives an empty Pkey, which tests compare with nullptr.
    static Pkey wrap(const SefoCompatRSA* rsa) { return Pkey(Sefo_openssl_compat_RSA_to_pkey(rsa)); }

    // OpenSSL's check of a key pair (the numbers agree with one another).
    static bool checks(EVP_PKEY* key) {
        // The null arguments select the default library context and no property query.
        // EVP_PKEY_CTX_free accepts null, so a failed creation needs no separate path.
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
        const bool ok = ctx != nullptr && EVP_PKEY_check(ctx) == 1;
        EVP_PKEY_CTX_free(ctx);
        return ok;
    }

    // The key's PKCS #1 form.
    static std::string der(EVP_PKEY* key) {
        unsigned char* bytes = nullptr;
        // With a null output pointer i2d_PrivateKey allocates the buffer itself, which is why it
        // is released with OPENSSL_free. A failure becomes an empty string, which cannot equal a
        // real encoding.
        const int length = i2d_PrivateKey(key, &bytes);
        if (length <= 0) return std::string();
        std::string out(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
        OPENSSL_free(bytes);
        return out;
    }

    static bool hasNumber(EVP_PKEY* key, const char* name) {
        BIGNUM* b = nullptr;
        // A null BIGNUM pointer makes OpenSSL allocate the result. It may be the private exponent,
        // so it is wiped as it is freed; BN_clear_free also accepts null when the number was
        // absent.
        const bool has = EVP_PKEY_get_bn_param(key, name, &b) == 1 && b != nullptr;
        BN_clear_free(b);
        return has;
    }

    static std::string sign(EVP_PKEY* key, const std::string& message) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t length = 0;
        std::string sig;
        // The first EVP_DigestSign call has no buffer and reports the room needed; the second
        // writes the signature and stores its actual length. For the 2048-bit key of this suite
        // that is 256 bytes.
        if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
            EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) == 1) {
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
        // OpenSSL reports a mismatch as 0 and some errors as negative values, so the result is
        // compared with 1. The signature comes before the message in this call.
        const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                         reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
        EVP_MD_CTX_free(ctx);
        return ok;
    }

    // State shared by the suite: filled by SetUpTestSuite and then read by the tests. Tests that
    // write into the directory use different file names, so one does not overwrite another's
    // input.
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

// Takes the full route from printed numbers through the setters to an EVP_PKEY, then judges the
// key three ways: consistency, encoding and use.
TEST_F(CompatRSA, KeyBuiltFromItsNumbersIsTheOpenSSLKey) {
    Rsa rsa = fullKey();
    const Pkey key = wrap(rsa.get());
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(checks(key.get()));

    // The key encodes to the very bytes openssl wrote for the original.
    EXPECT_EQ(der(key.get()), pkcs1_);

    // A signature made with it passes `openssl dgst -verify` with the original public key.
    const std::string message = "numbers set one by one";
    const std::string sig = sign(key.get(), message);
    ASSERT_FALSE(sig.empty());
    // openssl dgst reads the signature and the data from files, so both go into the shared
    // directory first. The command exits with 0 when the signature matches.
    const std::string sigFile = dir_->write("sig", sig);
    const std::string dataFile = dir_->write("data", message);
    const zyrtest::CommandResult r =
        zyrtest::runCommand({"openssl", "dgst", "-sha256", "-verify", pubFile_, "-signature", sigFile, dataFile});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(CompatRSA, PublicKeyNeedsNoPrivateExponent) {
    Rsa rsa(Sefo_openssl_compat_RSA_new());
    // A null d is accepted on a fresh record, because n and e alone make a public key.
    ASSERT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), number("modulus"), number("publicExponent"), nullptr), 1);
    const Pkey key = wrap(rsa.get());
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(hasNumber(key.get(), OSSL_PKEY_PARAM_RSA_N));
    EXPECT_FALSE(hasNumber(key.get(), OSSL_PKEY_PARAM_RSA_D));

    const std::string message = "signed by openssl";
    const std::string dataFile = dir_->write("public-data", message);
    // Without -out the signature arrives on standard output as raw bytes, so signature.out is used
    // as binary data of explicit size.
    const zyrtest::CommandResult signature =
        zyrtest::runCommand({"openssl", "dgst", "-sha256", "-sign", keyFile_, dataFile});
    ASSERT_EQ(signature.status, 0);
    EXPECT_TRUE(verify(key.get(), message, signature.out));
    // One added character changes the digest. This shows that the success above does not come from
    // a check that accepts anything.
    EXPECT_FALSE(verify(key.get(), message + "!", signature.out));
}

TEST_F(CompatRSA, MissingNumbersAreRefusedAndStayTheCallers) {
    // On a fresh record every number but d is required; a refused call takes
    // nothing (the numbers are freed here, which a leak check would see
    // twice if the record had kept them).
    Rsa rsa(Sefo_openssl_compat_RSA_new());
    // The numbers sit in Bn owners and are passed with get(), so ownership has to stay here when a
    // call is refused.
    Bn e(number("publicExponent"));
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), nullptr, e.get(), nullptr), 0);
    Bn n(number("modulus"));
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), n.get(), nullptr, nullptr), 0);
    Bn p(number("prime1"));
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_factors(rsa.get(), p.get(), nullptr), 0);
    Bn dmp1(number("exponent1"));
    Bn dmq1(number("exponent2"));
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_crt_params(rsa.get(), dmp1.get(), dmq1.get(), nullptr), 0);
    // None of the calls above stored anything, so the record still lacks n and e and no key can be
    // made of it.
    EXPECT_EQ(Sefo_openssl_compat_RSA_to_pkey(rsa.get()), nullptr);
    // Both numbers are present this time, so the null record alone is the reason for the refusal.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(nullptr, n.get(), e.get(), nullptr), 0);
}

TEST_F(CompatRSA, SetNumbersAreTakenOverAndNullKeepsThem) {
    Rsa rsa = fullKey();

    // Null leaves a number already held in place.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_factors(rsa.get(), nullptr, nullptr), 1);
    // The same nulls would be refused on a fresh record; they pass here because fullKey() has
    // already filled the three places.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_crt_params(rsa.get(), nullptr, nullptr, nullptr), 1);
    // A new d replaces the old one; n and e stay.
    EXPECT_EQ(Sefo_openssl_compat_RSA_set0_key(rsa.get(), nullptr, nullptr, number("privateExponent")), 1);

    const Pkey key = wrap(rsa.get());
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(checks(key.get()));
    EXPECT_EQ(der(key.get()), pkcs1_);
}

}  // namespace

// Text forms of keys, certificates and CRLs to DER and back, checked against
// the openssl tool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/_pki/tests/DERConverterFixtures.h"
#include "testsupport/TempDir.h"

using sefo::security::_pki::SefoDERConverter;

namespace {

enum Code {
    CERTIFICATE = 1,
    TRUSTED_CERTIFICATE = 2,
    PRIVATE_KEY = 3,
    PUBLIC_KEY = 4,
    RSA_PRIVATE_KEY = 5,
    RSA_PUBLIC_KEY = 6,
    CRL = 7,
    OPENSSH_PRIVATE_KEY = 8,
    EC_PRIVATE_KEY = 13,
};

class PEMTest : public ::testing::Test {
protected:
    std::unique_ptr<SefoDERConverter> converter{SefoDERConverter::createInstance()};

    std::string fromPEM(int code, const std::string& pem, const std::string* passphrase = nullptr) {
        size_t length = 0;
        unsigned char* der = passphrase == nullptr
                                 ? converter->createEncodedFromPEM(code, pem.data(), pem.size(), &length)
                                 : converter->createEncodedFromPEM(code, pem.data(), pem.size(), *passphrase, &length);
        return dertest::take(der, length);
    }
    std::string toPEM(int code, const std::string& der) {
        size_t length = 0;
        unsigned char* pem = converter->createEncodedAsPEM(code, der.data(), der.size(), &length);
        return dertest::take(pem, length);
    }
    std::string toPEM(int code, const std::string& der, const std::string& cipher, const std::string& passphrase) {
        size_t length = 0;
        unsigned char* pem = converter->createEncodedAsPEM(code, der.data(), der.size(), cipher, passphrase, &length);
        return dertest::take(pem, length);
    }
};

// Unreadable input is reported like an allocation failure: no message.
bool isUnreadable(const sefo::_rt::SefoStdException& e) {
    return e.getMessage().empty();
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST_F(PEMTest, ArgumentChecksInOrder) {
    const std::string pem = "-----BEGIN PUBLIC KEY-----\n";
    size_t length = 0;
    const std::string pass = "pw";
    struct Case {
        const char* what;
        std::function<void()> call;
        bool nullPointer;
        const char* message;
    };
    const Case cases[] = {
        {"null buffer first", [&] { converter->createEncodedFromPEM(99, nullptr, 0, nullptr); }, true,
         "The given encoded buffer is null."},
        {"null length out", [&] { converter->createEncodedAsPEM(99, pem.data(), 0, nullptr); }, true,
         "The given length for output is null."},
        {"zero length before code", [&] { converter->createEncodedFromPEM(99, pem.data(), 0, &length); }, false,
         "The given length for input is not more than zero."},
        {"code 0", [&] { converter->createEncodedFromPEM(0, pem.data(), pem.size(), &length); }, false,
         "Unknown type of encoded data."},
        {"code 14", [&] { converter->createEncodedFromPEM(14, pem.data(), pem.size(), &length); }, false,
         "Unknown type of encoded data."},
        {"code 4 with passphrase", [&] { converter->createEncodedFromPEM(4, pem.data(), pem.size(), pass, &length); },
         false, "Unknown type of encoded data."},
        {"code 4 with empty passphrase",
         [&] { converter->createEncodedFromPEM(4, pem.data(), pem.size(), std::string(), &length); }, false,
         "Unknown type of encoded data."},
        {"code 8 to PEM", [&] { converter->createEncodedAsPEM(8, pem.data(), pem.size(), &length); }, false,
         "Unknown type of encoded data."},
        {"code 13 with cipher",
         [&] { converter->createEncodedAsPEM(13, pem.data(), pem.size(), "aes-256-cbc", pass, &length); }, false,
         "Unknown type of encoded data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "accepted";
        } catch (const sefo::_rt::SefoNullPointerException& e) {
            EXPECT_TRUE(c.nullPointer);
            EXPECT_EQ(e.getMessage(), c.message);
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            EXPECT_FALSE(c.nullPointer);
            EXPECT_EQ(e.getMessage(), c.message);
        }
    }
    EXPECT_EQ(length, 0u);
}

// Every private-key block of one key, plain or encrypted, gives the PKCS#8
// DER of openssl under codes 3, 5 and 13, and goes back as "PRIVATE KEY".
TEST_F(PEMTest, PrivateKeyBlocksOfOneKey) {
    const zyrtest::TempDir dir;
    for (const char* algorithm : {"RSA", "EC"}) {
        SCOPED_TRACE(algorithm);
        const dertest::Key k =
            std::string(algorithm) == "RSA" ? dertest::makeRSA(dir, "rsa", 1024) : dertest::makeEC(dir, "P-256");
        const std::string pkcs8 = zyrtest::readFile(k.pem);
        const std::string traditional = dertest::run({"openssl", "pkey", "-in", k.pem, "-traditional"});
        const std::string encryptedTraditional =
            dertest::run({"openssl", "pkey", "-in", k.pem, "-traditional", "-aes-128-cbc", "-passout", "pass:secret"});
        const std::string encryptedPKCS8 =
            dertest::run({"openssl", "pkcs8", "-topk8", "-v2", "aes-256-cbc", "-in", k.pem, "-passout", "pass:secret"});
        const std::string right = "secret";
        for (int code : {PRIVATE_KEY, RSA_PRIVATE_KEY, EC_PRIVATE_KEY}) {
            SCOPED_TRACE(code);
            EXPECT_EQ(fromPEM(code, pkcs8), k.privateKey);
            EXPECT_EQ(fromPEM(code, traditional), k.privateKey);
            EXPECT_EQ(fromPEM(code, encryptedTraditional, &right), k.privateKey);
            EXPECT_EQ(fromPEM(code, encryptedPKCS8, &right), k.privateKey);
            EXPECT_EQ(toPEM(code, k.privateKey), pkcs8);
        }
        // A wrong or missing passphrase is reported as such, not as
        // unreadable input or lack of memory (and never prompts on the
        // terminal).
        const std::string wrong = "wrong";
        for (const std::string* text : {&encryptedPKCS8, &encryptedTraditional}) {
            for (const std::string* pass : {&wrong, static_cast<const std::string*>(nullptr)}) {
                try {
                    fromPEM(PRIVATE_KEY, *text, pass);
                    ADD_FAILURE() << "read without the right passphrase";
                } catch (const sefo::_rt::SefoStdException& e) {
                    EXPECT_EQ(e.getMessage(), "The passphrase of the private key is wrong or missing.") << e.what();
                }
            }
        }
        try {
            fromPEM(PRIVATE_KEY, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
            ADD_FAILURE() << "read a damaged block";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_TRUE(isUnreadable(e)) << e.what();
        }
    }
}

// Encrypted under "right"; the wrong passphrase "w1729" happens to leave valid
// padding, so the block decrypts to bytes that are no key. That is still a
// wrong passphrase, not a damaged block. Made and checked by make-lucky-padding-block.py.
const char* const LUCKY_PADDING_BLOCK =
    "-----BEGIN ENCRYPTED PRIVATE KEY-----\n"
    "MIHsMFcGCSqGSIb3DQEFDTBKMCkGCSqGSIb3DQEFDDAcBAj+Ejstm98ZKAICCAAw\n"
    "DAYIKoZIhvcNAgkFADAdBglghkgBZQMEASoEEPWcMvAUCoqkE939lEHF34gEgZCD\n"
    "HoC/9s3QWc70kOQ1cD86eCWxkSH3J1Evcf/NLcyi4ZA0FpKBG0P5EF0q++kCZm5H\n"
    "CSE0lPa22pSV2aORjt2UvxJXZvPap5kh1LbJTuEUsyoXeF2lDSlwyAGxmZu4mYFm\n"
    "uIb9W+NSUnfAvuKAE/ikTWSgZBsBd4zyTTNn1J8obRJJKxKV5qTVaNCI2Qa4j5M=\n"
    "-----END ENCRYPTED PRIVATE KEY-----\n";

TEST_F(PEMTest, WrongPassphraseThatPassesThePaddingIsStillWrong) {
    const std::string right = "right";
    EXPECT_FALSE(fromPEM(PRIVATE_KEY, LUCKY_PADDING_BLOCK, &right).empty());
    const std::string lucky = "w1729";
    try {
        fromPEM(PRIVATE_KEY, LUCKY_PADDING_BLOCK, &lucky);
        ADD_FAILURE() << "read with a wrong passphrase";
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_EQ(e.getMessage(), "The passphrase of the private key is wrong or missing.") << e.what();
    }
}

// Written encrypted, the block reads back with openssl and with us.
TEST_F(PEMTest, EncryptedPKCS8Output) {
    const zyrtest::TempDir dir;
    const dertest::Key k = dertest::makeEC(dir, "P-384");
    const std::string pass = "pass phrase";
    const std::string pem = toPEM(PRIVATE_KEY, k.privateKey, "AES-256-CBC", pass);
    EXPECT_EQ(firstLine(pem), "-----BEGIN ENCRYPTED PRIVATE KEY-----");
    EXPECT_EQ(fromPEM(PRIVATE_KEY, pem, &pass), k.privateKey);
    const std::string path = dir.write("enc.pem", pem);
    EXPECT_EQ(dertest::run({"openssl", "pkey", "-in", path, "-passin", "pass:" + pass}), zyrtest::readFile(k.pem));
    EXPECT_EQ(toPEM(RSA_PRIVATE_KEY, k.privateKey, "des-ede3-cbc", pass).rfind("-----BEGIN ENCRYPTED PRIVATE KEY", 0),
              0u);
    // No cipher: a plain block whatever the passphrase.
    EXPECT_EQ(toPEM(PRIVATE_KEY, k.privateKey, "", pass), zyrtest::readFile(k.pem));
    try {
        toPEM(PRIVATE_KEY, k.privateKey, "aes-256-gcm", pass);
        ADD_FAILURE() << "unknown cipher accepted";
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_TRUE(e.getMessage().empty());
    }
    // A cipher under an empty passphrase would only look protected.
    EXPECT_THROW(toPEM(PRIVATE_KEY, k.privateKey, "aes-256-cbc", ""), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(toPEM(RSA_PRIVATE_KEY, k.privateKey, "aes-256-cbc", ""), sefo::_rt::SefoIllegalArgumentException);
}

TEST_F(PEMTest, PublicKeysInBothForms) {
    const zyrtest::TempDir dir;
    const dertest::Key rsa = dertest::makeRSA(dir, "rsa", 1024);
    const std::string spki = dertest::run({"openssl", "pkey", "-in", rsa.pem, "-pubout"});
    const std::string pkcs1 = dertest::run({"openssl", "rsa", "-in", rsa.pem, "-RSAPublicKey_out"});
    EXPECT_EQ(fromPEM(PUBLIC_KEY, spki), rsa.publicKey);
    EXPECT_EQ(fromPEM(RSA_PUBLIC_KEY, pkcs1), rsa.publicKey);
    EXPECT_EQ(toPEM(PUBLIC_KEY, rsa.publicKey), spki);
    EXPECT_EQ(toPEM(RSA_PUBLIC_KEY, rsa.publicKey), pkcs1);

    // An EC public key has no PKCS#1 form; a "PUBLIC KEY" block is not an
    // "RSA PUBLIC KEY" block.
    const dertest::Key ec = dertest::makeEC(dir, "P-256");
    EXPECT_EQ(toPEM(PUBLIC_KEY, ec.publicKey), dertest::run({"openssl", "pkey", "-in", ec.pem, "-pubout"}));
    EXPECT_THROW(toPEM(RSA_PUBLIC_KEY, ec.publicKey), sefo::_rt::SefoStdException);
    EXPECT_THROW(fromPEM(RSA_PUBLIC_KEY, spki), sefo::_rt::SefoStdException);
}

TEST_F(PEMTest, CertificatesTrustedCertificatesAndCRLs) {
    const zyrtest::TempDir dir;
    const dertest::Key k = dertest::makeEC(dir, "P-256");
    const std::string certPEM = dertest::run({"openssl", "x509", "-inform", "DER", "-in", k.pem + ".crt"});
    const std::string certPath = dir.write("cert.pem", certPEM);
    const std::string trusted =
        dertest::run({"openssl", "x509", "-in", certPath, "-addtrust", "serverAuth", "-trustout"});
    ASSERT_EQ(firstLine(trusted), "-----BEGIN TRUSTED CERTIFICATE-----");

    EXPECT_EQ(fromPEM(CERTIFICATE, certPEM), k.certificate);
    EXPECT_EQ(fromPEM(TRUSTED_CERTIFICATE, certPEM), k.certificate);
    EXPECT_EQ(fromPEM(TRUSTED_CERTIFICATE, trusted), k.certificate);  // trust settings dropped
    EXPECT_EQ(toPEM(CERTIFICATE, k.certificate), certPEM);
    const std::string back = toPEM(TRUSTED_CERTIFICATE, k.certificate);
    EXPECT_EQ(firstLine(back), "-----BEGIN TRUSTED CERTIFICATE-----");
    EXPECT_EQ(fromPEM(TRUSTED_CERTIFICATE, back), k.certificate);

    dir.write("index.txt", "");
    const std::string config = dir.write("ca.cnf", "[ca]\ndefault_ca=c\n[c]\ndatabase=" + dir.file("index.txt") +
                                                       "\ndefault_md=sha256\ndefault_crl_days=1\n");
    const std::string crlPEM =
        dertest::run({"openssl", "ca", "-gencrl", "-config", config, "-keyfile", k.pem, "-cert", certPath, "-batch"});
    const std::string crlDER = dertest::run({"openssl", "crl", "-outform", "DER"}, crlPEM);
    EXPECT_EQ(fromPEM(CRL, crlPEM), crlDER);
    EXPECT_EQ(toPEM(CRL, crlDER), crlPEM);

    // DER where text is expected and the reverse.
    for (const auto& [code, input] : std::vector<std::pair<int, std::string>>{
             {CERTIFICATE, k.certificate}, {CRL, crlPEM}, {PRIVATE_KEY, certPEM}}) {
        SCOPED_TRACE(code);
        try {
            code == CRL ? toPEM(code, input) : fromPEM(code, input);
            ADD_FAILURE() << "wrong form accepted";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_TRUE(isUnreadable(e)) << e.what();
        }
    }
}

// The SSH kinds go through the raw credentials; DER is no SSH text.
TEST_F(PEMTest, SSHKindsRefuseWhatIsNoSSHText) {
    const zyrtest::TempDir dir;
    const dertest::Key k = dertest::makeEC(dir, "P-256");
    for (int code = OPENSSH_PRIVATE_KEY; code <= 12; ++code) {
        SCOPED_TRACE(code);
        EXPECT_THROW(fromPEM(code, k.privateKey), sefo::_rt::SefoIllegalArgumentException);
    }
}

}  // namespace

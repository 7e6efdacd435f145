// Traditional PEM private keys (RSA and EC), plain and encrypted by openssl:
// the decrypted bytes must be the DER encoding openssl itself writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"
#include "sefo/security/_pki/credentials/tests/RawCredentialTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoStdException;
using sefo::security::_pki::SefoPKIRawCredential;
using zyrtest::runCommand;
using zyrtest::TempDir;

namespace {

using rawcredtest::load;
using rawcredtest::toCRLF;

std::string run(const std::vector<std::string>& argv) {
    const auto r = runCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

std::string decrypted(const SefoPKIRawCredential& raw) {
    return std::string(reinterpret_cast<const char*>(raw.getDecryptedBinaryPrivateKeyPtr()),
                       raw.getDecryptedBinaryPrivateKeyLength());
}

}  // namespace

TEST(SefoRawOpenSSLPrivateKey, EncryptedRSAAndECKeysDecryptToOpensslsDER) {
    if (!zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "openssl missing";
    }
    TempDir dir;
    const std::string rsa = dir.file("rsa.pem");
    const std::string ec = dir.file("ec.pem");
    run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", rsa});
    run({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", ec});
    const std::string rsaDer = run({"openssl", "rsa", "-in", rsa, "-traditional", "-outform", "DER"});
    const std::string ecDer = run({"openssl", "ec", "-in", ec, "-outform", "DER"});
    struct Case {
        const char* tool;
        const std::string* in;
        const std::string* der;
        const char* cipher;
    };
    const Case cases[] = {{"rsa", &rsa, &rsaDer, "-aes256"},
                          {"rsa", &rsa, &rsaDer, "-aes128"},
                          {"rsa", &rsa, &rsaDer, "-des3"},
                          {"ec", &ec, &ecDer, "-aes256"},
                          {"ec", &ec, &ecDer, "-aes192"}};
    for (const Case& c : cases) {
        std::vector<std::string> argv = {"openssl", c.tool, "-in", *c.in, c.cipher, "-passout", "pass:s3cret"};
        if (std::string(c.tool) == "rsa") {
            argv.push_back("-traditional");
        }
        const std::string pem = run(argv);
        for (const std::string& text : {pem, toCRLF(pem)}) {
            SCOPED_TRACE(std::string(c.tool) + c.cipher + (text.find('\r') != std::string::npos ? " CRLF" : " LF"));
            auto raw = load(text, "s3cret", 0);
            ASSERT_TRUE(raw->hasDecryptedBinaryPrivateKey());
            EXPECT_EQ(decrypted(*raw), *c.der);
            // Without decryption the key stays encrypted and is not offered.
            EXPECT_FALSE(load(text, "", 1)->hasDecryptedBinaryPrivateKey());
        }
        // A wrong passphrase fails in the cipher's padding check (the cipher
        // library's message), never as an allocation failure; an absent one is
        // refused before anything is derived. About one wrong key in 256 ends
        // in valid padding by chance: that yields bytes that are not the key.
        try {
            auto wrong = load(pem, "wrong", 0);
            EXPECT_NE(decrypted(*wrong), *c.der);
        } catch (const SefoStdException& e) {
            EXPECT_EQ(e.getMessage().rfind("CryptoPP::Exception ", 0), 0u) << e.what();
        }
        EXPECT_THROW(load(pem, "", 0), SefoIllegalArgumentException);
    }
}

TEST(SefoRawOpenSSLPrivateKey, PlainKeyKeepsItsBodyAndOffersNoDecryptedKey) {
    if (!zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "openssl missing";
    }
    TempDir dir;
    const std::string ec = dir.file("ec.pem");
    run({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384", "-out", ec});
    const std::string pem = run({"openssl", "ec", "-in", ec});
    auto raw = load(pem, "", 0);
    EXPECT_FALSE(raw->hasDecryptedBinaryPrivateKey());
    EXPECT_THROW(raw->getDecryptedBinaryPrivateKeyPtr(), SefoIllegalStateException);
}

TEST(SefoRawOpenSSLPrivateKey, HeadersAreCheckedBeforeTheBody) {
    const std::string begin = "-----BEGIN RSA PRIVATE KEY-----\n";
    const std::string end = "\nAAAAAAAAAAAAAAAAAAAAAA==\n-----END RSA PRIVATE KEY-----\n";
    const std::string proc = "Proc-Type: 4,ENCRYPTED\n";
    struct Case {
        const char* what;
        std::string headers;
        bool argument;  // SefoIllegalArgumentException, else SefoStdException
    };
    const Case cases[] = {
        {"unknown cipher", proc + "DEK-Info: AES-256-GCM,00112233445566778899aabbccddeeff\n", true},
        {"iv of 12 digits", proc + "DEK-Info: DES-EDE3-CBC,001122334455\n", true},
        {"no iv", proc + "DEK-Info: AES-128-CBC\n", true},
        {"iv not hexadecimal", proc + "DEK-Info: AES-128-CBC,0011223344556677zz99aabbccddeeff\n", false},
        {"bad proc-type", "Proc-Type: 5,ENCRYPTED\n", true},
        {"iv of 4 bytes", proc + "DEK-Info: AES-128-CBC,00112233\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = begin + c.headers + end;
        if (c.argument) {
            EXPECT_THROW(load(text, "pw", 0), SefoIllegalArgumentException);
        } else {
            EXPECT_THROW(load(text, "pw", 0), SefoStdException);
        }
    }
}

TEST(SefoRawOpenSSLPrivateKey, SshKeygenPEMKeysDecryptToOpensslsDER) {
    if (!zyrtest::haveProgram("ssh-keygen") || !zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "ssh-keygen or openssl missing";
    }
    TempDir dir;
    for (const std::vector<std::string>& type : {std::vector<std::string>{"rsa", "1024"}, {"ecdsa", "256"}}) {
        SCOPED_TRACE(type[0]);
        const std::string key = dir.file("id_" + type[0]);
        run({"ssh-keygen", "-q", "-m", "PEM", "-t", type[0], "-b", type[1], "-N", "kg pass", "-f", key});
        const std::string pem = zyrtest::readFile(key);
        ASSERT_NE(pem.find("DEK-Info:"), std::string::npos);
        std::vector<std::string> argv = {
            "openssl", type[0] == "rsa" ? "rsa" : "ec", "-in", key, "-passin", "pass:kg pass", "-outform", "DER"};
        if (type[0] == "rsa") {
            argv.push_back("-traditional");
        }
        const std::string der = run(argv);
        for (const std::string& text : {pem, toCRLF(pem)}) {
            auto raw = load(text, "kg pass", 0);
            EXPECT_EQ(decrypted(*raw), der);
        }
    }
}

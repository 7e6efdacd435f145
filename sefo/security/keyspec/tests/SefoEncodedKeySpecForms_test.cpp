// Encoded keys read from key files made by openssl, ssh-keygen and
// puttygen, and the PEM and one-line SSH text they hand out, checked against
// the same tools.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/keyspec/SefoRFC4253EncodedKeySpec.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::security::keyspec::SefoEncodedKeySpec;
using sefo::security::keyspec::SefoPKCS8EncodedKeySpec;
using sefo::security::keyspec::SefoRFC4253EncodedKeySpec;
using sefo::security::keyspec::SefoX509EncodedKeySpec;

// The passphrase is taken by constant reference: no copy of it is left
// behind in a by-value parameter.
using PassphraseReader = SefoPKCS8EncodedKeySpec* (*)(const void*, size_t, const std::string&);
static_assert(std::is_same_v<decltype(static_cast<PassphraseReader>(&SefoPKCS8EncodedKeySpec::createInstanceFromPEM)),
                             PassphraseReader>);

namespace {

const std::string kPass = "s3cret pass";

std::string run(const std::vector<std::string>& argv, const std::string& input = "") {
    const auto r = zyrtest::runCommand(argv, input);
    EXPECT_EQ(r.status, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << ": " << r.err;
    return r.out;
}

std::string encoded(const SefoEncodedKeySpec& keySpec) {
    size_t n = 0;
    try {
        keySpec.getEncoded(nullptr, 0);
    } catch (const SefoInsufficientBufferException& e) {
        n = e.getRequired();
    }
    std::string out(n, '\0');
    out.resize(keySpec.getEncoded(out.data(), out.size()));
    return out;
}

std::string b64decode(const std::string& text) {
    return run({"openssl", "base64", "-d", "-A"}, text);
}

// "type base64" of a one-line OpenSSH public key, without its comment.
std::string oneLine(const std::string& pub) {
    const size_t first = pub.find(' ');
    const size_t second = pub.find_first_of(" \n", first + 1);
    return pub.substr(0, second);
}

// The SubjectPublicKeyInfo that openssl derives from a DER PKCS#8 key.
std::string publicOfPKCS8(const std::string& der) {
    return run({"openssl", "pkey", "-inform", "DER", "-pubout", "-outform", "DER"}, der);
}

// One key made by ssh-keygen, with its files in other forms.
struct SshKey {
    std::string type;       // ssh-keygen -t
    std::string bits;       // ssh-keygen -b, or ""
    std::string algorithm;  // key algorithm of the PKCS#8 / X.509 forms
    std::string base;       // path of the plain OpenSSH private key
    std::string line;       // "type base64" from ssh-keygen -y
    std::string blob;       // RFC 4253 public-key blob
    std::string spki;       // DER SubjectPublicKeyInfo ("" for Ed25519)
};

// Keys are made on first use, so that each test makes only what it needs.
class KeySpecForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!zyrtest::haveProgram("ssh-keygen") || !zyrtest::haveProgram("puttygen") ||
            !zyrtest::haveProgram("openssl")) {
            return;
        }
        dir_ = new zyrtest::TempDir();
        dir_->write("pass", kPass);
        keys_ = new std::map<std::string, SshKey>();
    }
    static void TearDownTestSuite() {
        delete keys_;
        delete dir_;
        keys_ = nullptr;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!dir_) GTEST_SKIP() << "openssl, ssh-keygen or puttygen missing";
    }

    static const SshKey& key(const std::string& type, const std::string& bits) {
        auto found = keys_->find(type + bits);
        if (found != keys_->end()) return found->second;
        SshKey k;
        k.type = type;
        k.bits = bits;
        k.algorithm = type == "rsa" ? "RSA" : type == "ecdsa" ? "EC" : "EdDSA";
        k.base = dir_->file(type + bits);
        std::vector<std::string> argv = {"ssh-keygen", "-q", "-t", type, "-N", "", "-C", "c", "-f", k.base};
        if (!bits.empty()) argv.insert(argv.begin() + 4, {"-b", bits});
        run(argv);
        k.line = oneLine(run({"ssh-keygen", "-y", "-f", k.base}));
        k.blob = b64decode(k.line.substr(k.line.find(' ') + 1));
        if (type != "ed25519") {
            const std::string pem = run({"ssh-keygen", "-e", "-m", "PKCS8", "-f", k.base + ".pub"});
            k.spki = run({"openssl", "pkey", "-pubin", "-outform", "DER"}, pem);
        }
        return keys_->emplace(type + bits, k).first->second;
    }

    // A copy of the key's OpenSSH file converted in place by ssh-keygen -p.
    static std::string converted(const SshKey& k, const std::string& suffix, const std::string& format,
                                 const std::string& pass) {
        const std::string path = k.base + suffix;
        run({"cp", k.base, path});
        // Few bcrypt rounds keep the test fast; the rounds are read from the file.
        std::vector<std::string> argv = {"ssh-keygen", "-q", "-p", "-a", "2", "-P", "", "-N", pass, "-f", path};
        if (!format.empty()) argv.insert(argv.end() - 2, {"-m", format});
        run(argv);
        return zyrtest::readFile(path);
    }
    static std::string putty(const SshKey& k, const std::string& version, bool encrypted) {
        const std::string path = k.base + ".v" + version + (encrypted ? "e" : "") + ".ppk";
        // Small Argon2 parameters keep the test fast; they are read from the file.
        std::string params = "version=" + version;
        if (version == "3") params += ",memory=256,passes=1";
        std::vector<std::string> argv = {"puttygen", k.base, "-O", "private", "-o", path, "--ppk-param", params};
        if (encrypted) argv.insert(argv.end(), {"--new-passphrase", dir_->file("pass")});
        run(argv);
        return zyrtest::readFile(path);
    }

    // The PKCS#8 encoded key of a private-key text must hold the same key.
    static void expectSameKey(const SshKey& k, const SefoPKCS8EncodedKeySpec& keySpec) {
        EXPECT_EQ(keySpec.getFormat(), "PKCS#8");
        EXPECT_EQ(keySpec.getAlgorithm(), k.algorithm);
        const std::string spki = publicOfPKCS8(encoded(keySpec));
        if (!k.spki.empty()) {
            EXPECT_EQ(spki, k.spki);
        } else {
            ASSERT_GE(spki.size(), 32u);
            EXPECT_EQ(spki.substr(spki.size() - 32), k.blob.substr(k.blob.size() - 32));
        }
    }

    static zyrtest::TempDir* dir_;
    static std::map<std::string, SshKey>* keys_;
};

zyrtest::TempDir* KeySpecForms::dir_ = nullptr;
std::map<std::string, SshKey>* KeySpecForms::keys_ = nullptr;

// The key types every file form is tried with.
class KeySpecFormsPerKey : public KeySpecForms,
                           public ::testing::WithParamInterface<std::pair<std::string, std::string>> {
protected:
    const SshKey& param() { return key(GetParam().first, GetParam().second); }
};

std::string expectRefused(const std::string& text, const std::string& pass) {
    try {
        std::unique_ptr<SefoPKCS8EncodedKeySpec> keySpec(
            SefoPKCS8EncodedKeySpec::createInstanceFromPEM(text.data(), text.size(), pass));
    } catch (const SefoIllegalArgumentException&) {
        return "refused";
    } catch (const sefo::_rt::SefoException& e) {
        return e.what();
    }
    return "accepted";
}

TEST_P(KeySpecFormsPerKey, PrivateKeyFilesOfSshKeygenAndPuttygen) {
    {
        const SshKey& k = param();
        struct Form {
            std::string name, text, pass;
        };
        std::vector<Form> forms = {
            {"openssh", zyrtest::readFile(k.base), ""}, {"openssh encrypted", converted(k, ".enc", "", kPass), kPass},
            {"putty v2", putty(k, "2", false), ""},     {"putty v2 encrypted", putty(k, "2", true), kPass},
            {"putty v3", putty(k, "3", false), ""},     {"putty v3 encrypted", putty(k, "3", true), kPass},
        };
        if (k.type != "ed25519") {
            forms.push_back({"pem", converted(k, ".pem", "PEM", ""), ""});
            forms.push_back({"pem encrypted", converted(k, ".pemenc", "PEM", kPass), kPass});
            forms.push_back({"pkcs8", converted(k, ".p8", "PKCS8", ""), ""});
        }
        for (const Form& f : forms) {
            SCOPED_TRACE(f.name);
            std::unique_ptr<SefoPKCS8EncodedKeySpec> keySpec;
            try {
                keySpec.reset(SefoPKCS8EncodedKeySpec::createInstanceFromPEM(f.text.data(), f.text.size(), f.pass));
            } catch (const sefo::_rt::SefoException& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            expectSameKey(k, *keySpec);

            // The public blob of the SSH files needs no passphrase.
            if (f.name.rfind("openssh", 0) == 0 || f.name.rfind("putty", 0) == 0) {
                std::unique_ptr<SefoRFC4253EncodedKeySpec> blob(
                    SefoRFC4253EncodedKeySpec::createInstanceFromPEM(f.text.data(), f.text.size()));
                EXPECT_EQ(encoded(*blob), k.blob);
            }
        }
        // A wrong passphrase never yields a key.
        const std::string enc = zyrtest::readFile(k.base + ".enc");
        EXPECT_NE(expectRefused(enc, "wrong"), "accepted");
    }
}

TEST_P(KeySpecFormsPerKey, PublicKeyFilesOfSshKeygen) {
    {
        const SshKey& k = param();
        const std::string pub = k.base + ".pub";
        std::vector<std::pair<std::string, std::string>> forms = {
            {"one-line", zyrtest::readFile(pub)},
            {"rfc4716", run({"ssh-keygen", "-e", "-m", "RFC4716", "-f", pub})},
        };
        if (k.type != "ed25519") forms.push_back({"pkcs8", run({"ssh-keygen", "-e", "-m", "PKCS8", "-f", pub})});
        if (k.type == "rsa") forms.push_back({"pem", run({"ssh-keygen", "-e", "-m", "PEM", "-f", pub})});
        for (const auto& [name, text] : forms) {
            SCOPED_TRACE(name);
            try {
                std::unique_ptr<SefoX509EncodedKeySpec> keySpec(
                    SefoX509EncodedKeySpec::createInstanceFromPEM(text.data(), text.size()));
                EXPECT_EQ(keySpec->getFormat(), "X.509");
                EXPECT_EQ(keySpec->getAlgorithm(), k.algorithm);
                const std::string der = encoded(*keySpec);
                const std::string again = run({"openssl", "pkey", "-pubin", "-inform", "DER", "-outform", "DER"}, der);
                EXPECT_EQ(again, der);
                if (!k.spki.empty())
                    EXPECT_EQ(der, k.spki);
                else
                    EXPECT_EQ(der.substr(der.size() - 32), k.blob.substr(k.blob.size() - 32));
                if (name == "one-line" || name == "rfc4716") {
                    std::unique_ptr<SefoRFC4253EncodedKeySpec> blob(
                        SefoRFC4253EncodedKeySpec::createInstanceFromPEM(text.data(), text.size()));
                    EXPECT_EQ(encoded(*blob), k.blob);
                }
            } catch (const sefo::_rt::SefoException& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

TEST_P(KeySpecFormsPerKey, OneLineTextEqualsSshKeygen) {
    {
        const SshKey& k = param();
        const std::string text = zyrtest::readFile(k.base);
        std::unique_ptr<SefoRFC4253EncodedKeySpec> keySpec(
            SefoRFC4253EncodedKeySpec::createInstanceFromPEM(text.data(), text.size()));
        EXPECT_EQ(keySpec->getAlgorithm(), k.type == "rsa" ? "RSA" : k.type == "ecdsa" ? "EC" : "Ed25519");
        const size_t length = k.line.size();
        std::string out(length + 1, '#');
        EXPECT_EQ(keySpec->getEncodedAsText(out.data(), out.size()), length);
        EXPECT_EQ(out, k.line + '\0');
        try {
            keySpec->getEncodedAsText(out.data(), length);
            ADD_FAILURE() << "one byte short accepted";
        } catch (const SefoInsufficientBufferException& e) {
            EXPECT_EQ(e.getRequired(), length + 1);
        }
    }
}

TEST_F(KeySpecForms, OpensslKeysAndHandedOutPEM) {
    struct Case {
        std::vector<std::string> gen;
        std::string algorithm;
    };
    const Case cases[] = {
        {{"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}, "RSA"},
        {{"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"}, "EC"},
        {{"-algorithm", "ED25519"}, "EdDSA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.algorithm);
        std::vector<std::string> argv = {"openssl", "genpkey"};
        argv.insert(argv.end(), c.gen.begin(), c.gen.end());
        const std::string pem = run(argv);
        const std::string der = run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-outform", "DER"}, pem);
        const std::string spki = run({"openssl", "pkey", "-pubout", "-outform", "DER"}, pem);

        std::unique_ptr<SefoPKCS8EncodedKeySpec> priv(
            SefoPKCS8EncodedKeySpec::createInstanceFromPEM(pem.data(), pem.size()));
        EXPECT_EQ(priv->getAlgorithm(), c.algorithm);
        EXPECT_EQ(publicOfPKCS8(encoded(*priv)), spki);

        std::unique_ptr<SefoPKCS8EncodedKeySpec> fromDer(
            SefoPKCS8EncodedKeySpec::createInstanceFromPKCS8PrivateKeyInfo(der.data(), der.size()));
        EXPECT_EQ(fromDer->getAlgorithm(), c.algorithm);
        EXPECT_EQ(encoded(*fromDer), der);
        std::unique_ptr<SefoX509EncodedKeySpec> pub(
            SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(spki.data(), spki.size()));
        EXPECT_EQ(pub->getAlgorithm(), c.algorithm);
        EXPECT_EQ(pub->getFormat(), "X.509");

        // The complete PEM text we write is read back by openssl as the same key.
        for (int options : {0x11, 0x21, 0x31}) {
            char probe = 0;
            size_t required = 0;
            try {
                fromDer->getEncodedAsPEM(options, &probe, 0);
            } catch (const SefoInsufficientBufferException& e) {
                required = e.getRequired();
            }
            std::string text(required, '\0');
            text.resize(fromDer->getEncodedAsPEM(options, text.data(), text.size()));
            EXPECT_EQ(text.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u) << options;
            EXPECT_EQ(run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-outform", "DER"}, text), der);
        }
        std::string pubText(4096, '\0');
        pubText.resize(pub->getEncodedAsPEM(0x11, pubText.data(), pubText.size()));
        EXPECT_EQ(run({"openssl", "pkey", "-pubin", "-outform", "DER"}, pubText), spki);

        // Encrypted PKCS#8, as our own PEM writer makes it, loads with its
        // passphrase and is refused without it.
        const std::string encrypted =
            run({"openssl", "pkcs8", "-topk8", "-v2", "aes256", "-passout", "pass:" + kPass}, pem);
        std::unique_ptr<SefoPKCS8EncodedKeySpec> decrypted(
            SefoPKCS8EncodedKeySpec::createInstanceFromPEM(encrypted.data(), encrypted.size(), kPass));
        EXPECT_EQ(encoded(*decrypted), der);
        EXPECT_NE(expectRefused(encrypted, "wrong"), "accepted");
        EXPECT_EQ(expectRefused(der, ""), "refused");
    }
}

TEST_F(KeySpecForms, PEMOptionsChooseLabelAndShape) {
    const SshKey& rsa = key("rsa", "2048");
    std::unique_ptr<SefoX509EncodedKeySpec> pub(
        SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(rsa.spki.data(), rsa.spki.size()));
    auto pem = [&](int options) {
        std::string out(4096, '\0');
        out.resize(pub->getEncodedAsPEM(options, out.data(), out.size()));
        return out;
    };
    for (int options : {0x00, 0x01, 0x02, 0x40}) {
        std::string out(4096, '\0');
        EXPECT_THROW(pub->getEncodedAsPEM(options, out.data(), out.size()), SefoIllegalArgumentException) << options;
    }
    const std::string pkcs1 = pem(0x21);
    EXPECT_EQ(pkcs1.rfind("-----BEGIN RSA PUBLIC KEY-----\n", 0), 0u);
    EXPECT_EQ(run({"openssl", "rsa", "-RSAPublicKey_in", "-pubout", "-outform", "DER"}, pkcs1), rsa.spki);
    EXPECT_EQ(pem(0x31).rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);  // 0x10 wins

    // The known-hosts form: the bare base64 body of the RSA public key.
    const std::string bare = pem(0x24);
    EXPECT_EQ(bare.find_first_of("-\n"), std::string::npos);
    const std::string lines = pem(0x22);
    std::string joined;
    for (char ch : lines)
        if (ch != '\n') joined += ch;
    EXPECT_EQ(joined, bare);
    EXPECT_NE(pkcs1.find(lines), std::string::npos);
}

TEST_F(KeySpecForms, WrongKindsOfTextRefused) {
    const std::string cert = run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                  "-nodes", "-keyout", "/dev/null", "-subj", "/CN=t", "-days", "1"});
    EXPECT_THROW(SefoX509EncodedKeySpec::createInstanceFromPEM(cert.data(), cert.size()), SefoIllegalArgumentException);
    const std::string priv = zyrtest::readFile(key("ecdsa", "256").base);
    EXPECT_THROW(SefoX509EncodedKeySpec::createInstanceFromPEM(priv.data(), priv.size()), SefoIllegalArgumentException);
    const std::string pub = zyrtest::readFile(key("ecdsa", "256").base + ".pub");
    EXPECT_THROW(SefoPKCS8EncodedKeySpec::createInstanceFromPEM(pub.data(), pub.size()), SefoIllegalArgumentException);
    EXPECT_THROW(SefoRFC4253EncodedKeySpec::createInstanceFromPEM(cert.data(), cert.size()),
                 SefoIllegalArgumentException);
    EXPECT_THROW(SefoPKCS8EncodedKeySpec::createInstanceFromPEM("", 0), SefoIllegalArgumentException);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySpecFormsPerKey,
                         ::testing::Values(std::make_pair(std::string("rsa"), std::string("2048")),
                                           std::make_pair(std::string("ecdsa"), std::string("256")),
                                           std::make_pair(std::string("ecdsa"), std::string("384")),
                                           std::make_pair(std::string("ecdsa"), std::string("521")),
                                           std::make_pair(std::string("ed25519"), std::string())),
                         [](const auto& info) { return info.param.first + info.param.second; });

TEST_F(KeySpecForms, NoKeyMaterialInDebugLog) {
    const SshKey& k = key("ecdsa", "384");
    const std::string text = converted(k, ".logenc", "PEM", kPass);
    const zyrtest::TempDir logDir;
    const std::string logPath = logDir.file("debug.log");
    ASSERT_NE(SEFOLogSetFileAppender(logPath.c_str(), nullptr, false, true, false), 0);
    SEFOLogSetLevel(0);
    std::string der;
    try {
        std::unique_ptr<SefoPKCS8EncodedKeySpec> keySpec(
            SefoPKCS8EncodedKeySpec::createInstanceFromPEM(text.data(), text.size(), kPass));
        der = encoded(*keySpec);
        char out[4096];
        keySpec->getEncodedAsPEM(0x11, out, sizeof out);
    } catch (const sefo::_rt::SefoException& e) {
        ADD_FAILURE() << e.what();
    }
    SEFOLogSetLevel(3);
    SEFOLogSetFileAppender(nullptr, nullptr, false, false, false);
    const std::string log = zyrtest::readFile(logPath);
    EXPECT_NE(log.find("sefo::security"), std::string::npos) << "the debug log stayed empty";
    EXPECT_EQ(log.find(kPass), std::string::npos);
    // No body line of the encrypted file, nor of the plain key's PEM.
    const std::string plain = run({"openssl", "pkey", "-inform", "DER"}, der);
    for (const std::string& pem : {text, plain}) {
        size_t at = 0;
        while ((at = pem.find('\n', at)) != std::string::npos && at + 1 < pem.size()) {
            const std::string line = pem.substr(at + 1, pem.find('\n', at + 1) - at - 1);
            ++at;
            if (line.size() < 32 || line[0] == '-' || line.find(':') != std::string::npos) continue;
            EXPECT_EQ(log.find(line.substr(0, 32)), std::string::npos) << line;
        }
    }
    // Nor the key bytes in hexadecimal.
    std::string hex = zyrtest::toHex(der.substr(der.size() - 24));
    for (char& ch : hex) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string logHex;
    for (char ch : log)
        if (std::isxdigit(static_cast<unsigned char>(ch))) logHex += static_cast<char>(std::tolower(ch));
    EXPECT_EQ(logHex.find(hex), std::string::npos);
}

TEST(RFC4253ParseAlgorithm, KeyTypeNames) {
    auto blob = [](const std::string& name) {
        std::string b(4, '\0');
        const uint32_t n = static_cast<uint32_t>(name.size());
        b[0] = static_cast<char>(n >> 24);
        b[1] = static_cast<char>(n >> 16);
        b[2] = static_cast<char>(n >> 8);
        b[3] = static_cast<char>(n);
        return b + name + std::string("\0\0\0\1x", 5);
    };
    const std::map<std::string, std::string> cases = {
        {"ssh-rsa", "RSA"},
        {"SSH-RSA", "RSA"},
        {"ecdsa-sha2-nistp256", "EC"},
        {"ecdsa-sha2-nistp384", "EC"},
        {"ECDSA-SHA2-NISTP521", "EC"},
        {"ssh-ed25519", "Ed25519"},
        {"ssh-dss", ""},
        {"ecdsa-sha2-nistp192", ""},
        {"ssh-rsa2", ""},
        {"", ""},
    };
    for (const auto& [name, algorithm] : cases) {
        const std::string b = blob(name);
        EXPECT_EQ(SefoRFC4253EncodedKeySpec::parseAlgorithm(b.data(), b.size()), algorithm) << name;
    }
    const std::string b = blob("ssh-rsa");
    EXPECT_EQ(SefoRFC4253EncodedKeySpec::parseAlgorithm(b.data(), 10), "");  // truncated name
    EXPECT_EQ(SefoRFC4253EncodedKeySpec::parseAlgorithm(b.data(), 3), "");   // truncated length
    EXPECT_EQ(SefoRFC4253EncodedKeySpec::parseAlgorithm(nullptr, 12), "");
    const std::string huge = std::string("\xff\xff\xff\xff", 4) + "ssh-rsa";
    EXPECT_EQ(SefoRFC4253EncodedKeySpec::parseAlgorithm(huge.data(), huge.size()), "");
}

}  // namespace

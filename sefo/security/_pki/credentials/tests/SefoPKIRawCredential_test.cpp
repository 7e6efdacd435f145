#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/tests/RawCredentialTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoStdException;
using sefo::security::_pki::SefoPKIRawCredential;
using Raw = std::unique_ptr<SefoPKIRawCredential>;

namespace {

using rawcredtest::splitLines;
using rawcredtest::toCRLF;

const std::string SIG_PKCS8 = "-----BEGIN PRIVATE KEY-----";
const std::string SIG_RSA_PRIV = "-----BEGIN RSA PRIVATE KEY-----";
const std::string SIG_EC_PRIV = "-----BEGIN EC PRIVATE KEY-----";
const std::string SIG_SPKI = "-----BEGIN PUBLIC KEY-----";
const std::string SIG_RSA_PUB = "-----BEGIN RSA PUBLIC KEY-----";
const std::string SIG_CERT = "-----BEGIN CERTIFICATE-----";
const std::string SIG_TRUSTED = "-----BEGIN TRUSTED CERTIFICATE-----";
const std::string SIG_CRL = "-----BEGIN X509 CRL-----";
const std::string SIG_OPENSSH = "-----BEGIN OPENSSH PRIVATE KEY-----";
const std::string SIG_ONE_LINE = "ssh-rsa";
const std::string SIG_PUTTY2 = "PuTTY-User-Key-File-2";
const std::string SIG_PUTTY3 = "PuTTY-User-Key-File-3";
const std::string SIG_SSH2 = "---- BEGIN SSH2 PUBLIC KEY ----";

std::string tool(const std::vector<std::string>& argv, const std::string& input = "") {
    const zyrtest::CommandResult r = zyrtest::runCommand(argv, input);
    EXPECT_EQ(r.status, 0) << argv[0] << " " << argv[1] << ": " << r.err;
    return r.out;
}

std::string replaceLine(const std::string& text, const std::string& prefix, const std::string& replacement) {
    std::string out;
    for (const std::string& line : splitLines(text)) {
        out += (line.rfind(prefix, 0) == 0 ? replacement : line) + "\n";
    }
    return out;
}

// One block of each kind, made by the real tools once per run.
struct Sample {
    std::string text;       // the tool's output, LF line ends
    std::string signature;  // the kind it must be recognised as
    bool alwaysMode3;       // collected alike in every load mode
};

class SefoPKIRawCredentialToolTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new zyrtest::TempDir();
        auto f = [](const char* n) { return dir->file(n); };
        std::map<std::string, Sample>& s = *(samples = new std::map<std::string, Sample>());

        tool({"openssl", "genpkey", "-algorithm", "ed25519", "-out", f("pkcs8.pem")});
        s["pkcs8"] = {zyrtest::readFile(f("pkcs8.pem")), SIG_PKCS8, true};
        s["spki"] = {tool({"openssl", "pkey", "-in", f("pkcs8.pem"), "-pubout"}), SIG_SPKI, true};
        tool({"openssl", "genrsa", "-traditional", "-out", f("rsa.pem"), "1024"});
        s["rsa_traditional"] = {zyrtest::readFile(f("rsa.pem")), SIG_RSA_PRIV, false};
        s["rsa_traditional_encrypted"] = {
            tool({"openssl", "rsa", "-in", f("rsa.pem"), "-traditional", "-aes128", "-passout", "pass:secret"}),
            SIG_RSA_PRIV, false};
        s["rsa_pkcs1_public"] = {tool({"openssl", "rsa", "-in", f("rsa.pem"), "-RSAPublicKey_out"}), SIG_RSA_PUB, true};
        tool({"openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", f("ec.pem")});
        s["ec_traditional"] = {zyrtest::readFile(f("ec.pem")), SIG_EC_PRIV, false};
        tool({"openssl", "req", "-x509", "-new", "-key", f("ec.pem"), "-subj", "/CN=test", "-days", "1", "-out",
              f("cert.pem")});
        s["certificate"] = {zyrtest::readFile(f("cert.pem")), SIG_CERT, true};
        s["trusted_certificate"] = {tool({"openssl", "x509", "-in", f("cert.pem"), "-trustout"}), SIG_TRUSTED, true};
        dir->write("index.txt", "");
        dir->write("ca.cnf",
                   "[ca]\ndefault_ca=d\n[d]\ndatabase=" + f("index.txt") + "\ndefault_md=sha256\ndefault_crl_days=1\n");
        tool({"openssl", "ca", "-gencrl", "-batch", "-config", f("ca.cnf"), "-keyfile", f("ec.pem"), "-cert",
              f("cert.pem"), "-out", f("crl.pem")});
        s["crl"] = {zyrtest::readFile(f("crl.pem")), SIG_CRL, true};

        tool({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "test key", "-f", f("id_ed25519")});
        s["openssh_private"] = {zyrtest::readFile(f("id_ed25519")), SIG_OPENSSH, false};
        s["one_line_ed25519"] = {zyrtest::readFile(f("id_ed25519.pub")), SIG_ONE_LINE, false};
        for (const char* bits : {"256", "384", "521"}) {
            const std::string name = std::string("id_ecdsa") + bits;
            tool({"ssh-keygen", "-q", "-t", "ecdsa", "-b", bits, "-N", "", "-f", f(name.c_str())});
            s["one_line_ecdsa" + std::string(bits)] = {zyrtest::readFile(f((name + ".pub").c_str())), SIG_ONE_LINE,
                                                       false};
        }
        tool({"ssh-keygen", "-q", "-t", "rsa", "-b", "1024", "-N", "", "-f", f("id_rsa")});
        s["one_line_rsa"] = {zyrtest::readFile(f("id_rsa.pub")), SIG_ONE_LINE, false};
        s["rfc4716"] = {tool({"ssh-keygen", "-e", "-f", f("id_ed25519.pub")}), SIG_SSH2, false};

        tool({"puttygen", f("id_rsa"), "-O", "private", "--ppk-param", "version=2", "-o", f("v2.ppk")});
        s["putty2_rsa"] = {zyrtest::readFile(f("v2.ppk")), SIG_PUTTY2, false};
        tool({"puttygen", f("id_ed25519"), "-O", "private", "-o", f("v3.ppk")});
        s["putty3_ed25519"] = {zyrtest::readFile(f("v3.ppk")), SIG_PUTTY3, false};
        dir->write("pass.txt", "secret\n");
        tool({"puttygen", f("id_ed25519"), "-O", "private", "--new-passphrase", f("pass.txt"), "--ppk-param",
              "memory=64,passes=1", "-o", f("enc.ppk")});
        s["putty3_encrypted"] = {zyrtest::readFile(f("enc.ppk")), SIG_PUTTY3, false};
    }
    static void TearDownTestSuite() {
        delete samples;
        delete dir;
    }
    static const Sample& sample(const std::string& name) { return samples->at(name); }

    static zyrtest::TempDir* dir;
    static std::map<std::string, Sample>* samples;
};

zyrtest::TempDir* SefoPKIRawCredentialToolTexts::dir = nullptr;
std::map<std::string, Sample>* SefoPKIRawCredentialToolTexts::samples = nullptr;

TEST_F(SefoPKIRawCredentialToolTexts, WholeTextWithLFOrCRLFGivesKindAndTheBlockRebuiltWithLF) {
    ASSERT_EQ(samples->size(), 19u);
    for (const auto& [name, s] : *samples) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(name + (crlf ? " CRLF" : " LF"));
            Raw raw(SefoPKIRawCredential::createByTextEncoded(crlf ? toCRLF(s.text) : s.text, "", "", 3));
            ASSERT_NE(raw, nullptr);
            EXPECT_EQ(raw->getSignature(), s.signature);
            EXPECT_TRUE(raw->hasSignature(s.signature));
            EXPECT_EQ(raw->getTextEncoded(), s.text);
            EXPECT_FALSE(raw->hasDecryptedBinaryPrivateKey());
            EXPECT_THROW(raw->getDecryptedBinaryPrivateKeyPtr(), SefoIllegalStateException);
            // Load mode 3 decodes nothing, except that PuTTY files are read in
            // every mode and yield their public key.
            EXPECT_EQ(raw->hasRFC4253PublicKey(), s.signature.rfind("PuTTY", 0) == 0);
        }
    }
}

TEST_F(SefoPKIRawCredentialToolTexts, LineByLineCompletesExactlyAtTheLastLine) {
    for (const auto& [name, s] : *samples) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lines = splitLines(s.text);
        bool finished = false;
        Raw raw(SefoPKIRawCredential::createByLoadLine(lines[0], finished, "", 3));
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->getSignature(), s.signature);
        for (size_t i = 1; i < lines.size(); ++i) {
            ASSERT_FALSE(finished) << "complete before line " << i;
            raw->loadLine(lines[i], finished);
        }
        EXPECT_TRUE(finished);
        EXPECT_EQ(raw->getTextEncoded(), s.text);
        EXPECT_THROW(raw->loadLine(lines.back(), finished), SefoIllegalStateException);
        EXPECT_EQ(raw->getTextEncoded(), s.text);
    }
}

TEST_F(SefoPKIRawCredentialToolTexts, ExpectedSignatureMatchesIgnoringCaseAndLinesBehindTheBlockAreIgnored) {
    const Sample& cert = sample("certificate");
    const std::string lower = "-----begin certificate-----";
    Raw raw(
        SefoPKIRawCredential::createByTextEncoded(cert.text + "trailing junk\n" + sample("spki").text, lower, "", 3));
    EXPECT_EQ(raw->getSignature(), SIG_CERT);
    EXPECT_EQ(raw->getTextEncoded(), cert.text);

    EXPECT_THROW(SefoPKIRawCredential::createByTextEncoded(sample("spki").text, SIG_CERT, "", 3),
                 SefoIllegalArgumentException);
    // Every one-line key reports "ssh-rsa", so an Ed25519 line passes that test.
    Raw oneLine(SefoPKIRawCredential::createByTextEncoded(sample("one_line_ed25519").text, "SSH-RSA", "", 3));
    EXPECT_EQ(oneLine->getSignature(), SIG_ONE_LINE);
}

// Plain PEM keys, certificates and CRLs are only collected, whatever the mode.
TEST_F(SefoPKIRawCredentialToolTexts, PemHoldersCollectAlikeInEveryLoadMode) {
    for (const auto& [name, s] : *samples) {
        if (!s.alwaysMode3) {
            continue;
        }
        for (const int mode : {0, 1, 2}) {
            SCOPED_TRACE(name + " mode " + std::to_string(mode));
            Raw raw(SefoPKIRawCredential::createByTextEncoded(s.text, "", "secret", mode));
            EXPECT_EQ(raw->getTextEncoded(), s.text);
            EXPECT_FALSE(raw->hasRFC4253PublicKey());
            EXPECT_FALSE(raw->hasRSAPublicKeyParameters());
        }
    }
}

TEST_F(SefoPKIRawCredentialToolTexts, PuTTYHeaderFaultsAreRefusedWithTheirExceptions) {
    const std::string& v3 = sample("putty3_encrypted").text;
    struct Case {
        const char* what;
        std::string text;
        int outcome;  // 0 complete, 1 IllegalArgument, 2 Std, 3 IllegalState
    };
    const std::vector<Case> cases = {
        {"cipher in capitals", replaceLine(v3, "Encryption:", "Encryption: AES256-CBC"), 0},
        {"key derivation in lower case", replaceLine(v3, "Key-Derivation:", "Key-Derivation: argon2id"), 0},
        {"unknown cipher", replaceLine(v3, "Encryption:", "Encryption: aes128-cbc"), 1},
        {"unknown key derivation", replaceLine(v3, "Key-Derivation:", "Key-Derivation: scrypt"), 1},
        {"MAC of 36 digits", replaceLine(v3, "Private-MAC:", "Private-MAC: " + std::string(36, 'a')), 2},
        {"MAC not hexadecimal", replaceLine(v3, "Private-MAC:", "Private-MAC: " + std::string(64, 'g')), 2},
        {"salt of 12 digits", replaceLine(v3, "Argon2-Salt:", "Argon2-Salt: 0123456789ab"), 2},
        {"public block not base64", replaceLine(v3, "AAAAC3Nza", "!!!!"), 2},
        {"public block without key type", replaceLine(v3, "PuTTY-User-Key-File-3:", "PuTTY-User-Key-File-3:"), 3},
        {"public block never counted", replaceLine(v3, "Public-Lines:", "Public-Lines: 0"), 1},
        {"MAC line missing", replaceLine(v3, "Private-MAC:", ""), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.outcome) {
            case 0: {
                Raw raw(SefoPKIRawCredential::createByTextEncoded(c.text, SIG_PUTTY3, "", 3));
                EXPECT_EQ(raw->getTextEncoded(), c.text);
                break;
            }
            case 1:
                EXPECT_THROW(SefoPKIRawCredential::createByTextEncoded(c.text, "", "", 3),
                             SefoIllegalArgumentException);
                break;
            case 2:
                EXPECT_THROW(SefoPKIRawCredential::createByTextEncoded(c.text, "", "", 3), SefoStdException);
                break;
            default:
                EXPECT_THROW(SefoPKIRawCredential::createByTextEncoded(c.text, "", "", 3), SefoIllegalStateException);
        }
    }
}

TEST(SefoPKIRawCredentialDetection, FirstLinesChooseTheKindOrNothing) {
    struct Case {
        std::string line;
        std::string signature;  // empty: no block opens
        bool finished;
    };
    const std::vector<Case> cases = {
        {"-----begin rsa private key-----", SIG_RSA_PRIV, false},
        {"-----BEGIN RSA PRIVATE KEY----- ", "", false},
        {"-----BEGIN RSA PRIVATE KEY-----\r", "", false},
        {"-----BEGIN ENCRYPTED PRIVATE KEY-----", SIG_PKCS8, false},
        {"-----Begin Openssh Private Key-----", SIG_OPENSSH, false},
        {"ssh-rsa", SIG_ONE_LINE, true},
        {"ssh-rsa-cert-v01@openssh.com AAAA", SIG_ONE_LINE, true},
        {"ecdsa-sha2-nistp521 AAAA comment", SIG_ONE_LINE, true},
        {"SSH-RSA AAAA", "", false},
        {" ssh-ed25519 AAAA", "", false},
        {"PuTTY-User-Key-File-2: ssh-rsa", SIG_PUTTY2, false},
        {"PuTTY-User-Key-File-3: ssh-ed25519", SIG_PUTTY3, false},
        {"putty-user-key-file-3: ssh-ed25519", "", false},
        {"---- begin ssh2 public key ----", SIG_SSH2, false},
        {"", "", false},
        {"# comment", "", false},
        // Made by sefo/security/_pki/tests/make-fixtures.sh (rsa2048_spki_line).
        {"MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bool finished = !c.finished;
        Raw raw(SefoPKIRawCredential::createByLoadLine(c.line, finished, "", 3));
        if (c.signature.empty()) {
            EXPECT_EQ(raw, nullptr);
            EXPECT_TRUE(finished) << "flag must stay untouched";
        } else {
            ASSERT_NE(raw, nullptr);
            EXPECT_EQ(raw->getSignature(), c.signature);
            EXPECT_EQ(finished, c.finished);
            EXPECT_EQ(raw->getTextEncoded(), c.line + "\n");
        }
    }
}

TEST(SefoPKIRawCredentialText, TextsWithoutACompleteBlockAreRefused) {
    const std::string cert = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    const std::vector<std::string> texts = {
        "",
        "\n" + cert,
        "-----BEGIN CERTIFICATE-----\nMIIB\n",
        "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----  \n",
        std::string("-----BEGIN CERTIFICATE-----\nMIIB\n") + '\0' + "-----END CERTIFICATE-----\n",
        "not a key\n" + cert,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(SefoPKIRawCredential::createByTextEncoded(text, "", "", 3), SefoIllegalArgumentException);
    }
    // A last line without a separator still counts; an empty line is kept.
    Raw raw(SefoPKIRawCredential::createByTextEncoded(
        "-----BEGIN CERTIFICATE-----\r\n\r\nMIIB\r-----end certificate-----", "", "", 3));
    EXPECT_EQ(raw->getTextEncoded(), "-----BEGIN CERTIFICATE-----\n\nMIIB\n-----end certificate-----\n");
}

TEST(SefoPKIRawCredentialText, OversizedBlockIsRefused) {
    bool finished = false;
    Raw raw(SefoPKIRawCredential::createByLoadLine("-----BEGIN X509 CRL-----", finished, "", 3));
    const std::string line(SefoPKIRawCredential::MAX_TEXT_ENCODED, 'A');
    EXPECT_THROW(raw->loadLine(line, finished), SefoIllegalArgumentException);
    raw->loadLine("-----END X509 CRL-----", finished);
    EXPECT_TRUE(finished);
    EXPECT_EQ(raw->getTextEncoded(), "-----BEGIN X509 CRL-----\n-----END X509 CRL-----\n");
}

// Reaches the protected slot, header and loading operations.
class LoadingProbe : public SefoPKIRawCredential {
public:
    LoadingProbe() : SefoPKIRawCredential("probe", 3) {}
    void loadLine(const std::string&, bool&) override {}
    bool hasDecryptedBinaryPrivateKey() const override { return false; }
    const unsigned char* getDecryptedBinaryPrivateKeyPtr() const override { return nullptr; }
    uint64_t getDecryptedBinaryPrivateKeyLength() const override { return 0; }
    using SefoPKIRawCredential::_loadECDSACurveName;
    using SefoPKIRawCredential::_loadECDSAPublicCurvePoint;
    using SefoPKIRawCredential::_loadEdDSACurveName;
    using SefoPKIRawCredential::_loadEdDSAPrivateExponent;
    using SefoPKIRawCredential::_loadInverseQModP;
    using SefoPKIRawCredential::_loadModulus;
    using SefoPKIRawCredential::_loadPrimeNumberP;
    using SefoPKIRawCredential::_loadPrimeNumberQ;
    using SefoPKIRawCredential::_loadPrivateExponent;
    using SefoPKIRawCredential::_loadPublicExponent;
    using SefoPKIRawCredential::_takeValue;
};

TEST(SefoPKIRawCredentialSlots, QuerySizesCopiesAndRefuses) {
    LoadingProbe p;
    uint64_t length = 99;
    EXPECT_THROW(p.queryModulus(nullptr, length), SefoIllegalStateException);

    const unsigned char modulus[] = {0x00, 0xc1, 0x02, 0x03, 0x04};
    p._loadModulus(modulus, sizeof modulus);
    p.queryModulus(nullptr, length);
    EXPECT_EQ(length, sizeof modulus);

    unsigned char out[5] = {};
    length = sizeof out;
    p.queryModulus(out, length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), std::string(reinterpret_cast<const char*>(modulus), 5));

    length = 4;
    try {
        p.queryModulus(out, length);
        ADD_FAILURE() << "short buffer accepted";
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), sizeof modulus);
        EXPECT_EQ(length, 4u);
    }

    // Bad arguments leave the held value alone.
    EXPECT_THROW(p._loadModulus(nullptr, 3), SefoIllegalArgumentException);
    EXPECT_THROW(p._loadModulus(modulus, 0), SefoIllegalArgumentException);
    EXPECT_EQ(p.getModulusLength(), sizeof modulus);

    p._loadModulus(nullptr, 0);
    EXPECT_EQ(p.getModulusPtr(), nullptr);
    length = 7;
    p.queryModulus(out, length);
    EXPECT_EQ(length, 0u);
}

TEST(SefoPKIRawCredentialSlots, PredicatesFollowTheLoadedParts) {
    LoadingProbe p;
    const unsigned char one[] = {1};
    p._loadPublicExponent(one, 1);
    EXPECT_FALSE(p.hasRSAPublicKeyParameters());
    p._loadModulus(one, 1);
    EXPECT_TRUE(p.hasRSAPublicKeyParameters());
    EXPECT_FALSE(p.hasRSAPrivateKeyParameters());
    p._loadPrimeNumberP(one, 1);
    p._loadPrimeNumberQ(one, 1);
    p._loadPrivateExponent(one, 1);
    EXPECT_FALSE(p.hasRSAPrivateKeyParameters());
    p._loadInverseQModP(nullptr, 0);
    EXPECT_TRUE(p.hasRSAPrivateKeyParameters());

    p._loadECDSAPublicCurvePoint(one, 1);
    EXPECT_FALSE(p.hasECDSAPublicKeyParameters());
    p._loadECDSACurveName("nistp256");
    EXPECT_TRUE(p.hasECDSAPublicKeyParameters());
    EXPECT_FALSE(p.hasECDSAPrivateKeyParameters());

    p._loadEdDSAPrivateExponent(one, 1);
    EXPECT_FALSE(p.hasEdDSAPrivateKeyParameters());
    p._loadEdDSACurveName("ed25519");
    EXPECT_TRUE(p.hasEdDSAPrivateKeyParameters());
    EXPECT_FALSE(p.hasEdDSAPublicKeyParameters());
}

TEST(SefoPKIRawCredentialHeaders, TakeValueReadsOnlyWellFormedHeaderLines) {
    struct Case {
        const char* line;
        const char* name;
        const char* value;  // expected value, starting from "unchanged"
    };
    const Case cases[] = {
        {"Proc-Type: 4,ENCRYPTED", "proc-type", "4,ENCRYPTED"},
        {"DEK-Info: AES-128-CBC:00ff", "DEK-Info", "AES-128-CBC"},
        {"Comment:\t spaced out \t", "Comment", "spaced out"},
        {"Proc-Type : 4,ENCRYPTED", "Proc-Type", "unchanged"},
        {"Proc-Type:", "Proc-Type", "unchanged"},
        {"Proc-Type:   ", "Proc-Type", "unchanged"},
        {"Proc-Type 4,ENCRYPTED", "Proc-Type", "unchanged"},
        {"DEK-Info: x", "Proc-Type", "unchanged"},
    };
    LoadingProbe p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string value = "unchanged";
        p._takeValue(c.line, c.name, value);
        EXPECT_EQ(value, c.value);
    }
    std::string value;
    EXPECT_THROW(p._takeValue("Proc-Type: 4", nullptr, value), SefoIllegalArgumentException);
}

}  // namespace

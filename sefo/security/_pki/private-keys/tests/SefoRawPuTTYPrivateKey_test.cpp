// PuTTY key files of versions 2 and 3 made by puttygen are read; the public
// key must equal puttygen's OpenSSH export and the private numbers those read
// from puttygen's OpenSSH private export of the same key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"
#include "sefo/security/_pki/credentials/tests/RawCredentialTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoStdException;
using sefo::security::_pki::SefoPKIRawCredential;
using zyrtest::runCommand;
using zyrtest::TempDir;

namespace {

using rawcredtest::load;
using rawcredtest::toCRLF;

std::string bytes(const unsigned char* p, uint64_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The private numbers a reader holds, in one comparable string.
std::string privateNumbers(const SefoPKIRawCredential& raw) {
    if (raw.hasRSAPrivateKeyParameters()) {
        return bytes(raw.getPrivateExponentPtr(), raw.getPrivateExponentLength()) + "|" +
               bytes(raw.getPrimeNumberPPtr(), raw.getPrimeNumberPLength()) + "|" +
               bytes(raw.getPrimeNumberQPtr(), raw.getPrimeNumberQLength()) + "|" +
               bytes(raw.getInverseQModPPtr(), raw.getInverseQModPLength());
    }
    if (raw.hasECDSAPrivateKeyParameters()) {
        return raw.getECDSACurveName() + "|" +
               bytes(raw.getECDSAPrivateExponentPtr(), raw.getECDSAPrivateExponentLength());
    }
    if (raw.hasEdDSAPrivateKeyParameters()) {
        // PuTTY keeps the 32-byte seed, OpenSSH the seed followed by the public key.
        return raw.getEdDSACurveName() + "|" + bytes(raw.getEdDSAPrivateExponentPtr(), 32);
    }
    return "";
}

struct GeneratedPuTTYKey {
    std::string ppk;
    std::string publicBlob;
    std::string opensshPrivate;
};

GeneratedPuTTYKey generate(const TempDir& dir, const std::vector<std::string>& type, const std::string& ppkParams,
                           const std::string& pass) {
    const std::string passFile = dir.write("pass", pass);
    const std::string ppk = dir.file("key.ppk");
    std::vector<std::string> argv = type;
    argv.insert(argv.begin(), "puttygen");
    argv.insert(argv.end(), {"-q", "-C", "a comment: with colon", "-o", ppk, "--new-passphrase", passFile,
                             "--ppk-param", ppkParams});
    auto r = runCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    r = runCommand({"puttygen", ppk, "--old-passphrase", passFile, "-O", "public-openssh", "-o", dir.file("pub")});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string pubLine = zyrtest::readFile(dir.file("pub"));
    const size_t a = pubLine.find(' ');
    const size_t b = pubLine.find_first_of(" \n", a + 1);
    r = runCommand({"puttygen", ppk, "--old-passphrase", passFile, "-O", "private-openssh-new", "-o",
                    dir.file("openssh"), "--new-passphrase", dir.write("empty", "")});
    EXPECT_EQ(r.status, 0) << r.err;
    return {zyrtest::readFile(ppk), runCommand({"base64", "-d"}, pubLine.substr(a + 1, b - a - 1)).out,
            zyrtest::readFile(dir.file("openssh"))};
}

const char* const CHEAP_ARGON2 = ",memory=256,passes=1";

}  // namespace

TEST(SefoRawPuTTYPrivateKey, FilesOfBothVersionsAndEveryKindLoadAndAgreeWithPuttygen) {
    if (!zyrtest::haveProgram("puttygen")) {
        GTEST_SKIP() << "puttygen missing";
    }
    struct Case {
        std::vector<std::string> type;
        std::string params;
        std::string pass;
    };
    const std::string v3 = std::string("version=3") + CHEAP_ARGON2;
    const Case cases[] = {
        {{"-t", "rsa", "-b", "1024"}, "version=2", ""},
        {{"-t", "rsa", "-b", "1024"}, "version=2", "pw2"},
        {{"-t", "ecdsa", "-b", "256"}, "version=2", "pw2"},
        {{"-t", "ed25519"}, "version=2", "pw2"},
        {{"-t", "rsa", "-b", "1024"}, v3 + ",kdf=argon2id", "pw3"},
        {{"-t", "ecdsa", "-b", "384"}, v3 + ",kdf=argon2i", "pw3"},
        {{"-t", "ecdsa", "-b", "521"}, v3 + ",kdf=argon2d", ""},
        {{"-t", "ed25519"}, v3 + ",kdf=argon2id", "pw3"},
        {{"-t", "ed25519"}, v3 + ",kdf=argon2d", "pw3"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const GeneratedPuTTYKey g = generate(dir, c.type, c.params, c.pass);
        auto reference = load(g.opensshPrivate, "", 0);
        for (const std::string& text : {g.ppk, toCRLF(g.ppk)}) {
            SCOPED_TRACE(c.type[1] + " " + c.params + " pass=" + c.pass +
                         (text.find('\r') != std::string::npos ? " CRLF" : " LF"));
            auto raw = load(text, c.pass, 0);
            ASSERT_TRUE(raw->hasRFC4253PublicKey());
            EXPECT_EQ(bytes(raw->getRFC4253PublicKeyPtr(), raw->getRFC4253PublicKeyLength()), g.publicBlob);
            EXPECT_EQ(raw->hasDecryptedBinaryPrivateKey(), !c.pass.empty());
            const std::string numbers = privateNumbers(*raw);
            EXPECT_FALSE(numbers.empty());
            EXPECT_EQ(numbers, privateNumbers(*reference));
        }
    }
}

TEST(SefoRawPuTTYPrivateKey, WrongPassphraseTamperedMACAndMissingPassphraseAreRefused) {
    if (!zyrtest::haveProgram("puttygen")) {
        GTEST_SKIP() << "puttygen missing";
    }
    TempDir dir;
    for (const std::string& params : {std::string("version=2"), std::string("version=3,kdf=argon2id") + CHEAP_ARGON2}) {
        SCOPED_TRACE(params);
        const GeneratedPuTTYKey g = generate(dir, {"-t", "ed25519"}, params, "secret");
        // A wrong passphrase shows as a MAC mismatch, not as an allocation failure.
        try {
            load(g.ppk, "not the secret", 0);
            ADD_FAILURE() << "a wrong passphrase was accepted";
        } catch (const SefoStdException& e) {
            // The reader's own check refuses it and says what is likely wrong.
            EXPECT_EQ(e.getClazzName(), "sefo::security::_pki::key::SefoRawPuTTYPrivateKey") << e.what();
            EXPECT_EQ(e.getMessage(), "The passphrase of the private key is wrong or the key file is damaged.")
                << e.what();
        }
        EXPECT_THROW(load(g.ppk, "", 0), SefoIllegalArgumentException);

        std::string tampered = g.ppk;
        const size_t comment = tampered.find("Comment: ") + 9;
        tampered[comment] = tampered[comment] == 'x' ? 'y' : 'x';
        EXPECT_THROW(load(tampered, "secret", 0), SefoStdException);

        std::string badMac = g.ppk;
        const size_t mac = badMac.find("Private-MAC: ") + 13;
        badMac[mac] = badMac[mac] == '0' ? '1' : '0';
        EXPECT_THROW(load(badMac, "secret", 0), SefoStdException);

        // An unencrypted file is authenticated without the passphrase, so a
        // passphrase given anyway changes nothing.
        const GeneratedPuTTYKey plain = generate(dir, {"-t", "ed25519"}, params, "");
        EXPECT_TRUE(load(plain.ppk, "unused", 0)->hasEdDSAPrivateKeyParameters());

        // Without decryption only the public key is read.
        auto raw = load(g.ppk, "", 1);
        EXPECT_TRUE(raw->hasEdDSAPublicKeyParameters());
        EXPECT_FALSE(raw->hasEdDSAPrivateKeyParameters());
    }
}

TEST(SefoRawPuTTYPrivateKey, CommentsWithOuterBlanksFromSshKeygenKeysLoad) {
    if (!zyrtest::haveProgram("puttygen") || !zyrtest::haveProgram("ssh-keygen")) {
        GTEST_SKIP() << "puttygen or ssh-keygen missing";
    }
    // puttygen writes the comment behind "Comment: " as it stands, so a
    // comment that begins or ends with a blank shows as more blanks. The MAC
    // covers the comment, so the key loads only when every blank is kept.
    TempDir dir;
    const std::string passFile = dir.write("pass", "pw");
    for (const char* type : {"rsa", "ed25519"}) {
        for (const std::string comment : {" lead", "trail ", "a plain comment"}) {
            const std::string key = dir.file("id");
            std::remove(key.c_str());
            std::remove((key + ".pub").c_str());
            auto r = runCommand({"ssh-keygen", "-q", "-t", type, "-b", std::string(type) == "rsa" ? "1024" : "256",
                                 "-N", "", "-C", comment, "-f", key});
            ASSERT_EQ(r.status, 0) << r.err;
            for (const std::string& params : {std::string("version=2"), std::string("version=3") + CHEAP_ARGON2}) {
                for (const std::string pass : {"", "pw"}) {
                    SCOPED_TRACE(std::string(type) + " '" + comment + "' " + params + " pass=" + pass);
                    std::vector<std::string> argv = {"puttygen",          key,           "-O",  "private", "-o",
                                                     dir.file("key.ppk"), "--ppk-param", params};
                    if (!pass.empty()) {
                        argv.insert(argv.end(), {"--new-passphrase", passFile});
                    }
                    r = runCommand(argv);
                    ASSERT_EQ(r.status, 0) << r.err;
                    const std::string ppk = zyrtest::readFile(dir.file("key.ppk"));
                    ASSERT_NE(ppk.find("\nComment: " + comment + "\n"), std::string::npos);
                    auto raw = load(ppk, pass, 0);
                    EXPECT_FALSE(privateNumbers(*raw).empty());
                    EXPECT_EQ(raw->hasDecryptedBinaryPrivateKey(), !pass.empty());
                }
            }
        }
    }
}

// Header values are trimmed of blanks and tabs, with or without the blank
// behind the colon; the comment keeps its own blanks, which the MAC covers.
TEST(SefoRawPuTTYPrivateKey, HeaderLinesWithoutTheBlankOrWithTabsAndTrailingBlanksLoad) {
    if (!zyrtest::haveProgram("puttygen")) {
        GTEST_SKIP() << "puttygen missing";
    }
    TempDir dir;
    for (const std::string& params : {std::string("version=2"), std::string("version=3,kdf=argon2id") + CHEAP_ARGON2}) {
        for (const std::string pass : {"", "pw"}) {
            SCOPED_TRACE(params + " pass=" + pass);
            const GeneratedPuTTYKey g = generate(dir, {"-t", "ed25519"}, params, pass);
            std::string text = g.ppk;
            for (const char* name : {"Encryption", "Public-Lines", "Private-Lines", "Private-MAC", "Key-Derivation",
                                     "Argon2-Passes", "Argon2-Salt"}) {
                const size_t at = text.find(std::string("\n") + name + ": ");
                if (at == std::string::npos) continue;
                const size_t value = at + 1 + std::strlen(name) + 1;
                text.replace(value, 1, std::string(name) == "Encryption" ? "" : "\t");
                text.insert(text.find('\n', value), " \t");
            }
            text.replace(text.find("Comment: "), 9, "Comment:");
            auto raw = load(text, pass, 0);
            EXPECT_TRUE(raw->hasEdDSAPrivateKeyParameters());
            EXPECT_EQ(privateNumbers(*raw), privateNumbers(*load(g.ppk, pass, 0)));
        }
    }
}

TEST(SefoRawPuTTYPrivateKey, HostileHeaderValuesAreRefusedBeforeAnyWork) {
    if (!zyrtest::haveProgram("puttygen")) {
        GTEST_SKIP() << "puttygen missing";
    }
    TempDir dir;
    const GeneratedPuTTYKey g =
        generate(dir, {"-t", "ed25519"}, std::string("version=3,kdf=argon2id") + CHEAP_ARGON2, "pw");
    struct Case {
        const char* header;
        const char* value;
    };
    // Memory, passes and lanes from the file are bounded; a negative or huge
    // value is refused instead of allocated or run.
    const Case cases[] = {{"Argon2-Memory: ", "2147483647"},
                          {"Argon2-Memory: ", "-5"},
                          {"Argon2-Passes: ", "2000000000"},
                          {"Argon2-Parallelism: ", "0"},
                          {"Argon2-Parallelism: ", "100000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + c.value);
        std::string text = g.ppk;
        const size_t at = text.find(c.header) + std::strlen(c.header);
        text.replace(at, text.find('\n', at) - at, c.value);
        EXPECT_THROW(load(text, "pw", 0), SefoIllegalArgumentException);
    }
    std::string unknown = g.ppk;
    unknown.replace(unknown.find("Argon2id"), 8, "scrypt");
    EXPECT_THROW(load(unknown, "pw", 0), SefoIllegalArgumentException);
    std::string shortMac = g.ppk;
    shortMac.replace(shortMac.find("Private-MAC: ") + 13, 4, "");
    EXPECT_THROW(load(shortMac, "pw", 0), SefoStdException);
}

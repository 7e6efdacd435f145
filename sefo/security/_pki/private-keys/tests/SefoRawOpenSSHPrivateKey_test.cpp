// OpenSSH private keys made by ssh-keygen, with and without a passphrase, are
// read and checked against what ssh-keygen itself derives from them.
#include <gtest/gtest.h>

#include <cstdio>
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

using rawcredtest::blobOf;
using rawcredtest::load;
using rawcredtest::sshString;
using rawcredtest::toCRLF;

// The key blob of a one-line public key "type base64 comment".
std::string blobOfPublicLine(const std::string& line) {
    const size_t a = line.find(' ');
    const size_t b = line.find_first_of(" \n", a + 1);
    return runCommand({"base64", "-d"}, line.substr(a + 1, b - a - 1)).out;
}

struct Generated {
    std::string text;
    std::string publicBlob;
};

Generated generate(const TempDir& dir, const std::vector<std::string>& typeArgs, const std::string& pass) {
    const std::string path = dir.file("id");
    std::vector<std::string> argv = {"ssh-keygen", "-q", "-a", "4", "-f", path, "-N", pass, "-C", "test"};
    argv.insert(argv.end(), typeArgs.begin(), typeArgs.end());
    const auto gen = runCommand(argv);
    EXPECT_EQ(gen.status, 0) << gen.err;
    std::vector<std::string> pubArgv = {"ssh-keygen", "-y", "-f", path};
    if (!pass.empty()) {
        pubArgv.insert(pubArgv.begin() + 2, {"-P", pass});
    }
    const auto pub = runCommand(pubArgv);
    EXPECT_EQ(pub.status, 0) << pub.err;
    Generated g{zyrtest::readFile(path), blobOfPublicLine(pub.out)};
    std::remove(path.c_str());
    std::remove((path + ".pub").c_str());
    return g;
}

}  // namespace

TEST(SefoRawOpenSSHPrivateKey, KeysOfEveryTypeLoadWithAndWithoutPassphraseInLFAndCRLF) {
    if (!zyrtest::haveProgram("ssh-keygen")) {
        GTEST_SKIP() << "ssh-keygen missing";
    }
    struct Case {
        std::vector<std::string> type;  // "-t", kind, and "-b", bits where given
        std::vector<std::string> extra;
        std::string pass;
    };
    const Case cases[] = {
        {{"-t", "rsa", "-b", "1024"}, {}, ""},
        {{"-t", "rsa", "-b", "1024"}, {}, "correct horse"},
        {{"-t", "ecdsa", "-b", "256"}, {"-Z", "aes256-cbc"}, "correct horse"},
        {{"-t", "ecdsa", "-b", "384"}, {}, "correct horse"},
        {{"-t", "ecdsa", "-b", "521"}, {}, ""},
        {{"-t", "ed25519"}, {}, ""},
        {{"-t", "ed25519"}, {"-Z", "aes256-cbc"}, "correct horse"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const auto& type = c.type;
        const std::string& pass = c.pass;
        std::vector<std::string> args = c.type;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        {
            const Generated g = generate(dir, args, pass);
            if (!c.extra.empty()) {
                // The file really names the cipher asked for.
                const size_t body = g.text.find('\n') + 1;
                const std::string decoded =
                    runCommand({"base64", "-d", "-i"}, g.text.substr(body, g.text.rfind("-----END") - body)).out;
                ASSERT_NE(decoded.find(c.extra[1]), std::string::npos);
            }
            for (const std::string& text : {g.text, toCRLF(g.text)}) {
                SCOPED_TRACE(type[1] + (type.size() > 2 ? type[3] : "") + " pass=" + pass +
                             (c.extra.empty() ? "" : " " + c.extra[1]) +
                             (text.find('\r') != std::string::npos ? " CRLF" : " LF"));
                auto raw = load(text, pass, 0);
                ASSERT_TRUE(raw->hasRFC4253PublicKey());
                EXPECT_EQ(blobOf(*raw), g.publicBlob);
                EXPECT_EQ(raw->hasDecryptedBinaryPrivateKey(), !pass.empty());
                if (type[1] == "rsa") {
                    EXPECT_TRUE(raw->hasRSAPrivateKeyParameters());
                } else if (type[1] == "ecdsa") {
                    EXPECT_TRUE(raw->hasECDSAPrivateKeyParameters());
                    EXPECT_EQ(raw->getECDSACurveName(), "nistp" + type[3]);
                } else {
                    ASSERT_TRUE(raw->hasEdDSAPrivateKeyParameters());
                    EXPECT_EQ(raw->getEdDSACurveName(), "ed25519");
                    // The 64-byte private key ends in the public key.
                    ASSERT_EQ(raw->getEdDSAPrivateExponentLength(), 64u);
                    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getEdDSAPrivateExponentPtr()) + 32, 32),
                              g.publicBlob.substr(g.publicBlob.size() - 32));
                }
            }
        }
    }
}

TEST(SefoRawOpenSSHPrivateKey, EncryptedKeyRefusesAWrongOrMissingPassphraseAndKeepsThePublicKeyWithoutDecryption) {
    if (!zyrtest::haveProgram("ssh-keygen")) {
        GTEST_SKIP() << "ssh-keygen missing";
    }
    TempDir dir;
    const Generated g = generate(dir, {"-t", "ed25519"}, "right");
    // A wrong passphrase shows as differing check integers, not as an
    // allocation failure caused by garbage lengths.
    try {
        load(g.text, "wrong", 0);
        ADD_FAILURE() << "a wrong passphrase was accepted";
    } catch (const SefoStdException& e) {
        // The reader's own check refuses it and says what is likely wrong.
        EXPECT_EQ(e.getClazzName(), "sefo::security::_pki::key::SefoRawOpenSSHPrivateKey") << e.what();
        EXPECT_EQ(e.getMessage(), "The passphrase of the private key is wrong or the key file is damaged.") << e.what();
    }
    EXPECT_THROW(load(g.text, "", 0), SefoIllegalArgumentException);
    for (int mode : {1, 2}) {
        auto raw = load(g.text, "", mode);
        EXPECT_EQ(blobOf(*raw), g.publicBlob);
        EXPECT_FALSE(raw->hasEdDSAPrivateKeyParameters());
        EXPECT_FALSE(raw->hasDecryptedBinaryPrivateKey());
    }
}

namespace {

// An openssh-key-v1 file built by hand, so that single fields can be spoiled.
std::string uint32Bytes(uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

std::string armour(const std::string& binary) {
    std::string b64 = runCommand({"base64", "-w", "70"}, binary).out;
    return "-----BEGIN OPENSSH PRIVATE KEY-----\n" + b64 + "-----END OPENSSH PRIVATE KEY-----\n";
}

std::string edPublic() {
    return sshString("ssh-ed25519") + sshString(std::string(32, 'P'));
}

std::string edPrivate() {
    return uint32Bytes(7) + uint32Bytes(7) + sshString("ssh-ed25519") + sshString(std::string(32, 'P')) +
           sshString(std::string(32, 'S') + std::string(32, 'P')) + sshString("c");
}

std::string file(const std::string& magic, const std::string& cipher, const std::string& kdf,
                 const std::string& options, uint32_t keys, const std::string& section) {
    return magic + std::string(1, '\0') + sshString(cipher) + sshString(kdf) + sshString(options) + uint32Bytes(keys) +
           sshString(edPublic()) + sshString(section);
}

}  // namespace

TEST(SefoRawOpenSSHPrivateKey, HandBuiltFilesAreCheckedFieldByField) {
    // Letter case of the names does not matter; an unencrypted key loads in modes 0 to 2.
    for (int mode : {0, 1, 2}) {
        auto raw = load(armour(file("OPENSSH-KEY-V1", "NONE", "None", "", 1, edPrivate())), "", mode);
        EXPECT_TRUE(raw->hasEdDSAPrivateKeyParameters());
        EXPECT_FALSE(raw->hasDecryptedBinaryPrivateKey());
    }
    struct Case {
        const char* what;
        std::string binary;
    };
    const Case stdCases[] = {
        {"magic", file("openssh-key-v2", "none", "none", "", 1, edPrivate())},
        {"cipher", file("openssh-key-v1", "3des-cbc", "none", "", 1, edPrivate())},
        {"kdf", file("openssh-key-v1", "none", "scrypt", "", 1, edPrivate())},
        {"options with none", file("openssh-key-v1", "none", "none", "x", 1, edPrivate())},
        {"salt without rounds", file("openssh-key-v1", "aes256-ctr", "bcrypt", sshString("salt"), 1, edPrivate())},
        {"two keys", file("openssh-key-v1", "none", "none", "", 2, edPrivate())},
        {"check integers", file("openssh-key-v1", "none", "none", "", 1, uint32Bytes(1) + uint32Bytes(2))},
        {"key type",
         file("openssh-key-v1", "none", "none", "", 1, uint32Bytes(1) + uint32Bytes(1) + sshString("ssh-dss"))},
        {"short private field", file("openssh-key-v1", "none", "none", "", 1, edPrivate().substr(0, 40))},
        {"truncated file", file("openssh-key-v1", "none", "none", "", 1, edPrivate()).substr(0, 30)},
        {"length beyond the end", std::string("openssh-key-v1") + '\0' + uint32Bytes(0xFFFFFFF0u) + "none"},
    };
    for (const Case& c : stdCases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(load(armour(c.binary), "", 0), SefoStdException);
    }
    // Key-derivation numbers from the file are bounded before any work is done.
    for (uint32_t rounds : {0u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(rounds);
        const std::string options = sshString("0123456789abcdef") + uint32Bytes(rounds);
        EXPECT_THROW(
            load(armour(file("openssh-key-v1", "aes256-ctr", "bcrypt", options, 1, std::string(64, 'x'))), "pw", 0),
            SefoIllegalArgumentException);
    }
}

TEST(SefoRawOpenSSHPrivateKey, HeaderLikeLinesInsideTheBlockAreSkipped) {
    std::string text = armour(file("openssh-key-v1", "none", "none", "", 1, edPrivate()));
    text.insert(text.find('\n') + 1, "Comment: not base64\n");
    auto raw = load(text, "", 0);
    EXPECT_TRUE(raw->hasEdDSAPrivateKeyParameters());
}

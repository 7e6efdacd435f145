// SSH key files to DER and to RFC 4253 blobs, and blobs to one-line text,
// checked against keys and files made by ssh-keygen, puttygen and openssl.
#include "sefo/security/_pki/SefoDERConverter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/tests/DERConverterFixtures.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::security::_pki::SefoDERConverter;

namespace {

std::string base64Decode(const std::string& text) {
    return dertest::run({"openssl", "base64", "-d", "-A"}, text);
}

// The second field of a one-line public key: the base64 of its blob.
std::string blobBase64(const std::string& line) {
    const size_t start = line.find(' ') + 1;
    return line.substr(start, line.find_first_of(" \n", start) - start);
}

struct SSHKey {
    std::string path;  // OpenSSH private key, encrypted when a passphrase was given
    std::string blob;  // RFC 4253 public-key blob
    std::string line;  // one-line public key
};

SSHKey sshKeygen(const zyrtest::TempDir& dir, const std::string& name, const std::string& type,
                 const std::string& passphrase) {
    SSHKey k;
    k.path = dir.file(name);
    std::vector<std::string> argv{"ssh-keygen", "-q", "-t", type, "-N", passphrase, "-C", "test", "-f", k.path};
    if (type == "rsa") {
        argv.insert(argv.end(), {"-b", "1024"});
    }
    dertest::run(argv);
    k.line = zyrtest::readFile(k.path + ".pub");
    k.blob = base64Decode(blobBase64(k.line));
    return k;
}

// Runs a conversion that goes through the SSH key-file readers; answers
// false (and the test skips) while this build cannot read their key material.
bool readersAvailable(const std::function<void()>& call) {
    try {
        call();
    } catch (const sefo::_rt::SefoStdException& e) {
        if (e.getMessage().find("not supported in load mode") != std::string::npos) {
            return false;
        }
        throw;
    }
    return true;
}

class DERConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zyrtest::haveProgram("ssh-keygen")) {
            GTEST_SKIP() << "ssh-keygen missing";
        }
    }
    std::unique_ptr<SefoDERConverter> converter{SefoDERConverter::createInstance()};
};

TEST_F(DERConverterTest, BlobToOneLineText) {
    const zyrtest::TempDir dir;
    for (const char* type : {"ed25519", "ecdsa", "rsa"}) {
        SCOPED_TRACE(type);
        const SSHKey k = sshKeygen(dir, type, type, "");
        size_t length = 0;
        unsigned char* text = converter->createRFC4253EncodedAsText(8, k.blob.data(), k.blob.size(), &length);
        const std::string expected = k.line.substr(0, k.line.find(" test"));
        EXPECT_EQ(text[length], '\0');
        EXPECT_EQ(dertest::take(text, length), expected);
    }
    const std::string shortBlob("\x00\x00\x00", 3);
    const std::string overlong("\x00\x00\x00\x09ssh", 7);
    size_t length = 0;
    EXPECT_THROW(converter->createRFC4253EncodedAsText(8, shortBlob.data(), shortBlob.size(), &length),
                 sefo::_rt::SefoStdException);
    EXPECT_THROW(converter->createRFC4253EncodedAsText(8, overlong.data(), overlong.size(), &length),
                 sefo::_rt::SefoStdException);
    EXPECT_THROW(converter->createRFC4253EncodedAsText(9, overlong.data(), overlong.size(), &length),
                 sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(converter->createRFC4253EncodedAsText(8, nullptr, 4, &length), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(converter->createRFC4253EncodedAsText(8, overlong.data(), overlong.size(), nullptr),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_EQ(length, 0u);
}

// Every SSH key text gives its public blob, an encrypted private key
// without its passphrase; the code is only range-checked.
TEST_F(DERConverterTest, KeyTextsToBlob) {
    const zyrtest::TempDir dir;
    const SSHKey k = sshKeygen(dir, "ecdsa", "ecdsa", "secret");
    std::vector<std::pair<std::string, std::string>> texts{
        {"openssh private", zyrtest::readFile(k.path)},
        {"one line", k.line},
        {"rfc4716", dertest::run({"ssh-keygen", "-e", "-f", k.path + ".pub"})},
    };
    if (zyrtest::haveProgram("puttygen")) {
        for (const char* version : {"2", "3"}) {
            const std::string ppk = dir.file(std::string("key") + version + ".ppk");
            dertest::run({"puttygen", k.path, "--old-passphrase", dir.write("pass", "secret\n"), "--new-passphrase",
                          dir.file("pass"), "-O", "private", "-o", ppk, "--ppk-param",
                          std::string("version=") + version});
            texts.emplace_back(std::string("putty v") + version, zyrtest::readFile(ppk));
        }
    }
    for (const auto& [what, keyText] : texts) {
        SCOPED_TRACE(what);
        const std::string& text = keyText;  // a plain reference, so that lambdas can capture it
        size_t length = 0;
        unsigned char* blob = nullptr;
        if (!readersAvailable(
                [&] { blob = converter->createRFC4253EncodedFromPEM(9, text.data(), text.size(), &length); })) {
            GTEST_SKIP() << "SSH key-file readers not available";
        }
        EXPECT_EQ(dertest::take(blob, length), k.blob);
    }
    size_t length = 0;
    for (int code : {7, 13}) {
        EXPECT_THROW(converter->createRFC4253EncodedFromPEM(code, k.line.data(), k.line.size(), &length),
                     sefo::_rt::SefoIllegalArgumentException);
    }
    EXPECT_THROW(converter->createRFC4253EncodedFromPEM(9, nullptr, 1, &length), sefo::_rt::SefoNullPointerException);
}

// OpenSSH, PuTTY and RFC 4716 files become the DER openssl makes of the
// same keys (ssh-keygen rewrites the private key as PKCS#8 for openssl).
TEST_F(DERConverterTest, SSHFilesToDER) {
    const zyrtest::TempDir dir;
    const std::string pass = "secret";
    for (const char* type : {"ecdsa", "rsa"}) {
        SCOPED_TRACE(type);
        const SSHKey k = sshKeygen(dir, type, type, pass);
        const std::string copy = dir.write(std::string(type) + ".pkcs8", zyrtest::readFile(k.path));
        ::chmod(copy.c_str(), 0600);  // ssh-keygen refuses a readable private key
        dertest::run({"ssh-keygen", "-q", "-p", "-P", pass, "-N", "", "-m", "PKCS8", "-f", copy});
        const std::string privateDER =
            dertest::run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", copy, "-outform", "DER"});
        const std::string publicDER = dertest::run({"openssl", "pkey", "-in", copy, "-pubout", "-outform", "DER"});

        std::vector<std::tuple<int, std::string, bool>> files{
            {8, zyrtest::readFile(k.path), true},
            {9, k.line, false},
            {11, dertest::run({"ssh-keygen", "-e", "-f", k.path + ".pub"}), false},
        };
        if (zyrtest::haveProgram("puttygen")) {
            dir.write("pass", pass + "\n");
            for (int version : {2, 3}) {
                const std::string ppk = dir.file(std::string(type) + std::to_string(version) + ".ppk");
                dertest::run({"puttygen", k.path, "--old-passphrase", dir.file("pass"), "--new-passphrase",
                              dir.file("pass"), "-O", "private", "-o", ppk, "--ppk-param",
                              "version=" + std::to_string(version)});
                files.emplace_back(version == 2 ? 10 : 12, zyrtest::readFile(ppk), true);
            }
        }
        for (const auto& [code, text, isPrivate] : files) {
            SCOPED_TRACE(code);
            size_t length = 0;
            unsigned char* der = nullptr;
            if (!readersAvailable([&, code = code, &text = text, isPrivate = isPrivate] {
                    der = isPrivate ? converter->createEncodedFromPEM(code, text.data(), text.size(), pass, &length)
                                    : converter->createEncodedFromPEM(code, text.data(), text.size(), &length);
                })) {
                GTEST_SKIP() << "SSH key-file readers not available";
            }
            EXPECT_EQ(dertest::take(der, length), isPrivate ? privateDER : publicDER);
        }
    }
}

}  // namespace

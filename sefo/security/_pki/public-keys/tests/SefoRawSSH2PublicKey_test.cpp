// Public keys in RFC 4716 blocks and one-line OpenSSH form, made by
// ssh-keygen, give the key blob ssh-keygen wrote.
#include <gtest/gtest.h>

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
using rawcredtest::toCRLF;

std::unique_ptr<SefoPKIRawCredential> load(const std::string& text, int mode) {
    return std::unique_ptr<SefoPKIRawCredential>(SefoPKIRawCredential::createByTextEncoded(text, "", "", mode));
}

}  // namespace

TEST(SefoRawSSH2PublicKey, RFC4716AndOneLineKeysOfEveryTypeGiveSshKeygensBlob) {
    if (!zyrtest::haveProgram("ssh-keygen")) {
        GTEST_SKIP() << "ssh-keygen missing";
    }
    const std::vector<std::vector<std::string>> types = {
        {"-t", "rsa", "-b", "1024"}, {"-t", "ecdsa", "-b", "256"}, {"-t", "ecdsa", "-b", "521"}, {"-t", "ed25519"}};
    TempDir dir;
    for (const auto& type : types) {
        const std::string key = dir.file("k" + type[1] + (type.size() > 2 ? type[3] : ""));
        std::vector<std::string> argv = {"ssh-keygen", "-q", "-N", "", "-C", "me@host", "-f", key};
        argv.insert(argv.end(), type.begin(), type.end());
        ASSERT_EQ(runCommand(argv).status, 0);
        const std::string oneLine = zyrtest::readFile(key + ".pub");
        const size_t a = oneLine.find(' ');
        const std::string blob =
            runCommand({"base64", "-d"}, oneLine.substr(a + 1, oneLine.find(' ', a + 1) - a - 1)).out;
        const auto rfc = runCommand({"ssh-keygen", "-e", "-m", "RFC4716", "-f", key + ".pub"});
        ASSERT_EQ(rfc.status, 0) << rfc.err;
        ASSERT_NE(rfc.out.find("Comment:"), std::string::npos);
        for (const std::string& text : {oneLine, toCRLF(oneLine), rfc.out, toCRLF(rfc.out)}) {
            SCOPED_TRACE(type[1] + ": " + text.substr(0, 20));
            auto raw = load(text, 0);
            ASSERT_TRUE(raw->hasRFC4253PublicKey());
            EXPECT_EQ(blobOf(*raw), blob);
            // Mode 3 only collects the text.
            EXPECT_FALSE(load(text, 3)->hasRFC4253PublicKey());
        }
    }
}

TEST(SefoRawSSH2PublicKey, DamagedKeysAreRefused) {
    // "ssh-rsa" as the prefix of a certificate type: the text behind it is no base64.
    EXPECT_THROW(load("ssh-rsa-cert-v01@openssh.com AAAA\n", 0), SefoStdException);
    // The line's key type and the blob's must agree.
    // Made by sefo/security/_pki/tests/make-fixtures.sh (ed25519_blob).
    const std::string edBlob = "AAAAC3NzaC1lZDI1NTE5AAAAIOv+9LBA3872QwjPpsrdXf0xhLJQs6Bo/IulBLG3lM27";
    EXPECT_THROW(load("ssh-rsa " + edBlob + "\n", 0), SefoIllegalArgumentException);
    EXPECT_TRUE(load("ssh-ed25519 " + edBlob + " comment\n", 0)->hasEdDSAPublicKeyParameters());
    // A blob whose field length runs past its end.
    EXPECT_THROW(
        load("---- BEGIN SSH2 PUBLIC KEY ----\nAAAAC3NzaC1lZDI1NTE5AAAA/w==\n---- END SSH2 PUBLIC KEY ----\n", 0),
        SefoStdException);
}

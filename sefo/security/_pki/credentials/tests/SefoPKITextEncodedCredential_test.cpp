#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/_pki/credentials/tests/RawCredentialTestSupport.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::security::SefoPKITextEncodedCredential;
using Cred = std::unique_ptr<SefoPKITextEncodedCredential>;

namespace {

using rawcredtest::splitLines;

std::string runTool(const std::vector<std::string>& argv) {
    const zyrtest::CommandResult r = zyrtest::runCommand(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    return r.out;
}

// Blocks made by the real tools: a key pair, a certificate and a one-line key.
struct Texts {
    std::string rsaPrivate;   // traditional RSA PRIVATE KEY
    std::string publicKey;    // PUBLIC KEY
    std::string certificate;  // CERTIFICATE
    std::string ed25519Line;  // one-line OpenSSH public key
};

const Texts& texts() {
    static const Texts t = [] {
        zyrtest::TempDir dir;
        Texts out;
        runTool({"openssl", "genrsa", "-traditional", "-out", dir.file("k.pem"), "1024"});
        out.rsaPrivate = zyrtest::readFile(dir.file("k.pem"));
        out.publicKey = runTool({"openssl", "pkey", "-in", dir.file("k.pem"), "-pubout"});
        out.certificate =
            runTool({"openssl", "req", "-x509", "-new", "-key", dir.file("k.pem"), "-subj", "/CN=t", "-days", "1"});
        runTool({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "c", "-f", dir.file("id")});
        out.ed25519Line = zyrtest::readFile(dir.file("id.pub"));
        return out;
    }();
    return t;
}

TEST(SefoPKITextEncodedCredential, SignatureConstantsAreTheOpeningLines) {
    const std::pair<const std::string*, size_t> table[] = {
        {&SefoPKITextEncodedCredential::SIG_PRIVATE_KEY_, 27},
        {&SefoPKITextEncodedCredential::SIG_RSA_PRIVATE_KEY_, 31},
        {&SefoPKITextEncodedCredential::SIG_EC_PRIVATE_KEY_, 30},
        {&SefoPKITextEncodedCredential::SIG_PUBLIC_KEY_, 26},
        {&SefoPKITextEncodedCredential::SIG_RSA_PUBLIC_KEY_, 30},
        {&SefoPKITextEncodedCredential::SIG_CERT_, 27},
        {&SefoPKITextEncodedCredential::SIG_TRUSTED_CERT_, 35},
        {&SefoPKITextEncodedCredential::SIG_X509_CRL_, 24},
        {&SefoPKITextEncodedCredential::SIG_OPENSSH_PRIVATE_KEY_, 35},
        {&SefoPKITextEncodedCredential::SIG_OPENSSH_RFC4253_KEY_, 7},
        {&SefoPKITextEncodedCredential::SIG_PUTTY_PRIVATE_KEY_2_, 21},
        {&SefoPKITextEncodedCredential::SIG_PUTTY_PRIVATE_KEY_3_, 21},
        {&SefoPKITextEncodedCredential::SIG_SSH2_PUBLIC_KEY_, 31},
    };
    for (const auto& [sig, length] : table) {
        SCOPED_TRACE(*sig);
        EXPECT_EQ(sig->size(), length);
        if (*sig == SefoPKITextEncodedCredential::SIG_OPENSSH_RFC4253_KEY_) {
            continue;
        }
        // Each opening line is recognised and reported as itself.
        bool finished = false;
        Cred c(SefoPKITextEncodedCredential::createByLoadLine(*sig, finished, "", 3));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getSignature(), *sig);
        EXPECT_FALSE(finished);
    }
}

TEST(SefoPKITextEncodedCredential, LinesOutsideBlocksAnswerNullAndLeaveTheFlag) {
    // Made by sefo/security/_pki/tests/make-fixtures.sh (rsa2048_spki_line).
    for (const std::string line :
         {"", "# keys of the test", "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8A", "-----END CERTIFICATE-----"}) {
        bool finished = true;
        EXPECT_EQ(SefoPKITextEncodedCredential::createByLoadLine(line, finished, "", 3), nullptr) << line;
        EXPECT_TRUE(finished);
    }
}

TEST(SefoPKITextEncodedCredential, KindIsTheCanonicalSignatureWhateverTheLineCase) {
    bool finished = false;
    Cred c(SefoPKITextEncodedCredential::createByLoadLine("-----begin rsa private key-----", finished, "", 3));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getSignature(), SefoPKITextEncodedCredential::SIG_RSA_PRIVATE_KEY_);
    EXPECT_TRUE(c->hasSignature(SefoPKITextEncodedCredential::SIG_RSA_PRIVATE_KEY_));
    EXPECT_TRUE(c->hasSignature("-----begin rsa private key-----"));
    EXPECT_FALSE(c->hasSignature(SefoPKITextEncodedCredential::SIG_PRIVATE_KEY_));
    // Equality, not a prefix test.
    EXPECT_FALSE(c->hasSignature("-----BEGIN RSA"));

    Cred line(SefoPKITextEncodedCredential::createByLoadLine(splitLines(texts().ed25519Line)[0], finished, "", 3));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(line->hasSignature(SefoPKITextEncodedCredential::SIG_OPENSSH_RFC4253_KEY_));
    EXPECT_EQ(line->getContent(), texts().ed25519Line);
    EXPECT_THROW(line->loadLine("more", finished), SefoIllegalStateException);
}

// A reader of a file with several blocks and text between them.
TEST(SefoPKITextEncodedCredential, ReaderFindsEveryBlockOfAFile) {
    const Texts& t = texts();
    const std::string file = "# bundle\n" + t.certificate + "\n" + t.rsaPrivate + "trailer\n" + t.ed25519Line;
    std::vector<std::pair<std::string, std::string>> found;  // signature, content
    Cred current;
    bool finished = false;
    for (const std::string& line : splitLines(file)) {
        if (!current) {
            finished = false;
            current.reset(SefoPKITextEncodedCredential::createByLoadLine(line, finished, "", 3));
        } else {
            current->loadLine(line, finished);
        }
        if (current && finished) {
            found.emplace_back(current->getSignature(), current->getContent());
            current.reset();
        }
    }
    EXPECT_EQ(current, nullptr);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], std::make_pair(SefoPKITextEncodedCredential::SIG_CERT_, t.certificate));
    EXPECT_EQ(found[1], std::make_pair(SefoPKITextEncodedCredential::SIG_RSA_PRIVATE_KEY_, t.rsaPrivate));
    EXPECT_EQ(found[2], std::make_pair(SefoPKITextEncodedCredential::SIG_OPENSSH_RFC4253_KEY_, t.ed25519Line));
    EXPECT_EQ(found[0].second.substr(found[0].second.size() - 26), "-----END CERTIFICATE-----\n");
}

TEST(SefoPKITextEncodedCredential, ContentFromAWholeTextOrItsRefusal) {
    const Texts& t = texts();
    Cred c(SefoPKITextEncodedCredential::createByContent(t.publicKey, SefoPKITextEncodedCredential::SIG_PUBLIC_KEY_, "",
                                                         3));
    EXPECT_EQ(c->getContent(), t.publicKey);
    EXPECT_THROW(
        SefoPKITextEncodedCredential::createByContent(t.publicKey, SefoPKITextEncodedCredential::SIG_CERT_, "", 3),
        SefoIllegalArgumentException);
    EXPECT_THROW(SefoPKITextEncodedCredential::createByContent("", "", "", 3), SefoIllegalArgumentException);
    EXPECT_THROW(
        SefoPKITextEncodedCredential::createByContent(t.certificate.substr(0, t.certificate.size() - 27), "", "", 3),
        SefoIllegalArgumentException);
}

}  // namespace

// Keys we generate and write are read back by openssl, ssh-keygen and our
// own readers; the encrypted form is PKCS#8 with PBKDF2 and AES-256-CBC.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/keys/tests/KeyTools.h"

namespace {

using keytools::run;

const char GENERATED_PASS[] = "generated pass";

TEST(VeskPrivateKeyGenerate, OnlyTheOfferedRSASizesAreMade) {
    EXPECT_EQ(VeskPrivateKey::offeredRSABits(), (QList<int>{2048, 3072, 4096}));
    EXPECT_TRUE(VeskPrivateKey::offeredRSABits().contains(VeskPrivateKey::DEFAULT_RSA_BITS));
    for (int bits : {512, 1024, 2047, 8192}) {
        EXPECT_EQ(std::unique_ptr<VeskPrivateKey>(VeskPrivateKey::generate(bits)), nullptr) << bits;
    }
    for (int bits : VeskPrivateKey::offeredRSABits()) {
        std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::generate(bits));
        ASSERT_NE(key, nullptr) << bits;
        EXPECT_EQ(key->bitsRSA(), bits);
        EXPECT_EQ(key->strengthBits(), bits);
        EXPECT_EQ(key->algorithmName(), "rsa");
        EXPECT_TRUE(key->formatSignature().isEmpty());
        EXPECT_FALSE(key->hasLoadedText());
    }
}

class VeskPrivateKeyDump : public ::testing::Test {
protected:
    void SetUp() override {
        if (!keytools::have("openssl") || !keytools::have("ssh-keygen"))
            GTEST_SKIP() << "openssl or ssh-keygen missing";
    }
    QString write(const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(keytools::write(path, text.toUtf8()));
        return path;
    }
    // Checks one written text with openssl, ssh-keygen and our reader.
    void judge(VeskPrivateKey& key, const QString& text, const char* passphrase) {
        const QString path = write("key", text);
        const QString pass = passphrase == nullptr ? QString() : QString::fromLatin1(passphrase);
        const auto check = run({"openssl", "pkey", "-check", "-noout", "-in", path, "-passin", "pass:" + pass});
        EXPECT_EQ(check.status, 0) << check.err.toStdString();
        const auto line = run({"ssh-keygen", "-y", "-P", pass, "-f", path});
        ASSERT_EQ(line.status, 0) << line.err.toStdString();
        std::unique_ptr<VeskPublicKey> pub(key.publicKey());
        EXPECT_EQ(keytools::typeAndBlob(line.out), keytools::typeAndBlob(pub->dumpAsRFC4253("").toLatin1()));
        std::unique_ptr<VeskPrivateKey> again(VeskPrivateKey::load(text, passphrase, nullptr, nullptr));
        ASSERT_NE(again, nullptr);
        std::unique_ptr<VeskPublicKey> againPub(again->publicKey());
        EXPECT_EQ(againPub->dumpAsRFC4253(""), pub->dumpAsRFC4253(""));
        EXPECT_EQ(VeskPrivateKey::isEncryptedText(text.toUtf8()), passphrase != nullptr);
        if (passphrase != nullptr) {
            EXPECT_NE(run({"openssl", "pkey", "-noout", "-in", path, "-passin", "pass:wrong"}).status, 0);
            EXPECT_EQ(std::unique_ptr<VeskPrivateKey>(VeskPrivateKey::load(text, "wrong", nullptr, nullptr)), nullptr);
        }
    }
    QTemporaryDir dir;
};

TEST_F(VeskPrivateKeyDump, AGeneratedKeyIsReadBackPlainAndEncrypted) {
    std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::generate(2048));
    ASSERT_NE(key, nullptr);
    for (const char* passphrase : std::vector<const char*>{nullptr, "", GENERATED_PASS}) {
        SCOPED_TRACE(passphrase == nullptr ? "null" : passphrase);
        const QString text = key->dump(passphrase);
        const bool encrypted = passphrase != nullptr && passphrase[0] != '\0';
        const QString first = text.section('\n', 0, 0);
        EXPECT_EQ(first,
                  encrypted ? VeskPrivateKey::PKCS8_ENCRYPTED_BEGIN_LINE_ : VeskPrivateKey::PKCS1_RSA_BEGIN_LINE_);
        EXPECT_EQ(key->formatSignature(), first);
        EXPECT_FALSE(text.contains("Proc-Type"));
        judge(*key, text, encrypted ? passphrase : nullptr);
    }
}

// The encrypted form is PBES2: PBKDF2 with HMAC-SHA-256 and many
// iterations, and AES-256-CBC; never the traditional form's one MD5 round.
TEST_F(VeskPrivateKeyDump, TheEncryptedFormIsPbkdf2WithAes256) {
    std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::generate(2048));
    ASSERT_NE(key, nullptr);
    const QString path = write("enc", key->dump(GENERATED_PASS));
    const auto parsed = run({"openssl", "asn1parse", "-in", path});
    ASSERT_EQ(parsed.status, 0);
    for (const char* part : {"PBES2", "PBKDF2", "hmacWithSHA256", "aes-256-cbc"}) {
        EXPECT_TRUE(parsed.out.contains(part)) << part << "\n" << parsed.out.toStdString();
    }
    const QList<QByteArray> lines = parsed.out.split('\n');
    bool iterations = false;
    for (const QByteArray& l : lines) {
        if (l.contains("INTEGER") && l.contains(":") && l.trimmed().endsWith(":0927C0")) iterations = true;  // 600000
    }
    EXPECT_TRUE(iterations) << parsed.out.toStdString();
}

// Curve keys that came from a tool are written as PKCS#8 and read back by
// every reader, plain and encrypted.
TEST_F(VeskPrivateKeyDump, CurveKeysAreWrittenAsPkcs8) {
    for (const QStringList& args : {QStringList{"-t", "ecdsa", "-b", "384"}, QStringList{"-t", "ed25519"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const QString path = dir.filePath("tool");
        QFile::remove(path);
        ASSERT_EQ(run(QStringList{"ssh-keygen", "-q", "-N", "", "-f", path} + args).status, 0);
        std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::load(keytools::readAll(path), nullptr, nullptr, nullptr));
        ASSERT_NE(key, nullptr);
        const QString plain = key->dump(nullptr);
        EXPECT_TRUE(plain.startsWith(VeskPrivateKey::PKCS8_BEGIN_LINE_));
        if (key->algorithmName() != "ed25519") judge(*key, plain, nullptr);  // ssh-keygen reads no PKCS#8 Ed25519
        const QString encrypted = key->dump(GENERATED_PASS);
        EXPECT_TRUE(encrypted.startsWith(VeskPrivateKey::PKCS8_ENCRYPTED_BEGIN_LINE_));
        if (key->algorithmName() != "ed25519") judge(*key, encrypted, GENERATED_PASS);
        const QString encPath = write("enc", encrypted);
        EXPECT_EQ(
            run({"openssl", "pkey", "-check", "-noout", "-in", encPath, "-passin", QString("pass:") + GENERATED_PASS})
                .status,
            0);
        std::unique_ptr<VeskPrivateKey> again(VeskPrivateKey::load(encrypted, GENERATED_PASS, nullptr, nullptr));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->algorithmName(), key->algorithmName());
    }
}

}  // namespace

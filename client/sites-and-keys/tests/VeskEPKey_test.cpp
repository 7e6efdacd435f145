#include "client/sites-and-keys/VeskEPKey.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <memory>

namespace {

QJsonObject parse(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

std::unique_ptr<VeskEPKey> readKey(const char* text) {
    const QJsonObject o = parse(text);
    return std::unique_ptr<VeskEPKey>(VeskEPKey::fromJson(&o, nullptr));
}

const char* const kEncryptedPem =
    "-----BEGIN RSA PRIVATE KEY-----\\nProc-Type: 4,ENCRYPTED\\n"
    "DEK-Info: AES-256-CBC,00112233445566778899AABBCCDDEEFF\\n\\nAAAA\\n"
    "-----END RSA PRIVATE KEY-----\\n";

}  // namespace

TEST(VeskEPKeyTest, EncryptionFlagComesFromPemHeadersBeforeTheStoredMember) {
    struct Case {
        std::string object;
        bool encrypted;
    } cases[] = {
        {R"({"keyData": "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n"})", false},
        {std::string(R"({"keyDataEncrypted": false, "keyData": ")") + kEncryptedPem + "\"}", true},
        // OpenSSH and PuTTY texts name neither word: the stored flag decides.
        {R"({"keyDataEncrypted": true, "keyData": "-----BEGIN OPENSSH PRIVATE KEY-----\n"})", true},
        {R"({"keyDataEncrypted": "true", "keyData": "PuTTY-User-Key-File-3: ssh-ed25519\n"})", false},
        {R"({"keyDataEncrypted": 1})", false},
        // Both words are needed, with case.
        {R"({"keyData": "Proc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00\n"})", false},
        {R"({"keyData": "encrypted aes-256-cbc"})", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readKey(c.object.c_str())->keyDataEncrypted(), c.encrypted) << c.object;
    }
}

TEST(VeskEPKeyTest, MistypedMissingAndUnknownMembersReadAsEmpty) {
    auto key = readKey(R"({"keyStrengthOption": 2048, "name": ["x"], "extra": "y", "id": null})");
    EXPECT_EQ(key->keyStrengthOption(), QString());
    EXPECT_EQ(key->keyStrengthOptionAsDisplay(), QStringLiteral(" bits"));
    EXPECT_TRUE(key->name().isEmpty());
    EXPECT_TRUE(key->id().isEmpty());
    EXPECT_FALSE(key->keyDataEncrypted());
    std::unique_ptr<QJsonObject> out(key->toJson());
    EXPECT_FALSE(out->contains(QStringLiteral("extra")));

    std::unique_ptr<VeskEPKey> none(VeskEPKey::fromJson(nullptr, nullptr));
    EXPECT_TRUE(none->id().isEmpty());
}

TEST(VeskEPKeyTest, RoundTripKeepsAllNineValuesAndParent) {
    QObject owner;
    VeskEPKey key(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"), QStringLiteral("work"),
                  QStringLiteral("rsa"), QStringLiteral("2048"), QStringLiteral("me@host"),
                  QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbg==\n"),
                  QStringLiteral("ssh-rsa AAAAB3 me@host"), VeskEPKey::OPENSSH_BEGIN_LINE_, true, nullptr);
    std::unique_ptr<QJsonObject> json(key.toJson());
    EXPECT_EQ(json->size(), 9);
    EXPECT_TRUE(json->value(QStringLiteral("keyStrengthOption")).isString());
    EXPECT_TRUE(json->value(QStringLiteral("keyDataEncrypted")).isBool());
    VeskEPKey* back = VeskEPKey::fromJson(json.get(), &owner);
    EXPECT_EQ(back->parent(), &owner);
    EXPECT_EQ(back->id(), key.id());
    EXPECT_EQ(back->name(), key.name());
    EXPECT_EQ(back->algorithmName(), key.algorithmName());
    EXPECT_EQ(back->keyStrengthOption(), key.keyStrengthOption());
    EXPECT_EQ(back->publicKeyComment(), key.publicKeyComment());
    EXPECT_EQ(back->keyData(), key.keyData());
    EXPECT_EQ(back->rfc4253KeyData(), key.rfc4253KeyData());
    EXPECT_EQ(back->formatSignature(), key.formatSignature());
    EXPECT_TRUE(back->keyDataEncrypted());
    EXPECT_EQ(back->algorithmNameAsDisplay(), QStringLiteral("RSA"));
    EXPECT_EQ(back->keyStrengthOptionAsDisplay(), QStringLiteral("2048 bits"));
}

TEST(VeskEPKeyTest, IdMatchingAndAgentUse) {
    VeskEPKey key;
    key.setId(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_TRUE(key.matchesId(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}")));
    EXPECT_FALSE(key.matchesId(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")));

    struct Case {
        QString signature;
        bool agent;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"), false},
        {QStringLiteral("-----BEGIN PRIVATE KEY-----"), false},
        {VeskEPKey::OPENSSH_BEGIN_LINE_, true},
        {VeskEPKey::OPENSSH_BEGIN_LINE_ + QStringLiteral(" "), false},
        {QStringLiteral("PuTTY-User-Key-File-2"), true},
        {QStringLiteral("PuTTY-User-Key-File-3"), true},
        {QStringLiteral("putty-user-key-file-3"), false},
    };
    for (const auto& c : cases) {
        key.setFormatSignature(c.signature);
        EXPECT_EQ(key.canUseSshKeyAgent(), c.agent) << c.signature.toStdString();
    }
}

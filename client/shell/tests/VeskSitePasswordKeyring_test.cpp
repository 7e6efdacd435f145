// Site passwords in a real Secret Service (gnome-keyring on a bus of the
// test's own), looked at from outside with Python's secretstorage; and, in
// a child process whose bus has no keyring, kept in the process only.
#include "client/shell/VeskSitePasswordKeyring.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/secretservice/SecretService.h"

namespace {

using namespace std::chrono_literals;
using kobtest::SecretService;

const QString kSiteId = QStringLiteral("{6f1c2a9e-0d3b-4c55-9a1e-2b7f00c0ffee}");
const QString kOtherSiteId = QStringLiteral("{0b6d4e11-7a2c-4f8e-b3d9-5c1a22d0beef}");
const QString kPassword = QStringLiteral("sentinel-pw-\u00e4\u2713-31337");
// Files may escape what is not ASCII; this one they hold as it is.
const QString kAsciiPassword = QStringLiteral("sentinel-pw-ascii-31337");

SecretService* keyringOrSkip() {
    if (!SecretService::haveTools()) return nullptr;
    SecretService* service = SecretService::shared();
    if (!service) ADD_FAILURE() << "no Secret Service: " << SecretService::failure();
    return service;
}

std::map<std::string, std::string> keyringItemOf(const QString& siteId) {
    return {{"server", VeskSitePasswordKeyring::serviceName().toStdString()}, {"user", siteId.toStdString()}};
}

}  // namespace

TEST(VeskSitePasswordKeyring, PasswordsLiveInTheSecretServiceAndInNoFile) {
    SecretService* service = keyringOrSkip();
    if (!service) GTEST_SKIP() << "no Secret Service";
    int told = 0;
    VeskSitePasswordKeyring::setUnavailableNotifier([&](const QString&) { ++told; });

    ASSERT_TRUE(VeskSitePasswordKeyring::setPassword(kSiteId, kPassword));
    auto items = service->items(keyringItemOf(kSiteId));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].secret, kPassword.toStdString());
    EXPECT_EQ(VeskSitePasswordKeyring::password(kSiteId), kPassword);

    // A new password replaces the item; another site has its own.
    ASSERT_TRUE(VeskSitePasswordKeyring::setPassword(kSiteId, kPassword + QStringLiteral("2")));
    ASSERT_TRUE(VeskSitePasswordKeyring::setPassword(kOtherSiteId, kAsciiPassword));
    items = service->items(keyringItemOf(kSiteId));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].secret, (kPassword + QStringLiteral("2")).toStdString());
    EXPECT_EQ(VeskSitePasswordKeyring::password(kOtherSiteId), kAsciiPassword);

    // The keyring holds them (its own file is encrypted); no file does, in
    // any form.
    EXPECT_EQ(kobtest::filesHolding(kPassword), QStringList());
    EXPECT_EQ(kobtest::filesHolding(kAsciiPassword), QStringList());

    // Removing, and setting the empty password, leave no item behind.
    VeskSitePasswordKeyring::removePassword(kSiteId);
    EXPECT_TRUE(service->items(keyringItemOf(kSiteId)).empty());
    EXPECT_EQ(VeskSitePasswordKeyring::password(kSiteId), QString());
    EXPECT_TRUE(VeskSitePasswordKeyring::setPassword(kOtherSiteId, QString()));
    EXPECT_TRUE(service->items(keyringItemOf(kOtherSiteId)).empty());

    // The new-site record has no id and keeps nothing.
    EXPECT_FALSE(VeskSitePasswordKeyring::setPassword(QString(), kPassword));
    EXPECT_EQ(VeskSitePasswordKeyring::password(QString()), QString());

    EXPECT_TRUE(VeskSitePasswordKeyring::isAvailable());
    EXPECT_EQ(told, 0);
}

// What another run of the client (or another program on the same items)
// left in the keyring is what this one reads.
TEST(VeskSitePasswordKeyring, ReadsItemsOtherProgramsWrote) {
    SecretService* service = keyringOrSkip();
    if (!service) GTEST_SKIP() << "no Secret Service";
    auto attributes = keyringItemOf(kOtherSiteId);
    attributes["type"] = "plaintext";
    attributes["xdg:schema"] = "org.qt.keychain";
    ASSERT_TRUE(service->createItem("site", attributes, "written-elsewhere"));
    EXPECT_EQ(VeskSitePasswordKeyring::password(kOtherSiteId), QStringLiteral("written-elsewhere"));
    VeskSitePasswordKeyring::removePassword(kOtherSiteId);
    EXPECT_TRUE(service->items(keyringItemOf(kOtherSiteId)).empty());
}

// Runs in a child process of the next test only, on a bus with no keyring.
TEST(VeskSitePasswordKeyringChild, WithoutKeyring) {
    if (qgetenv("KOB_KEYRING_CHILD") != "no-keyring") GTEST_SKIP() << "run by WithoutKeyringPasswordsStayInTheProcess";
    ASSERT_NE(SecretService::shared(SecretService::Kind::BusOnly), nullptr) << SecretService::failure();
    QStringList told;
    VeskSitePasswordKeyring::setUnavailableNotifier([&](const QString& text) { told << text; });

    EXPECT_FALSE(VeskSitePasswordKeyring::setPassword(kSiteId, kPassword));
    EXPECT_FALSE(VeskSitePasswordKeyring::isAvailable());
    EXPECT_EQ(VeskSitePasswordKeyring::password(kSiteId), kPassword);
    EXPECT_FALSE(VeskSitePasswordKeyring::setPassword(kOtherSiteId, kAsciiPassword));
    EXPECT_EQ(VeskSitePasswordKeyring::password(kOtherSiteId), kAsciiPassword);
    // Never the keyring library's plain-text fallback, nor any other file.
    EXPECT_EQ(kobtest::filesHolding(kPassword), QStringList());
    EXPECT_EQ(kobtest::filesHolding(kAsciiPassword), QStringList());
    VeskSitePasswordKeyring::removePassword(kOtherSiteId);
    EXPECT_EQ(VeskSitePasswordKeyring::password(kOtherSiteId), QString());

    // Told once, with the text the client shows.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], VeskSitePasswordKeyring::unavailableText());
}

TEST(VeskSitePasswordKeyring, WithoutKeyringPasswordsStayInTheProcess) {
    if (!SecretService::haveTools()) GTEST_SKIP() << "no D-Bus";
    ::setenv("KOB_KEYRING_CHILD", "no-keyring", 1);
    zyrtest::SpawnedProgram child(
        {"/proc/self/exe", "--gtest_filter=VeskSitePasswordKeyringChild.WithoutKeyring", "--gtest_brief=1"});
    ::unsetenv("KOB_KEYRING_CHILD");
    std::string output;
    while (auto line = child.readLine(60s)) output += *line + "\n";
    const auto status = child.wait(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

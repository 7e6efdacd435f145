// Site passwords in a real Secret Service (gnome-keyring on a bus of the
// test's own), looked at from outside with Python's secretstorage; and, in
// a child process whose bus has no keyring, kept in the process only.
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/shell/tests/VeskKeyringAnswers.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "testsupport/RunCommand.h"
#include "testsupport/TestInFreshProcess.h"
#include "testsupport/secretservice/SecretService.h"

namespace {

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

    ASSERT_TRUE(kobtest::keyringSetPassword(kSiteId, kPassword));
    auto items = service->items(keyringItemOf(kSiteId));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].secret, kPassword.toStdString());
    EXPECT_EQ(kobtest::keyringPassword(kSiteId), kPassword);

    // A new password replaces the item; another site has its own.
    ASSERT_TRUE(kobtest::keyringSetPassword(kSiteId, kPassword + QStringLiteral("2")));
    ASSERT_TRUE(kobtest::keyringSetPassword(kOtherSiteId, kAsciiPassword));
    items = service->items(keyringItemOf(kSiteId));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].secret, (kPassword + QStringLiteral("2")).toStdString());
    EXPECT_EQ(kobtest::keyringPassword(kOtherSiteId), kAsciiPassword);

    // The keyring holds them (its own file is encrypted); no file does, in
    // any form.
    EXPECT_EQ(kobtest::filesHolding(kPassword), QStringList());
    EXPECT_EQ(kobtest::filesHolding(kAsciiPassword), QStringList());

    // Removing, and setting the empty password, leave no item behind.
    kobtest::keyringRemovePassword(kSiteId);
    EXPECT_TRUE(service->items(keyringItemOf(kSiteId)).empty());
    EXPECT_EQ(kobtest::keyringPassword(kSiteId), QString());
    EXPECT_TRUE(kobtest::keyringSetPassword(kOtherSiteId, QString()));
    EXPECT_TRUE(service->items(keyringItemOf(kOtherSiteId)).empty());

    // The new-site record has no id and keeps nothing.
    EXPECT_FALSE(kobtest::keyringSetPassword(QString(), kPassword));
    EXPECT_EQ(kobtest::keyringPassword(QString()), QString());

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
    EXPECT_EQ(kobtest::keyringPassword(kOtherSiteId), QStringLiteral("written-elsewhere"));
    kobtest::keyringRemovePassword(kOtherSiteId);
    EXPECT_TRUE(service->items(keyringItemOf(kOtherSiteId)).empty());
}

// A keyring waiting for a person (to unlock it, or to choose the password
// of a new one) answers late: the calls return at once, this thread's event
// loop runs on meanwhile, and the answers come when the keyring gives them,
// however long the person took.
TEST(VeskSitePasswordKeyring, ASlowKeyringHoldsUpNoCallerAndIsWaitedFor) {
    SecretService* service = keyringOrSkip();
    if (!service) GTEST_SKIP() << "no Secret Service";
    ASSERT_TRUE(kobtest::keyringSetPassword(kSiteId, kPassword));

    service->holdKeyring(true);
    QObject context;
    std::optional<QString> answer;
    VeskSitePasswordKeyring::password(kSiteId, &context, [&answer](const QString& password) { answer = password; });
    VeskSitePasswordKeyring::setPassword(kOtherSiteId, kAsciiPassword);
    // Longer than a person's prompt was once given.
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
    ticking.start(100);
    QTest::qWait(12000);
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(answer.has_value());
    // What this process gave is known at once, without the keyring.
    EXPECT_EQ(VeskSitePasswordKeyring::known(kOtherSiteId), kAsciiPassword);

    service->holdKeyring(false);
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000));
    EXPECT_EQ(answer.value_or(QString()), kPassword);
    kobtest::settleKeyring();
    EXPECT_TRUE(VeskSitePasswordKeyring::isAvailable());
    const auto items = service->items(keyringItemOf(kOtherSiteId));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].secret, kAsciiPassword.toStdString());
    kobtest::keyringRemovePassword(kSiteId);
    kobtest::keyringRemovePassword(kOtherSiteId);
}

// The answer goes to its caller only while the caller lives.
TEST(VeskSitePasswordKeyring, NoAnswerReachesACallerThatIsGone) {
    SecretService* service = keyringOrSkip();
    if (!service) GTEST_SKIP() << "no Secret Service";
    bool answered = false;
    {
        QObject context;
        VeskSitePasswordKeyring::password(kSiteId, &context, [&answered](const QString&) { answered = true; });
    }
    kobtest::settleKeyring();
    EXPECT_FALSE(answered);
}

// Runs in a child process of the next test only, on a bus with no keyring.
TEST(VeskSitePasswordKeyringChild, WithoutKeyring) {
    if (qgetenv("KOB_KEYRING_CHILD") != "no-keyring") GTEST_SKIP() << "run by WithoutKeyringPasswordsStayInTheProcess";
    ASSERT_NE(SecretService::shared(SecretService::Kind::BusOnly), nullptr) << SecretService::failure();
    QStringList told;
    VeskSitePasswordKeyring::setUnavailableNotifier([&](const QString& text) { told << text; });

    EXPECT_FALSE(kobtest::keyringSetPassword(kSiteId, kPassword));
    EXPECT_FALSE(VeskSitePasswordKeyring::isAvailable());
    EXPECT_EQ(kobtest::keyringPassword(kSiteId), kPassword);
    EXPECT_FALSE(kobtest::keyringSetPassword(kOtherSiteId, kAsciiPassword));
    EXPECT_EQ(kobtest::keyringPassword(kOtherSiteId), kAsciiPassword);
    // Never the keyring library's plain-text fallback, nor any other file.
    EXPECT_EQ(kobtest::filesHolding(kPassword), QStringList());
    EXPECT_EQ(kobtest::filesHolding(kAsciiPassword), QStringList());
    kobtest::keyringRemovePassword(kOtherSiteId);
    EXPECT_EQ(kobtest::keyringPassword(kOtherSiteId), QString());

    // Told once, with the text the client shows.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], VeskSitePasswordKeyring::unavailableText());
}

TEST(VeskSitePasswordKeyring, WithoutKeyringPasswordsStayInTheProcess) {
    if (!SecretService::haveTools()) GTEST_SKIP() << "no D-Bus";
    const auto run = zyrtest::runTestInFreshProcess("VeskSitePasswordKeyringChild.WithoutKeyring", "KOB_KEYRING_CHILD",
                                                    "no-keyring");
    EXPECT_TRUE(run.passed()) << run.output;
}

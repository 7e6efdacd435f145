#pragma once
// A test's way to the keyring's answers: it waits until the keyring's
// thread has answered every call made so far, then lets this thread's
// event loop deliver the answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <optional>

#include "client/shell/VeskSitePasswordKeyring.h"

namespace kobtest {

inline void settleKeyring() {
    EXPECT_TRUE(VeskSitePasswordKeyring::waitForAnswers()) << "the keyring did not answer";
    QCoreApplication::sendPostedEvents();
}

inline QString keyringPassword(const QString& siteId) {
    QObject context;
    std::optional<QString> answer;
    VeskSitePasswordKeyring::password(siteId, &context, [&answer](const QString& password) { answer = password; });
    settleKeyring();
    EXPECT_TRUE(answer.has_value()) << "no answer";
    return answer.value_or(QStringLiteral("<no answer>"));
}

// True when the password is in the keyring, false when kept for this
// process only.
inline bool keyringSetPassword(const QString& siteId, const QString& password) {
    QObject context;
    std::optional<bool> answer;
    VeskSitePasswordKeyring::setPassword(siteId, password, &context, [&answer](bool inKeyring) { answer = inKeyring; });
    settleKeyring();
    EXPECT_TRUE(answer.has_value()) << "no answer";
    return answer.value_or(false);
}

inline void keyringRemovePassword(const QString& siteId) {
    VeskSitePasswordKeyring::removePassword(siteId);
    settleKeyring();
}

}  // namespace kobtest

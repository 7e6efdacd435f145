// The folders a session opens at against the test server: a site's initial
// folder first, else the folder it remembers from its last session, else
// the home folder; the folders the user went to are what the stored site
// remembers once the session has closed, read back from the repository.
#include <QFile>
#include <QMessageBox>
#include <functional>
#include <vector>

#include "client/commander/tests/CommanderTesting.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/shell/VeskPersistentUtility.h"

namespace kobtest {
namespace {

const QString kRememberingSiteId = QStringLiteral("{5d1c0e7a-last-used}");

class LastUsedFolders : public Commander {
protected:
    // Each test starts from no stored sites and leaves none.
    void SetUp() override {
        QFile::remove(VeskPersistentUtility::serverConfigurationsPath());
        Commander::SetUp();
    }
    void TearDown() override {
        Commander::TearDown();
        QFile::remove(VeskPersistentUtility::serverConfigurationsPath());
    }

    // A site that remembers both folders, with no initial folder unless
    // the change sets one.
    VeskEPServerConfiguration* site(const std::function<void(VeskEPServerConfiguration&)>& change) {
        VeskEPServerConfiguration* s = newSite();
        s->setId(kRememberingSiteId);
        s->setLocalInitialDirectory(QString());
        s->setLocalRememberLastUsed(true);
        s->setRemoteRememberLastUsed(true);
        change(*s);
        return s;
    }

    // The site stored as it is now, and a session of a copy of it opened.
    VeskSessionWidget* openStored(const std::function<void(VeskEPServerConfiguration&)>& change) {
        std::vector<VeskEPServerConfiguration*> sites{site(change)};
        EXPECT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites));
        VeskPersistentUtility::deleteServerConfigurations(sites);
        VeskSessionWidget* opened = nullptr;
        auto c = QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened,
                                  [&](VeskSessionWidget* w) { opened = w; });
        window->doConnect(site(change), nullptr);
        QObject::disconnect(c);
        EXPECT_NE(opened, nullptr);
        if (opened != nullptr) {
            EXPECT_TRUE(waitListed(opened));
        }
        return opened;
    }

    void close(VeskSessionWidget* session) {
        window->closeSession(session);
        VeskSessionWidget::finishClosingSessions();
    }

    // The stored site's two remembered folders.
    static QStringList remembered() {
        std::vector<VeskEPServerConfiguration*> sites;
        VeskPersistentUtility::loadServerConfigurationsWithoutPasswords(sites);
        QStringList folders;
        for (const VeskEPServerConfiguration* s : sites) {
            if (s->matchesId(kRememberingSiteId))
                folders << s->localLastUsedDirectory() << s->remoteLastUsedDirectory();
        }
        VeskPersistentUtility::deleteServerConfigurations(sites);
        return folders;
    }
};

TEST_F(LastUsedFolders, TheNextSessionOpensWhereTheUserWentUnlessTheSiteNamesItsInitialFolders) {
    sh(local, "mkdir -p l1");
    sh(root, "mkdir -p r1 start");
    const QString localStart = QString::fromStdString(local);
    VeskSessionWidget* session =
        openStored([&](VeskEPServerConfiguration& s) { s.setLocalLastUsedDirectory(localStart); });
    ASSERT_NE(session, nullptr);
    // The remembered local folder; the remote home, as nothing is remembered.
    EXPECT_EQ(session->localPane()->model()->getWorkingDirectory(), localStart);
    const QString home = session->remotePane()->model()->getWorkingDirectory();
    EXPECT_EQ(home, QString::fromStdString(root));
    session->navigateLocal(QStringLiteral("l1"));
    session->navigateRemote(QStringLiteral("r1"));
    ASSERT_TRUE(waitListed(session));
    close(session);
    EXPECT_EQ(remembered(), QStringList({localStart + "/l1", home + "/r1"}));

    // The next session of the stored site opens there.
    session = openStored([&](VeskEPServerConfiguration& s) {
        s.setLocalLastUsedDirectory(localStart + "/l1");
        s.setRemoteLastUsedDirectory(home + "/r1");
    });
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->localPane()->model()->getWorkingDirectory(), localStart + "/l1");
    EXPECT_EQ(session->remotePane()->model()->getWorkingDirectory(), home + "/r1");
    // Home is still the folder the server logs the user in at.
    EXPECT_EQ(session->remoteHome(), home);
    // Closed without going anywhere: the remembered folders stay.
    close(session);
    EXPECT_EQ(remembered(), QStringList({localStart + "/l1", home + "/r1"}));

    // The site's initial folders come before the remembered ones.
    session = openStored([&](VeskEPServerConfiguration& s) {
        s.setLocalInitialDirectory(localStart);
        s.setRemoteInitialDirectory(home + "/start");
        s.setLocalLastUsedDirectory(localStart + "/l1");
        s.setRemoteLastUsedDirectory(home + "/r1");
    });
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->localPane()->model()->getWorkingDirectory(), localStart);
    EXPECT_EQ(session->remotePane()->model()->getWorkingDirectory(), home + "/start");
    close(session);
}

TEST_F(LastUsedFolders, ASiteThatRemembersNothingIsLeftAsStored) {
    sh(local, "mkdir -p l1");
    VeskSessionWidget* session = openStored([](VeskEPServerConfiguration& s) {
        s.setLocalRememberLastUsed(false);
        s.setRemoteRememberLastUsed(false);
        s.setLocalLastUsedDirectory(QStringLiteral("/kept/local"));
    });
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->localPane()->model()->getWorkingDirectory(), QDir::homePath());
    session->navigateLocal(QString::fromStdString(local + "/l1"));
    close(session);
    EXPECT_EQ(remembered(), QStringList({QStringLiteral("/kept/local"), QString()}));
}

TEST_F(LastUsedFolders, ASiteNoLongerStoredSavesNothingAndLeavesTheOthersAsTheyAre) {
    sh(local, "mkdir -p l1");
    // Two other sites are stored; the session's own was deleted meanwhile.
    std::vector<VeskEPServerConfiguration*> others;
    for (const char* id : {"{other-1}", "{other-2}"}) {
        VeskEPServerConfiguration* other = newSite();
        other->setId(QString::fromLatin1(id));
        other->setLocalRememberLastUsed(true);
        others.push_back(other);
    }
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(others));
    VeskPersistentUtility::deleteServerConfigurations(others);
    QFile file(VeskPersistentUtility::serverConfigurationsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    VeskSessionWidget* opened = nullptr;
    auto c =
        QObject::connect(window.get(), &VeskCommanderWindow::sessionOpened, [&](VeskSessionWidget* w) { opened = w; });
    window->doConnect(site([](VeskEPServerConfiguration&) {}), nullptr);
    QObject::disconnect(c);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(waitListed(opened));
    opened->navigateLocal(QString::fromStdString(local + "/l1"));
    close(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(LastUsedFolders, ARememberedRemoteFolderThatIsGoneOpensTheHomeAndSaysWhy) {
    const QString home = QString::fromStdString(root);
    VeskSessionWidget* session =
        openStored([&](VeskEPServerConfiguration& s) { s.setRemoteLastUsedDirectory(home + QStringLiteral("/gone")); });
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->remotePane()->model()->getWorkingDirectory(), home);
    auto* box = session->findChild<QMessageBox*>(QStringLiteral("openingFolderError"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Session error"));
    EXPECT_FALSE(box->text().isEmpty());
    expectScreenshot(box, QStringLiteral("remembered-folder-gone"), QStringLiteral("session"));
    box->button(QMessageBox::Ok)->click();
    close(session);
}

}  // namespace
}  // namespace kobtest

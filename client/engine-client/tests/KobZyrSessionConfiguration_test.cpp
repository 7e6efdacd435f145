// The session configuration as the preferences, the site and the login fill
// it: logging, transports, Kelv settings, connection degree, cipher and
// digest lists, agent-only keys, and the temporary key files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

using Site = VeskEPServerConfiguration;

struct Loaded {
    std::unique_ptr<VeskPreferences> preferences{VeskPreferences::asEmpty(nullptr)};
    Site site;
    fs::KobZyrSessionConfiguration config;
    QString password = QStringLiteral("typed");

    bool load() {
        QFile keyFile;
        return config.load(*preferences, site, QStringLiteral("host"), QStringLiteral("user"), password, keyFile);
    }
};

std::vector<int> listOf(int count, int (fs::KobZyrSessionConfiguration::*at)(int) const,
                        const fs::KobZyrSessionConfiguration& c) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back((c.*at)(i));
    return out;
}

TEST(KobZyrSessionConfiguration, PreferencesAndSiteFillTheRecord) {
    {
        SCOPED_TRACE("a TCP site with the defaults");
        Loaded l;
        l.site.setPortNumber(2222);
        l.site.setProtocol(Site::PROTOCOL_TCP_);
        l.preferences->setLogLevel(QStringLiteral("Debug"));
        ASSERT_TRUE(l.load());
        EXPECT_EQ(l.config.appLogLevel(), 3);
        EXPECT_FALSE(l.config.kelv());
        EXPECT_FALSE(l.config.ws());
        EXPECT_EQ(l.config.kelvUdpPort(), 0);
        EXPECT_EQ(l.config.kelvCongCtrl(), 0);
        EXPECT_EQ(l.config.kelvSndBufSize(), 104857600);
        EXPECT_EQ(l.config.kelvRcvBufSize(), 104857600);
        EXPECT_EQ(l.config.transportCharEncoding(), 1);
        EXPECT_EQ(l.config.transportTimeout(), 180);
        EXPECT_EQ(l.config.strictHostKeyChecking(), 2);
        EXPECT_EQ(listOf(l.config.cipherCount(), &fs::KobZyrSessionConfiguration::cipher, l.config),
                  (std::vector<int>{19, 13, 1, 2}));
        EXPECT_EQ(listOf(l.config.digestCount(), &fs::KobZyrSessionConfiguration::digest, l.config),
                  (std::vector<int>{9, 10, 11, 12, 8, 7, 1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(l.config.passwordAuthentication());
        EXPECT_EQ(l.config.password(), "typed");
    }
    {
        SCOPED_TRACE("an old server over a plain Kelv link");
        Loaded l;
        l.preferences->setLogLevel(QStringLiteral("debug"));
        l.site.setPortNumber(3333);
        l.site.setProtocol(Site::PROTOCOL_KELV_);
        l.site.setKelvCongestionControlMode(Site::KELV_CC_MODEST_);
        l.site.setKelvMssBytes(1200);
        l.site.setKelvMssAutoDetection(false);
        l.site.setKelvSendBufferSize(QStringLiteral("0"));
        l.site.setEncryptionSpec(Site::ESPEC_PLAIN_);
        l.site.setMultiConnMcd(8);
        l.site.setConnectToOldServer1_2(true);
        ASSERT_TRUE(l.load());
        EXPECT_EQ(l.config.appLogLevel(), 2);
        EXPECT_EQ(l.config.kelvUdpPort(), 3333);
        EXPECT_EQ(l.config.kelvCongCtrl(), 4);
        // MSS and buffer configuration are off in the preferences.
        EXPECT_TRUE(l.config.kelvMssAutoDetection());
        EXPECT_EQ(l.config.kelvMss(), 0);
        EXPECT_EQ(l.config.kelvSndBufSize(), 104857600);
        EXPECT_EQ(l.config.mcd(), 1);
        EXPECT_EQ(listOf(l.config.cipherCount(), &fs::KobZyrSessionConfiguration::cipher, l.config),
                  (std::vector<int>{0}));
        EXPECT_EQ(listOf(l.config.digestCount(), &fs::KobZyrSessionConfiguration::digest, l.config),
                  (std::vector<int>{9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    }
    {
        SCOPED_TRACE("Kelv buffers and MSS from the site when the preferences allow them");
        Loaded l;
        l.preferences->setAdvancedKelvOptionsEnableMssConf(true);
        l.preferences->setAdvancedKelvOptionsEnableBufferConf(true);
        l.site.setProtocol(Site::PROTOCOL_KELV_);
        l.site.setKelvMssAutoDetection(false);
        l.site.setKelvMssBytes(1200);
        l.site.setKelvSendBufferSize(QStringLiteral("0"));
        l.site.setKelvRecvBufferSize(QStringLiteral("2M"));
        l.site.setMultiConnMcd(8);
        ASSERT_TRUE(l.load());
        EXPECT_EQ(l.config.kelvCongCtrl(), 1);
        EXPECT_FALSE(l.config.kelvMssAutoDetection());
        EXPECT_EQ(l.config.kelvMss(), 1200);
        EXPECT_EQ(l.config.kelvSndBufSize(), 104857600);
        EXPECT_EQ(l.config.kelvRcvBufSize(), 2000000);
        EXPECT_EQ(l.config.mcd(), 8);
    }
}

// The per-process logs' keep time is the days in seconds, never negative
// and at most what the engine's 32-bit count holds.
TEST(KobZyrSessionConfiguration, TheLogKeepTimeIsTheDaysInSecondsWithinTheEnginesRange) {
    const struct {
        int days;
        int64_t seconds;
    } cases[] = {{3, 259200},
                 {24855, 2147472000},
                 {24856, 2147558400},
                 {49710, 4294944000},
                 {49711, 4294967295},
                 {2147483647, 4294967295},
                 {0, 0},
                 {-1, -86400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        Loaded l;
        l.preferences->setExternalCooperationLog(true);
        l.preferences->setExternalCooperationLogKeepDays(c.days);
        ASSERT_TRUE(l.load());
        EXPECT_EQ(l.config.termpProxyLogKeepTime(), c.seconds);
    }
}

TEST(KobZyrSessionConfiguration, AWebSocketProxyNeedsBothAddressAndPort) {
    const struct {
        QString address;
        quint16 port;
        std::string want;
    } cases[] = {
        {QStringLiteral("proxy.example"), 8080, "proxy.example:8080"},
        {QStringLiteral("proxy.example"), 0, ""},
        {QString(), 8080, ""},
    };
    for (const auto& c : cases) {
        Loaded l;
        l.site.setProtocol(Site::PROTOCOL_WS_);
        l.site.setWsProxyServerAddress(c.address);
        l.site.setWsProxyServerPortNumber(c.port);
        ASSERT_TRUE(l.load());
        EXPECT_TRUE(l.config.ws());
        EXPECT_TRUE(l.config.wsNoSecure());
        EXPECT_EQ(l.config.wsProxyServer(), c.want);
    }
}

TEST(KobZyrSessionConfiguration, AnAgentOnlyKeyKeepsThePasswordAndNamesNoFiles) {
    Loaded l;
    l.site.setAuthenticationMethod(Site::AUTH_METHOD_PUBKEY_);
    ASSERT_TRUE(l.load());
    EXPECT_TRUE(l.config.pubkeyAuthentication());
    EXPECT_TRUE(l.config.sshKeyAgent());
    EXPECT_TRUE(l.config.acceptOtherKeysInAgent());
    EXPECT_EQ(l.config.privateKeyFile(), "NONE");
    EXPECT_EQ(l.config.privateKeySearchDir(), "NONE");
    EXPECT_EQ(l.config.password(), "typed");
}

// Key files are numbered per process, owner-only, with the key as given; a
// name already taken, even by a link, is never written through.
TEST(KobZyrSessionConfiguration, KeyFilesAreNumberedOneAfterTheOtherOwnerOnlyAndNeverThroughALink) {
    const QString first = fs::KobZyrSessionConfiguration::writePrivateKeyFile("key one");
    const QString second = fs::KobZyrSessionConfiguration::writePrivateKeyFile("key two");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QString prefix = QStringLiteral("tmp.%1.").arg(::getpid());
    const QString a = QFileInfo(first).fileName(), b = QFileInfo(second).fileName();
    ASSERT_TRUE(a.startsWith(prefix) && a.endsWith(QLatin1String(".conn.key"))) << a.toStdString();
    const int n = a.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toInt();
    EXPECT_EQ(b, prefix + QString::number(n + 1) + QStringLiteral(".conn.key"));
    const QDir folder(VeskPersistentUtility::appLocalDataLocation());
    EXPECT_EQ(QFileInfo(first).absolutePath(), folder.absolutePath());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    QFile read(second);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("key two"));

    const QString target = folder.filePath(QStringLiteral("target"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("untouched");
    }
    const QString next = folder.filePath(prefix + QString::number(n + 2) + QStringLiteral(".conn.key"));
    ASSERT_TRUE(QFile::link(target, next));
    EXPECT_TRUE(fs::KobZyrSessionConfiguration::writePrivateKeyFile("secret").isEmpty());
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("untouched"));
    for (const QString& path : {first, second, next, target}) QFile::remove(path);
}

TEST(KobZyrSessionConfiguration, AStoredKeyGoesToAKeyFileInPlaceOfThePassword) {
    std::vector<VeskEPKey*> keys = {new VeskEPKey(QStringLiteral("{key-1}"), QStringLiteral("k"),
                                                  QStringLiteral("ED25519"), QString(), QString(),
                                                  QStringLiteral("PEM TEXT"), QString(), QString(), true, nullptr)};
    ASSERT_TRUE(VeskPersistentUtility::saveKeys(keys));
    delete keys[0];
    const QDir folder(VeskPersistentUtility::appLocalDataLocation());
    {
        SCOPED_TRACE("a key the repository holds");
        Loaded l;
        l.site.setAuthenticationMethod(Site::AUTH_METHOD_PUBKEY_);
        l.site.setKeyId(QStringLiteral("{key-1}"));
        l.site.setSshKeyAgent(true);
        l.site.setAcceptOtherKeysInAgent(false);
        QFile keyFile;
        ASSERT_TRUE(
            l.config.load(*l.preferences, l.site, QStringLiteral("host"), QStringLiteral("user"), l.password, keyFile));
        const QString path = l.config.privateKeyFileTemporary();
        EXPECT_EQ(keyFile.fileName(), path);
        EXPECT_EQ(l.config.privateKeyFile(), path.toStdString());
        EXPECT_TRUE(l.config.pubkeyAuthentication());
        EXPECT_FALSE(l.config.passwordAuthentication());
        EXPECT_TRUE(l.config.sshKeyAgent());
        EXPECT_FALSE(l.config.acceptOtherKeysInAgent());
        EXPECT_TRUE(l.config.password().empty());
        EXPECT_TRUE(l.password.isNull());
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), QByteArray("PEM TEXT"));
        EXPECT_TRUE(l.config.removePrivateKeyFileTemporary());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    {
        SCOPED_TRACE("a key that no longer exists");
        Loaded l;
        l.site.setAuthenticationMethod(Site::AUTH_METHOD_PUBKEY_);
        l.site.setKeyId(QStringLiteral("{gone}"));
        EXPECT_FALSE(l.load());
        EXPECT_FALSE(l.config.pubkeyAuthentication());
        EXPECT_TRUE(l.config.privateKeyFile().empty());
        EXPECT_EQ(l.config.password(), "typed");
        EXPECT_TRUE(folder.entryList({QStringLiteral("*.conn.key")}, QDir::Files | QDir::System).isEmpty());
    }
}

}  // namespace

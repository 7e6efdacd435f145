#include "client/sites-and-keys/VeskEPServerConfiguration.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <memory>

#include "client/shell/SimpleCrypt.h"
#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskSynchronizationRunConfigurationBookmark.h"

namespace {

using Site = std::unique_ptr<VeskEPServerConfiguration>;

Site readSite(const QJsonObject& o) {
    return Site(VeskEPServerConfiguration::fromJsonObject(&o, nullptr));
}

Site readSite(const char* json) {
    return readSite(QJsonDocument::fromJson(json).object());
}

QJsonObject writeSite(const VeskEPServerConfiguration& site) {
    std::unique_ptr<QJsonObject> o(site.toJsonObject());
    return *o;
}

// The obscured password differs with every write (its random byte).
QJsonObject withoutPassword(QJsonObject o) {
    o.remove(QStringLiteral("password"));
    return o;
}

void setCacheManner(const QString& manner) {
    std::unique_ptr<VeskPreferences> p(VeskPreferences::asEmpty(nullptr));
    p->setFileViewerLocalFolderFavoritesAndHistoriesCacheManner(manner);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(p.get()));
}

}  // namespace

TEST(VeskEPServerConfigurationTest, EmptyObjectReadsAsTheNewSiteRecord) {
    Site s = readSite("{}");
    EXPECT_TRUE(s->isEmpty());
    EXPECT_FALSE(s->kelvMssAutoDetection());
    EXPECT_TRUE(s->wsEnableProxy());
    EXPECT_TRUE(s->remoteCacheVisited());
    EXPECT_EQ(s->kelvSendBufferSize(), QStringLiteral("100M"));
    EXPECT_EQ(s->kelvRecvBufferSize(), QStringLiteral("100M"));
    EXPECT_EQ(s->portNumber(), 0);
    EXPECT_TRUE(s->password().isEmpty());
    EXPECT_EQ(s->localBookmark(), nullptr);
    EXPECT_EQ(s->remoteBookmark(), nullptr);
    EXPECT_EQ(s->syncRunConfBookmark(), nullptr);
    EXPECT_EQ(s->toOutline(), QStringLiteral("+ New site..."));
}

// A port outside 0..65535 keeps the default: narrowed to its low 16 bits,
// 65558 would connect to port 22.
TEST(VeskEPServerConfigurationTest, PortsOutOfRangeKeepTheDefault) {
    struct Case {
        const char* json;
        int port;
    } cases[] = {
        {"22", 22}, {"65535", 65535}, {"0", 0},      {"65558", 0}, {"65536", 0},
        {"-1", 0},  {"22.5", 0},      {"\"22\"", 0}, {"1e300", 0}, {"4294967318", 0},
    };
    static QStringList logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
    for (const Case& c : cases) {
        for (const char* key : {"portNumber", "wsProxyServerPortNumber"}) {
            const std::string json = std::string("{\"") + key + "\": " + c.json + "}";
            logged.clear();
            Site s = readSite(json.c_str());
            EXPECT_EQ(key[0] == 'p' ? s->portNumber() : s->wsProxyServerPortNumber(), c.port) << json;
            // A number that is no port is reported; a string is simply not a number.
            const bool reported = !logged.filter(QStringLiteral("%1 skipped [out_of_range]").arg(key)).isEmpty();
            EXPECT_EQ(reported, c.port == 0 && c.json[0] != '0' && c.json[0] != '"') << json;
        }
    }
    qInstallMessageHandler(previous);
}

TEST(VeskEPServerConfigurationTest, MistypedValuesTakeTheirMissingValues) {
    Site s = readSite(R"({"id": 7, "sshKeyAgent": 1, "kelvSendBufferSize": 100, "kelvMssAutoDetection": "true",
                      "wsEnableProxy": "no", "remoteCacheVisited": 0, "kelvMssBytes": "1400",
                      "multiConnMcd": 2.5, "note": null, "password": "not obscured"})");
    EXPECT_TRUE(s->id().isEmpty());
    EXPECT_FALSE(s->sshKeyAgent());
    EXPECT_EQ(s->kelvSendBufferSize(), QStringLiteral("100M"));
    EXPECT_FALSE(s->kelvMssAutoDetection());
    EXPECT_TRUE(s->wsEnableProxy());
    EXPECT_TRUE(s->remoteCacheVisited());
    EXPECT_EQ(s->kelvMssBytes(), 0);
    EXPECT_EQ(s->multiConnMcd(), 0);
    EXPECT_TRUE(s->note().isEmpty());
    EXPECT_TRUE(s->password().isEmpty());
}

// Every stored field survives; acceptOtherKeysInAgent is never stored, so a
// record read back has it false, while a clone keeps it.
TEST(VeskEPServerConfigurationTest, EveryFieldSurvivesAWriteAndARead) {
    setCacheManner(VeskPreferences::FAV_HIS_CACHE_MANNER_INDIV_);
    VeskEPServerConfiguration fresh;
    Site freshBack = readSite(writeSite(fresh));
    EXPECT_TRUE(freshBack->kelvMssAutoDetection());
    EXPECT_FALSE(freshBack->wsEnableProxy());
    EXPECT_EQ(withoutPassword(writeSite(*freshBack)), withoutPassword(writeSite(fresh)));

    VeskEPServerConfiguration s;
    s.setId(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    s.setName(QStringLiteral("build box"));
    s.setHost(QStringLiteral("build.example"));
    s.setPortNumber(65535);
    s.setUsername(QStringLiteral("ci"));
    s.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_);
    s.setKeyId(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    s.setSshKeyAgent(true);
    s.setAcceptOtherKeysInAgent(true);
    s.setProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_);
    s.setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
    s.setKelvMssAutoDetection(false);
    s.setKelvMssBytes(1200);
    s.setKelvCongestionControlMode(VeskEPServerConfiguration::KELV_CC_MODEST_);
    s.setKelvSendBufferSize(QStringLiteral("8M"));
    s.setKelvRecvBufferSize(QStringLiteral("16M"));
    s.setWssIgnoreServerCertificate(true);
    s.setWsEnableProxy(true);
    s.setWsUseProxyServer(true);
    s.setWsProxyServerAddress(QStringLiteral("proxy"));
    s.setWsProxyServerPortNumber(3128);
    s.setWsProxyServerBypassList(QStringLiteral("a;b"));
    s.setLocalRememberLastUsed(true);
    s.setLocalLastUsedDirectory(QStringLiteral("/l"));
    s.setLocalInitialDirectory(QStringLiteral("/li"));
    s.setRemoteCacheVisited(false);
    s.setRemoteRememberLastUsed(true);
    s.setRemoteLastUsedDirectory(QStringLiteral("/r"));
    s.setRemoteInitialDirectory(QStringLiteral("/ri"));
    s.setNote(QStringLiteral("note"));
    s.setMultiConnConf(VeskEPServerConfiguration::MULTI_CONN_CONF_OFF_);
    s.setMultiConnMcd(-4);
    s.setConnectToOldServer1_2(true);
    std::unique_ptr<VeskBookmark> b(
        VeskBookmark::fromJson(QJsonDocument::fromJson(R"({"favorites": [{"path": "/x"}]})").object(), nullptr));
    s.setLocalBookmark(*b);
    s.setRemoteBookmark(*b);
    VeskSynchronizationRunConfigurationBookmark run(
        QJsonDocument::fromJson(R"({"favorites": [{"name": "nightly"}], "histories": []})").object());
    s.setSyncRunConfBookmark(run);

    const QJsonObject json = writeSite(s);
    EXPECT_FALSE(json.contains(QStringLiteral("acceptOtherKeysInAgent")));
    Site back = readSite(json);
    EXPECT_FALSE(back->acceptOtherKeysInAgent());
    back->setAcceptOtherKeysInAgent(true);
    EXPECT_EQ(back->portNumber(), 65535);
    EXPECT_EQ(back->multiConnMcd(), -4);
    ASSERT_NE(back->localBookmark(), nullptr);
    EXPECT_EQ(back->localBookmark()->parent(), back.get());
    EXPECT_EQ(back->syncRunConfBookmark()->parent(), back.get());
    EXPECT_EQ(withoutPassword(writeSite(*back)), withoutPassword(json));

    Site clone(back->createClone());
    EXPECT_EQ(clone->id(), back->id());
    EXPECT_TRUE(clone->acceptOtherKeysInAgent());
    EXPECT_EQ(clone->localBookmark(), nullptr);
    EXPECT_EQ(clone->syncRunConfBookmark(), nullptr);
    EXPECT_EQ(clone->parent(), nullptr);
}

// The password lives in the system keyring: the JSON form, in the
// repository and in an exported file alike, holds the obscured empty text
// whatever the password.
TEST(VeskEPServerConfigurationTest, JsonFormNeverCarriesThePassword) {
    VeskEPServerConfiguration s;
    s.setPassword(QStringLiteral("sentinel-Pa55"));
    const QJsonObject json = writeSite(s);
    const QString stored = json.value(QStringLiteral("password")).toString();
    EXPECT_EQ(stored.size(), 8);
    EXPECT_FALSE(QJsonDocument(json).toJson().contains("sentinel-Pa55"));
    EXPECT_TRUE(readSite(json)->password().isEmpty());

    // A site written before the keyring, with its password obscured, still
    // reads with it (the sites repository then moves it to the keyring).
    SimpleCrypt crypt(0x4b9d2e71a3c5f608ULL);
    QJsonObject legacy = json;
    legacy.insert(QStringLiteral("password"), crypt.encryptToString(QStringLiteral("sentinel-Pa55")));
    EXPECT_EQ(readSite(legacy)->password(), QStringLiteral("sentinel-Pa55"));
}

TEST(VeskEPServerConfigurationTest, ASitesLocalBookmarkSurvivesWhateverTheCacheManner) {
    const QJsonObject json = QJsonDocument::fromJson(R"({"id": "{a}",
        "localBookmark": {"favorites": [{"path": "/l"}], "histories": []},
        "remoteBookmark": {"favorites": [{"path": "/r"}], "histories": []}})")
                                 .object();
    // With a shared local bookmark the site's copy goes unused, but a read
    // and a save of the record keep it.
    for (const QString& manner : {QStringLiteral("SHARE"), QStringLiteral("individual")}) {
        setCacheManner(manner);
        Site site = readSite(json);
        ASSERT_NE(site->localBookmark(), nullptr) << manner.toStdString();
        ASSERT_NE(site->remoteBookmark(), nullptr);
        EXPECT_EQ(site->localBookmark()->getFavorite(0)->path(), QStringLiteral("/l"));
        EXPECT_EQ(writeSite(*site).value(QStringLiteral("localBookmark")), json.value(QStringLiteral("localBookmark")));
        EXPECT_EQ(writeSite(*site).value(QStringLiteral("remoteBookmark")),
                  json.value(QStringLiteral("remoteBookmark")));
    }
}

TEST(VeskEPServerConfigurationTest, DescriptiveTexts) {
    VeskEPServerConfiguration s;
    s.setId(QStringLiteral("{a}"));
    s.setHost(QStringLiteral("h"));
    EXPECT_EQ(s.toOutline(), QStringLiteral("h"));
    s.setUsername(QStringLiteral("u"));
    s.setName(QStringLiteral("n"));
    EXPECT_EQ(s.toOutline(), QStringLiteral("n u@h"));

    s.setAuthenticationMethod(QStringLiteral("PUBKEY_AUTH"));
    EXPECT_EQ(s.toAuthentication(QString()), QStringLiteral("public key auth"));
    EXPECT_EQ(s.toAuthentication(QStringLiteral("k")), QStringLiteral("public key auth (k)"));
    s.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
    EXPECT_EQ(s.toAuthentication(QStringLiteral("k")), QStringLiteral("password auth"));
    s.setAuthenticationMethod(QStringLiteral("other"));
    EXPECT_EQ(s.toAuthentication(QStringLiteral("k")), QString());

    s.setProtocol(QStringLiteral("kelv"));
    s.setEncryptionSpec(QStringLiteral("plain"));
    EXPECT_EQ(s.toNetworkAndSecurity(), QStringLiteral("kelv/ plain"));
    {
        // Imported without a protocol: the TCP it connects over.
        VeskEPServerConfiguration none;
        none.setEncryptionSpec(QStringLiteral("encrypted"));
        EXPECT_EQ(none.toNetworkAndSecurity(), QStringLiteral("tcp/ encrypted"));
    }
    s.setPortNumber(9000);
    EXPECT_EQ(s.toNetworkAndSecurity(), QStringLiteral("kelv/9000 plain"));
    EXPECT_TRUE(s.matchesProtocol(QStringLiteral("KELV")));

    s.setKelvCongestionControlMode(QStringLiteral("fair_fast"));
    s.setKelvMssAutoDetection(false);
    s.setKelvMssBytes(1400);
    std::unique_ptr<VeskPreferences> p(VeskPreferences::asEmpty(nullptr));
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(p.get()));
    EXPECT_EQ(s.toProtocolOptions(), QStringLiteral("fair_fast"));
    p->setAdvancedKelvOptionsEnableMssConf(true);
    p->setAdvancedKelvOptionsEnableBufferConf(true);
    ASSERT_TRUE(VeskPersistentUtility::savePreferences(p.get()));
    EXPECT_EQ(s.toProtocolOptions(), QStringLiteral("fair_fast, MSS 1400 bytes, send 100MB recv 100MB"));

    s.setProtocol(QStringLiteral("ws"));
    EXPECT_EQ(s.toProtocolOptions(), QStringLiteral("Proxy OFF"));
    s.setWssIgnoreServerCertificate(true);
    s.setWsEnableProxy(true);
    EXPECT_EQ(s.toProtocolOptions(), QStringLiteral("Ignore server certificates.\nProxy ON\nauto detection"));
    s.setWsUseProxyServer(true);
    s.setWsProxyServerAddress(QStringLiteral("p"));
    s.setWsProxyServerPortNumber(8080);
    s.setWsProxyServerBypassList(QStringLiteral("x;y"));
    EXPECT_EQ(s.toProtocolOptions(), QStringLiteral("Ignore server certificates.\nProxy ON\np:8080\nbypass list x;y"));
    s.setProtocol(QStringLiteral("tcp"));
    EXPECT_EQ(s.toProtocolOptions(), QString());
}

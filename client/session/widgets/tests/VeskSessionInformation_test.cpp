// What a session window tells about its session before it connects, from
// its site alone: title, transport, authentication, and no security (a TLS
// site's neither) with the plain icon; the engine's cipher text as the
// session shows it; and the throughput that one interval's statistics give.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <memory>

#include "client/session/widgets/VeskSessionWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

// Builds session widgets from a site description alone and checks what they report, with no
// connection made. sessionOf fills a site and hands it to a new widget, and the tests then take
// one of two paths. The first reads the widget's getters and compares its icon by pixels through
// imageOf. The second calls the statistics handlers directly and reads the resulting
// throughputIndicatorRequested signals from a spy. The cipher text needs no widget, as
// describeCipher is called on the class. The tests share no session, so their order does not
// matter.
std::unique_ptr<VeskSessionWidget> sessionOf(const QString& user, const QString& protocol, const QString& auth) {
    auto site = std::unique_ptr<VeskEPServerConfiguration>(VeskEPServerConfiguration::asEmpty(nullptr));
    site->setHost(QStringLiteral("files.example"));
    site->setUsername(user);
    site->setProtocol(protocol);
    site->setAuthenticationMethod(auth);
    QString password;
    // The move leaves site null, so its setters have to run before this line.
    return std::make_unique<VeskSessionWidget>(std::move(site), password, nullptr, false);
}

// QIcon has no equality operator, while QImage compares by content, so icons are rendered at 16
// pixels and compared as images.
QImage imageOf(const QIcon& icon) {
    return icon.pixmap(16).toImage();
}

}  // namespace

TEST(SessionInformation, TheSiteGivesTitleTransportAndAuthenticationAndNoSecurityWhileNotConnected) {
    struct Case {
        QString user, protocol, auth, title, transport, scheme, security;
    };
    // Guards the icon check in the loop: if both files rendered alike, for instance as null images
    // because neither was found, that check would pass with the wrong icon.
    ASSERT_NE(imageOf(QIcon(QStringLiteral(":icons/Site.svg"))),
              imageOf(QIcon(QStringLiteral(":icons/SiteSecure.svg"))));
    // A user name is put before the host with an @, and without one the host stands alone. An
    // empty authentication method is expected to give an empty scheme text.
    for (const Case& c : {
             Case{QString(), VeskEPServerConfiguration::PROTOCOL_TCP_, VeskEPServerConfiguration::AUTH_METHOD_PW_,
                  QStringLiteral("files.example"), QStringLiteral("TCP"), QStringLiteral("Password authentication"),
                  QString()},
             Case{QStringLiteral("ann"), VeskEPServerConfiguration::PROTOCOL_KELV_,
                  VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_, QStringLiteral("ann@files.example"),
                  QStringLiteral("Kelv"), QStringLiteral("Public key authentication"), QString()},
             Case{QStringLiteral("ann"), VeskEPServerConfiguration::PROTOCOL_WSS_, QString(),
                  QStringLiteral("ann@files.example"), QStringLiteral("WSS(HTTPS)"), QString(), QString()},
             Case{QString(), VeskEPServerConfiguration::PROTOCOL_WS_, QString(), QStringLiteral("files.example"),
                  QStringLiteral("WS(HTTP)"), QString(), QString()},
         }) {
        SCOPED_TRACE(c.transport.toStdString());
        const auto session = sessionOf(c.user, c.protocol, c.auth);
        EXPECT_EQ(session->title(), c.title);
        EXPECT_EQ(session->transportProtocol(), c.transport);
        EXPECT_EQ(session->authenticationScheme(), c.scheme);
        // Not connected: no security to show, a TLS site's neither (its
        // transport secures a connection only while there is one).
        EXPECT_EQ(session->securityProtocol(), c.security);
        // The flag and the icon are both derived from the expected security text: when it is
        // empty, isSecure must be false and the icon the plain one.
        EXPECT_EQ(session->isSecure(), !c.security.isEmpty());
        EXPECT_EQ(imageOf(session->icon()),
                  imageOf(QIcon(c.security.isEmpty() ? QStringLiteral(":icons/Site.svg")
                                                     : QStringLiteral(":icons/SiteSecure.svg"))));
        EXPECT_TRUE(session->encryptionCipher().isEmpty());
    }
}

TEST(SessionInformation, TheCipherLosesItsPaddingPartsAndAVmacItsBlockCipher) {
    // Pairs of the engine's text and the text shown. A padding part goes together with its slash,
    // wherever it stands and in either letter case, while the empty part in "AES//CBC" stays.
    // "VmacAES" is cut to "Vmac", but "VMAC64" keeps its number.
    const std::pair<const char*, const char*> cases[] = {
        {"AES/CBC/PKCS5Padding", "AES/CBC"},        {"PKCS5Padding/AES/CBC", "AES/CBC"},
        {"AES256/CTR/VMAC64", "AES256/CTR/VMAC64"}, {"Twofish/CTR/VmacAES", "Twofish/CTR/Vmac"},
        {"AES//CBC/NoPADDING", "AES//CBC"},         {"", ""},
    };
    for (const auto& [engine, shown] : cases) {
        EXPECT_EQ(VeskSessionWidget::describeCipher(QString::fromLatin1(engine)), QString::fromLatin1(shown)) << engine;
    }
}

TEST(SessionInformation, AnIntervalsLargerCountIsItsThroughputInBitsPerSecond) {
    const auto session =
        sessionOf(QString(), VeskEPServerConfiguration::PROTOCOL_TCP_, VeskEPServerConfiguration::AUTH_METHOD_PW_);
    // A spy records only what is emitted after its creation, so it has to exist before the first
    // statistics call.
    QSignalSpy spy(session.get(), &VeskSessionWidget::throughputIndicatorRequested);
    // The times lie a second apart, so these samples are not added up as those of bonded channels
    // are.
    session->onTcpStatNotified(QStringLiteral("2026-01-01 00:00:00"), 1000, 0);
    session->onKelvStatNotified(QStringLiteral("2026-01-01 00:00:01"), 10, 250);
    session->onWsStatNotified(QStringLiteral("2026-01-01 00:00:02"), 0, 0);
    session->onMixedStatNotified(QStringLiteral("2026-01-01 00:00:03"), 125, 125);
    // An interval without traffic is signalled too, hence four. The assertion also keeps the
    // indexes below within the spy's list.
    ASSERT_EQ(spy.count(), 4);
    // The larger count times 8: 10 and 250 give 250 * 8 = 2000. The equal pair 125 and 125 gives
    // 1000, where a sum of both directions would give 2000.
    const double expected[] = {8000, 2000, 0, 1000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(spy.at(i).at(0).value<VeskSessionWidget*>(), session.get());
        EXPECT_DOUBLE_EQ(spy.at(i).at(1).toDouble(), expected[i]) << i;
        EXPECT_FALSE(spy.at(i).at(2).toString().isEmpty()) << i;
    }
}

TEST(SessionInformation, TheSamplesOfTheBondedChannelsOfOnePassShowTheirSum) {
    const auto session =
        sessionOf(QString(), VeskEPServerConfiguration::PROTOCOL_TCP_, VeskEPServerConfiguration::AUTH_METHOD_PW_);
    QSignalSpy spy(session.get(), &VeskSessionWidget::throughputIndicatorRequested);
    // Two channels of one session, told one after the other as the engine
    // tells them, then the first channel's next second alone.
    session->onTcpStatNotified(QStringLiteral("2027/01/04 04:30:00.038814"), 352, 277280);
    // Only 36 microseconds after the first sample, so it counts towards the same pass.
    session->onTcpStatNotified(QStringLiteral("2027/01/04 04:30:00.038850"), 0, 266720);
    // About 1.03 seconds later, so the sum starts afresh.
    session->onTcpStatNotified(QStringLiteral("2027/01/04 04:30:01.069467"), 440, 306440);
    ASSERT_EQ(spy.count(), 3);
    // The second signal already carries both channels: 544000 * 8 = 4352000.
    EXPECT_DOUBLE_EQ(spy.at(1).at(1).toDouble(), (277280 + 266720) * 8.0);
    EXPECT_DOUBLE_EQ(spy.at(2).at(1).toDouble(), 306440 * 8.0);
}

#include "client/sites-and-keys/VeskEPServerConfiguration.h"

#include <QDebug>
#include <cmath>
#include <memory>
#include <string_view>

#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskSynchronizationRunConfigurationBookmark.h"

const QString VeskEPServerConfiguration::AUTH_METHOD_PW_ = QStringLiteral("pw_auth");
const QString VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_ = QStringLiteral("pubkey_auth");
const QString VeskEPServerConfiguration::PROTOCOL_TCP_ = QStringLiteral("tcp");
const QString VeskEPServerConfiguration::PROTOCOL_KELV_ = QStringLiteral("kelv");
const QString VeskEPServerConfiguration::PROTOCOL_WSS_ = QStringLiteral("wss");
const QString VeskEPServerConfiguration::PROTOCOL_WS_ = QStringLiteral("ws");
const QString VeskEPServerConfiguration::KELV_CC_FAIR_ = QStringLiteral("fair");
const QString VeskEPServerConfiguration::KELV_CC_FAIR_FAST_ = QStringLiteral("fair_fast");
const QString VeskEPServerConfiguration::KELV_CC_AGGRESSIVE_ = QStringLiteral("aggressive");
const QString VeskEPServerConfiguration::KELV_CC_MODEST_ = QStringLiteral("modest");
const QString VeskEPServerConfiguration::ESPEC_ENCRYPTED_ = QStringLiteral("encrypted");
const QString VeskEPServerConfiguration::ESPEC_PLAIN_ = QStringLiteral("plain");
const QString VeskEPServerConfiguration::MULTI_CONN_CONF_OFF_ = QStringLiteral("off");
const QString VeskEPServerConfiguration::DEFAULT_KELV_BUFFER_SIZE_ = QStringLiteral("100M");

namespace {

QString readText(const QJsonValue& v, const QString& absent, const char*) {
    return v.isString() ? v.toString() : absent;
}

bool readUnstored(const QJsonValue&, bool absent, const char*) {
    return absent;
}

bool readBool(const QJsonValue& v, bool absent, const char*) {
    return v.isBool() ? v.toBool() : absent;
}

bool readAnyBool(const QJsonValue& v, bool absent, const char*) {
    return v.toBool(absent);
}

int readAnyInt(const QJsonValue& v, int absent, const char*) {
    return v.toInt(absent);
}

int readInt(const QJsonValue& v, int absent, const char*) {
    return v.isDouble() ? v.toInt(0) : absent;
}

// A port outside 0..65535 is not narrowed to another port: it keeps the
// default and is reported.
quint16 readPort(const QJsonValue& v, quint16 absent, const char* key) {
    if (!v.isDouble()) {
        return absent;
    }
    const double d = v.toDouble();
    if (!(d >= 0 && d <= 65535) || std::floor(d) != d) {
        qInfo().nospace() << "kob::login::site::from_json_obj " << key << " skipped [out_of_range] (" << d << ").";
        return absent;
    }
    return quint16(d);
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <typename T>
void adopt(T* child, QObject* parent) {
    if (child) {
        child->setParent(parent);
    }
}

}  // namespace

#define VESK_SITE_FRESH(kind, type, getter, Setter, fresh, absent) getter##_(fresh),
VeskEPServerConfiguration::VeskEPServerConfiguration()
    : QObject(nullptr), VESK_SITE_FIELDS(VESK_SITE_FRESH) localBookmark_(nullptr) {}
#undef VESK_SITE_FRESH

#define VESK_SITE_PARAM(kind, type, getter, Setter, fresh, absent) const type &getter,
#define VESK_SITE_INIT(kind, type, getter, Setter, fresh, absent) getter##_(getter),
VeskEPServerConfiguration::VeskEPServerConfiguration(VESK_SITE_FIELDS(VESK_SITE_PARAM) VeskBookmark* localBookmark,
                                                     VeskBookmark* remoteBookmark,
                                                     VeskSynchronizationRunConfigurationBookmark* syncRunConfBookmark,
                                                     QObject* parent)
    : QObject(parent),
      VESK_SITE_FIELDS(VESK_SITE_INIT) localBookmark_(localBookmark),
      remoteBookmark_(remoteBookmark),
      syncRunConfBookmark_(syncRunConfBookmark) {
    adopt(localBookmark_, this);
    adopt(remoteBookmark_, this);
    adopt(syncRunConfBookmark_, this);
}
#undef VESK_SITE_INIT
#undef VESK_SITE_PARAM

VeskEPServerConfiguration::~VeskEPServerConfiguration() {
    _m_destruct();
}

void VeskEPServerConfiguration::_m_destruct() {
    // The bookmarks are children: the QObject part frees them.
    portNumber_ = 0;
    kelvMssBytes_ = 0;
    wsProxyServerPortNumber_ = 0;
    multiConnMcd_ = 0;
    localBookmark_ = nullptr;
    remoteBookmark_ = nullptr;
    syncRunConfBookmark_ = nullptr;
}

void VeskEPServerConfiguration::_m_copyInDeep(const VeskEPServerConfiguration& other) {
#define VESK_SITE_COPY(kind, type, getter, Setter, fresh, absent) getter##_ = other.getter##_;
    VESK_SITE_FIELDS(VESK_SITE_COPY)
#undef VESK_SITE_COPY
}

VeskEPServerConfiguration* VeskEPServerConfiguration::asEmpty(QObject* parent) {
    auto* site = new VeskEPServerConfiguration();
    site->setParent(parent);
    return site;
}

VeskEPServerConfiguration* VeskEPServerConfiguration::createClone() const {
    auto* site = new VeskEPServerConfiguration();
    site->_m_copyInDeep(*this);
    return site;
}

VeskEPServerConfiguration* VeskEPServerConfiguration::fromJsonObject(const QJsonObject* json, QObject* parent) {
    const QJsonObject empty;
    const QJsonObject& o = json ? *json : empty;
#define VESK_SITE_READ(kind, type, getter, Setter, fresh, absent) \
    const type getter = read##kind(o.value(QLatin1String(#getter)), absent, #getter);
    auto readPassword = [](const QJsonValue& v, const QString& absent, const char* key) {
        return _restorePassword(readText(v, absent, key));
    };
    VESK_SITE_FIELDS(VESK_SITE_READ)
#undef VESK_SITE_READ

    // Both bookmarks are read whatever the preferences say: with a shared
    // local bookmark the session uses the shared one instead of the site's
    // copy, but the copy is kept, so that a save of the repository never
    // drops what the user switches back to.
    VeskBookmark* localBookmark = nullptr;
    VeskBookmark* remoteBookmark = nullptr;
    const QJsonValue local = o.value(QLatin1String("localBookmark"));
    if (local.isObject()) localBookmark = VeskBookmark::fromJson(local.toObject(), nullptr);
    const QJsonValue remote = o.value(QLatin1String("remoteBookmark"));
    if (remote.isObject()) remoteBookmark = VeskBookmark::fromJson(remote.toObject(), nullptr);
    VeskSynchronizationRunConfigurationBookmark* runBookmark = nullptr;
    const QJsonValue run = o.value(QLatin1String("syncRunConfBookmark"));
    if (run.isObject()) {
        qDebug().noquote() << "kob::login::site::from_json_obj syncrc_bookmark ...";
        runBookmark = VeskSynchronizationRunConfigurationBookmark::fromJson(run.toObject(), nullptr);
    }
#define VESK_SITE_ARG(kind, type, getter, Setter, fresh, absent) getter,
    return new VeskEPServerConfiguration(VESK_SITE_FIELDS(VESK_SITE_ARG) localBookmark, remoteBookmark, runBookmark,
                                         parent);
#undef VESK_SITE_ARG
}

QJsonObject* VeskEPServerConfiguration::toJsonObject() const {
    auto* o = new QJsonObject();
#define VESK_SITE_WRITE(kind, type, getter, Setter, fresh, absent) \
    if (std::string_view(#kind) != "Unstored") o->insert(QStringLiteral(#getter), QJsonValue(getter##_));
    VESK_SITE_FIELDS(VESK_SITE_WRITE)
#undef VESK_SITE_WRITE
    // The password itself is in the keyring: neither the repository nor an
    // exported file carries it, nor the proxy's credentials typed into its
    // address ("user:password@host"), which go to the keyring too.
    o->insert(QStringLiteral("password"), _obscurePassword(QString()));
    o->insert(QStringLiteral("wsProxyServerAddress"), _splitProxyAddress(wsProxyServerAddress_).second);
    if (localBookmark_) {
        std::unique_ptr<QJsonObject> b(localBookmark_->toJson());
        o->insert(QStringLiteral("localBookmark"), *b);
    }
    if (remoteBookmark_) {
        std::unique_ptr<QJsonObject> b(remoteBookmark_->toJson());
        o->insert(QStringLiteral("remoteBookmark"), *b);
    }
    if (syncRunConfBookmark_) {
        std::unique_ptr<QJsonObject> b(syncRunConfBookmark_->toJson());
        o->insert(QStringLiteral("syncRunConfBookmark"), *b);
    }
    return o;
}

void VeskEPServerConfiguration::setLocalBookmark(const VeskBookmark& bookmark) {
    delete localBookmark_;
    localBookmark_ = bookmark.createClone(this);
}

void VeskEPServerConfiguration::setRemoteBookmark(const VeskBookmark& bookmark) {
    delete remoteBookmark_;
    remoteBookmark_ = bookmark.createClone(this);
}

void VeskEPServerConfiguration::setSyncRunConfBookmark(const VeskSynchronizationRunConfigurationBookmark& bookmark) {
    delete syncRunConfBookmark_;
    syncRunConfBookmark_ = bookmark.createClone(this);
}

bool VeskEPServerConfiguration::matchesId(const QString& v) const {
    return same(id_, v);
}
bool VeskEPServerConfiguration::matchesName(const QString& v) const {
    return same(name_, v);
}
bool VeskEPServerConfiguration::matchesProtocol(const QString& v) const {
    return same(protocol_, v);
}
bool VeskEPServerConfiguration::matchesAuthenticationMethod(const QString& v) const {
    return same(authenticationMethod_, v);
}
bool VeskEPServerConfiguration::matchesKelvCongestionControlMode(const QString& v) const {
    return same(kelvCongestionControlMode_, v);
}
bool VeskEPServerConfiguration::matchesEncryptionSpec(const QString& v) const {
    return same(encryptionSpec_, v);
}
bool VeskEPServerConfiguration::matchesMultiConnConf(const QString& v) const {
    return same(multiConnConf_, v);
}

QString VeskEPServerConfiguration::toOutline() const {
    if (isEmpty()) {
        return tr("+ New site...");
    }
    QString text;
    if (!name_.isEmpty()) {
        text += name_ + QLatin1Char(' ');
    }
    if (!username_.isEmpty()) {
        text += username_ + QLatin1Char('@');
    }
    return text + host_;
}

QString VeskEPServerConfiguration::toAuthentication(const QString& keyName) const {
    if (matchesAuthenticationMethod(AUTH_METHOD_PW_)) {
        return tr("password auth");
    }
    if (matchesAuthenticationMethod(AUTH_METHOD_PUBKEY_)) {
        QString text = tr("public key auth");
        if (!keyName.isEmpty()) {
            text += QStringLiteral(" (") + keyName + QLatin1Char(')');
        }
        return text;
    }
    return QString();
}

QString VeskEPServerConfiguration::toNetworkAndSecurity() const {
    // A site without a protocol (one imported from a file that names none)
    // connects over TCP: it says so instead of a bare "/".
    QString text = (protocol_.isEmpty() ? PROTOCOL_TCP_ : protocol_) + QLatin1Char('/');
    if (portNumber_ != 0) {
        text += QString::number(portNumber_);
    }
    return text + QLatin1Char(' ') + encryptionSpec_;
}

QString VeskEPServerConfiguration::toProtocolOptions() const {
    if (matchesProtocol(PROTOCOL_KELV_)) {
        return _toKelvOptions();
    }
    if (matchesProtocol(PROTOCOL_WS_) || matchesProtocol(PROTOCOL_WSS_)) {
        return _toWsOptions();
    }
    return QString();
}

QString VeskEPServerConfiguration::_toKelvOptions() const {
    QString text = kelvCongestionControlMode_;
    std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    if (!prefs) {
        return text;
    }
    if (prefs->advancedKelvOptionsEnableMssConf()) {
        if (!text.isEmpty()) {
            text += QStringLiteral(", ");
        }
        text += kelvMssAutoDetection_ ? tr("MSS auto detection")
                                      : tr("MSS ") + QString::number(kelvMssBytes_) + tr(" bytes");
    }
    if (prefs->advancedKelvOptionsEnableBufferConf()) {
        if (!text.isEmpty()) {
            text += QStringLiteral(", ");
        }
        text += tr("send %1B recv %2B").arg(kelvSendBufferSize_, kelvRecvBufferSize_);
    }
    return text;
}

QString VeskEPServerConfiguration::_toWsOptions() const {
    QString text;
    if (wssIgnoreServerCertificate_) {
        text += tr("Ignore server certificates.") + QLatin1Char('\n');
    }
    if (!wsEnableProxy_) {
        return text + tr("Proxy OFF");
    }
    text += tr("Proxy ON") + QLatin1Char('\n');
    if (!wsUseProxyServer_) {
        return text + tr("auto detection");
    }
    text += wsProxyServerAddress_ + QLatin1Char(':') + QString::number(wsProxyServerPortNumber_);
    if (!wsProxyServerBypassList_.isEmpty()) {
        text += QLatin1Char('\n') + tr("bypass list ") + wsProxyServerBypassList_;
    }
    return text;
}
